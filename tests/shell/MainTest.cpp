#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/art/TitleArt.h"
#include "content/sound/SoundLibrary.h"

#include "game/dungeon/GameScene2.h"
#include "game/home/GameScene1.h"
#include "game/shell/DisplayFit.h"
#include "game/shell/InterLoadMC.h"
#include "game/shell/Notice.h"
#include "game/shell/StartScene.h"
#include "tests/shell/ShellFixture.h"

TEST(DisplayFit, ScreensOfEveryShape) {
    struct Case {
        int w, h;
        bool desktop;
        int dw, dh, sx, sy;
    } cases[] = {
        {640, 960, false, 640, 960, 0, 0},      // exactly 2:3
        {1280, 1920, false, 640, 960, 0, 0},
        {1080, 1920, false, 640, 1137, 0, -88},  // taller: more height shows
        {1125, 2436, false, 640, 1160, 0, -100}, // capped at 1160
        {1536, 2048, false, 720, 960, -40, 0},   // a tablet is wider
        {1920, 1080, true, 640, 960, 0, 0},      // the desktop keeps the stage size
        {1125, 2436, true, 640, 960, 0, 0},
    };
    for (const Case& c : cases) {
        DisplayMetrics m = fitDisplay(c.w, c.h, c.desktop);
        EXPECT_EQ(m.displayWidth, c.dw) << c.w << "x" << c.h;
        EXPECT_EQ(m.displaynHeight, c.dh) << c.w << "x" << c.h;
        EXPECT_EQ(m.stdX, c.sx) << c.w << "x" << c.h;
        EXPECT_EQ(m.stdY, c.sy) << c.w << "x" << c.h;
    }
}

using MainTest = ShellFixture;

TEST_F(MainTest, TitleStartsAfterTenFramesWithinHalfASecond) {
    boot();
    ASSERT_NE(main->startScene, nullptr);
    EXPECT_EQ(main->nowSceneNo, 1);
    frames(9);
    EXPECT_FALSE(main->startScene->started());
    EXPECT_TRUE(main->startScene->loading->visible);
    frames(1);
    EXPECT_TRUE(main->startScene->started());
    EXPECT_FALSE(main->startScene->loading->visible);
    EXPECT_EQ(main->infoDialogFlg, 1);
}

TEST_F(MainTest, SlowFramesHoldTheSceneBackUntilTenFitInHalfASecond) {
    boot();
    // Each of the first frames takes 120 ms: ten never fit into 500 ms.
    for (int i = 0; i < 30; ++i) {
        rt->step();
        clock.advanceMs(120);
    }
    EXPECT_FALSE(main->startScene->started());
    frames(10);  // then the app runs smoothly
    EXPECT_TRUE(main->startScene->started());
}

TEST_F(MainTest, TapBeforeTheGateDoesNothingAfterItGoesHome) {
    boot();
    frames(3);
    press(main->startScene->startTap);
    frames(1);
    EXPECT_EQ(main->nowSceneNo, 1);
    frames(10);
    press(main->startScene->startTap);
    frames(1);
    EXPECT_EQ(main->nowSceneNo, 2);
    ASSERT_NE(main->gameScene1, nullptr);
    EXPECT_EQ(main->startScene, nullptr);
    EXPECT_EQ(main->interGameFlg, 1);
    frames(10);
    EXPECT_TRUE(main->gameScene1->started());
}

TEST_F(MainTest, TheCreatureOnTheTitleLetsTapsFallThroughToTheStartArea) {
    boot();
    frames(10);
    auto* chara = static_cast<engine::DisplayObjectContainer*>(main->startScene->title_mc)->getChildByName("pibu");
    ASSERT_NE(chara, nullptr);
    engine::Rect b = chara->getBounds(nullptr);
    engine::DisplayObject* hit = rt->stage().hitTarget(b.x + b.width / 2, b.y + b.height / 2);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(main->startScene->startTap == hit ||
                static_cast<engine::DisplayObjectContainer*>(main->startScene->startTap)->contains(hit));
}

