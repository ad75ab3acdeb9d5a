// The in-view link list and the install report, over real HTTP on the loopback address.
#include "game/ads/AD_NG.h"
#include "game/save/SaveRead.h"
#include "game/server/MyDB.h"
#include "tests/ads/AdsFixture.h"

namespace {
// Keys for the server's scripted answers and its request counts. Each must equal the path the game
// requests, because a path with no answer set gets a 404 and is counted under its own name.
const char* kList = "/api_v1/ad_ng_list.php";
const char* kInstall = "/install/tovra_install.php";
}  // namespace

struct NgList : AdsFixture {
    LoopbackServer server;
    // Fills in only the host, port included, so the endpoint's other fields keep their defaults.
    ServerEndpoint at(const std::string& host) {
        ServerEndpoint e;
        e.host = host;
        return e;
    }
};

// Entries are split at CR LF and stored undecoded, so "cdn.example%2Fx" keeps its %2F. A blank 200
// answer still counts as done, although it changes nothing in the list.
TEST_F(NgList, AnAnswerBecomesTheListOnceAndForAll) {
    struct Case {
        std::string body;
        std::vector<std::string> list;
    } cases[] = {
        {"adnet.example/frame\r\ncdn.example%2Fx\r\n", {"adnet.example/frame", "cdn.example%2Fx"}},
        {" \r\n \r\n", {"kept"}},                 // blank: the previous list stays
        {"a.example\nb.example\n", {"a.example\nb.example"}},  // bare line feeds: one entry
    };
    for (const Case& c : cases) {
        MyFileObject::forgetAll();
        // A stored entry to start from, so that a list left alone by the blank answer can be told
        // from one that was emptied.
        MyFileObject::getLocal("ng_ad_string")->data["ngArray"] = save::Array{"kept"};
        server.set(kList, {200, c.body, "text/plain"});
        // One server lives through all the cases and its counts add up, so each case compares with
        // the count it began with.
        const int before = server.count(kList);
        AD_NG ng(at(server.host()));
        frames(2);
        EXPECT_EQ(ng.get_ng_list(), c.list) << c.body;
        EXPECT_TRUE(ng.done());
        // Two minutes span eight of the 15-second retry periods, so a retry still running would
        // show in the count.
        after(60000);  // no more fetches after a good answer
        after(60000);
        EXPECT_EQ(server.count(kList), before + 1);
        EXPECT_NE(server.lastQuery(kList).find("xram="), std::string::npos);
    }
}

// The junk body is given its length, 7, because it starts with a zero byte that would otherwise
// end the string at once.
TEST_F(NgList, FailuresAreRetriedEvery15Seconds) {
    struct Case {
        const char* what;
        Answer answer;
        bool refused;
    } cases[] = {
        {"server error", {500, "oops", "text/plain"}, false},
        {"binary junk", {200, std::string("\x00\xFF\x13junk", 7), "application/octet-stream"}, false},
        {"10 MiB", {200, std::string(10u << 20, 'x'), "text/plain"}, false},
        {"refused", {}, true},
    };
    for (const Case& c : cases) {
        MyFileObject::forgetAll();
        server.set(kList, c.answer);
        const std::string host = c.refused ? "127.0.0.1:" + std::to_string(closedPort()) : server.host();
        // Requests are counted at the client here, since a refused connection never reaches the
        // server's own counts. The client is shared by the cases, hence the clearing.
        http->requested.clear();
        AD_NG ng(at(host));
        frames(2);
        EXPECT_FALSE(ng.done()) << c.what;
        EXPECT_TRUE(ng.get_ng_list().empty()) << c.what;
        EXPECT_EQ(http->requested.size(), 1u) << c.what;
        // The first request goes out at the start. It is still the only one at 14 s, the second
        // has gone by 15 s and the third by 30 s.
        after(14000);
        EXPECT_EQ(http->requested.size(), 1u) << c.what;
        after(1000);
        frames(1);
        EXPECT_EQ(http->requested.size(), 2u) << c.what;
        after(15000);
        frames(1);
        EXPECT_EQ(http->requested.size(), 3u) << c.what;
    }
}

TEST_F(NgList, NoAnswerWithin10SecondsIsAFailure) {
    settleLimitMs = 20;
    // The last field is the hold: the server keeps this answer back until release() or until 6 s
    // have passed.
    server.set(kList, {200, "late.example", "text/plain", "", true});
    AD_NG ng(at(server.host()));
    // The server counts a request before it starts holding the answer, so this can succeed while
    // the request is still unanswered.
    ASSERT_TRUE(waitFor(server, kList, 1));
    // 9.9 s is just inside the 10-second limit; the next 200 ms cross it.
    after(9900);
    EXPECT_EQ(http->outstanding(), 1);
    after(200);  // the timeout gives up the request
    EXPECT_EQ(http->outstanding(), 0);
    // The held request has already copied "late.example", so this new answer serves only the next
    // one. Setting it before the release keeps the retry from finding the old answer. The final
    // list shows that the late one was not taken.
    server.set(kList, {200, "next.example", "text/plain"});
    server.release();
    after(15000);
    settleLimitMs = 5000;
    frames(2);
    EXPECT_EQ(ng.get_ng_list(), std::vector<std::string>{"next.example"});
}

