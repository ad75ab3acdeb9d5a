// tovra-server [--bind ADDR] [--port N] [--db FILE] [--site DIR]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "RefServer.h"

namespace {
// A signal handler receives nothing but the signal number, so the server must be reachable through
// a global.
RefServer* g_server = nullptr;
void onSignal(int) {
    // Makes run() return in main(), which then ends normally and closes the database.
    if (g_server) g_server->stop();
}
}  // namespace

int main(int argc, char** argv) {
    ServerConfig c;
    // The default folder is fixed at build time; --site replaces it.
    c.siteDir = TOVRA_SERVER_SITE;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the option and moves `i` past it. As the last argument an
        // option has no value, so the chain below falls through to the usage text.
        auto next = [&](std::string& v) {
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--bind" && next(v)) c.bind = v;
        else if (a == "--port" && next(v)) c.port = std::atoi(v.c_str());
        else if (a == "--db" && next(v)) c.dbPath = v;
        else if (a == "--site" && next(v)) c.siteDir = v;
        else {
            std::fprintf(stderr, "usage: tovra-server [--bind ADDR] [--port N] [--db FILE] [--site DIR]\n");
            return 2;
        }
    }
    c.log = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        // Shows each line at once even when the output is a pipe or a file.
        std::fflush(stdout);
    };
    RefServer server(c);
    std::string error;
    if (!server.open(error)) {
        std::fprintf(stderr, "tovra-server: %s\n", error.c_str());
        return 1;
    }
    // Set before the handlers are installed, so a signal finds the server.
    g_server = &server;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // server.port() gives the real port, also after --port 0.
    std::printf("tovra-server: listening on http://%s:%d (database %s)\n", c.bind.c_str(), server.port(), c.dbPath.c_str());
    std::fflush(stdout);
    server.run();
    return 0;
}
