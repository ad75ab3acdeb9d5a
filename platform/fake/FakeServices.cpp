/*
 * Queues HTTP requests until a test answers the oldest one, and records the web addresses a
 * browser is told to open. Answers go through the stage's queue when a runtime exists and are
 * otherwise delivered at once.
 */
#include "platform/fake/FakeServices.h"

#include "engine/Runtime.h"

namespace platform::fake {

namespace {

void deliver(FakeHttp::Pending p, HttpResponse r) {
    auto call = [p = std::move(p), r = std::move(r)] {
        // The flag is read at delivery, so a request cancelled after respond() but before the
        // event runs stays silent.
        if (!*p.cancelled && p.done) p.done(r);
    };
    if (engine::Runtime::has()) engine::Runtime::get().stage().post(call);
    else call();
}
}  // namespace

std::shared_ptr<HttpRequest> FakeHttp::get(const std::string& url, std::function<void(const HttpResponse&)> done) {
    requested.push_back(url);
    auto req = std::make_shared<FlagRequest>();
    pending.push_back({url, std::move(done), req->cancelled});
    return req;
}

bool FakeHttp::respond(int status, std::string body) {
    if (pending.empty()) return false;
    Pending p = std::move(pending.front());
    // Removed before delivery, because without a runtime done runs right here and may call get().
    pending.pop_front();
    deliver(std::move(p), HttpResponse{true, status, std::move(body), {}});
    return true;
}

bool FakeHttp::fail(std::string error) {
    if (pending.empty()) return false;
    Pending p = std::move(pending.front());
    pending.pop_front();
    deliver(std::move(p), HttpResponse{false, 0, {}, std::move(error)});
    return true;
}

bool FakeBrowser::open(const std::string& url) {
    if (failNext) {
        failNext = false;
        return false;
    }
    if (!isWebUrl(url)) return false;
    opened.push_back(url);
    return true;
}

}  // namespace platform::fake