TEST_F(MainTest, SceneSwitchesReplaceTheOneScene) {
    boot();
    main->toGame2();
    EXPECT_EQ(main->nowSceneNo, 3);
    EXPECT_NE(main->gameScene2, nullptr);
    EXPECT_EQ(main->gameScene1, nullptr);
    main->toGame1();
    main->toTitle();
    size_t scenes = 0;
    for (auto& c : main->children()) scenes += dynamic_cast<Scene*>(c.get()) != nullptr;
    EXPECT_EQ(scenes, 1u);
    EXPECT_EQ(main->interGameFlg, 0);
    EXPECT_EQ(rt->stage().frameRate(), 24);
}

TEST_F(MainTest, ASceneThatHasGoneTakesItsPicturesAlong) {
    boot();
    frames(12);  // the title, past its start gate
    std::weak_ptr<const engine::Image> titleBackground = content::art::titleBackground();
    ASSERT_FALSE(titleBackground.expired());  // on show, and kept
    main->toGame1();
    frames(12);
    EXPECT_EQ(main->nowSceneNo, 2);
    EXPECT_TRUE(titleBackground.expired());
    // Back at the title: the same picture drawn anew.
    main->toTitle();
    frames(12);
    EXPECT_EQ(content::art::titleBackground()->pixels.size(), size_t(content::art::titleBackground()->width) *
                                                                  content::art::titleBackground()->height);
    EXPECT_GT(content::art::titleBackground().use_count(), 2);  // the title shows it again
}

TEST_F(MainTest, PauseStopsFramesAndResumeRestoresThem) {
    boot();
    frames(10);
    rt->lifecycle().dispatch(engine::AppEvent::Deactivate);
    EXPECT_EQ(main->chudanFlg, 1);
    EXPECT_EQ(rt->stage().frameRate(), 0);
    EXPECT_EQ(main->fps, 24);
    // A second deactivate changes nothing and keeps the frame rate to restore.
    rt->lifecycle().dispatch(engine::AppEvent::Deactivate);
    EXPECT_EQ(main->fps, 24);
    uint64_t ticks = rt->stage().ticks();
    frames(5);
    EXPECT_EQ(rt->stage().ticks(), ticks);  // no frames while paused
    rt->lifecycle().dispatch(engine::AppEvent::Activate);
    EXPECT_EQ(main->chudanFlg, 0);
    EXPECT_EQ(rt->stage().frameRate(), 24);
    rt->lifecycle().dispatch(engine::AppEvent::Activate);  // already active: nothing
    EXPECT_EQ(main->chudanFlg, 0);
}

TEST_F(MainTest, ASceneChangeWhilePausedRunsNoFrameUntilTheResume) {
    boot();
    frames(10);
    rt->lifecycle().dispatch(engine::AppEvent::Deactivate);
    main->toGame1();
    EXPECT_EQ(rt->stage().frameRate(), 0);
    uint64_t ticks = rt->stage().ticks();
    frames(40);
    EXPECT_EQ(rt->stage().ticks(), ticks);
    EXPECT_FALSE(main->gameScene1->started());
    rt->lifecycle().dispatch(engine::AppEvent::Activate);
    EXPECT_EQ(rt->stage().frameRate(), 24);
    frames(20);  // the start gate counts again: the time away did not run smoothly
    EXPECT_TRUE(main->gameScene1->started());
}

TEST_F(MainTest, ExitingEndsTheProgramWithCodeZero) {
    boot();
    rt->lifecycle().dispatch(engine::AppEvent::Exiting);
    EXPECT_EQ(exitCode, 0);
}

TEST_F(MainTest, ChangeSetSoundClampsIntoZeroOne) {
    boot();
    main->changeSetSound(5);
    EXPECT_EQ(main->soundNg, 1);
    main->changeSetSound(-1);
    EXPECT_EQ(main->soundNg, 0);
}

