// libcurl HTTP against a tiny HTTP server on the loopback interface (no outside network).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Runtime.h"
#include "platform/sdl/CurlHttp.h"

using platform::HttpResponse;
using platform::sdl::CurlHttp;
using namespace std::chrono_literals;

namespace {

// A TCP socket bound to a free loopback port.
int bindLoopback(int& port) {
    // The port is left at zero by the value-initialised address, so the kernel picks a free one,
    // and getsockname reads back which. The socket does not listen yet; TinyServer does that
    // itself.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

// Answers GETs by path; each connection on its own thread, one request per connection.
class TinyServer {
public:
    // The socket listens before the thread starts, so a client may connect as soon as the
    // constructor returns: the kernel queues the connection until the acceptor takes it.
    TinyServer() {
        fd_ = bindLoopback(port_);
        listen(fd_, 16);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    // The order matters. stop_ ends both the accept loop and the threads held by "/hang"; with the
    // acceptor joined, nothing adds to workers_ any more, so it can be walked without the lock.
    // The listening socket is closed last, since the acceptor polls it.
    ~TinyServer() {
        stop_ = true;
        acceptor_.join();
        for (auto& t : workers_) t.join();
        close(fd_);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Written by the server's threads and polled by the tests, to learn how far a request has come
    // without running a frame.
    std::atomic<int> received{0}, answered{0};

private:
    void acceptLoop() {
        while (!stop_) {
            // Waits at most 20 ms at a time so that stop_ is looked at again. A bare accept would
            // block with no client coming, and the destructor's join would hang.
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            std::lock_guard lock(m_);
            workers_.emplace_back([this, c] { serve(c); });
        }
    }
    void serve(int c) {
        std::string req;
        char buf[1024];
        // TCP may hand over the request in pieces, so it is gathered up to the blank line that
        // ends the headers. A GET has no body to read after that.
        while (req.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            req.append(buf, static_cast<size_t>(n));
        }
        // For "GET /hello HTTP/1.1" the search from 4 finds the space at 10, and the 6 characters
        // from 4 are "/hello".
        std::string path = req.substr(4, req.find(' ', 4) - 4);
        // Counted before the answer is prepared, so a test can act while "/slow" is still asleep.
        ++received;
        std::string status = "200 OK", body, extra;
        if (path == "/hello") body = "hello tovra";
        else if (path == "/missing") status = "404 Not Found", body = "nope";
        else if (path == "/to-hello") status = "302 Found", extra = "Location: /hello\r\n";
        else if (path == "/to-file") status = "302 Found", extra = "Location: file:///etc/hostname\r\n";
        else if (path == "/kilo") body = std::string(5000, 'k');
        else if (path == "/slow") {
            std::this_thread::sleep_for(300ms);
            body = "late";
        } else if (path == "/hang") {
            while (!stop_) std::this_thread::sleep_for(10ms);
        } else status = "500 Oops";
        // `extra` brings its own line end, so when it is empty the headers still finish with
        // exactly one blank line.
        std::string resp = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                           "\r\nConnection: close\r\n" + extra + "\r\n" + body;
        // A client that cancelled or timed out may have closed its end already. Without
        // MSG_NOSIGNAL the write could raise SIGPIPE and end the whole test program.
        send(c, resp.data(), resp.size(), MSG_NOSIGNAL);
        close(c);
        ++answered;
    }
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::mutex m_;
    std::vector<std::thread> workers_;
};

// Records the thread its holder dies on.
struct Probe {
    explicit Probe(std::thread::id* d) : diedOn(d) {}
    // Not copyable, so one destructor run writes one id. The tests hold it through a shared_ptr,
    // because a callable stored in a std::function must itself be copyable.
    Probe(const Probe&) = delete;
    ~Probe() { *diedOn = std::this_thread::get_id(); }
    std::thread::id* diedOn;
};

// The runtime is stepped by hand here, so answers can reach the tests only while pumpUntil runs.
// Each test makes its own CurlHttp as a local, which is therefore gone before the fixture's server
// is stopped and joined.
class HttpTest : public ::testing::Test {
protected:
    // Runs frames until `done` holds (or 5 s pass).
    bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            clock.stepFrame();
            rt.step();
            if (done()) return true;
            std::this_thread::sleep_for(2ms);
        }
        // One last look after the time has run out. With a condition that is never true the call
        // simply plays frames for the whole limit, which the tests use to give a stray callback
        // its chance.
        return done();
    }
    // Asks for a URL and waits for its answer.
    HttpResponse fetch(CurlHttp& http, const std::string& url) {
        // The callback writes to these locals by reference, so the wait below has to outlast the
        // answer.
        HttpResponse got;
        bool arrived = false;
        auto req = http.get(url, [&](const HttpResponse& r) {
            EXPECT_EQ(std::this_thread::get_id(), frameThread);
            got = r;
            arrived = true;
        });
        // No frame has run since get(), so an answer seen here could only have come from inside
        // the call or from another thread.
        EXPECT_FALSE(arrived) << "answered inside get()";
        EXPECT_TRUE(pumpUntil([&] { return arrived; })) << url;
        return got;
    }

    engine::SteppedClock clock;
    // Built on the clock, so the clock is declared first and outlives it.
    engine::Runtime rt{clock};
    TinyServer server;
    // Taken while the fixture is built, on the thread that also runs the test body and steps the
    // frames.
    std::thread::id frameThread = std::this_thread::get_id();
};

TEST_F(HttpTest, AnswersStatusAndBodyBetweenFrames) {
    CurlHttp http;
    struct Case {
        const char* path;
        bool ok;
        int status;
        const char* body;
    } cases[] = {
        {"/hello", true, 200, "hello tovra"},
        {"/missing", true, 404, "nope"},      // a response arrived: ok, with its status
        {"/to-hello", true, 200, "hello tovra"},  // redirects are followed
        {"/to-file", false, 0, ""},           // but never away from http(s)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HttpResponse r = fetch(http, server.url(c.path));
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        // The error text is filled exactly when no response counts as received, so `ok` decides
        // both. For "/to-file" the 302 itself did arrive, yet the refused redirect leaves status 0
        // and an empty body.
        EXPECT_EQ(r.error.empty(), c.ok) << r.error;
    }
}

TEST_F(HttpTest, FailuresComeBackAsNetworkErrors) {
    // A port nobody listens on.
    int deadPort = 0;
    // Closed at once without ever listening: the port number was free a moment ago, so a
    // connection to it is refused.
    close(bindLoopback(deadPort));

    CurlHttp http;
    HttpResponse refused = fetch(http, "http://127.0.0.1:" + std::to_string(deadPort) + "/");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.error.empty());

    // These go through fetch as well, so even an address turned down at once must be answered in a
    // later frame and not inside get().
    for (const char* bad : {"file:///etc/hostname", "ftp://127.0.0.1/x", "", "http://"}) {
        SCOPED_TRACE(bad);
        HttpResponse r = fetch(http, bad);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, "not a web address");
    }

