/*
 * Serves HTTP over its own sockets, dividing the work between one epoll loop and a pool of workers
 * that run httplib's request step. A connection waits in the loop until its request head is in,
 * goes through the `ready` queue to a worker, and returns through `back` if it is to stay open.
 * The queues and the set of busy sockets are shared under one mutex. open() has to succeed before
 * run() can serve; run() blocks its caller until stop() sets a flag and wakes the loop, and then
 * winds the connections down in finish().
 */
#include "HttpFront.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Held in one place at a time: the loop's `waiting` map, the `ready` or `back` queue, or the
// worker answering it. That is why its fields are used without a lock, and why whoever holds it
// last ends it with closeConn().
struct Conn {
    int fd = -1;
    std::string buf;  // bytes read and not yet taken by a request, from `off` on
    size_t off = 0;
    int served = 0;
    Clock::time_point deadline;  // the next request's head must have arrived by then
};

bool headComplete(const Conn& c) {
    return c.buf.find("\r\n\r\n", c.off) != std::string::npos || c.buf.find("\n\n", c.off) != std::string::npos;
}

// Waits until `fd` is ready for `events` or `by` has passed.
bool waitFor(int fd, short events, Clock::time_point by) {
    for (;;) {
        // Worked out again on each pass, so signals that interrupt poll() cannot stretch the wait.
        // It is cut to whole milliseconds: with 0.4 ms left it is 0 and the time counts as up.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(by - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, events, 0};
        int r = ::poll(&p, 1, static_cast<int>(left));
        if (r > 0) return true;
        if (r == 0) return false;
        if (errno != EINTR) return false;
    }
}

