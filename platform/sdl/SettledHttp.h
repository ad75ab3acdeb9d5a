#pragma once
// An HTTP client wrapper that knows which requests are still unanswered, so a stepped run
// (the headless runner, a test) can let every answer arrive before its next frame:
// settle() delivers the stage's queued events (step 1 of a tick, between frames) until no
// request is outstanding or the real-time limit has passed. It also keeps every URL
// asked for. Frame thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/Stage.h"
#include "platform/Http.h"

namespace platform::sdl {

class SettledHttp : public Http {
public:
    explicit SettledHttp(std::unique_ptr<Http> inner) : inner_(std::move(inner)) {}
    std::shared_ptr<HttpRequest> get(const std::string& url, std::function<void(const HttpResponse&)> done) override;
    std::shared_ptr<HttpRequest> get(const std::string& url, const HttpOptions& options,
                                     std::function<void(const HttpResponse&)> done) override;
    int outstanding() const { return *outstanding_; }
    // True when nothing is outstanding any more.
    bool settle(engine::Stage& stage, int limitMs);
    std::vector<std::string> requested;

private:
    std::unique_ptr<Http> inner_;
    std::shared_ptr<int> outstanding_ = std::make_shared<int>(0);
};

}  // namespace platform::sdl
