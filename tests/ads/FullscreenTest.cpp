// The fullscreen ad, the in-house promotion and the LINE friend popup, on the fake web
// views inside a running game.
#include "game/ads/Ad.h"
#include "game/ads/Appjisha.h"
#include "game/ads/LinePop.h"
#include "game/ads/Zengamen.h"
#include "game/dungeon/DungeonPops.h"
#include "game/dungeon/GameScene2.h"
#include "game/home/GameScene1.h"
#include "game/shell/StartScene.h"
#include "tests/ads/AdsFixture.h"

struct Frames : AdsFixture {
    LoopbackServer server;  // nothing leaves the machine: the banners and the list ask it
    // A later launch (the first one leaves the title to the push decision) with a server.
    void launch() {
        useFakeViews();
        MyFileObject::getLocal("tovra")->data["pushFirst"] = 1;
        boot(adServerAt(server.host()));
    }
    // The fake view that loaded a URL containing `path`.
    platform::fake::FakeWebView* viewOf(const std::string& path) {
        for (auto* v : fakeViews.made)
            if (v && !v->loads.empty() && v->loads.back().find(path) != std::string::npos) return v;
        return nullptr;
    }
    Zengamen& z() { return *main->ad_zengamen; }
};

TEST_F(Frames, TheFullscreenAdShowsAGoodPageAndPausesTheBannersUntilClosed) {
    launch();
    frames(12);  // the title's start gate starts it
    platform::fake::FakeWebView* v = viewOf("/app_cm/300x250_disp_ver2.php");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->loads[0].find("http://" + server.host() + "/app_cm/300x250_disp_ver2.php?app_id=46&d_h=960&d_w=640&v_no=2.1.0&airVer=33&xram="),
              0u);
    EXPECT_EQ(z().parent(), main.get());
    EXPECT_TRUE(main->overlayShowing());
    v->finish("きょうのおすすめ");
    frame();
    EXPECT_EQ(z().stat, 2);
    EXPECT_TRUE(z().ad_waku->visible);
    EXPECT_FALSE(z().loading->visible);
    EXPECT_TRUE(z().adZengamen->viewShown());
    // A banner started now stays hidden (the ad covers the game).
    main->ad_fotter->_start();
    EXPECT_FALSE(main->ad_fotter->shown());
    after(5000);  // shown in time: the abort does nothing
    EXPECT_EQ(z().parent(), main.get());
    // A tap on a link of the page opens the browser; the pass-through fragment stays inside.
    z().adZengamen->passThrough = "adnet.test";
    EXPECT_TRUE(v->navigate("http://cdn.adnet.test/x"));
    v->currentLocation = v->loads[0];
    EXPECT_FALSE(v->navigate("http://shop.test/"));
    EXPECT_EQ(browser.opened, std::vector<std::string>{"http://shop.test/"});
    // Closing resumes the banners.
    press(z().close_btn);
    frame();
    EXPECT_EQ(z().parent(), nullptr);
    EXPECT_EQ(z().adZengamen->StartFlg, 0);
    EXPECT_EQ(z().adZengamen->webView(), nullptr);
    EXPECT_FALSE(main->overlayShowing());
}

TEST_F(Frames, AFullscreenAdNotLoadedIn3SecondsIsDroppedAndTriedAgainNextTime) {
    launch();
    frames(12);
    ASSERT_NE(viewOf("/app_cm/"), nullptr);
    after(2800);
    EXPECT_EQ(z().parent(), main.get());
    after(300);
    EXPECT_EQ(z().parent(), nullptr);
    EXPECT_EQ(z().stat, 0);
    EXPECT_EQ(fakeViews.alive, 3);  // the two banners and the promotion's
    z()._start();
    ASSERT_NE(viewOf("/app_cm/"), nullptr);
    EXPECT_EQ(viewOf("/app_cm/")->loads.size(), 1u);  // a fresh view, a fresh load
}

TEST_F(Frames, ANotFoundFullscreenPageEndsTheAdForTheRun) {
    launch();
    frames(12);
    viewOf("/app_cm/")->finish("ページが見つかりません");
    frame();
    EXPECT_EQ(z().stat, 9);
    EXPECT_EQ(z().x, -3000);
    EXPECT_FALSE(main->overlayShowing());
    const size_t made = fakeViews.made.size();
    z()._start();
    EXPECT_EQ(z().x, -3000);
    EXPECT_EQ(fakeViews.made.size(), made);  // nothing is loaded again
}

