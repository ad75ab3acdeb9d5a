#pragma once
// A web view for tests: it records what it is told and reports only when the test says
// so (finish, fail, navigate), through the stage's event queue like a real one. A load
// makes the checks of every view (platform/WebView.h), and throws at once when the test
// sets `throwOnLoad`.
#include <memory>
#include <string>
#include <vector>

#include "platform/WebView.h"

namespace platform::fake {

class FakeWebView : public WebView {
public:
    ~FakeWebView() override { *live = false; }
    void setReports(WebViewReports r) override { reports = std::move(r); }
    void attach() override { isAttached = true; }
    void detach() override { isAttached = false; }
    bool attached() const override { return isAttached; }
    void setViewPort(engine::Rect r) override { port = r; }
    engine::Rect viewPort() const override { return port; }
    void loadURL(const std::string& url) override;
    void stop() override { ++stops; }
    std::string location() const override { return currentLocation; }
    std::string title() const override { return currentTitle; }
    void dispose() override;

    // The load finishes with this title (posted like a real report).
    void finish(const std::string& title);
    void fail(const std::string& why = "load error");
    // A navigation to `target` is announced now; true when the view let it go ahead.
    bool navigate(const std::string& target);

    WebViewReports reports;
    bool isAttached = false, disposed = false, throwOnLoad = false;
    engine::Rect port{};
    std::string currentLocation, currentTitle;
    std::vector<std::string> loads;
    int stops = 0;
    std::shared_ptr<bool> live = std::make_shared<bool>(true);  // reports posted to a dead view are dropped
};

class FakeWebViews : public WebViews {
public:
    std::unique_ptr<WebView> create() override;
    // Every view made, in order (the views stay owned by their users; dead ones are null).
    std::vector<FakeWebView*> made;
    FakeWebView* last() const { return made.empty() ? nullptr : made.back(); }
    int alive = 0;
};

}  // namespace platform::fake
