#pragma once
// A scripted cpp-httplib server on 127.0.0.1 inside the test process, for the faults a
// real ad server can show: each path answers what the test sets (status, body, a hold
// that keeps the answer back until released or 6 s pass). Every request is counted.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

struct Answer {
    int status = 200;
    std::string body = {};
    std::string contentType = "text/html; charset=utf-8";
    std::string location = {};  // a redirect's target
    bool hold = false;     // answer only when released (or after 6 s)
};

class LoopbackServer {
public:
    LoopbackServer() {
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~LoopbackServer() {
        release();
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string url(const std::string& path) const { return "http://" + host() + path; }

    void set(const std::string& path, Answer a) {
        std::lock_guard lock(m_);
        answers_[path] = std::move(a);
    }
    int count(const std::string& path) {
        std::lock_guard lock(m_);
        return counts_[path];
    }
    std::string lastQuery(const std::string& path) {
        std::lock_guard lock(m_);
        return queries_[path];
    }
    void release() {
        std::lock_guard lock(m_);
        released_ = true;
        cv_.notify_all();
    }

private:
    void serve(const httplib::Request& req, httplib::Response& res) {
        Answer a;
        {
            std::unique_lock lock(m_);
            ++counts_[req.path];
            std::string q;
            for (const auto& [k, v] : req.params) q += (q.empty() ? "" : "&") + k + "=" + v;
            queries_[req.path] = q;
            auto it = answers_.find(req.path);
            a = it == answers_.end() ? Answer{404, "<html><head><title>404 Not Found</title></head></html>"} : it->second;
            if (a.hold) cv_.wait_for(lock, std::chrono::seconds(6), [this] { return released_; });
        }
        res.status = a.status;
        if (!a.location.empty()) res.set_header("Location", a.location);
        res.set_content(a.body, a.contentType.c_str());
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    bool released_ = false;
    std::map<std::string, Answer> answers_;
    std::map<std::string, int> counts_;
    std::map<std::string, std::string> queries_;
};
