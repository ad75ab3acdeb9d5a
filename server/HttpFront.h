#pragma once
// The connections of tovra-server: its own listening socket (a backlog of 1024), one
// thread that accepts and waits on every connection, and a fixed pool of workers that
// answer with the routes of an httplib::Server.
//
// A connection gets a worker only once its whole request head has arrived, so clients that
// send slowly, or keep a connection open between requests, hold no worker. Each request
// head must arrive within the read timeout of the moment the connection began waiting for
// it, each answer be taken within the write timeout; a connection serves at most
// keepAliveMax requests and is closed after keepAliveIdleMs without one. stop() closes the
// listening socket and every waiting connection at once, lets the requests being answered
// finish for stopGraceMs, then cuts their connections: run() returns soon after, false when
// a worker was still held half a second later (it is left running: the caller must end the
// process without destroying this object).
#include <httplib.h>

#include <atomic>
#include <memory>
#include <string>

struct FrontLimits {
    int workers = 8;
    int backlog = 1024;
    int readTimeoutMs = 5000;
    int writeTimeoutMs = 5000;
    int keepAliveMax = 100;
    int keepAliveIdleMs = 5000;
    int maxConnections = 4096;
    int stopGraceMs = 1000;
    size_t maxHeadBytes = 16 * 1024;  // past this a head goes to a worker, which refuses it
};

// The routes, and the one request step of httplib that the workers call.
class Routes : public httplib::Server {
public:
    bool serveOne(httplib::Stream& stream, bool closeAfter, bool& closed) {
        return process_request(stream, closeAfter, closed, nullptr);
    }
};

class HttpFront {
public:
    HttpFront(Routes& routes, FrontLimits limits);
    ~HttpFront();
    // Binds and listens on `host`:`port` (0: any free port); false with `error`.
    bool open(const std::string& host, int port, std::string& error);
    int port() const;
    bool run();   // serves until stop(); false: see above
    void stop();  // from any thread

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
