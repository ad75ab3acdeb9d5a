#pragma once
// The HTTP client the game sees: it records every request for the event log and turns a
// request to a server that is not set (a URL without a host) into a network failure,
// delivered between frames like any other answer and logged once, so the callers' retry
// rules still run and nothing leaves the machine.
#include "platform/Http.h"

namespace platform {

class OfflineHttp : public Http {
public:
    explicit OfflineHttp(Http* network) : network_(network) {}
    std::shared_ptr<HttpRequest> get(const std::string& url, std::function<void(const HttpResponse&)> done) override;
    std::shared_ptr<HttpRequest> get(const std::string& url, const HttpOptions& options,
                                     std::function<void(const HttpResponse&)> done) override;

private:
    Http* network_;
};

}  // namespace platform
