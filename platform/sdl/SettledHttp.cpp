/*
 * Wraps another client's requests in a shared count of those not yet answered or cancelled. Each
 * get raises the count, and the first answer or cancel lowers it once. settle keeps delivering
 * stage events until the count is zero or time runs out.
 */
#include "platform/sdl/SettledHttp.h"

#include <chrono>
#include <thread>

namespace platform::sdl {

namespace {
// One outstanding request: counted down once, by its answer or its cancel.
struct Pending {
    std::shared_ptr<int> outstanding;
    bool finished = false;
    void finish() {
        if (finished) return;
        finished = true;
        --*outstanding;
    }
};

class SettledRequest : public HttpRequest {
public:
    SettledRequest(std::shared_ptr<HttpRequest> inner, std::shared_ptr<Pending> p)
        : inner_(std::move(inner)), pending_(std::move(p)) {}
    void cancel() override {
        if (inner_) inner_->cancel();
        // Cancelling settles the request here, so settle does not wait for an answer that may not
        // come.
        pending_->finish();
    }

private:
    std::shared_ptr<HttpRequest> inner_;
    std::shared_ptr<Pending> pending_;
};
}  // namespace

std::shared_ptr<HttpRequest> SettledHttp::get(const std::string& url, std::function<void(const HttpResponse&)> done) {
    return get(url, HttpOptions{}, std::move(done));
}

std::shared_ptr<HttpRequest> SettledHttp::get(const std::string& url, const HttpOptions& options,
                                              std::function<void(const HttpResponse&)> done) {
    requested.push_back(url);
    auto p = std::make_shared<Pending>();
    p->outstanding = outstanding_;
    // Counted before the inner call, so an answer arriving inside that call cannot take the count
    // below zero.
    ++*outstanding_;
    auto inner = inner_->get(url, options, [p, done = std::move(done)](const HttpResponse& r) {
        if (p->finished) return;
        // Lowered before done runs; if done starts another request, the count rises again and
        // settle goes on waiting.
        p->finish();
        if (done) done(r);
    });
    return std::make_shared<SettledRequest>(std::move(inner), p);
}

bool SettledHttp::settle(engine::Stage& stage, int limitMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (true) {
        // Delivery comes before both checks, so even a limit of 0 delivers once.
        stage.deliverEvents();
        if (*outstanding_ == 0) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // waiting for the network, not for time
    }
}

}  // namespace platform::sdl
