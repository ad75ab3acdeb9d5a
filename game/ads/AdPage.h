#pragma once
// What every ad view shares (the banners' Ad, the fullscreen ad's AdZengamen and the
// promotion's AdAppJisha): one ad server page in a web view, loaded with a cache-buster
// (`adUrl` + "&xram=" + a number from 1 to 1000), its page state, the page check of each
// load and the common part of the link rule. Each view keeps only what differs: where its
// view goes when the page is good or failed, how it retries, what it lets through.
//
// Page state: ngFlg 99 no page yet, 0 loading or good, 1 failed; compFlg 1 once a good
// page has loaded (ready: ngFlg 0 and compFlg 1).
//
// The page check: a finished load is good when its title is a real ad page's (not empty,
// free of "404", "Not" and "ページが"); a load error fails it, and so does a page answered
// with an HTTP error status, which every web view reports as a load error
// (platform/WebView.h). A failed page sets ngFlg 1 and calls the view's onFailedPage (it
// hides the view; the view retries in its own way); a good one sets ngFlg 0, compFlg 1
// and calls onGoodPage. The view's Rules say where views read the reports differently.
//
// The link rule: what the view lets through (letThrough) goes ahead inside it; then a tap
// on a link of the loaded page itself (its location, cut at "&xram=", is `adUrl`, its
// whole location `adUrl_ram`, the target differs from both, the page is ready) is
// cancelled and opened in the system browser; anything else goes ahead inside the view.
#include <memory>
#include <string>

#include "platform/WebView.h"

class AdPage {
public:
    struct Rules {
        bool failedStays = false;         // a load finishing after a failure leaves it failed (onStillFailed)
        bool readyKeepsUntitled = false;  // a ready page ignores a later finished load without a title
        bool readyIgnoresErrors = false;  // a ready page ignores a later load error
    };
    AdPage(std::string url, Rules rules) : adUrl(std::move(url)), rules_(rules) {}
    virtual ~AdPage();

    const std::string adUrl;
    std::string adUrl_ram;
    int adX = 0, adY = 0, adW = 0, adH = 0;
    int StartFlg = 0;
    int ngFlg = 99;
    int compFlg = 0;

    platform::WebView* webView() const { return view_.get(); }
    bool ready() const { return ngFlg == 0 && compFlg == 1; }
    bool failed() const { return ngFlg == 1; }

protected:
    bool hasView() const { return view_ != nullptr; }
    // When there is no view: a new one with its reports subscribed, page state none. True
    // when it made one.
    bool makeView();
    void destroyView();  // stopped, reports dropped, detached, disposed; page state kept
    bool load();         // false when the load could not start (no view, no page URL, refused)

    virtual void onGoodPage() = 0;
    virtual void onFailedPage() = 0;
    virtual void onStillFailed() {}  // with Rules::failedStays
    virtual void onLoadEnded() {}    // every finished or failed load, before the check
    virtual bool letThrough(const std::string& target) = 0;
    virtual void onLinkOpened() {}  // just before the browser opens a tapped link

private:
    void onComplete(const std::string& title);
    void onError();
    bool onNavigate(const std::string& target);

    Rules rules_;
    std::unique_ptr<platform::WebView> view_;
};
