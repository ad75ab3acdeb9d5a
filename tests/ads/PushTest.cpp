// iOS push registration: the descriptor's environment, the once-a-minute guard and the
// upload's status rule, against a loopback server, with the desktop's simulated service.
#include "game/save/SaveRead.h"
#include "game/server/PushIOS.h"
#include "platform/sdl/SimulatedPush.h"
#include "tests/ads/AdsFixture.h"

// The commented-out entry in the first case comes before the live one, so a plain search for the
// first string element would report production.
TEST(PushEnvironment, CommentedOutEntriesDoNotCount) {
    struct Case {
        const char* descriptor;
        const char* env;
    } cases[] = {
        {"<a><!--<string>production</string>--><string>development</string></a>", "development"},
        {"<a>\n  <string>production</string>\n</a>", "production"},
        {"<a><string>\xE3\x80\x80production</string></a>", "production"},  // an ideographic space
        {"<a><!-- <string>development</string> --></a>", ""},
        {"<string>production</string>", ""},  // only after the first character
        {"<a>nothing</a>", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PushIOS::environment(c.descriptor), c.env) << c.descriptor;
}

struct Push : AdsFixture {
    LoopbackServer server;
    platform::sdl::SimulatedPush push{"test-device"};
    std::vector<std::string> events;
    // The base set-up runs first because the lines after it change what it prepared. All of this
    // must be in place before a test calls boot.
    void SetUp() override {
        AdsFixture::SetUp();
        useFakeViews();
        plat.push = &push;
        plat.system.desktop = false;
        plat.system.manufacturer = "Apple iOS";
        plat.system.screenWidth = 640;
        plat.system.screenHeight = 960;
        // Keeps every event line so that a test can search them for the token.
        rt->events().setSink([this](const std::string& line) { events.push_back(line); });
    }
    // Built on demand because the loopback port is known only once the server member exists.
    ServerSettings servers() {
        ServerSettings s;
        s.pushServer.host = server.host();
        return s;
    }
};

TEST_F(Push, TheTokenIsUploadedUntilTheServerAnswers200) {
    // A refused upload leaves the two flags apart: pushYes becomes 1 because a token was obtained,
    // while pushComp stays 0 until a 200 arrives.
    server.set("/APN/regist.php", {500, "busy", "text/plain"});
    boot(servers());
    frames(14);  // the first title registers
    EXPECT_EQ(push.subscriptions, 1);
    ASSERT_EQ(server.count("/APN/regist.php"), 1);
    const std::string q = server.lastQuery("/APN/regist.php");
    EXPECT_NE(q.find("apn_div=production"), std::string::npos);
    EXPECT_NE(q.find("app_id=zq-tovra"), std::string::npos);
    EXPECT_NE(q.find("registration_id=" + push.token()), std::string::npos);
    EXPECT_EQ(save::readInt(main->so->data, "pushYes", 0), 1);
    EXPECT_EQ(save::readInt(main->so->data, "pushComp", 0), 0);
    // The token never shows in the clear in the event log.
    for (const std::string& e : events) EXPECT_EQ(e.find(push.token()), std::string::npos) << e;
    // The next launch owes the registration (token, no upload): it tries again.
    server.set("/APN/regist.php", {200, "ok", "text/plain"});
    relaunch(servers());
    frames(14);
    // The server's count runs on across the relaunch, so 2 means one upload per launch.
    EXPECT_EQ(server.count("/APN/regist.php"), 2);
    EXPECT_EQ(save::readInt(main->so->data, "pushComp", 0), 1);
}

TEST_F(Push, RegistrationsLessThanAMinuteApartAreOne) {
    boot(servers());
    PushIOS p("zq-tovra", "1", servers().pushServer, main->so);
    // Counted after boot, so a subscription made during start-up does not disturb the comparison.
    const int before = push.subscriptions;
    p._regist();
    after(30000);
    p._regist();
    EXPECT_EQ(push.subscriptions, before + 1);
    // This call comes 61 seconds after the first but only 31 after the ignored one. It goes
    // through, so an ignored call does not restart the minute.
    after(31000);
    p._regist();
    EXPECT_EQ(push.subscriptions, before + 2);
}

TEST_F(Push, ADescriptorWithoutAnEnvironmentTurnsItOff) {
    // Set before boot, with no string element to read an environment from. Neither a subscription
    // nor an upload may follow, even though the device counts as iOS.
    plat.system.appDescriptor = "<application><id>tovra</id></application>";
    boot(servers());
    frames(14);
    EXPECT_EQ(push.subscriptions, 0);
    EXPECT_EQ(server.count("/APN/regist.php"), 0);
}
