// The banner ad view: its page check, reload timer, retries, the 5-second load rule, link
// taps, pausing and the footer's place. Rules on the fake web view; pages over real HTTP
// through the desktop's card view.
#include "game/ads/Ad.h"
#include "tests/ads/AdsFixture.h"

namespace {
const std::string kUrl = "http://ads.test/ad/tovra/tovra_fotter.php?app_id=46&v_no=2.1.0";
}

struct Banner : AdsFixture {
    std::vector<std::string> list;
    bool overlay = false;
    int paused = 0, fukki = 0;
    std::vector<std::string> notices;
    std::unique_ptr<Ad> ad;

    AdOwner owner() {
        return {[] { return true; }, [this] { return list; }, [this] { return paused; }, [this] { return fukki; },
                [this] { return overlay; }};
    }
    void make(const std::string& url = kUrl) {
        ad = std::make_unique<Ad>(owner(), url, 8);
        ad->onNotice = [this](const char* n) { notices.push_back(n); };
        ad->_set(0, 860, 640, 100, 60);
    }
    platform::fake::FakeWebView* view() { return fakeViews.last(); }
    void TearDown() override {
        ad.reset();
        AdsFixture::TearDown();
    }
};

TEST_F(Banner, OnlyARealPageIsShownAndAFailedOneIsRetriedAfter100Seconds) {
    useFakeViews();
    struct Case {
        const char* title;
        bool good;
    } cases[] = {{"広告です", true}, {"404", false}, {"Not Found", false}, {"ページが見つかりません", false}, {"", false}};
    for (const Case& c : cases) {
        make();
        ASSERT_EQ(view()->loads.size(), 1u);  // _set loads at once, hidden
        EXPECT_EQ(view()->port.y, -2000);
        ad->_start();
        view()->finish(c.title);
        frame();
        EXPECT_EQ(ad->shown(), c.good) << c.title;
        EXPECT_EQ(view()->port.y, c.good ? 860 : -2000) << c.title;
        EXPECT_EQ(ad->failed(), !c.good) << c.title;
        for (int tick = 1; tick <= 9; ++tick) after(10000);
        EXPECT_EQ(view()->loads.size(), 1u) << c.title;
        after(10000);  // the 10th tick: a failed page loads again
        EXPECT_EQ(view()->loads.size(), c.good ? 1u : 2u) << c.title;
    }
}

TEST_F(Banner, AStartedFooterReloadsEvery10MinutesAndStaysOnScreenMeanwhile) {
    useFakeViews();
    make();
    ad->_start();
    view()->finish("ad");
    frame();
    for (int tick = 1; tick < 60; ++tick) after(10000);
    EXPECT_EQ(view()->loads.size(), 1u);
    after(10000);
    ASSERT_EQ(view()->loads.size(), 2u);
    EXPECT_TRUE(ad->shown());  // the old page stays while the next loads
    EXPECT_NE(view()->loads[1], view()->loads[0].substr(0, view()->loads[0].find("&xram")));
    EXPECT_EQ(view()->loads[1].rfind(kUrl + "&xram=", 0), 0u);
    // Stopped, a good page is not reloaded by the timer.
    ad->_stop();
    EXPECT_FALSE(ad->shown());
    EXPECT_EQ(notices.back(), Ad::DISPLAY_NG);
    view()->finish("ad");
    frame();
    for (int tick = 0; tick < 130; ++tick) after(10000);
    EXPECT_EQ(view()->loads.size(), 2u);
}

TEST_F(Banner, ALoadUnder5SecondsOldIsLeftToFinishAnOlderOneIsAbandoned) {
    useFakeViews();
    make();
    ad->_reload();
    EXPECT_EQ(view()->loads.size(), 1u);
    after(4900);
    ad->_reload();
    EXPECT_EQ(view()->loads.size(), 1u);
    EXPECT_EQ(view()->stops, 0);
    after(200);
    ad->_reload();
    EXPECT_EQ(view()->loads.size(), 2u);
    EXPECT_EQ(view()->stops, 1);
}