    CurlHttp::Options small;
    // The 300 ms run out on "/hang", which holds its answer until the server stops, and the 5000
    // bytes of "/kilo" pass the limit of 1000. The 11 bytes of "/hello" fit, which shows the same
    // client still works after both failures.
    small.totalTimeoutMs = 300;
    small.maxBodyBytes = 1000;
    CurlHttp strict(small);
    EXPECT_EQ(fetch(strict, server.url("/hang")).error, "timeout");
    EXPECT_EQ(fetch(strict, server.url("/kilo")).error, "response too large");
    EXPECT_TRUE(fetch(strict, server.url("/hello")).ok);
}

TEST_F(HttpTest, CancelledRequestsNeverCallBack) {
    CurlHttp http;
    std::thread::id diedOn;
    bool called = false;
    // Runs no frames on purpose: an answer posted meanwhile has to stay queued for the cancel to
    // meet it.
    auto waitFor = [](std::atomic<int>& n, int atLeast) {
        auto t0 = std::chrono::steady_clock::now();
        while (n < atLeast && std::chrono::steady_clock::now() - t0 < 5s) std::this_thread::sleep_for(2ms);
    };
    // Cancelled while the server is working on it.
    auto slow = http.get(server.url("/slow"), [&called, p = std::make_shared<Probe>(&diedOn)](const HttpResponse&) {
        called = true;
    });
    waitFor(server.received, 1);
    slow->cancel();
    // Cancelled after the answer was queued for the frame thread but before it arrived.
    bool called2 = false;
    auto queued = http.get(server.url("/hello"), [&](const HttpResponse&) { called2 = true; });
    // "/slow" sleeps for 300 ms, so the first answer counted is expected to be the one to
    // "/hello".
    waitFor(server.answered, 1);
    std::this_thread::sleep_for(100ms);  // the worker has posted it by now; no frame ran
    queued->cancel();
    // A third request shows the client still works; wait for the slow one to finish too.
    EXPECT_TRUE(fetch(http, server.url("/hello")).ok);
    // Three answers are the slow one, the queued one and the third. A default thread id stands for
    // no thread, so any other value means the Probe has died.
    EXPECT_TRUE(pumpUntil([&] { return server.answered >= 3 && diedOn != std::thread::id(); }));
    // Frames go on for another 100 ms, so that a callback wrongly left in the queue would show
    // itself.
    pumpUntil([] { return false; }, 100ms);
    EXPECT_FALSE(called);
    EXPECT_FALSE(called2);
    // What the callback held was let go on the frame thread.
    EXPECT_EQ(diedOn, frameThread);
}

TEST_F(HttpTest, ShutdownWithRequestsInFlightIsPromptAndSilent) {
    bool called = false;
    std::thread::id diedOn;
    auto start = std::chrono::steady_clock::now();
    {
        // The scope ends the client while "/hang" is still unanswered; its destructor is what the
        // time limit below measures, together with the 100 ms of frames.
        CurlHttp http;
        http.get(server.url("/hang"), [&called, p = std::make_shared<Probe>(&diedOn)](const HttpResponse&) {
            called = true;
        });
        pumpUntil([] { return false; }, 100ms);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    pumpUntil([] { return false; }, 100ms);
    EXPECT_FALSE(called);
    // Fails too if the callback is still held somewhere: the id would then be the default one,
    // which equals no running thread.
    EXPECT_EQ(diedOn, frameThread);
}

}  // namespace
