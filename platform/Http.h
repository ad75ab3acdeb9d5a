#pragma once
// HTTP GET, asynchronous. The answer (or failure) comes back as one call of `done`,
// delivered between frames on the frame thread (step 1 of a tick), never inside get().
#include <functional>
#include <memory>
#include <string>

namespace platform {

struct HttpResponse {
    bool ok = false;        // a response arrived (any status)
    int status = 0;         // HTTP status, 0 when no response arrived
    std::string body = {};
    std::string error = {};  // why no response arrived ("timeout", "host not set", ...)
    std::string location = {};  // a redirect answer's target, when redirects are not followed
};

struct HttpOptions {
    bool followRedirects = true;  // false: a 3xx answer comes back as it is, with `location`
};

class HttpRequest {
public:
    virtual ~HttpRequest() = default;
    // After cancel(), `done` is never called.
    virtual void cancel() = 0;
};

// A request answered by the client itself: cancel() raises a flag that the delivery
// checks before it calls `done`.
class FlagRequest : public HttpRequest {
public:
    void cancel() override { *cancelled = true; }
    std::shared_ptr<bool> cancelled = std::make_shared<bool>(false);
};

class Http {
public:
    virtual ~Http() = default;
    virtual std::shared_ptr<HttpRequest> get(const std::string& url, std::function<void(const HttpResponse&)> done) = 0;
    // The same with options; a client that cannot honour them answers as get() does.
    virtual std::shared_ptr<HttpRequest> get(const std::string& url, const HttpOptions& options,
                                             std::function<void(const HttpResponse&)> done) {
        (void)options;
        return get(url, std::move(done));
    }
};

}  // namespace platform