TEST_F(MainTest, TitleSoundButtonTogglesAndFollowsTheMute) {
    boot();
    frames(10);
    auto* btn = main->startScene->sound_btn;
    EXPECT_EQ(btn->currentFrame(), 1);
    press(btn);
    frames(1);
    EXPECT_EQ(main->soundNg, 1);
    EXPECT_EQ(btn->currentFrame(), 2);
    main->toTitle();  // shown again: the picture follows the mute
    frames(10);
    EXPECT_EQ(main->startScene->sound_btn->currentFrame(), 2);
    press(main->startScene->sound_btn);
    frames(1);
    EXPECT_EQ(main->soundNg, 0);
    EXPECT_EQ(main->startScene->sound_btn->currentFrame(), 1);
}

TEST_F(MainTest, LinksGoToTheConfiguredHostsOnly) {
    ServerSettings s;
    s.adServer = {"https", "ads.example.test"};
    boot(s);
    frames(10);
    main->_review();
    main->_kusa();
    main->vusk();
    press(main->startScene->p_btn);  // the web site is not set: nothing is opened
    frames(1);
    ASSERT_EQ(browser.opened.size(), 3u);
    EXPECT_EQ(browser.opened[0], "https://ads.example.test/api_v1/review.php?app_id=46");
    EXPECT_EQ(browser.opened[1], "https://ads.example.test/zq-pibu");
    EXPECT_EQ(browser.opened[2], "https://ads.example.test/zq-vusk");
}

TEST_F(MainTest, BlackBandsOnlyOnVeryTallScreensAndAlwaysOnTop) {
    phone("Android Linux", 1080, 1920);
    boot();
    EXPECT_FALSE(main->blackMCAddFlg);
    TearDown();
    SetUp();
    phone("Apple iOS", 1125, 2436);
    boot();
    ASSERT_TRUE(main->blackMCAddFlg);
    EXPECT_EQ(main->displaynHeight, 1160);
    EXPECT_EQ(main->stdY, -100);
    // Just outside the visible area -100 … 1060, touching it but covering none of it.
    EXPECT_DOUBLE_EQ(main->blackTopMC->getBounds(nullptr).bottom(), -100);
    EXPECT_DOUBLE_EQ(main->blackBottomMC->getBounds(nullptr).y, 1060);
    for (auto* band : {main->blackTopMC.get(), main->blackBottomMC.get()})
        EXPECT_TRUE(band->getBounds(nullptr).intersected(main->visibleArea()).empty());
    main->toGame1();
    size_t n = main->numChildren();
    EXPECT_EQ(main->getChildAt(n - 1), main->blackBottomMC.get());
    EXPECT_EQ(main->getChildAt(n - 2), main->blackTopMC.get());
}

// A video ad controller that always has an interstitial and counts what Main asks.
struct TestInterstitials : InterstitialSource {
    bool available = true, timing = true, playing = false;
    int shown = 0;
    bool isAdAvailable_Inter() override { return available; }
    bool isAdTiming_Inter() override { return timing; }
    bool isVideoPlaying() override { return playing; }
    void sceneChangeInterDisp() override { ++shown; }
};

TEST_F(MainTest, InterstitialNeedsProgressAndArrivalFromTheDungeon) {
    // Each condition alone keeps the interstitial away: stage 2, chapter 2, and arriving
    // at the home scene from elsewhere than the title.
    struct Case {
        int stageNo, chapterNo;
        bool fromTitle;
        bool shown;
    } cases[] = {
        {2, 2, false, true}, {1, 2, false, false}, {2, 1, false, false}, {2, 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stageNo << " " << c.chapterNo << " " << c.fromTitle);
        boot();
        TestInterstitials ads;
        main->videoRewards = &ads;
        main->storeInt("stageNo", c.stageNo);
        main->storeInt("chapterNo", c.chapterNo);
        if (!c.fromTitle) main->toGame1();  // the home scene, as the dungeon hands over to it
        main->toGame1();
        EXPECT_EQ(main->interLoadMC != nullptr, c.shown);
        main->videoRewards = nullptr;
        TearDown();
        SetUp();
    }
}

