#pragma once
// The desktop's web view: a minimal view of our own over the HTTP client. It fetches the
// page (redirects are not followed by the client: each one is a navigation, announced
// and cancellable), reads its title, its first image and its first link, and draws the
// page as a framed card with the title, the image (when it is a PNG) and the link. A
// click on the card is a navigation to that link. It lies over the game as a child of the
// stage root, above everything the game draws.
//
// Pages and images above 1 MiB fail to load, and so does a page answered with an HTTP
// error status (4xx, 5xx); a page that is not text shows no title. The checks before a
// load and which answers are failed loads are every view's (platform/WebView.h); this
// file keeps only how the card loads and draws.
#include <memory>
#include <string>

#include "engine/DisplayObject.h"
#include "platform/Http.h"
#include "platform/WebView.h"

namespace platform::sdl {

class CardWebViews : public WebViews {
public:
    explicit CardWebViews(Http* http) : http_(http) {}
    std::unique_ptr<WebView> create() override;

private:
    Http* http_;
};

// What a page shows on its card. Exposed for tests.
struct PageFacts {
    std::string title;
    std::string image;  // the first <img src>, resolved against the page
    std::string link;   // the first <a href>, resolved against the page
    std::string linkText;
};
PageFacts readPage(const std::string& html, const std::string& pageUrl);
// `ref` resolved against `base` (absolute, scheme-relative, root-relative or relative).
std::string resolveUrl(const std::string& base, const std::string& ref);

}  // namespace platform::sdl
