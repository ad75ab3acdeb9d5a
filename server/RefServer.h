#pragma once
// The reference ad, API and push server: every path the game calls, answered in the
// formats the game reads, from a content folder of pages; reports kept in one SQLite file
// or in a PostgreSQL database that several of these servers share (Store.h). Connections
// are served by HttpFront.h: slow clients hold no worker, a stop ends within two seconds.
//
// Each path has its list of required query keys with the form of each value; a query
// that lacks one, or holds one of another form, is refused with status 400. Query values
// reach SQL only as bound parameters and HTML only escaped. Every request is logged in
// one line (a push token by its last four characters only), each path, key and value
// through logText.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct ServerConfig {
    std::string bind = "127.0.0.1";
    int port = 8046;  // 0: any free port
    std::string dbPath = "tovra-server.db";  // or a postgresql:// address
    int dbConnections = 4;                   // the PostgreSQL pool
    int workers = 8;                         // threads answering requests
    std::string siteDir;  // pages, images, the link list and the video settings
    std::function<void(const std::string&)> log;  // one line a request
};

class RefServer {
public:
    explicit RefServer(ServerConfig config);
    ~RefServer();
    // Opens the database and binds the port; false with `error` when it cannot.
    bool open(std::string& error);
    int port() const;
    // Serves until stop(); false when a worker could not be ended (a statement the database
    // keeps waiting): the process must then end at once (std::_Exit), destroying nothing.
    bool run();
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Outside text as a log line may hold it: bytes outside printable ASCII, the space and the
// backslash written out (\n, \r, \t, \\, \xNN), cut after `max` bytes with its length.
std::string logText(std::string_view s, size_t max = 200);