TEST_F(Frames, TheAdServerIsToldTheVisibleArea) {
    struct Case {
        int w, h;
        bool desktop, cap;
        int dw, dh;
    } cases[] = {{640, 1136, false, false, 640, 1136}, {768, 1024, false, false, 720, 960},
                 {1125, 2436, false, false, 640, 1385}, {1125, 2436, false, true, 640, 1160},
                 {1125, 2436, true, false, 640, 960}};
    for (const Case& c : cases) {
        int w, h;
        Zengamen::displaySize(c.w, c.h, c.desktop, c.cap, w, h);
        EXPECT_EQ(w, c.dw) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.dh) << c.w << "x" << c.h;
    }
    EXPECT_EQ(Zengamen::airVer(R"(<application xmlns="urn:tovra:manifest/33">)"), 33);
    EXPECT_EQ(Zengamen::airVer(R"(<application xmlns="urn:tovra:manifest/x3">)"), 0);
    EXPECT_EQ(Zengamen::airVer("<application>"), 0);
}

TEST_F(Frames, ThePromotionLoadsOnceAndAgainAfterItsViewWasDropped) {
    plat.system.desktop = false;
    plat.system.manufacturer = "Android Linux";
    plat.system.screenWidth = 640;
    plat.system.screenHeight = 1136;
    useFakeViews();
    boot(adServerAt(server.host()));
    frames(12);
    Appjisha& p = *main->ad_appJisha;
    EXPECT_EQ(p._in->y, 100 - 88);
    EXPECT_EQ(p._in->width(), 620);
    EXPECT_EQ(p._in->height(), 1016);
    press(main->startScene->osusume_btn);
    frame();
    platform::fake::FakeWebView* v = viewOf("/prof/index_ver3.php");
    ASSERT_NE(v, nullptr);
    EXPECT_NE(v->loads[0].find("?app_id=46&v_no=2.1.0&width=620&height=1016&airVer=33&xram="), std::string::npos);
    EXPECT_TRUE(main->overlayShowing());
    v->finish("ぴぶのなかまたち");
    frame();
    EXPECT_EQ(p.stat, 2);
    EXPECT_TRUE(p.adZengamen->viewShown());
    press(p.close_btn);
    frame();
    EXPECT_EQ(p.x, -3000);
    EXPECT_FALSE(main->overlayShowing());
    EXPECT_FALSE(p.adZengamen->viewShown());
    press(main->startScene->osusume_btn);  // shown at once, no new load
    frame();
    EXPECT_EQ(v->loads.size(), 1u);
    EXPECT_EQ(p.stat, 2);
    press(p.close_btn);
    frame();
    p.adZengamen->_deleteWebView();  // a video ad started
    const size_t made = fakeViews.made.size();
    press(main->startScene->osusume_btn);
    frame();
    EXPECT_EQ(fakeViews.made.size(), made + 1);
    ASSERT_NE(viewOf("/prof/"), nullptr);
    EXPECT_EQ(viewOf("/prof/")->loads.size(), 1u);
    EXPECT_EQ(p.stat, 0);
    // A failed page leaves the frame up with its loading sign.
    viewOf("/prof/")->finish("404 Not Found");
    frame();
    EXPECT_EQ(p.stat, 9);
    EXPECT_EQ(p.x, 0);
    EXPECT_TRUE(p.loading->visible);
}

TEST_F(Frames, TheFriendPopupAnswersOnlyOnceOpenAndOpensTheFriendLink) {
    useFakeViews();
    boot(adServerAt(server.host()));
    frames(12);
    StartScene* title = main->startScene;
    press(title->lineBtn);
    frame();
    ASSERT_NE(title->line_pop, nullptr);
    LinePop& pop = *title->line_pop;
    EXPECT_EQ(pop.stat, 1);
    const size_t sounds = audio.started.size();
    press(pop.addBtn);  // the opening is still playing
    frame();
    EXPECT_TRUE(browser.opened.empty());
    frames(10);
    EXPECT_EQ(pop.currentFrame(), LinePop::LAST_FRAME);
    press(title->lineBtn);  // already open: no sound, no change
    frame();
    EXPECT_EQ(pop.currentFrame(), LinePop::LAST_FRAME);
    EXPECT_EQ(audio.started.size(), sounds);
    press(pop.addBtn);
    frame();
    EXPECT_EQ(browser.opened, std::vector<std::string>{"https://" + server.host() + "/zq-friend?46-banner"});
    EXPECT_EQ(pop.stat, 1);
    press(pop.backBtn);
    frame();
    EXPECT_EQ(pop.stat, 0);
    EXPECT_EQ(pop.x, 3000);
    press(title->lineBtn);  // the same popup again
    frame();
    EXPECT_EQ(title->line_pop.get(), &pop);
    EXPECT_EQ(pop.stat, 1);
}

