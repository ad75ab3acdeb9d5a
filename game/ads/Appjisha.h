#pragma once
// The in-house promotion: a full-screen frame showing the ad server's page of the maker's
// own apps in a web view, with a close button. Made once with Main and its child for good,
// parked at (−3000, −3000) when not in use. A good page survives closing and is shown at
// once by the next start; destroying the web view (a video ad starting) forgets it. A
// failed page leaves the frame up with its loading sign until the player closes it; the
// next start loads again. There is no timeout. The page's loading, its check and the link
// rule are every ad view's (game/ads/AdPage.h, game/ads/AdPageHolder.h); here: the frame
// and where the view goes.
#include <memory>
#include <string>

#include "engine/Image.h"
#include "engine/MovieClip.h"
#include "game/ads/AdPageHolder.h"

class Main;

// A failed page is loaded again by the next start (and may then pass).
class AdAppJisha : public AdPageHolder {
public:
    explicit AdAppJisha(std::string url);
    void _start();
    void _stop();           // hides the page (kept loaded), StartFlg 0
    void _deleteWebView();  // the next start makes a new view and loads again

protected:
    void onFailedPage() override { fail(); }

private:
    void fail();
};

class Appjisha : public engine::MovieClip {
public:
    // kind: 1 (it does not change the page); the three pictures: background, close
    // button, title lettering.
    Appjisha(Main* owner, const std::string& adHostUrl, int appNo, const std::string& vNo, int kind,
             engine::ImageRef JishaH, engine::ImageRef JishaC, engine::ImageRef JishaM);
    void _start();

    engine::DisplayObject* haikei = nullptr;
    engine::DisplayObject* close_btn = nullptr;
    engine::DisplayObject* moji = nullptr;
    engine::DisplayObject* _in = nullptr;
    engine::DisplayObject* loading = nullptr;
    int stat = 0;  // 0 no page yet, 2 page shown, 9 the last load failed
    int displayWidth = 640, displaynHeight = 960;
    std::string adUrl;
    std::unique_ptr<AdAppJisha> adZengamen;

private:
    void close();
    Main* owner_;
};

// The promotion's three pictures, drawn once.
engine::ImageRef jishaPicture(char which);  // 'H' background, 'C' close button, 'M' title
