#pragma once
// HTTP GET through libcurl on one worker thread.
//
// Requests are queued to the worker, which runs them side by side; each answer is
// posted to the stage (Stage::post) and so arrives between frames on the frame thread.
// Only http and https URLs are fetched, and redirects are followed only to http and
// https. Connecting may take 10 s and the whole request 30 s; bodies above 16 MB fail.
// After cancel() the callback never runs. The callbacks (and whatever they hold) are
// always destroyed on the frame thread.
//
// Destroy the client before the Runtime whose stage it posts to: the destructor stops
// the worker, drops the requests in flight (their callbacks never run) and joins it.
#include <memory>
#include <string>

#include "platform/Http.h"

namespace platform::sdl {

class CurlHttp : public Http {
public:
    struct Options {
        long connectTimeoutMs = 10000;
        long totalTimeoutMs = 30000;
        size_t maxBodyBytes = 16u << 20;
        std::string userAgent = "tovra";
    };
    CurlHttp();
    explicit CurlHttp(Options options);
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    std::shared_ptr<HttpRequest> get(const std::string& url, std::function<void(const HttpResponse&)> done) override;
    std::shared_ptr<HttpRequest> get(const std::string& url, const HttpOptions& options,
                                     std::function<void(const HttpResponse&)> done) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::sdl
