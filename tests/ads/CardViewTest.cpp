// The desktop web view: what it reads of a page, how it resolves links, and redirects.
#include "game/ads/Ad.h"
#include "tests/ads/AdsFixture.h"

using platform::sdl::readPage;
using platform::sdl::resolveUrl;

// A reference with a colon before any slash counts as having a scheme and comes back unchanged, so
// "a:b/c" stays whole while "x/y:z" is a path under the page's directory. "?q=1" keeps p.php and
// replaces the page's whole query; "//cdn.test/a.png" takes only the scheme from the page.
TEST(CardView, LinksResolveAgainstThePage) {
    const std::string base = "http://h.test:8046/ad/tovra/p.php?app_id=46&xram=3";
    struct Case {
        const char* ref;
        const char* url;
    } cases[] = {{"http://o.test/x", "http://o.test/x"}, {"HTTPS://o.test/", "HTTPS://o.test/"},
                 {"//cdn.test/a.png", "http://cdn.test/a.png"}, {"/site/ad.png", "http://h.test:8046/site/ad.png"},
                 {"pic.png", "http://h.test:8046/ad/tovra/pic.png"}, {"?q=1", "http://h.test:8046/ad/tovra/p.php?q=1"},
                 {"file:///etc/passwd", "file:///etc/passwd"}, {"javascript:go()", "javascript:go()"},
                 {"a:b/c", "a:b/c"}, {"x/y:z", "http://h.test:8046/ad/tovra/x/y:z"}};
    for (const Case& c : cases) EXPECT_EQ(resolveUrl(base, c.ref), c.url) << c.ref;
    // A base with no path still needs a slash between host and file name.
    EXPECT_EQ(resolveUrl("http://h.test", "a.png"), "http://h.test/a.png");
}

// Tag names match in either case, and attribute values may be single-quoted, double-quoted or
// bare. The first anchor has no href, so the link comes from the second, with its &amp; decoded
// and the inner bold tags dropped from its text.
TEST(CardView, APageGivesItsTitleFirstPictureAndFirstLink) {
    auto f = readPage("<HTML><head><Title>\n  Tom &amp; Jerry  </TITLE></head><body><a name=x>no link</a>"
                      "<img alt='' src='/p.png'><img src=q.png><a class=\"b\" href='/go?a=1&amp;b=2'><b>見る</b> です</a>"
                      "<a href=/second>2</a></body></HTML>",
                      "http://h.test/ad/x.php");
    EXPECT_EQ(f.title, "Tom & Jerry");
    EXPECT_EQ(f.image, "http://h.test/p.png");
    EXPECT_EQ(f.link, "http://h.test/go?a=1&b=2");
    EXPECT_EQ(f.linkText, "見る です");
    // A tag that merely begins with "title" must not be taken for one.
    auto none = readPage("<html><body><titles>not a title</titles></body>", "http://h.test/");
    EXPECT_EQ(none.title, "");
    EXPECT_EQ(none.link, "");
}

struct CardRedirects : AdsFixture {
    // Destroyed only after TearDown has reset the HTTP client, so the server outlives its
    // requests.
    LoopbackServer server;
};

TEST_F(CardRedirects, ARedirectIsANavigationThatCanBeCancelledAndNeverLeavesTheWeb) {
    auto view = cards->create();
    std::vector<std::string> navigations, errors;
    std::string title;
    bool allow = true;
    // The last callback's return value decides whether a redirect is followed.
    view->setReports({[&](const std::string& t, const std::string&) { title = t; },
                      [&](const std::string& why) { errors.push_back(why); },
                      [&](const std::string& target) {
                          navigations.push_back(target);
                          return allow;
                      }});
    server.set("/a", {302, "", "text/html", "/b"});
    server.set("/b", {200, page("B")});
    view->loadURL(server.url("/a"));
    frames(2);
    // Only the redirect's target is reported; the address given to loadURL is not.
    EXPECT_EQ(navigations, std::vector<std::string>{server.url("/b")});
    EXPECT_EQ(title, "B");
    EXPECT_EQ(view->location(), server.url("/b"));
    // Cancelled: the load ends where it was, with neither a page nor an error.
    allow = false;
    // Cleared so that a leftover "B" cannot pass for a new page.
    title.clear();
    view->loadURL(server.url("/a"));
    frames(2);
    // Still the one request from the allowed load.
    EXPECT_EQ(server.count("/b"), 1);
    EXPECT_EQ(title, "");
    EXPECT_TRUE(errors.empty());
    // To a file, or round and round: an error.
    allow = true;
    server.set("/file", {302, "", "text/html", "file:///etc/passwd"});
    server.set("/loop", {302, "", "text/html", "/loop"});
    view->loadURL(server.url("/file"));
    frames(2);
    view->loadURL(server.url("/loop"));
    frames(8);
    // One for the file target, one for the loop.
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(server.count("/loop"), 6);  // the first and five redirects
    // A bad address given directly throws at once instead of reaching the error callback.
    EXPECT_THROW(view->loadURL("javascript:alert(1)"), platform::WebViewError);
    // An error status is a failed load, whatever the page says.
    errors.clear();
    title.clear();
    server.set("/broken", {500, page("500 Internal Server Error")});
    view->loadURL(server.url("/broken"));
    frames(2);
    EXPECT_EQ(errors, std::vector<std::string>{"HTTP status 500"});
    EXPECT_EQ(title, "");
}
