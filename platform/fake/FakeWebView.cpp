/*
 * Simulates web views that a test drives by hand. finish and fail queue their report on the stage,
 * while navigate asks the navigating report at once and returns its answer. The factory keeps a
 * plain pointer to each view it made, and the view clears its own slot on destruction, so the
 * factory must outlive its views.
 */
#include "platform/fake/FakeWebView.h"

#include "engine/Runtime.h"

namespace platform::fake {

namespace {
void post(std::function<void()> fn) {
    if (engine::Runtime::has()) engine::Runtime::get().stage().post(std::move(fn));
    else fn();
}

// A view that tells its maker when it dies.
class TrackedWebView : public FakeWebView {
public:
    TrackedWebView(FakeWebViews& owner, size_t index) : owner_(owner), index_(index) { ++owner_.alive; }
    ~TrackedWebView() override {
        owner_.made[index_] = nullptr;
        --owner_.alive;
    }

private:
    FakeWebViews& owner_;
    size_t index_;
};
}  // namespace

void FakeWebView::loadURL(const std::string& url) {
    if (throwOnLoad) throw WebViewError("cannot load");
    checkLoad(disposed, url, true);
    loads.push_back(url);
    currentLocation = url;
}

void FakeWebView::dispose() {
    disposed = true;
    isAttached = false;
    // A finish or fail already queued then finds no callback to run.
    reports = {};
}

void FakeWebView::finish(const std::string& title) {
    // The shared flag is copied into the closure because the view may be gone when it runs; it
    // must be tested before any member is touched.
    post([this, live = live, title] {
        if (!*live) return;
        currentTitle = title;
        if (reports.complete) reports.complete(title, currentLocation);
    });
}

void FakeWebView::fail(const std::string& why) {
    post([this, live = live, why] {
        if (!*live) return;
        if (reports.error) reports.error(why);
    });
}

bool FakeWebView::navigate(const std::string& target) {
    bool allowed = !reports.navigating || reports.navigating(target);
    if (allowed) currentLocation = target;
    return allowed;
}

std::unique_ptr<WebView> FakeWebViews::create() {
    made.push_back(nullptr);
    auto v = std::make_unique<TrackedWebView>(*this, made.size() - 1);
    made.back() = v.get();
    return v;
}

}  // namespace platform::fake