// With a default endpoint not even a retry goes out, though a minute covers four retry periods.
TEST_F(NgList, NoServerNoRequest) {
    AD_NG ng(ServerEndpoint{});
    after(60000);
    EXPECT_TRUE(http->requested.empty());
}

// Adds nothing to NgList; it only gives the install tests a group name of their own.
struct InstallReport : NgList {};

TEST_F(InstallReport, SentAtEveryTitleUntilAnsweredThenNever) {
    useFakeViews();
    // A 503 leaves the install mark at 0, which is why the next launch reports again.
    server.set(kInstall, {503, "busy", "text/plain"});
    boot(adServerAt(server.host()));
    frames(14);  // the title's start gate passes
    EXPECT_EQ(server.count(kInstall), 1);
    EXPECT_NE(server.lastQuery(kInstall).find("os=2"), std::string::npos);
    EXPECT_EQ(save::readInt(main->so->data, "install", 0), 0);
    relaunch(adServerAt(server.host()));
    // Must be set before the frames below, in which the start gate passes and the report goes out.
    server.set(kInstall, {200, "ok", "text/plain"});
    frames(14);
    EXPECT_EQ(server.count(kInstall), 2);
    EXPECT_EQ(save::readInt(main->so->data, "install", 0), 1);
    relaunch(adServerAt(server.host()));
    frames(14);
    // The count runs over all three launches: 1, then 2, and still 2 once the saved mark is 1.
    EXPECT_EQ(server.count(kInstall), 2);
}

// The same report as above, which carries os=2 on the fixture's unchanged platform.
TEST_F(InstallReport, AnIPhoneReportsOs1) {
    useFakeViews();
    plat.system.desktop = false;
    plat.system.manufacturer = "Apple iOS";
    plat.system.screenWidth = 640;
    plat.system.screenHeight = 960;
    server.set(kInstall, {200, "ok", "text/plain"});
    boot(adServerAt(server.host()));
    frames(14);
    ASSERT_EQ(server.count(kInstall), 1);
    EXPECT_NE(server.lastQuery(kInstall).find("os=1"), std::string::npos);
}

// The install and the updates take any 2xx answer as the server's yes, whatever its body;
// the registrations read theirs (a player id).
TEST_F(NgList, TheInstallAndTheUpdatesCountAny2xxAnswerWhateverItsBody) {
    struct Case {
        const char* what;
        Answer answer;
        // When counted is true, the save must show it: install becomes 1 and total_db takes over
        // the total of 150. Otherwise both still read as 0.
        bool refused, counted;
    } cases[] = {
        {"binary junk", {200, std::string("\x00\xFF\x13junk", 7), "application/octet-stream"}, false, true},
        {"no content", {204, ""}, false, true},
        {"a page", {200, page("ok")}, false, true},
        {"bad UTF-8", {201, "\xC3\x28", "text/plain"}, false, true},
        {"server error", {500, "ok", "text/plain"}, false, false},
        {"not found", {404, "", "text/plain"}, false, false},
        {"10 MiB: the client stops reading at 1 MiB", {200, std::string(10u << 20, 'x'), "text/plain"}, false, false},
        {"refused", {}, true, false},
    };
    const char* update = "/ver1/tovra_update_total.php";
    for (const Case& c : cases) {
        MyFileObject::forgetAll();
        server.set(kInstall, c.answer);
        server.set(update, c.answer);
        const std::string host = c.refused ? "127.0.0.1:" + std::to_string(closedPort()) : server.host();
        auto so = MyFileObject::getLocal("tovra");
        so->data.clear();  // what the last case flushed
        so->data["total"] = 150;
        so->data["unic_id"] = std::string("0123456789abcdef");
        // Both requests are started before any frame runs, and both write their result to the same
        // save record.
        MyDB::_install(at(host), "tovra", so, 2);
        MyDB::_update_total(at(host), "tovra", so);
        frames(2);
        EXPECT_EQ(save::readInt(so->data, "install", 0), c.counted ? 1 : 0) << c.what;
        EXPECT_EQ(save::readInt(so->data, "total_db", 0), c.counted ? 150 : 0) << c.what;
    }
    // A registration still needs its form: junk leaves the record as it was.
    MyFileObject::forgetAll();
    // Two junk bytes and the nine of "unic_id=1" make 11. The text looks like a player id, yet it
    // must not be picked out of the junk.
    server.set("/ver1/tovra_regist_bouei.php", {200, std::string("\x00\xFFunic_id=1", 11), "text/plain"});
    auto so = MyFileObject::getLocal("tovra");
    so->data.clear();
    so->data["bouei"] = 7;
    MyDB::_regist_bouei(at(server.host()), "tovra", so);
    frames(2);
    // The status was 200, but the 7 is not marked as registered: here the body decides, unlike in
    // the cases above.
    EXPECT_EQ(save::readInt(so->data, "bouei_db", 0), 0);
    EXPECT_EQ(so->data.count("unic_id"), 0u);
}
