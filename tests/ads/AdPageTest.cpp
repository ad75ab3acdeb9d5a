// What every web view checks before a load and which answers fail it; and how each ad
// view (banner, fullscreen ad, promotion) reads a report that comes after its first one.
#include "game/ads/Ad.h"
#include "game/ads/Appjisha.h"
#include "game/ads/Zengamen.h"
#include "tests/ads/AdsFixture.h"

namespace {
const std::string kUrl = "http://ads.test/ad/tovra/tovra_fotter.php?app_id=46&v_no=2.1.0";

std::string refusal(platform::WebView& view, const std::string& url) {
    try {
        view.loadURL(url);
    } catch (const platform::WebViewError& e) {
        return e.what();
    }
    return "";
}
}  // namespace

TEST(WebViewChecks, ALoadStartsOnlyOnALiveViewForAWebAddressOverANetwork) {
    struct Case {
        bool disposed;
        const char* url;
        bool network;
        const char* refused;  // "" when the load starts
    } cases[] = {{false, "http://h.test/a", true, ""},
                 {false, "HTTPS://h.test/a", true, ""},
                 {true, "http://h.test/a", true, "the web view is disposed"},
                 {true, "javascript:x", false, "the web view is disposed"},
                 {false, "javascript:alert(1)", true, "not a web address"},
                 {false, "file:///etc/passwd", true, "not a web address"},
                 {false, "http:///a", true, "not a web address"},
                 {false, "http://h.test/a", false, "no network"}};
    for (const Case& c : cases) {
        std::string why;
        try {
            platform::checkLoad(c.disposed, c.url, c.network);
        } catch (const platform::WebViewError& e) {
            why = e.what();
        }
        EXPECT_EQ(why, c.refused) << c.url;
    }
    // The desktop's view and the tests' fake make the same checks.
    platform::sdl::CardWebViews offline(nullptr);
    EXPECT_EQ(refusal(*offline.create(), "http://h.test/a"), "no network");
    platform::fake::FakeWebViews fakes;
    auto fake = fakes.create();
    EXPECT_EQ(refusal(*fake, "javascript:alert(1)"), "not a web address");
    EXPECT_EQ(refusal(*fake, "http://h.test/a"), "");
    fake->dispose();
    EXPECT_EQ(refusal(*fake, "http://h.test/a"), "the web view is disposed");
}

TEST(WebViewChecks, NoAnswerAndAnHttpErrorStatusAreFailedLoads) {
    struct Case {
        bool ok;
        int status;
        const char* error;
        const char* why;
    } cases[] = {{false, 0, "", "no answer"},  {false, 0, "timeout", "timeout"}, {true, 200, "", ""},
                 {true, 302, "", ""},          {true, 399, "", ""},              {true, 400, "", "HTTP status 400"},
                 {true, 404, "", "HTTP status 404"}, {true, 503, "", "HTTP status 503"}};
    for (const Case& c : cases) {
        platform::HttpResponse r;
        r.ok = c.ok;
        r.status = c.status;
        r.error = c.error;
        EXPECT_EQ(platform::loadError(r), c.why) << c.status << " " << c.error;
    }
}

struct AdPages : AdsFixture {
    enum Kind { Banner, Fullscreen, Promotion };
    enum Then { GoodPage, UntitledPage, LoadError };
    // The view of `kind`, loading its page (started, nothing covering the game).
    std::unique_ptr<AdPage> start(Kind kind) {
        if (kind == Banner) {
            auto ad = std::make_unique<Ad>(AdOwner{[] { return true; }, [] { return std::vector<std::string>{}; },
                                                   [] { return 0; }, [] { return 0; }, [] { return false; }},
                                           kUrl, 8);
            ad->_set(0, 860, 640, 100, 60);
            ad->_start();
            return ad;
        }
        if (kind == Fullscreen) {
            auto z = std::make_unique<AdZengamen>(kUrl);
            z->_start();
            return z;
        }
        auto p = std::make_unique<AdAppJisha>(kUrl);
        p->_start();
        return p;
    }
    void report(Then then) {
        if (then == LoadError) fakeViews.last()->fail();
        else fakeViews.last()->finish(then == GoodPage ? "広告です" : "");
        frame();
    }
};

TEST_F(AdPages, EachViewReadsALaterReportByItsOwnRules) {
    useFakeViews();
    struct Case {
        Kind kind;
        bool firstGood;  // the first report: a good page, or a load error
        Then then;
        int ngFlg, compFlg;  // the page state after both
    } cases[] = {
        // After a failure: the banner and the fullscreen ad stay failed, the promotion takes the page.
        {Banner, false, GoodPage, 1, 0},
        {Fullscreen, false, GoodPage, 1, 0},
        {Promotion, false, GoodPage, 0, 1},
        // After a good page: the banner keeps it; the frames fail on a bad report.
        {Banner, true, UntitledPage, 0, 1},
        {Banner, true, LoadError, 0, 1},
        {Fullscreen, true, UntitledPage, 1, 1},
        {Fullscreen, true, LoadError, 1, 1},
        {Promotion, true, UntitledPage, 1, 1},
        {Promotion, true, LoadError, 1, 1},
    };
    for (const Case& c : cases) {
        auto page = start(c.kind);
        ASSERT_EQ(fakeViews.last()->loads.size(), 1u) << c.kind;
        report(c.firstGood ? GoodPage : LoadError);
        EXPECT_EQ(page->ready(), c.firstGood) << c.kind;
        EXPECT_EQ(page->failed(), !c.firstGood) << c.kind;
        report(c.then);
        EXPECT_EQ(page->ngFlg, c.ngFlg) << c.kind << " then " << c.then;
        EXPECT_EQ(page->compFlg, c.compFlg) << c.kind << " then " << c.then;
    }
}
