// tovra-server [--bind ADDR] [--port N] [--db FILE|postgresql://…] [--db-connections N]
//              [--workers N] [--site DIR]
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "RefServer.h"
#include "Store.h"

namespace {

const char* kUsage =
    "usage: tovra-server [--bind ADDR] [--port N] [--db FILE|postgresql://...] [--db-connections N]\n"
    "                    [--workers N] [--site DIR]\n";

// A whole number from lo to hi, or false.
bool count(const std::string& v, int lo, int hi, int& out) {
    // strtol stops at the first character it can't use, so "80x" leaves end on the x and is
    // refused. An empty string leaves end on the terminator and needs its own test. An overflowing
    // number is clamped to the limit of long, which the range test refuses; out changes only on
    // success.
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end != '\0' || n < lo || n > hi) return false;
    out = static_cast<int>(n);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    ServerConfig c;
    c.siteDir = TOVRA_SERVER_SITE;
    // hardware_concurrency() may return 0, and the floor of 8 covers that; 16 hardware threads
    // give 32 workers.
    c.workers = std::max(8, 2 * static_cast<int>(std::thread::hardware_concurrency()));
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the option's value by moving i past it. For an option that comes last it returns
        // false, so the chain below falls through to its final else and the usage text.
        auto next = [&](std::string& v) {
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        std::string v;
        bool ok = true;
        if (a == "--bind" && next(v)) c.bind = v;
        else if (a == "--port" && next(v)) ok = count(v, 0, 65535, c.port);
        else if (a == "--db" && next(v)) c.dbPath = v;
        else if (a == "--db-connections" && next(v)) ok = count(v, 1, 64, c.dbConnections);
        else if (a == "--workers" && next(v)) ok = count(v, 1, 1024, c.workers);
        else if (a == "--site" && next(v)) c.siteDir = v;
        else ok = false;
        if (!ok) {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    c.log = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        // Stdout is block-buffered when it is not a terminal, so each line is flushed to show at
        // once.
        std::fflush(stdout);
    };
    // SIGINT and SIGTERM are taken by one thread of their own (every other thread blocks
    // them), which stops the server outside any signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // New threads inherit this mask, so it must be set before any are started: a thread with these
    // signals unblocked could receive one and end the process by default action.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then fails with an error instead of killing
    // the process.
    signal(SIGPIPE, SIG_IGN);

    RefServer server(c);
    std::string error;
    if (!server.open(error)) {
        std::fprintf(stderr, "tovra-server: %s\n", error.c_str());
        return 1;
    }
    std::thread([&server, stopSignals] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        server.stop();
    }).detach();
    // Prints port() rather than c.port, which is still 0 when any free port was asked for.
    std::printf("tovra-server: listening on http://%s:%d (database %s, %d workers)\n", c.bind.c_str(), server.port(),
                Store::shown(c.dbPath).c_str(), c.workers);
    std::fflush(stdout);
    if (!server.run()) {
        // _Exit doesn't flush stdio and runs no destructors, so output is flushed by hand and
        // server stays intact for the worker still using it.
        std::fflush(stdout);
        std::_Exit(0);
    }
    return 0;
}