std::string addressText(const sockaddr_storage& a, int& port) {
    char text[INET6_ADDRSTRLEN] = "";
    if (a.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (a.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    return text;
}

// One request's view of its connection: the bytes already read first, then the socket,
// each read by `readBy` and each write by `writeBy`.
class ConnStream : public httplib::Stream {
public:
    // Both limits are points in time, not spans, so a client that sends or takes a few bytes now
    // and then gains no extra time.
    ConnStream(Conn& c, Clock::time_point readBy, Clock::time_point writeBy)
        : c_(c), readBy_(readBy), writeBy_(writeBy) {}

    // Bytes already in `buf` count as readable. The socket may stay silent after them, and asking
    // it alone would wait for nothing.
    bool is_readable() const override { return c_.off < c_.buf.size() || waitFor(c_.fd, POLLIN, readBy_); }
    bool is_writable() const override { return waitFor(c_.fd, POLLOUT, writeBy_); }

    ssize_t read(char* ptr, size_t size) override {
        if (c_.off >= c_.buf.size()) {
            c_.buf.clear();
            c_.off = 0;
            ssize_t n = fill();
            if (n <= 0) return n;
        }
        // May give fewer bytes than asked for. What this request leaves unread stays in `buf` from
        // `off` on, as the start of the next one.
        size_t n = std::min(size, c_.buf.size() - c_.off);
        std::memcpy(ptr, c_.buf.data() + c_.off, n);
        c_.off += n;
        return static_cast<ssize_t>(n);
    }

    // Sends all of `size` or returns −1, with no partial count. A full send buffer is waited out
    // until `writeBy_`, which bounds the whole answer and not each piece.
    ssize_t write(const char* ptr, size_t size) override {
        size_t done = 0;
        while (done < size) {
            ssize_t n = ::send(c_.fd, ptr + done, size - done, MSG_NOSIGNAL);
            if (n > 0) {
                done += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(c_.fd, POLLOUT, writeBy_)) continue;
            return -1;
        }
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage a{};
        socklen_t len = sizeof a;
        if (::getpeername(c_.fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) ip = addressText(a, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage a{};
        socklen_t len = sizeof a;
        if (::getsockname(c_.fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) ip = addressText(a, port);
    }
    socket_t socket() const override { return c_.fd; }

private:
    // Reads what the socket holds (waiting for it until `readBy_`): the count, 0 at its end,
    // −1 on a fault or when the time is up.
    ssize_t fill() {
        char tmp[4096];
        for (;;) {
            ssize_t n = ::recv(c_.fd, tmp, sizeof tmp, 0);
            if (n > 0) {
                c_.buf.append(tmp, static_cast<size_t>(n));
                return n;
            }
            if (n == 0) return 0;
            if (errno == EINTR) continue;
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(c_.fd, POLLIN, readBy_)) continue;
            return -1;
        }
    }

    Conn& c_;
    Clock::time_point readBy_, writeBy_;
};

}  // namespace

// The loop's thread alone uses `waiting`, `accepting` and the epoll set. While workers run, the
// queues, `busy`, `quit` and `live` are used under `m`; `stopping` and `openCount` are atomic
// because both sides use them without it.
struct HttpFront::Impl {
    Routes& routes;
    FrontLimits lim;
    int listenFd = -1, wakeFd = -1, epollFd = -1;
    int port = 0;
    std::atomic<bool> stopping{false};

    // The loop's own: connections waiting for their next request head, by socket.
    std::unordered_map<int, Conn*> waiting;
    std::atomic<size_t> openCount{0};
    bool accepting = false;

    // Between the loop and the workers.
    std::mutex m;
    std::condition_variable cv;
    std::deque<Conn*> ready;         // a whole head has arrived: for the next free worker
    std::vector<Conn*> back;         // answered and kept open: for the loop to wait on again
    std::unordered_set<int> busy;    // being answered
    bool quit = false;
    int live = 0;  // workers not yet ended
    std::condition_variable gone;
    std::vector<std::thread> workers;
    bool abandoned = false;

    Impl(Routes& r, FrontLimits l) : routes(r), lim(l) {}

    ~Impl() {
        for (auto& [fd, c] : waiting) closeConn(c);
        for (Conn* c : ready) closeConn(c);
        for (Conn* c : back) closeConn(c);
        if (listenFd >= 0) ::close(listenFd);
        if (wakeFd >= 0) ::close(wakeFd);
        if (epollFd >= 0) ::close(epollFd);
    }

    void closeConn(Conn* c) {
        ::close(c->fd);
        delete c;
        --openCount;
    }

    // Makes the loop's epoll_wait() return at once. Calls add up in the eventfd's counter, so
    // three of them may be seen as one, which is enough because takeBack() empties the whole
    // queue.
    void wake() {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wakeFd, &one, sizeof one);
    }

    void watch(Conn* c) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = c->fd;
        if (::epoll_ctl(epollFd, EPOLL_CTL_ADD, c->fd, &ev) != 0) {
            closeConn(c);
            return;
        }
        waiting[c->fd] = c;
    }

    // The loop must have dropped `c` before this call: a worker may answer it and delete it before
    // handOver() returns.
    void handOver(Conn* c) {
        {
            std::lock_guard lock(m);
            ready.push_back(c);
        }
        cv.notify_one();
    }

    void setAccepting(bool on) {
        // Epoll refuses to add a socket twice, so `accepting` remembers the current state. While
        // it is off, new clients queue in the kernel's backlog.
        if (on == accepting || listenFd < 0) return;
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = listenFd;
        ::epoll_ctl(epollFd, on ? EPOLL_CTL_ADD : EPOLL_CTL_DEL, listenFd, &ev);
        accepting = on;
    }

    void acceptAll() {
        while (openCount < static_cast<size_t>(lim.maxConnections)) {
            int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                return;
            }
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            auto* c = new Conn;
            c->fd = fd;
            c->deadline = Clock::now() + std::chrono::milliseconds(lim.readTimeoutMs);
            ++openCount;
            watch(c);
        }
    }

    // Reads what a waiting connection sent; a whole head sends it to a worker.
    void onReadable(Conn* c) {
        char tmp[4096];
        for (;;) {
            ssize_t n = ::recv(c->fd, tmp, sizeof tmp, 0);
            if (n > 0) {
                // Drops what earlier requests used, so a long-lived connection does not keep
                // growing its buffer and size() below measures unread bytes only.
                if (c->off > 0) {
                    c->buf.erase(0, c->off);
                    c->off = 0;
                }
                c->buf.append(tmp, static_cast<size_t>(n));
                // With the default limit of 16384, four full reads of 4096 are not yet past it,
                // but one more byte is. The connection then goes to a worker even without a whole
                // head.
                if (headComplete(*c) || c->buf.size() > lim.maxHeadBytes) break;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            // Nothing more for now. The deadline stays where it was, so sending one byte at a time
            // does not prolong the wait.
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            // The peer closed or the connection failed.
            forget(c);
            closeConn(c);
            return;
        }
        forget(c);
        handOver(c);
    }

    void forget(Conn* c) {
        ::epoll_ctl(epollFd, EPOLL_CTL_DEL, c->fd, nullptr);
        waiting.erase(c->fd);
    }

    void takeBack() {
        std::vector<Conn*> got;
        {
            std::lock_guard lock(m);
            got.swap(back);
        }
        // A next request already whole in `buf` has to go straight to a worker: epoll reports only
        // bytes still in the socket, so watch() would leave it there until its deadline.
        for (Conn* c : got) {
            if (stopping) closeConn(c);
            else if (headComplete(*c)) handOver(c);  // the client sent its next request already
            else watch(c);
        }
    }

    void expire() {
        auto now = Clock::now();
        std::vector<Conn*> late;
        for (auto& [fd, c] : waiting)
            if (c->deadline <= now) late.push_back(c);
        for (Conn* c : late) {
            forget(c);
            closeConn(c);
        }
    }

    void work() {
        serve();
        // Counted down under the lock, so that finish() cannot miss the change between its test
        // and its wait.
        std::lock_guard lock(m);
        --live;
        gone.notify_all();
    }

    void serve() {
        for (;;) {
            Conn* c = nullptr;
            {
                std::unique_lock lock(m);
                cv.wait(lock, [&] { return quit || !ready.empty(); });
                if (ready.empty()) return;
                c = ready.front();
                ready.pop_front();
                // Marked in the same locked step that empties its place in the queue, so finish()
                // cannot find the connection in neither.
                busy.insert(c->fd);
            }
            auto now = Clock::now();
            ConnStream stream(*c, now + std::chrono::milliseconds(lim.readTimeoutMs),
                              now + std::chrono::milliseconds(lim.writeTimeoutMs));
            // Settled before the answer, because httplib tells the client in the headers whether
            // the connection will close. With keepAliveMax at 100, the request that finds `served`
            // at 99 is the last.
            bool closeAfter = c->served + 1 >= lim.keepAliveMax || stopping;
            bool closed = false;
            bool ok = routes.serveOne(stream, closeAfter, closed);
            ++c->served;
            bool keep = ok && !closed && !closeAfter && !stopping;
            {
                std::lock_guard lock(m);
                // Taken out before closeConn() closes the socket. The system may reuse the number
                // for a new connection at once, and finish() would then shut down the wrong one.
                busy.erase(c->fd);
                if (keep) {
                    // Set before the connection is handed back: once the lock is released the loop
                    // may use or delete `c`, so it is not touched here again.
                    c->deadline = Clock::now() + std::chrono::milliseconds(lim.keepAliveIdleMs);
                    back.push_back(c);
                }
            }
            if (keep) wake();
            else closeConn(c);
        }
    }

    void loop() {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = wakeFd;
        ::epoll_ctl(epollFd, EPOLL_CTL_ADD, wakeFd, &ev);
        setAccepting(true);
        std::vector<epoll_event> events(256);
        auto nextExpiry = Clock::now();
        while (!stopping) {
            // Returns after 100 ms even without an event, so that deadlines are checked and
            // accepting resumes after a worker closes a connection, which does not wake the loop.
            int n = ::epoll_wait(epollFd, events.data(), static_cast<int>(events.size()), 100);
            for (int i = 0; i < n; ++i) {
                int fd = events[i].data.fd;
                if (fd == listenFd) acceptAll();
                else if (fd == wakeFd) {
                    // Reading sets the counter back to 0; otherwise epoll would report it again on
                    // every pass.
                    uint64_t count;
                    [[maybe_unused]] ssize_t r = ::read(wakeFd, &count, sizeof count);
                } else if (auto it = waiting.find(fd); it != waiting.end()) onReadable(it->second);
            }
            takeBack();
            if (Clock::now() >= nextExpiry) {
                expire();
                nextExpiry = Clock::now() + std::chrono::milliseconds(100);
            }
            setAccepting(openCount < static_cast<size_t>(lim.maxConnections));
        }
        finish();
    }

    // Stops accepting, closes the waiting connections, gives the answers under way their
    // grace and then cuts their connections.
    void finish() {
        setAccepting(false);
        ::close(listenFd);
        listenFd = -1;
        for (auto& [fd, c] : waiting) closeConn(c);
        waiting.clear();
        auto until = Clock::now() + std::chrono::milliseconds(lim.stopGraceMs);
        for (;;) {
            takeBack();
            {
                std::lock_guard lock(m);
                if (ready.empty() && busy.empty()) break;
            }
            if (Clock::now() >= until) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::deque<Conn*> unserved;
        {
            std::lock_guard lock(m);
            unserved.swap(ready);
            // shutdown() and not close(), because the worker still holds the socket. Its blocked
            // send or receive returns, and the worker then closes the connection itself.
            for (int fd : busy) ::shutdown(fd, SHUT_RDWR);
            quit = true;
        }
        cv.notify_all();
        for (Conn* c : unserved) closeConn(c);
        // A worker still held past half a second more (a statement the database keeps
        // waiting) is left behind: the process ends without it.
        bool ended;
        {
            std::unique_lock lock(m);
            ended = gone.wait_for(lock, std::chrono::milliseconds(500), [&] { return live == 0; });
        }
        // Joining a worker that is still held would block run() along with it, so in that case all
        // of them are detached, ended or not.
        for (auto& t : workers) {
            if (ended) t.join();
            else t.detach();
        }
        workers.clear();
        abandoned = !ended;
        if (ended) takeBack();
    }
};

HttpFront::HttpFront(Routes& routes, FrontLimits limits) : impl_(std::make_unique<Impl>(routes, limits)) {
    // The limits are enforced by the loop and the workers; httplib is told them for the Keep-Alive
    // header it writes. It counts whole seconds, so 5000 ms becomes 5 and anything below 1000
    // becomes 0.
    routes.set_keep_alive_max_count(static_cast<size_t>(limits.keepAliveMax));
    routes.set_keep_alive_timeout(limits.keepAliveIdleMs / 1000);
}

HttpFront::~HttpFront() = default;

bool HttpFront::open(const std::string& host, int port, std::string& error) {
    Impl& m = *impl_;
    error = "cannot listen on " + host + ":" + std::to_string(port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
    // A host name may resolve to several addresses. The first that can be bound and listened on is
    // used, and the rest are not tried.
    for (addrinfo* a = found; a && m.listenFd < 0; a = a->ai_next) {
        int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, m.lim.backlog) == 0) m.listenFd = fd;
        else ::close(fd);
    }
    ::freeaddrinfo(found);
    if (m.listenFd < 0) return false;
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    ::getsockname(m.listenFd, reinterpret_cast<sockaddr*>(&a), &len);
    // Asked back from the system, which picks the number itself when `port` is 0.
    addressText(a, m.port);
    m.wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m.epollFd = ::epoll_create1(EPOLL_CLOEXEC);
    if (m.wakeFd < 0 || m.epollFd < 0) {
        error = "cannot set up the connection loop";
        return false;
    }
    error.clear();
    return true;
}

int HttpFront::port() const { return impl_->port; }

bool HttpFront::run() {
    Impl& m = *impl_;
    if (m.listenFd < 0) return true;
    // Set before the first thread starts, because each worker counts it down as it ends.
    m.live = std::max(1, m.lim.workers);
    for (int i = 0; i < m.live; ++i) m.workers.emplace_back([&m] { m.work(); });
    m.loop();
    return !m.abandoned;
}

void HttpFront::stop() {
    // The flag goes first, so that the loop finds it set once it is woken.
    impl_->stopping = true;
    if (impl_->wakeFd >= 0) impl_->wake();
}
