// MyUtil: the game's random numbers, the language check and opening links; web URLs.
#include <gmock/gmock.h>

#include <stdexcept>

#include "EngineFixture.h"
#include "engine/Log.h"
#include "game/util/MyUtil.h"
#include "platform/Platform.h"
#include "platform/fake/FakeServices.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

struct MyUtilTest : EngineTest {
    platform::Platform plat;
    platform::fake::FakeBrowser browser;
    std::vector<std::string> logged;
    std::vector<std::string> events;
    void SetUp() override {
        plat.browser = &browser;
        platform::install(&plat);
        engine::setLogSink([this](std::string_view l) { logged.emplace_back(l); });
        rt.events().setSink([this](const std::string& line) { events.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        platform::install(nullptr);
    }
};

TEST_F(MyUtilTest, XGetRandomIsInclusiveAndFollowsTheSeed) {
    bool saw[4] = {};
    std::vector<int> first;
    for (int i = 0; i < 400; ++i) {
        int v = MyUtil::xGetRandom(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 3);
        saw[v] = true;
        if (i < 20) first.push_back(v);
    }
    EXPECT_TRUE(saw[0] && saw[1] && saw[2] && saw[3]);
    // The fixture's runtime starts from seed 42 as well, so this rewinds the generator to its
    // first draw and the 20 recorded values must come again. It also proves that xGetRandom draws
    // from the runtime's generator.
    rt.random().reseed(42);
    for (int v : first) EXPECT_EQ(MyUtil::xGetRandom(0, 3), v);
    EXPECT_EQ(MyUtil::xGetRandom(7, 7), 7);
    int swapped = MyUtil::xGetRandom(10, -10);
    EXPECT_GE(swapped, -10);
    EXPECT_LE(swapped, 10);
}

TEST_F(MyUtilTest, CheckJPReadsTheSystemLanguage) {
    // Only the first element names its type; the list takes its element type from it. "jv" shares
    // its first letter with "ja", so comparing one letter would not pass.
    for (auto [lang, jp] : {std::pair{"ja", true}, {"en", false}, {"", false}, {"jv", false}, {"zh", false}}) {
        plat.system.language = lang;
        EXPECT_EQ(MyUtil::checkJP(), jp) << '"' << lang << '"';
    }
}

TEST_F(MyUtilTest, WebOpenHandsOnlyWebUrlsToTheBrowser) {
    MyUtil::webOpen("https://example.com/app?id=1");
    MyUtil::webOpen("javascript:alert(1)");
    MyUtil::webOpen("");  // a server that is not set
    MyUtil::webOpen("file:///etc/passwd");
    EXPECT_THAT(browser.opened, ElementsAre("https://example.com/app?id=1"));
    ASSERT_EQ(events.size(), 1u);  // refused links are not handed over, so not recorded
    // A substring match, so the event line may carry other fields around these two.
    EXPECT_THAT(events[0], HasSubstr("\"type\":\"browser\",\"url\":\"https://example.com/app?id=1\""));
}

TEST_F(MyUtilTest, WebOpenSwallowsEveryFailure) {
    browser.failNext = true;
    EXPECT_NO_THROW(MyUtil::webOpen("https://example.com/a"));
    EXPECT_THAT(browser.opened, IsEmpty());
    EXPECT_FALSE(logged.empty());

    // The fake reports failure by its return value; this one fails by exception, which must not
    // reach the caller either.
    struct ThrowingBrowser : platform::Browser {
        bool open(const std::string&) override { throw std::runtime_error("no browser"); }
    } throwing;
    plat.browser = &throwing;
    EXPECT_NO_THROW(MyUtil::webOpen("https://example.com/b"));
    plat.browser = nullptr;  // a platform without a browser
    EXPECT_NO_THROW(MyUtil::webOpen("https://example.com/c"));
}

TEST(IsWebUrl, OnlyHttpAndHttpsWithAHostAndNoSpaces) {
    struct Case {
        const char* url;
        bool web;
    } cases[] = {
        {"http://example.com", true},
        {"https://example.com/path?q=1#top", true},
        {"HTTPS://Example.COM/", true},
        {"https://example.com:8443/x", true},
        {"https://192.168.0.1/", true},
        {"https://例え.jp/ページ", true},
        {"javascript:alert(1)", false},
        {"JavaScript://example.com/%0aalert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com/file", false},
        {"mailto:someone@example.com", false},
        {"example.com", false},
        {"//example.com", false},
        {"", false},
        {"http://", false},
        {"https://", false},
        {"http:///etc/passwd", false},
        {"https://:443/", false},
        {"https://?q=1", false},
        {"https://#top", false},
        {"https://\\evil.example/", false},
        {"http:example.com", false},
        {" https://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\t", false},
        {"https://example.com/\nX-Header: 1", false},
        {"https://example.com/\x7f", false},
        {"https://example.com\r", false},
    };
    // The quotes in the message make the empty string and a leading space visible.
    for (const Case& c : cases) EXPECT_EQ(platform::isWebUrl(c.url), c.web) << '"' << c.url << '"';
    // The length is given because a const char* would end at the NUL and leave an ordinary URL: 20
    // characters, the NUL and "evil" make 25.
    EXPECT_FALSE(platform::isWebUrl(std::string("https://example.com/\0evil", 25)));
}
