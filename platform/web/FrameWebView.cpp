/*
 * Keeps one iframe per view id in a table on the JavaScript side and steers it from C++ through a
 * single function with an op code. A load asks the HTTP client first; only an answer that passes
 * the check gives the frame its URL, so the frame loads the address itself and the fetched body
 * serves for the title. A generation counter tells the current request from stopped or replaced
 * ones. Setting the stage rectangle only stores it: frames use it at their next placement or
 * window resize.
 */
#include "platform/web/FrameWebView.h"

#include <emscripten.h>

#include <string>

namespace platform::web {

EM_JS(void, tovra_stage_rect, (double x, double y, double w, double h), { Module.tovraStageRect = [x, y, w, h]; });
// op: 0 place (and show when `shown`), 1 load url, 2 remove.
EM_JS(void, tovra_frame, (int id, int op, const char* url, double x, double y, double w, double h, int shown), {
    const frames = Module.tovraFrames || (Module.tovraFrames = {});
    let f = frames[id];
    if (op === 2) { if (f) { f.el.remove(); delete frames[id]; } return; }
    if (!f) {
        const el = document.createElement('iframe');
        el.style.cssText = 'position:absolute;border:0;display:none;background:#fff;z-index:2';
        el.setAttribute('sandbox', 'allow-scripts allow-popups allow-popups-to-escape-sandbox');
        document.body.appendChild(el);
        f = frames[id] = { el: el, rect: [0, 0, 0, 0], shown: false };
        // One listener serves all frames: it walks the table at each resize, so frames made later
        // are included and removed ones drop out.
        if (!Module.tovraFrameResize) {
            Module.tovraFrameResize = () => { for (const k in Module.tovraFrames) Module.tovraFrames[k].place(); };
            addEventListener('resize', Module.tovraFrameResize);
        }
        // Stage points become CSS pixels by one scale taken from the width: a canvas 960 pixels
        // wide showing 480 points gives k = 2, so a frame at x 100 on a stage starting at 20 sits
        // 160 pixels from the canvas's left edge.
        f.place = () => {
            const c = Module.canvas.getBoundingClientRect(), s = Module.tovraStageRect || [0, 0, 1, 1];
            const k = c.width / s[2];
            f.el.style.left = (c.left + (f.rect[0] - s[0]) * k) + 'px';
            f.el.style.top = (c.top + (f.rect[1] - s[1]) * k) + 'px';
            f.el.style.width = (f.rect[2] * k) + 'px';
            f.el.style.height = (f.rect[3] * k) + 'px';
            f.el.style.display = f.shown && f.loaded ? 'block' : 'none';
        };
    }
    if (op === 1) { f.el.src = UTF8ToString(url); f.loaded = true; }
    else { f.rect = [x, y, w, h]; f.shown = !!shown; }
    f.place();
});

void setFrameStage(const engine::Rect& v) { tovra_stage_rect(v.x, v.y, v.width, v.height); }

namespace {

std::string pageTitle(const std::string& body) {
    size_t a = body.find("<title>");
    if (a == std::string::npos) return "";
    a += 7;
    size_t b = body.find("</title>", a);
    return b == std::string::npos ? "" : body.substr(a, b - a);
}

class FrameWebView : public WebView {
public:
    FrameWebView(Http* http, int id) : http_(http), id_(id) {}
    ~FrameWebView() override { dispose(); }
    void setReports(WebViewReports r) override { reports_ = std::move(r); }
    void attach() override {
        if (disposed_) return;
        attached_ = true;
        place();
    }
    void detach() override {
        attached_ = false;
        place();
    }
    bool attached() const override { return attached_; }
    void setViewPort(engine::Rect r) override {
        port_ = r;
        place();
    }
    engine::Rect viewPort() const override { return port_; }
    void loadURL(const std::string& url) override {
        checkLoad(disposed_, url, http_ != nullptr);
        stop();
        location_ = url;
        // Taken after stop() has raised the counter, so a later stop or load makes the numbers
        // differ and the late answer is dropped.
        const int gen = generation_;
        request_ = http_->get(url, [this, gen, url](const HttpResponse& r) {
            if (gen != generation_) return;
            request_.reset();
            if (std::string why = loadError(r); !why.empty()) {
                if (reports_.error) reports_.error(why);
                return;
            }
            title_ = pageTitle(r.body);
            tovra_frame(id_, 1, url.c_str(), 0, 0, 0, 0, 0);
            if (reports_.complete) reports_.complete(title_, location_);
        });
    }
    void stop() override {
        if (request_) request_->cancel();
        request_.reset();
        ++generation_;
    }
    std::string location() const override { return location_; }
    std::string title() const override { return title_; }
    void dispose() override {
        if (disposed_) return;
        stop();
        reports_ = {};
        disposed_ = true;
        tovra_frame(id_, 2, "", 0, 0, 0, 0, 0);
    }

private:
    void place() {
        // Placing an id the table lacks creates a new iframe, so a disposed view must not get
        // here.
        if (!disposed_) tovra_frame(id_, 0, "", port_.x, port_.y, port_.width, port_.height, attached_ ? 1 : 0);
    }
    Http* http_;
    int id_;
    WebViewReports reports_;
    engine::Rect port_;
    std::string location_, title_;
    std::shared_ptr<HttpRequest> request_;
    int generation_ = 0;
    bool attached_ = false, disposed_ = false;
};

}  // namespace

std::unique_ptr<WebView> FrameWebViews::create() {
    // Shared by all factories and never reused, so two views cannot steer the same iframe.
    static int next = 0;
    return std::make_unique<FrameWebView>(http_, ++next);
}

}  // namespace platform::web