TEST_F(Banner, LinkTapsGoToTheBrowserUnlessTheListLetsThemThrough) {
    useFakeViews();
    make();
    ad->_start();
    view()->finish("ad");
    frame();
    const std::string link = "http://shop.test/item?id=1";
    // An empty list lets every navigation through inside the view.
    EXPECT_TRUE(view()->navigate("http://redirect.test/a"));
    view()->currentLocation = view()->loads[0];
    list = {" \r\nadnet.test/frame\r\n", ""};
    EXPECT_TRUE(view()->navigate("http://cdn.adnet.test/frame?x=1"));
    view()->currentLocation = view()->loads[0];
    EXPECT_FALSE(view()->navigate(link));
    EXPECT_EQ(browser.opened, std::vector<std::string>{link});
    EXPECT_EQ(notices.back(), Ad::CLICK);
    EXPECT_TRUE(ad->shown());  // the ad page stays
    // Only web addresses reach the browser: anything else is cancelled and dropped.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "http://a b/"}) {
        EXPECT_FALSE(view()->navigate(bad)) << bad;
        view()->currentLocation = view()->loads[0];
    }
    EXPECT_EQ(browser.opened.size(), 1u);
    // Not from the ad page itself (the view moved on), or before the page is ready: inside.
    view()->currentLocation = "http://elsewhere.test/";
    EXPECT_TRUE(view()->navigate(link));
    EXPECT_EQ(browser.opened.size(), 1u);
}

TEST_F(Banner, OverlaysAndVideosPauseTheView) {
    useFakeViews();
    make();
    view()->finish("ad");
    frame();
    overlay = true;  // the fullscreen ad is up
    ad->_start();
    EXPECT_FALSE(ad->shown());
    overlay = false;
    ad->_onActive();  // the owner resumes the views when it closes
    EXPECT_TRUE(ad->shown());
    // A video is about to play: pausing destroys the view; resuming makes and reloads it.
    fukki = 1;
    ad->_chudan();
    EXPECT_EQ(fakeViews.alive, 0);
    EXPECT_EQ(ad->ngFlg, 99);
    fukki = 0;
    ad->_onActive();
    ASSERT_EQ(fakeViews.alive, 1);
    EXPECT_EQ(view()->loads.size(), 1u);
    view()->finish("ad");
    frame();
    EXPECT_TRUE(ad->shown());
}

// The runner's `ad` event says what the footer looks like: on screen at its rectangle is
// "shown", whichever call put it there.
TEST_F(Banner, TheAdEventSaysWhatIsOnScreen) {
    useFakeViews();
    std::vector<std::string> events;
    rt->events().setSink([&](const std::string& line) {
        if (line.find(R"("view":"fotter")") != std::string::npos) events.push_back(line);
    });
    make();
    auto onScreen = [&] { return view() && view()->isAttached && view()->port.x == ad->adX && view()->port.y == ad->adY; };
    auto said = [&]() -> std::string {
        if (events.empty()) return "";
        const std::string& l = events.back();
        size_t at = l.find(R"("state":")");
        return at == std::string::npos ? "" : l.substr(at + 9, l.find('"', at + 9) - at - 9);
    };
    struct Step {
        const char* what;
        std::function<void()> run;
    } steps[] = {
        {"loaded, started", [&] { ad->_start(); view()->finish("ad"); frame(); }},
        {"paused", [&] { ad->_chudan(); }},
        {"started again while paused", [&] { ad->_start(); }},
        {"resumed", [&] { ad->_onActive(); }},
        {"moved while shown", [&] { ad->_set(0, 848, 640, 100); }},
        {"reloading", [&] { ad->_reload(); }},
        {"reloaded", [&] { view()->finish("ad"); frame(); }},
        {"stopped", [&] { ad->_stop(); }},
        {"started", [&] { ad->_start(); }},
        {"a failed reload", [&] { ad->_reload(); view()->finish("404"); frame(); }},
        {"its retry", [&] { for (int t = 0; t < 10; ++t) after(10000); view()->finish("ad"); frame(); }},
        {"a video takes the screen", [&] { fukki = 1; ad->_chudan(); fukki = 0; }},
        {"back from the video", [&] { ad->_onActive(); view()->finish("ad"); frame(); }},
    };
    for (const Step& s : steps) {
        s.run();
        EXPECT_EQ(ad->shown(), onScreen()) << s.what;
        EXPECT_EQ(said() == "shown", onScreen()) << s.what << ": " << said();
    }
    rt->events().setSink(nullptr);
}