TEST_F(MainTest, FirstLaunchSkipsTheFullscreenAdLaterLaunchesShowItOnce) {
    boot();
    frames(10);
    EXPECT_EQ(main->savedInt("pushFirst"), 1);  // the first launch takes the push turn
    EXPECT_EQ(main->infoDialogFlg, 1);
    relaunch();
    frames(10);
    EXPECT_EQ(main->infoDialogFlg, 1);  // the first title of this launch may show the ad
    main->toTitle();
    frames(10);
    EXPECT_EQ(main->infoDialogFlg, 2);  // later titles of the launch do not
}

TEST_F(MainTest, PauseStampsAndSavesTheTimeAway) {
    boot();
    frames(10);
    rt->lifecycle().dispatch(engine::AppEvent::Deactivate);
    EXPECT_EQ(main->savedInt("lastAppData"), clock.wallMs() / 1000);
    relaunch();  // the stamp survived on disk
    EXPECT_EQ(main->savedInt("lastAppData"), (kEpoch + 10 * 1000 / 24) / 1000);
}

TEST_F(MainTest, FifteenMinutesAwayReturnsToTheTitle) {
    struct Case {
        int64_t awayMs;
        int scene;
    } cases[] = {{14 * 60 * 1000 + 59 * 1000, 2}, {15 * 60 * 1000, 1}};
    for (const Case& c : cases) {
        boot();
        frames(10);
        main->toGame1();
        frames(10);
        main->infoDialogFlg = 5;
        rt->lifecycle().dispatch(engine::AppEvent::Deactivate);
        clock.advanceMs(c.awayMs);
        rt->lifecycle().dispatch(engine::AppEvent::Activate);
        EXPECT_EQ(main->nowSceneNo, c.scene) << c.awayMs;
        EXPECT_EQ(main->infoDialogFlg, c.scene == 1 ? 0 : 5) << c.awayMs;
        EXPECT_EQ(rt->stage().frameRate(), 24);
        TearDown();
        SetUp();
    }
}

TEST_F(MainTest, ActivationDuringAVideoIsIgnoredAndTheVideoResumesWithoutTheReturnTest) {
    boot();
    frames(10);
    TestInterstitials ads;
    main->videoRewards = &ads;
    main->_chudan();
    ads.auto_active_ng = 1;
    ads.fukki_no_ad = 1;
    clock.advanceMs(60 * 60 * 1000);
    rt->lifecycle().dispatch(engine::AppEvent::Activate);
    EXPECT_EQ(main->chudanFlg, 1);  // ignored while the video plays
    ads.auto_active_ng = 0;
    main->_active();  // the controller resumes the app when the video ends
    EXPECT_EQ(main->chudanFlg, 0);
    EXPECT_EQ(ads.fukki_no_ad, 0);
    EXPECT_EQ(main->nowSceneNo, 1);  // no 15-minute return after a video
    main->videoRewards = nullptr;
}

TEST_F(MainTest, InterstitialSequenceHoldsTheLoadingClipAroundTheVideo) {
    boot();
    TestInterstitials ads;
    main->videoRewards = &ads;
    main->storeInt("stageNo", 2);
    main->storeInt("chapterNo", 2);
    main->toGame1();  // from the title: never
    EXPECT_EQ(main->interLoadMC, nullptr);
    main->toGame1();  // from the home scene (as from the dungeon): may
    ASSERT_NE(main->interLoadMC, nullptr);
    InterLoadMC* clip = main->interLoadMC.get();
    EXPECT_EQ(clip->currentFrame(), 2);
    frames(7);  // frames 3..9
    EXPECT_EQ(clip->currentFrame(), 9);
    frames(1);  // frame 10: c holds it at 11 and the count starts in the same frame
    EXPECT_EQ(clip->currentFrame(), 11);
    frames(18);
    EXPECT_EQ(ads.shown, 0);
    frames(1);  // e reaches 20, f asks for the video
    EXPECT_EQ(ads.shown, 1);
    ads.playing = true;
    frames(40);  // d holds the picture while the video plays
    EXPECT_EQ(clip->currentFrame(), 11);
    ads.playing = false;
    frames(20);  // g counts 20 more frames, h lets the clip play out
    frames(7);   // frames 12..18: it removes itself
    EXPECT_EQ(main->interLoadMC, nullptr);
    main->videoRewards = nullptr;
}

