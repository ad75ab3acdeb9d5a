// Video ads: the settings' rules, their fetch over real HTTP, the order of networks, the
// timing rule, and an interstitial on a scene change pausing and resuming the game.
#include "game/ads/Ad.h"
#include "game/ads/VideoRewards.h"
#include "game/home/GameScene1.h"
#include "game/shell/InterLoadMC.h"
#include "platform/sdl/SimulatedVideoAds.h"
#include "tests/ads/AdsFixture.h"

namespace {

struct Recorder : VideoSettingsSink {
    std::vector<std::string> calls;  // "network:rk,rz,rp,ik,iz,ip"
    void add(const char* n, Six a, Six b, Six c, Six d, Six e, Six f) {
        calls.push_back(std::string(n) + ":" + a + "," + b + "," + c + "," + d + "," + e + "," + f);
    }
    void createVungle(Six a, Six b, Six c, Six d, Six e, Six f) override { add("vungle", a, b, c, d, e, f); }
    void createMaio(Six a, Six b, Six c, Six d, Six e, Six f) override { add("maio", a, b, c, d, e, f); }
    void createNend(Six a, Six b, Six c, Six d, Six e, Six f) override { add("nend", a, b, c, d, e, f); }
    void createAdmob(Six a, Six b, Six c, Six d, Six e, Six f) override { add("admob", a, b, c, d, e, f); }
};

const std::map<std::string, std::string> kForm = {
    {"nend_key_ios", "N"},       {"maio_key_ios", "M"},       {"nend_key_ios_inter", "NI"},
    {"maio_key_ios_inter", "MI"}, {"admob_key_ios", "A"},     {"admob_zone_ios_inter", "AZ"},
    {"nend_key_and", "n"},       {"admob_per_and", "50"},     {"admob_key_and_inter", "ai"}};

}  // namespace

TEST(VideoSettings, AwayFromJapanAnAdmobOrVungleShareSwitchesNendAndMaioOff) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> extra;
        bool japanese, ios, windows;
        std::vector<std::string> calls;
    } cases[] = {
        {"English, AdMob rewarded share 100",
         {{"admob_per_ios", "100"}},
         false, true, false,
         {"vungle:,,,,,", "maio:,,,MI,,", "nend:,,,NI,,", "admob:A,,100,,AZ,"}},
        {"Japanese, the same",
         {{"admob_per_ios", "100"}},
         true, true, false,
         {"vungle:,,,,,", "maio:M,,,MI,,", "nend:N,,,NI,,", "admob:A,,100,,AZ,"}},
        {"English, an empty inter share still counts",
         {{"vungle_per_ios_inter", ""}},
         false, true, false,
         {"vungle:,,,,,", "maio:M,,,,,", "nend:N,,,,,", "admob:A,,,,AZ,"}},
        {"English, no share at all", {}, false, true, false,
         {"vungle:,,,,,", "maio:M,,,MI,,", "nend:N,,,NI,,", "admob:A,,,,AZ,"}},
        {"Android, English", {}, false, false, false, {"vungle:,,,,,", "maio:,,,,,", "nend:,,,,,", "admob:,,50,ai,,"}},
        {"Windows", {{"admob_per_ios", "100"}}, true, false, true, {}},
    };
    for (const Case& c : cases) {
        auto form = kForm;
        for (const auto& [k, v] : c.extra) form[k] = v;
        Recorder r;
        VideoRewardID::handOver(form, c.japanese, c.ios, c.windows, r);
        EXPECT_EQ(r.calls, c.calls) << c.what;
    }
}

