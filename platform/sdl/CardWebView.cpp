/*
 * Shows a web page as a small card: an HTTP answer is reduced to a title, one image and one link,
 * which are then drawn as sprites on the stage. A load runs from loadURL or a click through fetch
 * to onPage, which either fetches again for a redirect, fetches the image, or goes straight to
 * finished. At most one request is current, and a generation number ties each answer to the
 * request that still matters. The page reading and URL functions at the end keep no state.
 */
#include "platform/sdl/CardWebView.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cctype>

#include "engine/Bitmap.h"
#include "engine/Runtime.h"
#include "engine/Shape.h"
#include "engine/TextField.h"
#include "platform/Browser.h"

namespace platform::sdl {

namespace {

constexpr size_t kMaxBytes = 1u << 20;
constexpr int kMaxRedirects = 5;

std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Decodes in a single pass, so text that was escaped twice loses one level: "&amp;lt;" becomes
// "&lt;", not "<". Entities outside the table stay as written.
std::string decodeEntities(const std::string& s) {
    static const std::pair<const char*, const char*> kNamed[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&apos;", "'"}};
    std::string out;
    for (size_t i = 0; i < s.size();) {
        bool hit = false;
        if (s[i] == '&')
            for (auto [from, to] : kNamed)
                if (s.compare(i, std::char_traits<char>::length(from), from) == 0) {
                    out += to;
                    i += std::char_traits<char>::length(from);
                    hit = true;
                    break;
                }
        if (!hit) out += s[i++];
    }
    return out;
}

// A run of blanks is remembered and written as one space only when another character follows,
// which also drops blanks at both ends: " a \n b " becomes "a b".
std::string collapseBlanks(const std::string& s) {
    std::string out;
    bool blank = false;
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// The value of attribute `name` inside the tag text `tag` ("<a href='x' ...").
std::string attribute(const std::string& tag, const std::string& name) {
    // Names are matched in the lowercase copy, but the value is cut from the original, since URLs
    // can depend on case. Lowercasing works byte by byte, so positions agree in both.
    std::string l = lower(tag);
    for (size_t at = l.find(name); at != std::string::npos; at = l.find(name, at + 1)) {
        // A blank must stand before the name, otherwise "data-src" would pass for "src".
        if (at == 0 || !std::isspace(static_cast<unsigned char>(l[at - 1]))) continue;
        size_t p = at + name.size();
        while (p < l.size() && l[p] == ' ') ++p;
        if (p >= l.size() || l[p] != '=') continue;
        ++p;
        while (p < l.size() && l[p] == ' ') ++p;
        if (p >= l.size()) return "";
        char q = tag[p];
        if (q == '"' || q == '\'') {
            // Without a closing quote the value runs to the end of the tag text.
            size_t end = tag.find(q, p + 1);
            return decodeEntities(tag.substr(p + 1, end == std::string::npos ? std::string::npos : end - p - 1));
        }
        size_t end = p;
        while (end < tag.size() && !std::isspace(static_cast<unsigned char>(tag[end])) && tag[end] != '>') ++end;
        return decodeEntities(tag.substr(p, end - p));
    }
    return "";
}

// The first tag `<name ...>` at or after `from`; npos when there is none.
size_t findTag(const std::string& lowerHtml, const std::string& name, size_t from = 0) {
    for (size_t at = lowerHtml.find("<" + name, from); at != std::string::npos;
         at = lowerHtml.find("<" + name, at + 1)) {
        // The character after the name decides: "<a" must not match "<article". A tag name that
        // ends the text counts as complete.
        char next = at + 1 + name.size() < lowerHtml.size() ? lowerHtml[at + 1 + name.size()] : '>';
        if (next == '>' || std::isspace(static_cast<unsigned char>(next)) || next == '/') return at;
    }
    return std::string::npos;
}

bool looksLikeText(const std::string& s) {
    return std::none_of(s.begin(), s.end(), [](char c) { return c == '\0'; });
}

// A PNG picture decoded into an image; null when it is no PNG or cannot be read.
engine::ImageRef decodePng(const std::string& bytes) {
    if (bytes.size() < 8 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* raw = rw ? IMG_LoadPNG_RW(rw) : nullptr;
    // IMG_LoadPNG_RW leaves the stream open, so it is closed here whether or not decoding worked.
    if (rw) SDL_RWclose(rw);
    if (!raw) return nullptr;
    // Converted so that each pixel is one 32-bit ARGB value, which the row copy below relies on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) return nullptr;
    engine::ImageRef out;
    if (s->w > 0 && s->h > 0 && s->w <= 2048 && s->h <= 2048) {
        auto img = std::make_shared<engine::Image>(s->w, s->h);
        for (int y = 0; y < s->h; ++y) {
            // Rows are found through the pitch, since a surface may pad its rows beyond four bytes
            // a pixel.
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
            std::copy(row, row + s->w, img->pixels.begin() + static_cast<size_t>(y) * s->w);
        }
        out = img;
    }
    SDL_FreeSurface(s);
    return out;
}

class CardWebView : public WebView {
public:
    explicit CardWebView(Http* http) : http_(http) {
        card_ = std::make_shared<engine::Sprite>();
        card_->name = "webView";
        card_->on(engine::PointerType::Tap, [this](engine::PointerEvent&) { onClick(); });
        // Keeps a press on the card from going on to the stage root, the card's parent.
        card_->on(engine::PointerType::Down, [](engine::PointerEvent& e) { e.stopPropagation(); });
    }
    ~CardWebView() override { dispose(); }

    void setReports(WebViewReports r) override { reports_ = std::move(r); }
    void attach() override {
        if (disposed_ || !engine::Runtime::has()) return;
        engine::Runtime::get().stage().root().addChild(card_);
    }
    void detach() override {
        if (card_->parent()) card_->parent()->removeChild(card_.get());
    }
    bool attached() const override { return card_->parent() != nullptr; }
    void setViewPort(engine::Rect r) override {
        bool resized = r.width != port_.width || r.height != port_.height;
        port_ = r;
        card_->x = r.x;
        card_->y = r.y;
        // A move needs only the new x and y; the contents depend on the size alone.
        if (resized) redraw();
    }
    engine::Rect viewPort() const override { return port_; }
    void loadURL(const std::string& url) override {
        // Checked before stop(), so a load refused by an exception leaves the current load and
        // location as they were.
        checkLoad(disposed_, url, http_ != nullptr);
        stop();
        location_ = url;
        fetch(url, 0);
    }
    void stop() override {
        if (request_) request_->cancel();
        request_.reset();
        // Makes the callback of an earlier fetch stale even if its answer is still delivered.
        ++generation_;
    }
    std::string location() const override { return location_; }
    std::string title() const override { return facts_.title; }
    void dispose() override {
        // The destructor calls this again after an explicit dispose, so a second call must do
        // nothing.
        if (disposed_) return;
        stop();
        detach();
        reports_ = {};
        disposed_ = true;
    }

private:
    void fetch(const std::string& url, int hops) {
        const int gen = ++generation_;
        HttpOptions opt;
        // Redirects must come back as answers, so that onPage can announce each one and let the
        // owner cancel it.
        opt.followRedirects = false;
        // The callback holds a bare `this`, and even the generation test reads the view. It
        // therefore depends on the cancel() in stop(), which the destructor reaches through
        // dispose().
        request_ = http_->get(url, opt, [this, gen, url, hops](const HttpResponse& r) {
            if (gen != generation_) return;
            request_.reset();
            onPage(url, hops, r);
        });
    }

    void onPage(const std::string& url, int hops, const HttpResponse& r) {
        if (std::string why = loadError(r); !why.empty()) return fail(why);
        if (r.status >= 300 && r.status < 400 && !r.location.empty()) {
            // The first request has hops 0, so five redirects are followed and the sixth fails the
            // load.
            if (hops >= kMaxRedirects) return fail("too many redirects");
            std::string target = resolveUrl(url, r.location);
            if (!isWebUrl(target)) return fail("redirect to something that is not a web address");
            if (!navigationAllowed(target)) return;  // cancelled: the load ends here
            location_ = target;
            return fetch(target, hops + 1);
        }
        if (r.body.size() > kMaxBytes) return fail("page too large");
        // Relative links are resolved against the address that gave this answer, which after
        // redirects is the last target.
        facts_ = looksLikeText(r.body) ? readPage(r.body, url) : PageFacts{};
        picture_.reset();
        if (!facts_.image.empty() && isWebUrl(facts_.image)) {
            // Completion waits for the picture. When the picture cannot be fetched or decoded, the
            // page still completes, just without it.
            const int gen = ++generation_;
            request_ = http_->get(facts_.image, [this, gen](const HttpResponse& img) {
                if (gen != generation_) return;
                request_.reset();
                if (img.ok && img.status >= 200 && img.status < 300 && img.body.size() <= kMaxBytes)
                    picture_ = decodePng(img.body);
                finished();
            });
            return;
        }
        finished();
    }

    void finished() {
        redraw();
        if (reports_.complete) reports_.complete(facts_.title, location_);
    }

    // The facts and picture of the last page read stay on the card; a failure does not redraw it.
    void fail(const std::string& why) {
        if (reports_.error) reports_.error(why);
    }

    bool navigationAllowed(const std::string& target) {
        return !reports_.navigating || reports_.navigating(target);
    }

    // A click skips checkLoad, so the link's address is tested here. The owner is asked before
    // stop(): a refusal leaves a running load alone.
    void onClick() {
        if (facts_.link.empty() || !isWebUrl(facts_.link)) return;
        std::string target = facts_.link;
        if (!navigationAllowed(target)) return;
        stop();
        location_ = target;
        fetch(target, 0);
    }

    // Rebuilds the card from the current facts, as a column of title, picture and link. At height
    // 200, pad is 12 and lineH 28; the title starts at 6, so the picture has the space from 34 to
    // 166 and the link begins at 166. An empty viewport leaves the card without children.
    void redraw() {
        card_->removeChildren();
        const double w = std::max(0.0, port_.width), h = std::max(0.0, port_.height);
        if (w <= 0 || h <= 0) return;
        auto frame = std::make_shared<engine::Shape>();
        frame->fillRect(0, 0, w, h, 0xFF5A4A78u);
        frame->fillRect(3, 3, w - 6, h - 6, 0xFFFFFCF4u);
        card_->addChild(frame);
        const double pad = std::min(12.0, h / 8);
        const double lineH = std::clamp(h / 5, 12.0, 28.0);
        auto title = std::make_shared<engine::TextField>(facts_.title, engine::TextStyle{lineH * 0.8, 0xFF332A44u, true},
                                                         w - 2 * pad, lineH);
        title->x = pad;
        title->y = pad / 2;
        card_->addChild(title);
        double top = title->y + lineH, bottom = h - lineH - pad / 2;
        if (picture_ && bottom > top) {
            // One scale for both directions keeps the proportions. In a 300 by 200 card the space
            // is 276 by 132, so a 552 by 132 picture is halved to 276 by 66 and centred at x 12, y
            // 67.
            double scale = std::min((w - 2 * pad) / picture_->width, (bottom - top) / picture_->height);
            auto bmp = std::make_shared<engine::Bitmap>(picture_);
            bmp->scaleX = bmp->scaleY = scale;
            bmp->x = (w - picture_->width * scale) / 2;
            bmp->y = top + (bottom - top - picture_->height * scale) / 2;
            card_->addChild(bmp);
        }
        if (!facts_.link.empty()) {
            std::string text = facts_.linkText.empty() ? facts_.link : facts_.linkText;
            auto link = std::make_shared<engine::TextField>(
                text, engine::TextStyle{lineH * 0.7, 0xFF2A62C8u, false, engine::TextAlign::Center}, w - 2 * pad, lineH);
            link->x = pad;
            link->y = bottom;
            card_->addChild(link);
        }
    }

    // Not owned: it must outlive the view. A null client is passed on to checkLoad as false before
    // any fetch.
    Http* http_;
    std::shared_ptr<engine::Sprite> card_;
    WebViewReports reports_;
    std::shared_ptr<HttpRequest> request_;
    engine::Rect port_{};
    std::string location_;
    PageFacts facts_;
    engine::ImageRef picture_;
    // Grows with every fetch and every stop; a callback acts only if the number it captured is
    // still the current one.
    int generation_ = 0;
    bool disposed_ = false;
};

}  // namespace

std::unique_ptr<WebView> CardWebViews::create() { return std::make_unique<CardWebView>(http_); }

std::string resolveUrl(const std::string& base, const std::string& ref) {
    if (ref.empty()) return base;
    // Anything with a scheme of its own (http:, file:, javascript:) is absolute.
    size_t colon = ref.find(':');
    // The colon must come before any slash, question mark or hash: "a/b:c" is a relative path, not
    // a scheme.
    if (colon != std::string::npos && colon > 0 && ref.find_first_of("/?#") > colon &&
        std::all_of(ref.begin(), ref.begin() + colon, [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
        }))
        return ref;
    size_t schemeEnd = base.find("://");
    if (schemeEnd == std::string::npos) return ref;
    if (ref.rfind("//", 0) == 0) return base.substr(0, schemeEnd + 1) + ref;
    size_t hostEnd = base.find_first_of("/?#", schemeEnd + 3);
    std::string origin = base.substr(0, hostEnd);
    if (ref[0] == '/') return origin + ref;
    if (ref[0] == '?') return base.substr(0, base.find_first_of("?#", schemeEnd + 3)) + ref;
    std::string path = hostEnd == std::string::npos ? "/" : base.substr(hostEnd, base.find_first_of("?#", hostEnd) - hostEnd);
    // The last segment of the base path is replaced; everything up to its final slash stays.
    return origin + path.substr(0, path.rfind('/') + 1) + ref;
}

PageFacts readPage(const std::string& html, const std::string& pageUrl) {
    PageFacts f;
    // Tags are searched in this copy and text is cut from html at the same positions, which works
    // because lowercasing keeps the length.
    const std::string l = lower(html);
    size_t t = findTag(l, "title");
    if (t != std::string::npos) {
        size_t open = l.find('>', t);
        size_t close = open == std::string::npos ? open : l.find("</title", open);
        // A title that is never closed is left empty rather than taking in the rest of the page.
        if (close != std::string::npos) f.title = collapseBlanks(decodeEntities(html.substr(open + 1, close - open - 1)));
    }
    size_t img = findTag(l, "img");
    if (img != std::string::npos) {
        std::string src = attribute(html.substr(img, l.find('>', img) - img), "src");
        if (!src.empty()) f.image = resolveUrl(pageUrl, src);
    }
    // Anchors without an href, such as named ones, are passed over until one has a target.
    for (size_t a = findTag(l, "a"); a != std::string::npos; a = findTag(l, "a", a + 1)) {
        size_t end = l.find('>', a);
        std::string href = attribute(html.substr(a, end - a), "href");
        if (href.empty()) continue;
        f.link = resolveUrl(pageUrl, href);
        size_t close = end == std::string::npos ? end : l.find("</a", end);
        if (close != std::string::npos) {
            std::string inner = html.substr(end + 1, close - end - 1);
            std::string text;
            bool inTag = false;
            for (char c : inner) {
                if (c == '<') inTag = true;
                else if (c == '>') inTag = false;
                else if (!inTag) text += c;
            }
            // Tags were removed before decoding, so an escaped "&lt;" in the link text survives as
            // a character instead of starting a tag.
            f.linkText = collapseBlanks(decodeEntities(text));
        }
        break;
    }
    return f;
}

}  // namespace platform::sdl