TEST_F(MainTest, ASecondGatePassRestartsTheLoadingClip) {
    boot();
    TestInterstitials ads;
    main->videoRewards = &ads;
    main->storeInt("stageNo", 3);
    main->storeInt("chapterNo", 4);
    main->interGameFlg = 1;
    ASSERT_TRUE(main->interLoadPlay());
    frames(5);
    InterLoadMC* clip = main->interLoadMC.get();
    EXPECT_EQ(clip->currentFrame(), 7);
    ASSERT_TRUE(main->interLoadPlay());
    EXPECT_EQ(main->interLoadMC.get(), clip);
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_EQ(main->cmStat, 0);
    ads.available = false;
    EXPECT_FALSE(main->interLoadPlay());
    main->storeInt("chapterNo", 1);
    ads.available = true;
    EXPECT_FALSE(main->interLoadPlay());  // chapter 2 not reached yet
    main->videoRewards = nullptr;
}

TEST_F(MainTest, MusicFollowsTheSceneAndPausesWithTheApp) {
    boot();
    auto title = audio.lastStarted();
    ASSERT_NE(title, nullptr);  // the title music starts with the title
    EXPECT_DOUBLE_EQ(title->gain(), 0.5);
    frames(10);
    audio.advance(3000);
    rt->lifecycle().dispatch(engine::AppEvent::Deactivate);
    EXPECT_TRUE(audio.live().empty());
    EXPECT_GE(audio.stopAllCalls, 1);  // all output stops at once
    frames(3);
    rt->lifecycle().dispatch(engine::AppEvent::Activate);
    auto resumed = audio.lastStarted();
    ASSERT_NE(resumed, title);
    EXPECT_EQ(resumed->request.offsetMs, 3000);  // the track goes on where it was
}

TEST_F(MainTest, MuteSilencesWhatPlaysAndIsStoredForTheNextLaunch) {
    boot();
    main->changeSetSound(1);
    EXPECT_DOUBLE_EQ(audio.lastStarted()->gain(), 0);
    relaunch();
    EXPECT_EQ(main->soundNg, 1);
    EXPECT_DOUBLE_EQ(audio.lastStarted()->gain(), 0);  // the new title music starts silent
    main->changeSetSound(0);
    EXPECT_DOUBLE_EQ(audio.lastStarted()->gain(), 0.5);
}

TEST_F(MainTest, TheMusicChoiceTable) {
    boot();
    struct Case {
        int flag;
        const char* track;  // "" for none
    } cases[] = {{1, "Main1Sound"}, {2, "Main2Sound"}, {3, "Main3Sound"}, {4, "Main4Sound"},
                 {5, "Main5Sound"}, {6, "Main6Sound"}, {99, "Main6Sound"}, {0, ""}, {99, ""}, {3, "Main3Sound"}};
    int choice = main->mainSoundFlg;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        main->setMainSound(c.flag);
        if (c.flag != 99) choice = c.flag;
        EXPECT_EQ(main->mainSoundFlg, choice);
        auto live = audio.live();
        if (*c.track == 0) {
            EXPECT_TRUE(live.empty());
            continue;
        }
        ASSERT_EQ(live.size(), 1u);
        EXPECT_EQ(live[0]->sound.pcm, content::sound::asset(c.track));
    }
    // 99 replays the current choice: the music starts again from its beginning.
    main->setMainSound(4);
    audio.advance(2000);
    main->setMainSound(99);
    EXPECT_EQ(audio.lastStarted()->sound.pcm, content::sound::asset("Main4Sound"));
    EXPECT_EQ(audio.lastStarted()->request.offsetMs, 0);
}

