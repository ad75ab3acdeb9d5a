/*
 * Records each request, hands web URLs to the network client if there is one, and answers the rest
 * with a posted failure.
 */
#include "platform/OfflineHttp.h"

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "platform/Browser.h"
#include "platform/Push.h"

namespace platform {

std::shared_ptr<HttpRequest> OfflineHttp::get(const std::string& url, std::function<void(const HttpResponse&)> done) {
    return get(url, HttpOptions{}, std::move(done));
}

std::shared_ptr<HttpRequest> OfflineHttp::get(const std::string& url, const HttpOptions& options,
                                              std::function<void(const HttpResponse&)> done) {
    // A device token in the query is never written out in the clear.
    if (engine::Runtime::has()) engine::Runtime::get().events().record("http", {{"url", maskTokenInUrl(url)}});
    if (network_ && isWebUrl(url)) return network_->get(url, options, std::move(done));
    // The key stops at the query, so requests differing only in parameters are logged once.
    engine::logOnce("http-offline:" + url.substr(0, url.find('?')),
                    "http: not sent (server not set): " + (url.empty() ? std::string("(no URL)") : maskTokenInUrl(url)));
    auto req = std::make_shared<FlagRequest>();
    // Shares the cancel flag with the returned handle and reads it when the task runs, so a cancel
    // made before then still suppresses the callback.
    auto fail = [c = req->cancelled, done = std::move(done)] {
        if (!*c && done) done(HttpResponse{false, 0, {}, "server not set"});
    };
    if (engine::Runtime::has()) engine::Runtime::get().stage().post(std::move(fail));
    return req;
}

}  // namespace platform