TEST(VideoOrder, TicketsShareFallbackAndSecondPlace) {
    engine::Random random(5);
    using S = VideoRewards::Shares;
    // A drawn ticket of network 1; the highest other share (50: networks 2 and 4) puts the
    // lowest-numbered of them second, then the rest in number order.
    std::vector<int> bag{1};
    EXPECT_EQ(VideoRewards::order(bag, S{0, 10, 50, 30, 50}, random), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(bag.empty());
    // All others alike: shuffled (every order seen over a few plays has the same members).
    std::set<std::vector<int>> seen;
    for (int i = 0; i < 40; ++i) {
        std::vector<int> one{1};
        std::vector<int> o = VideoRewards::order(one, S{0, 10, 30, 30, 30}, random);
        ASSERT_EQ(o.front(), 1);
        ASSERT_EQ((std::set<int>(o.begin(), o.end())), (std::set<int>{1, 2, 3, 4}));
        seen.insert(o);
    }
    EXPECT_GT(seen.size(), 1u);
    // AdMob alone at 100: a bag of 20 of its tickets, refilled after 20 plays.
    std::vector<int> admob;
    const S only{0, -1, -1, -1, 100};
    EXPECT_EQ(VideoRewards::order(admob, only, random), std::vector<int>{4});
    EXPECT_EQ(admob.size(), 19u);
    for (int i = 0; i < 19; ++i) VideoRewards::order(admob, only, random);
    EXPECT_TRUE(admob.empty());
    EXPECT_EQ(VideoRewards::order(admob, only, random), std::vector<int>{4});
    EXPECT_EQ(admob.size(), 19u);
    // A share of 0: no tickets, tried through the zero-share fallback; 1 to 4: never.
    std::vector<int> none;
    EXPECT_EQ(VideoRewards::order(none, S{0, -1, -1, -1, 0}, random), std::vector<int>{4});
    EXPECT_TRUE(VideoRewards::order(none, S{0, -1, -1, -1, 4}, random).empty());
}

// Whatever the server sends, a share is a percentage: a bag never holds more than 20
// tickets of a network (a share of 1e9 once asked for a billion).
struct VideoShares : AdsFixture {};

TEST_F(VideoShares, AShareIsAPercentageAndABagHoldsAtMost20TicketsANetwork) {
    platform::sdl::SimulatedVideoAds videos{3000, 5};
    plat.videoAds = &videos;
    struct Case {
        const char* text;
        int share;
    } cases[] = {{"40", 40},     {"100", 100}, {"150", 100},     {"1e9", 100}, {"-5", 0},
                 {"Infinity", 0}, {"-Infinity", 0}, {"1e999", 0}, {"NaN", 0},  {"", 0}};
    for (const Case& c : cases) {
        VideoRewards v;
        v.createAdmob("app", "r", c.text, "app", "i", c.text);
        EXPECT_EQ(v.priority_per[VideoRewards::PriorityAdmobNum], c.share) << c.text;
        EXPECT_EQ(v.priority_per_inter[VideoRewards::PriorityAdmobNum], c.share) << c.text;
    }
    // Shares handed to the order directly are bounded the same way.
    engine::Random random(3);
    std::vector<int> bag;
    EXPECT_EQ(VideoRewards::order(bag, VideoRewards::Shares{0, -1, -1, 1000, 1000}, random).size(), 2u);
    EXPECT_EQ(bag.size(), 39u);
}

struct VideoSettingsFetch : AdsFixture {
    LoopbackServer server;
    Recorder sink;
    int paused = 0;
    const char* path = "/api_v1/get_reword_ver2.php";
    ServerEndpoint at(const std::string& host) {
        ServerEndpoint e;
        e.host = host;
        return e;
    }
};

TEST_F(VideoSettingsFetch, AGoodAnswerIsHandedOverOnceWithEscapesDecoded) {
    plat.system.manufacturer = "Android Linux";
    server.set(path, {200, "admob_key_and=ca%2Dapp&admob_zone_and_inter=unit+1&admob_per_and_inter=100\r\n",
                      "application/x-www-form-urlencoded"});
    VideoRewardID id(sink, at(server.host()), 46, [this] { return paused; });
    frames(2);
    ASSERT_EQ(sink.calls.size(), 4u);
    EXPECT_EQ(sink.calls[3], "admob:ca-app,,,,unit 1,100");
    EXPECT_NE(server.lastQuery(path).find("app_id=46"), std::string::npos);
    after(60000);
    EXPECT_EQ(server.count(path), 1);
}

TEST_F(VideoSettingsFetch, ABlankAnswerEndsTheAttemptsAFailureIsRetriedOrDeferred) {
    server.set(path, {200, " \r\n", "text/plain"});
    {
        VideoRewardID id(sink, at(server.host()), 46, [this] { return paused; });
        frames(2);
        after(60000);
        EXPECT_TRUE(id.done());
        EXPECT_EQ(server.count(path), 1);
        EXPECT_TRUE(sink.calls.empty());
    }
    const std::string refused = "127.0.0.1:" + std::to_string(closedPort());
    http->requested.clear();
    VideoRewardID id(sink, at(refused), 46, [this] { return paused; });
    frames(2);
    after(15000);
    frames(1);
    EXPECT_EQ(http->requested.size(), 2u);
    paused = 1;  // the app goes to the background: the next failure waits for its return
    after(15000);
    frames(1);
    EXPECT_EQ(id.chudanFlg, 1);
    after(60000);
    EXPECT_EQ(http->requested.size(), 3u);
    paused = 0;
    id._fukki();
    after(15000);
    frames(1);
    EXPECT_EQ(http->requested.size(), 4u);
}

TEST(VideoTiming, AnInterstitialIsDueOnlyAfter120Seconds) {
    engine::SteppedClock clock(1'800'000'000'000);
    engine::Runtime rt(clock);
    VideoRewards v;
    clock.advanceMs(120000);
    EXPECT_FALSE(v.isAdTiming_Inter());
    clock.advanceMs(1000);
    EXPECT_TRUE(v.isAdTiming_Inter());
    v.inter_fin(true);
    EXPECT_FALSE(v.isAdTiming_Inter());
}

// A whole game: the settings come from a loopback server, the desktop's simulated network
// plays the interstitial when the home scene is entered from the dungeon.
struct Interstitial : AdsFixture {
    LoopbackServer server;
    platform::sdl::SimulatedVideoAds videos{3000, 5};
    void SetUp() override {
        AdsFixture::SetUp();
        useFakeViews();
        plat.videoAds = &videos;
        server.set("/api_v1/get_reword_ver2.php",
                   {200, "admob_key_and=app&admob_zone_and=r&admob_per_and=100&admob_key_and_inter=app"
                         "&admob_zone_and_inter=i&admob_per_and_inter=100",
                    "text/plain"});
        auto so = MyFileObject::getLocal("tovra");
        so->data["stageNo"] = 2;
        so->data["chapterNo"] = 2;
        so->data["opMangaFlg"] = 1;
        so->data["tutoFlg"] = 1;
        boot(adServerAt(server.host()));
        frames(12);
        main->toGame1();  // from the title: never an interstitial
        frames(12);
        after(121000);    // the interstitial is loaded and due
        ASSERT_TRUE(videos.isInterstitialLoaded());
    }
    // Back home from the dungeon, until the video is on screen.
    void enterHomeUntilTheVideo() {
        main->toGame2();
        frames(12);
        main->toGame1();
        for (int i = 0; i < 80 && !videos.card(); ++i) frame();
        ASSERT_NE(videos.card(), nullptr);
    }
};

TEST_F(Interstitial, TheVideoPausesTheGameAndItsClosingResumesIt) {
    const int bannersAlive = fakeViews.alive;
    enterHomeUntilTheVideo();
    EXPECT_TRUE(main->videoRewards->isVideoPlaying());
    EXPECT_EQ(main->chudanFlg, 1);
    EXPECT_EQ(rt->stage().frameRate(), 0);
    EXPECT_EQ(fakeViews.alive, bannersAlive - 3);  // both banners and the promotion's view are gone
    ASSERT_NE(main->interLoadMC, nullptr);
    EXPECT_EQ(main->interLoadMC->currentFrame(), 11);
    // An activation from the system while it plays changes nothing.
    rt->lifecycle().dispatch(engine::AppEvent::Activate);
    EXPECT_EQ(main->chudanFlg, 1);
    videos.pressClose();  // the countdown is not over
    frame();
    EXPECT_NE(videos.card(), nullptr);
    for (int s = 0; s < 5; ++s) after(1000);
    videos.pressClose();
    frame();
    EXPECT_EQ(videos.card(), nullptr);
    EXPECT_FALSE(main->videoRewards->isVideoPlaying());
    EXPECT_EQ(main->chudanFlg, 0);
    EXPECT_EQ(rt->stage().frameRate(), 24);
    EXPECT_EQ(main->videoRewards->fukki_no_ad, 0);
    EXPECT_EQ(fakeViews.alive, bannersAlive - 1);  // the banners are back (the promotion's waits)
    frames(60);
    EXPECT_EQ(main->interLoadMC, nullptr);  // the loading clip played out
    // The next scene change within 120 s shows none.
    main->toGame2();
    frames(12);
    EXPECT_FALSE(main->interLoadPlay());
}

TEST_F(Interstitial, LeavingTheAppFromTheAdWaitsForTheSystemToBringItBack) {
    enterHomeUntilTheVideo();
    videos.pressInstall();
    frame();
    EXPECT_EQ(videos.card(), nullptr);
    EXPECT_FALSE(main->videoRewards->isVideoPlaying());
    EXPECT_EQ(main->chudanFlg, 1);  // still paused: the player is away
    rt->lifecycle().dispatch(engine::AppEvent::Activate);
    EXPECT_EQ(main->chudanFlg, 0);
}