TEST_F(Banner, TheFooterSitsAtTheBottomOfTheVisibleArea) {
    struct Case {
        int w, h, x, y, rw, rh;
    } cases[] = {{640, 960, 0, 860, 640, 100},   {640, 1136, 0, 948, 640, 100}, {768, 1024, -40, 860, 720, 100},
                 {640, 1160, 0, 960, 640, 100},  {1125, 2436, 0, 960, 640, 100}, {1080, 1920, 0, 948, 640, 100}};
    for (const Case& c : cases) {
        int x, y, w, h;
        Ad::footerRect(c.w, c.h, x, y, w, h);
        EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{c.x, c.y, c.rw, c.rh})) << c.w << "x" << c.h;
    }
}

// Real pages through the card view: the server's answers decide what shows.
struct BannerOverHttp : Banner {
    LoopbackServer server;
    const std::string path = "/ad/tovra/tovra_fotter.php";
    std::string url() const { return server.url(path) + "?app_id=46&v_no=2.1.0"; }
};

TEST_F(BannerOverHttp, ThePageCheckSeesWhatTheServerSent) {
    struct Case {
        const char* what;
        Answer answer;
        bool shown;
    } cases[] = {
        {"an ad", {200, page("おすすめ", "<a href=\"/go?to=shop\">見る</a>")}, true},
        {"404", {404, page("404")}, false},
        {"a server error", {500, page("500 Internal Server Error")}, false},
        {"an error status with an ad's title", {503, page("おすすめ")}, false},
        {"a client error", {403, page("Forbidden")}, false},
        {"Not Found", {200, page("Not Found")}, false},
        {"ページが見つかりません", {200, page("ページが見つかりません")}, false},
        {"no title", {200, "<html><body>hello</body></html>"}, false},
        {"binary junk", {200, std::string("\x00\x01<title>x</title>", 18), "application/octet-stream"}, false},
        {"10 MiB", {200, page("big", std::string(10u << 20, 'x'))}, false},
        {"escaped title", {200, page("Tom &amp; Jerry")}, true},
    };
    for (const Case& c : cases) {
        server.set(path, c.answer);
        make(url());
        ad->_start();
        frames(3);
        EXPECT_EQ(ad->shown(), c.shown) << c.what;
        EXPECT_EQ(ad->failed(), !c.shown) << c.what;
    }
}

TEST_F(BannerOverHttp, ARefusedConnectionFailsTheView) {
    make("http://127.0.0.1:" + std::to_string(closedPort()) + path + "?app_id=46");
    ad->_start();
    frames(3);
    EXPECT_TRUE(ad->failed());
    EXPECT_FALSE(ad->shown());
}

TEST_F(BannerOverHttp, AClickOnTheCardOpensTheBrowserARedirectOnTheListStaysInside) {
    server.set(path, {200, page("おすすめ", "<img src=\"/pic.png\"><a href=\"http://shop.test/item\">見る</a>")});
    make(url());
    ad->_start();
    frames(3);
    ASSERT_TRUE(ad->shown());
    // A tap in the footer's rectangle lands on the card (with a list in force: with none,
    // every navigation stays inside the view).
    list = {"adnet.test"};
    rt->stage().pointerDown(320, 910);
    rt->stage().pointerUp(320, 910);
    frame();
    EXPECT_EQ(browser.opened, std::vector<std::string>{"http://shop.test/item"});
    // The next page redirects through the ad network: on the list, it proceeds inside.
    list = {"127.0.0.1:" + std::to_string(server.port()) + "/landing"};
    server.set(path, {302, "", "text/html", server.url("/landing")});
    server.set("/landing", {200, page("ランディング")});
    ad->_reload();
    frames(3);
    EXPECT_EQ(server.count("/landing"), 1);
    EXPECT_TRUE(ad->shown());
    EXPECT_EQ(ad->webView()->location(), server.url("/landing"));
}

TEST_F(BannerOverHttp, AHeldPageIsGivenUpByTheNextLoadAfter5Seconds) {
    settleLimitMs = 20;
    server.set(path, {200, page("late"), "text/html", "", true});
    make(url());
    ASSERT_TRUE(waitFor(server, path, 1));
    after(4000);
    ad->_reload();
    frame();
    EXPECT_EQ(server.count(path), 1);
    after(1500);
    server.set(path, {200, page("fresh")});
    ad->_reload();
    settleLimitMs = 5000;
    ASSERT_TRUE(waitFor(server, path, 2));
    frames(2);
    EXPECT_TRUE(ad->ready());
    EXPECT_EQ(ad->webView()->title(), "fresh");
    server.release();
}