// The dungeon: the rectangle is moved off the screen and reloaded at the scene's start,
// shown over the pause popup's placeholder while it is open; the footer runs with the battle.
TEST_F(Frames, TheDungeonsPopupsShowTheRectangleOverTheirPlaceholder) {
    useFakeViews();
    boot(adServerAt(server.host()));
    frames(12);
    Ad& big = *main->ad_600_500;
    platform::fake::FakeWebView* bigView = viewOf("/ad/tovra/tovra_600_500.php");
    ASSERT_NE(bigView, nullptr);
    bigView->finish("ひとやすみ広告");  // loaded while hidden at start-up
    frame();
    main->toGame2();
    frames(12);
    ASSERT_NE(main->gameScene2, nullptr);
    EXPECT_EQ(bigView->loads.size(), 2u);  // reloaded at the scene's start
    EXPECT_EQ(big.adX, -1000);
    bigView->finish("ひとやすみ広告");
    frame();
    EXPECT_FALSE(big.shown());
    main->gameScene2->openPausePop();
    frame();
    engine::Rect place = main->gameScene2->pause_pop->icon_600_500->getBounds(nullptr);
    EXPECT_TRUE(big.shown());
    EXPECT_EQ(bigView->port.x, static_cast<int>(place.x));
    EXPECT_EQ(bigView->port.y, static_cast<int>(place.y));
    EXPECT_EQ(bigView->port.width, static_cast<int>(place.width));
    EXPECT_EQ(big.reload_sec, 900);
    main->gameScene2->closePausePop();
    frame();
    EXPECT_FALSE(big.shown());
    EXPECT_EQ(big.StartFlg, 0);
    // Leaving the dungeon stops the footer (the home has not started yet).
    main->ad_fotter->_start();
    main->toGame1();
    EXPECT_EQ(main->ad_fotter->StartFlg, 0);
}

// Back at the title after 15 minutes away, with no fullscreen ad to close this time (it
// failed earlier in the run, or a push registration takes the turn): the banners are
// resumed all the same, and the home's footer reloads and shows.
TEST_F(Frames, AReturnToTheTitleWithoutTheFullscreenAdResumesTheBanners) {
    struct Case {
        const char* what;
        bool adFailed, pushOwed;
    } cases[] = {{"the fullscreen ad failed earlier", true, false}, {"a push registration is owed", false, true}};
    for (const Case& c : cases) {
        auto so = MyFileObject::getLocal("tovra");
        so->data["opMangaFlg"] = 1;  // the home starts its footer at once
        so->data["tutoFlg"] = 1;
        launch();
        frames(12);
        if (c.adFailed) {
            viewOf("/app_cm/")->finish("404 Not Found");
            frame();
            ASSERT_EQ(z().stat, 9) << c.what;
        } else {
            after(3100);  // not loaded in time: dropped, the banners resumed
        }
        platform::fake::FakeWebView* footer = viewOf("/ad/tovra/tovra_fotter.php");
        ASSERT_NE(footer, nullptr);
        footer->finish("おすすめ");
        frame();
        main->toGame1();
        frames(12);
        ASSERT_TRUE(main->ad_fotter->shown()) << c.what;
        if (c.pushOwed) {
            main->so->data["pushYes"] = 1;
            main->so->data["pushComp"] = 0;
        }
        rt->lifecycle().dispatch(engine::AppEvent::Deactivate);
        after(15 * 60 * 1000);
        rt->lifecycle().dispatch(engine::AppEvent::Activate);
        ASSERT_EQ(main->nowSceneNo, 1) << c.what;
        frames(12);
        EXPECT_FALSE(main->overlayShowing()) << c.what;
        main->toGame1();
        frames(12);
        EXPECT_TRUE(main->ad_fotter->shown()) << c.what;
        EXPECT_EQ(main->ad_fotter->chudanFlg, 0) << c.what;
        EXPECT_EQ(footer->port.y, main->ad_fotter->adY) << c.what;
        const size_t loads = footer->loads.size();
        for (int tick = 0; tick < 60; ++tick) after(10000);  // 10 minutes at home
        EXPECT_EQ(footer->loads.size(), loads + 1) << c.what;
        TearDown();
        SetUp();
    }
}
