#pragma once
// The page's web view: an <iframe> laid over the canvas at the view's stage rectangle.
// A load first fetches the page through the game's HTTP client (so a page that cannot be
// reached, or is answered with an HTTP error status, reports its error, and the title is
// read from the page's <title>), then shows it
// in the frame. Navigations inside the frame belong to the browser and are not announced.
// The checks before a load and which answers are failed loads are every view's
// (platform/WebView.h); this file keeps only how the frame loads.
#include <memory>

#include "platform/Http.h"
#include "platform/WebView.h"

namespace platform::web {

class FrameWebViews : public WebViews {
public:
    explicit FrameWebViews(Http* http) : http_(http) {}
    std::unique_ptr<WebView> create() override;

private:
    Http* http_;
};

// The stage rectangle the canvas shows, for placing the frames over it.
void setFrameStage(const engine::Rect& visible);

}  // namespace platform::web
