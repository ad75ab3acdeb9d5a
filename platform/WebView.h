#pragma once
// An embedded web view laid over the game at a rectangle of the stage, as a phone's web
// view is. Every report arrives on the frame thread, between frames, never inside a call:
// a finished load with the page's title and the current location, a load error (no
// answer, or an HTTP error status), and each navigation before it happens (return false
// from `navigating` to cancel it). A hidden
// view is one moved off the stage; it keeps its page.
//
// What every view checks before a load starts (`checkLoad`) and which answers are failed
// loads (`loadError`) live here, in platform/WebView.cpp; each view keeps only how it loads.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/Geometry.h"
#include "platform/Http.h"

namespace platform {

struct WebViewReports {
    std::function<void(const std::string& title, const std::string& location)> complete;
    std::function<void(const std::string& why)> error;
    std::function<bool(const std::string& target)> navigating;  // true: let it go ahead
};

// A page answered with an HTTP error status (4xx, 5xx) is a failed load, reported as a
// load error whatever the page shows: a server's error page is never an ad.
inline bool isHttpErrorStatus(int status) { return status >= 400; }

// Why a page's answer is a failed load: no answer, or an HTTP error status; "" when the
// answer is a page (or a redirect) to go on with.
std::string loadError(const HttpResponse& answer);

// Raised by loadURL when a load cannot start (not a web address, the view is disposed).
struct WebViewError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The checks of every loadURL before anything is asked: throws WebViewError when the view
// is disposed, `url` is not a web address, or there is no network to load it over.
void checkLoad(bool disposed, const std::string& url, bool network);

class WebView {
public:
    virtual ~WebView() = default;
    virtual void setReports(WebViewReports reports) = 0;  // replaces the reports; {} drops them
    virtual void attach() = 0;                            // on the stage, over the game
    virtual void detach() = 0;
    virtual bool attached() const = 0;
    virtual void setViewPort(engine::Rect stageRect) = 0;
    virtual engine::Rect viewPort() const = 0;
    virtual void loadURL(const std::string& url) = 0;  // throws WebViewError
    virtual void stop() = 0;                           // stops the load in progress, if any
    virtual std::string location() const = 0;         // the page shown (or being loaded)
    virtual std::string title() const = 0;
    virtual void dispose() = 0;                        // detached, stopped, reports dropped
};

class WebViews {
public:
    virtual ~WebViews() = default;
    virtual std::unique_ptr<WebView> create() = 0;
};

}  // namespace platform
