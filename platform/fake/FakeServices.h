#pragma once
// Deterministic doubles for the network and the browser.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Browser.h"
#include "platform/Http.h"

namespace platform::fake {

// Records every GET; answers only when the test says so (respond / fail), through the
// stage's event queue like the real client.
class FakeHttp : public Http {
public:
    struct Pending {
        std::string url;
        std::function<void(const HttpResponse&)> done;
        std::shared_ptr<bool> cancelled;
    };
    std::shared_ptr<HttpRequest> get(const std::string& url, std::function<void(const HttpResponse&)> done) override;
    // Answer the oldest pending request; false if none.
    bool respond(int status, std::string body);
    bool fail(std::string error);
    std::vector<std::string> requested;  // every URL asked for, in order
    std::deque<Pending> pending;
};

class FakeBrowser : public Browser {
public:
    bool open(const std::string& url) override;
    std::vector<std::string> opened;
    bool failNext = false;
};

}  // namespace platform::fake