TEST_F(MainTest, TheStartTapsClickIsHeardOverTheHomeMusic) {
    boot();
    frames(10);
    press(main->startScene->startTap);
    frames(1);
    ASSERT_EQ(main->nowSceneNo, 2);
    std::vector<const void*> live;
    for (auto& ch : audio.live()) live.push_back(ch->sound.pcm.get());
    EXPECT_THAT(live, testing::UnorderedElementsAre(content::sound::asset("Main1Sound").get(),
                                                     content::sound::asset("ClickSound2").get()));
}

TEST_F(MainTest, AMuteStoredWhilePausedIsAppliedOnResume) {
    boot();
    frames(10);
    rt->lifecycle().dispatch(engine::AppEvent::Deactivate);
    main->changeSetSound(1);  // the sound layer ignores it while paused
    EXPECT_EQ(main->savedInt("soundNg"), 1);
    rt->lifecycle().dispatch(engine::AppEvent::Activate);
    auto music = audio.lastStarted();
    ASSERT_TRUE(music && music->live);
    EXPECT_DOUBLE_EQ(music->gain(), 0);
    press(main->startScene->sound_btn);  // and the title's button, unmuting, is heard again
    frames(1);
    EXPECT_DOUBLE_EQ(music->gain(), 0.5);
}

TEST_F(MainTest, SavedNumbersTooLargeForAnIntegerReadAsTheNearestOne) {
    boot();
    struct Case {
        double stored;
        int64_t read;
    } cases[] = {{1e300, INT64_MAX}, {-1e300, INT64_MIN}, {9.3e18, INT64_MAX}, {-9.3e18, INT64_MIN},
                 {12345.9, 12345}, {-7.5, -7}};
    for (const Case& c : cases) {
        main->so->data["lastAppData"] = c.stored;
        EXPECT_EQ(main->savedInt("lastAppData"), c.read) << c.stored;
    }
}

TEST_F(MainTest, AnIPhoneSetsTheAmbientAudioModeAtStartAndOnEveryResume) {
    for (bool ios : {false, true}) {
        SCOPED_TRACE(ios);
        int calls = 0;
        if (ios) phone("Apple iOS", 1125, 2436);
        plat.ambientAudio = [&] { ++calls; };
        boot();
        EXPECT_EQ(calls, ios ? 1 : 0);
        frames(10);
        for (int i = 0; i < 2; ++i) {
            rt->lifecycle().dispatch(engine::AppEvent::Deactivate);
            rt->lifecycle().dispatch(engine::AppEvent::Activate);
        }
        EXPECT_EQ(calls, ios ? 3 : 0);
        plat.ambientAudio = nullptr;
        TearDown();
        SetUp();
    }
}

TEST_F(MainTest, ControlsThatCannotOpenTheirPageSayItBriefly) {
    boot();  // no server is set
    frames(10);
    StartScene* title = main->startScene;
    for (engine::DisplayObject* control : {title->p_btn, title->lineBtn, title->osusume_btn}) {
        SCOPED_TRACE(control->name);
        ASSERT_TRUE(main->notice() == nullptr || !main->notice()->visible);
        press(control);
        frames(1);
        ASSERT_NE(main->notice(), nullptr);
        EXPECT_TRUE(main->notice()->visible);
        EXPECT_EQ(main->notice()->text(), Main::kOfflineText);
        EXPECT_EQ(main->getChildAt(main->numChildren() - 1), main->notice());  // over the scene
        EXPECT_FALSE(main->notice()->mouseEnabled);  // taps go through it
        frames(Notice::kShownFrames + Notice::kFadeFrames + 1);
        EXPECT_FALSE(main->notice()->visible);  // and it is gone again
    }
    EXPECT_TRUE(browser.opened.empty());
    // With the servers set the pages open and nothing is said.
    TearDown();
    SetUp();
    ServerSettings s;
    s.adServer = {"https", "ads.example.test"};
    s.webSite = {"https", "www.example.test"};
    boot(s);
    frames(10);
    press(main->startScene->p_btn);
    press(main->startScene->osusume_btn);
    main->vusk();
    frames(1);
    EXPECT_EQ(browser.opened.size(), 2u);
    EXPECT_TRUE(main->notice() == nullptr || !main->notice()->visible);
}
