#pragma once
// The web view holder of the two full-screen ad frames (the fullscreen ad's AdZengamen and
// the promotion's AdAppJisha): one page URL loaded with a cache-buster, the page check,
// and the link rule. A target containing the outside ad network's pass-through fragment
// goes ahead inside the view; a tap on a link of the loaded page itself (its location, cut
// at "&xram=", is the page URL, its whole location the last load's URL, and the target
// differs from both) is cancelled and opened in the system browser; anything else goes
// ahead inside the view.
#include <functional>
#include <memory>
#include <string>

#include "platform/WebView.h"

class AdPageHolder {
public:
    explicit AdPageHolder(std::string url) : adUrl(std::move(url)) {}
    virtual ~AdPageHolder();

    const std::string adUrl;
    std::string adUrl_ram;
    int adX = 0, adY = 0, adW = 0, adH = 0;
    int StartFlg = 0;
    int ngFlg = 99;  // 99 no page yet, 0 good page, 1 failed
    int compFlg = 0;
    std::string passThrough;  // the outside network's pass-through host fragment ("" = none)

    // Reports to the frame.
    std::function<void()> onShown, onFailed;

    platform::WebView* webView() const { return view_.get(); }
    bool viewShown() const;  // attached and at the ad area

protected:
    bool hasView() const { return view_ != nullptr; }
    void makeView();
    void destroyView();
    void showView();
    void parkView(double x, double y);
    bool load();  // false when the load could not start
    virtual void onComplete(const std::string& title) = 0;
    virtual void onError() = 0;

private:
    bool onNavigate(const std::string& target);
    std::unique_ptr<platform::WebView> view_;
};
