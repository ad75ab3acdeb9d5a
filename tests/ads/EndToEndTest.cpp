// The real programs end to end: tovra-server on the loopback address, the game's headless
// runner against it twice on one data directory, and the reports' record in its database.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "game/dungeon/DungeonHud.h"
#include "game/save/SaveRead.h"
#include "game/shell/DisplayFit.h"
#include "game/server/MyDB.h"
#include "tests/ads/AdsFixture.h"

#ifdef TOVRA_SERVER_BIN

namespace {

// tovra-server as a child process on a free port.
class ServerProcess {
public:
    explicit ServerProcess(const std::string& db) {
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            execl(TOVRA_SERVER_BIN, TOVRA_SERVER_BIN, "--port", "0", "--db", db.c_str(), nullptr);
            _exit(127);
        }
        close(out[1]);
        log_ = fdopen(out[0], "r");
        char line[512];
        // "tovra-server: listening on http://127.0.0.1:PORT (database ...)"
        if (log_ && std::fgets(line, sizeof line, log_)) {
            std::string s = line;
            size_t at = s.find("127.0.0.1:");
            if (at != std::string::npos) port_ = std::atoi(s.c_str() + at + 10);
        }
    }
    ~ServerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (log_) std::fclose(log_);
    }
    int port() const { return port_; }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    FILE* log_ = nullptr;
};

int64_t count(const std::string& db, const std::string& sql) {
    sqlite3* d = nullptr;
    int64_t n = -1;
    if (sqlite3_open_v2(db.c_str(), &d, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(d, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(d);
    return n;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

struct EndToEnd : AdsFixture {
    // The fullscreen ad's close button, in stage points.
    static constexpr int kCloseX = 572, kCloseY = 280;
};

TEST_F(EndToEnd, TwoStartsRecordTheInstallOnceAndShowTheBanners) {
    const std::string db = (dataDir / "server.db").string();
    ServerProcess server(db);
    ASSERT_GT(server.port(), 0);
    // Into the home scene, then through the opening manga page by page. The second start
    // shows the fullscreen ad first: its close button goes before the start tap.
    for (int run = 1; run <= 2; ++run) {
        std::ofstream in((dataDir / ("input" + std::to_string(run) + ".txt")).string());
        if (run == 2) in << "14 tap " << kCloseX << " " << kCloseY << "\n";
        in << "16 press startTap\n";
        for (int f = 60; f < 700; f += 25) in << f << " tap 320 480\n";
    }
    const std::string data = (dataDir / "game").string();
    for (int run = 1; run <= 2; ++run) {
        const std::string events = (dataDir / ("events" + std::to_string(run) + ".jsonl")).string();
        std::string cmd = std::string(TOVRA_BIN) + " --headless --frames 760 --epoch 1800000000000 --data-dir " + data +
                          " --ad-host http://" + server.host() + " --input " + (dataDir / ("input" + std::to_string(run) + ".txt")).string() + " --events " + events +
                          " > " + events + ".out 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp(events + ".out");
        const std::string log = slurp(events);
        // Reported at the first start, once answered never again.
        EXPECT_EQ(log.find("\"url\":\"http://" + server.host() + "/install/tovra_install.php?ram=") != std::string::npos,
                  run == 1);
        EXPECT_NE(log.find(R"("type":"ad","view":"fotter","state":"shown")"), std::string::npos) << "run " << run;
        // The first launch leaves the title to the push decision; the next one shows the ad.
        EXPECT_EQ(log.find(R"("type":"ad","view":"zengamen","state":"shown")") != std::string::npos, run == 2);
    }
    // The first start's report was answered, so the second start sent none.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM installs"), 1);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM installs WHERE os = 2"), 1);
}

TEST_F(EndToEnd, OnATallPhoneTheBannerLeavesTheTaskbarAndTheWkeyToTheFinger) {
    const std::string db = (dataDir / "server.db").string();
    ServerProcess server(db);
    ASSERT_GT(server.port(), 0);
    const std::string phone = " --device android --screen 1170x2532 --seed 11 --epoch 1800000000000 --config /dev/null";
    // Each run is a first launch (no fullscreen ad on its title), on a record past the story.
    auto run = [&](const std::string& name, int frames, const std::string& script, const std::string& flags) {
        const std::string data = (dataDir / name).string();
        const std::string save = std::string(TOVRA_BIN) + " save set lv 99 stageNo 10 chapterNo 19 opMangaFlg 1" +
                                 " tutoFlg 2 --data-dir " + data + " > /dev/null 2>&1";
        EXPECT_EQ(std::system(save.c_str()), 0);
        const std::string in = (dataDir / (name + ".txt")).string(), events = (dataDir / (name + ".jsonl")).string();
        std::ofstream(in) << script;
        std::string cmd = std::string(TOVRA_BIN) + " --headless --frames " + std::to_string(frames) + phone +
                          " --data-dir " + data + " --ad-host http://" + server.host() + " --input " + in +
                          " --events " + events + flags + " > " + events + ".out 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << slurp(events + ".out");
        return slurp(events);
    };
    // Home: the banner is up when the start button is pressed, and the start menu opens.
    const std::string home = run("home", 90, "16 press startTap\n80 press start_btn\n", "");
    const size_t shown = home.find(R"("type":"ad","view":"fotter","state":"shown")");
    const size_t menu = home.find(R"("type":"popup","name":"StartMenuPop","open":true)");
    ASSERT_NE(shown, std::string::npos) << home;
    EXPECT_NE(menu, std::string::npos) << home;
    EXPECT_LT(shown, menu);
    // The dungeon: once the key is picked up, taps at the w-key's centre throw "w".
    const int centreY = int(dungeonlayout::kWkeyY) - fitDisplay(1170, 2532, false).stdY;
    std::ostringstream taps;
    taps << "40 press start_pop.window.close_btn\n";
    for (int f = 1240; f < 1700; f += 6) taps << f << " tap 320 " << centreY << "\n";
    const std::string trace = (dataDir / "battle.trace").string();
    const std::string battle = run("battle", 1700, taps.str(), " --battle 4,0 --battle-trace " + trace);
    EXPECT_NE(battle.find(R"({"frame":40,"type":"ad","view":"fotter","state":"shown"})"), std::string::npos) << battle;
    EXPECT_EQ(battle.find(R"("type":"ad","view":"fotter","state":"hidden")", battle.find("\"frame\":40,")),
              std::string::npos);
    EXPECT_NE(slurp(trace).find(R"("wBullets":[{)"), std::string::npos);
}

TEST_F(EndToEnd, ARecordRegistrationGetsItsPlayerIdAndUpdatesFollow) {
    const std::string db = (dataDir / "server.db").string();
    ServerProcess server(db);
    ASSERT_GT(server.port(), 0);
    ServerEndpoint host;
    host.host = server.host();
    auto so = MyFileObject::getLocal("tovra");
    so->data["kiroku"] = 1234;
    so->data["total"] = 99;
    MyDB::_regist_kiroku(host, "tovra", so);
    frames(2);
    const std::string* id = so->data["unic_id"].asText();
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->size(), 16u);
    EXPECT_EQ(save::readInt(so->data, "kiroku_db", 0), 1234);
    so->data["total"] = 150;
    MyDB::_update_total(host, "tovra", so);
    frames(2);
    EXPECT_EQ(save::readInt(so->data, "total_db", 0), 150);
    EXPECT_EQ(count(db, "SELECT total FROM players WHERE unic_id = '" + *id + "'"), 150);
}

TEST_F(EndToEnd, TheServerRefusesMissingOrMalformedKeys) {
    const std::string db = (dataDir / "server.db").string();
    ServerProcess server(db);
    ASSERT_GT(server.port(), 0);
    struct Case {
        std::string pathAndQuery;
        int status;
    } cases[] = {
        {"/install/tovra_install.php?ram=5&os=2", 200},
        {"/install/tovra_install.php?ram=5", 400},
        {"/install/tovra_install.php?ram=5&os=3", 400},
        {"/install/tovra_install.php?ram=x'%3B--&os=1", 400},
        {"/ad/tovra/tovra_fotter.php?app_id=46&v_no=2.1.0&xram=9", 200},
        {"/ad/tovra/tovra_fotter.php?app_id=46&v_no=%3Cscript%3E&xram=9", 400},
        {"/ver1/tovra_update_total.php?ram=1&total=5&unic_id=0000000000000000", 404},
        {"/ver1/tovra_update_total.php?ram=1&total=5", 400},
        {"/APN/regist.php?registration_id=abcdef0123456789&app_id=zq-tovra&client_id=1&apn_div=production", 200},
        {"/APN/regist.php?registration_id=abcdef0123456789&app_id=zq-tovra&client_id=1&apn_div=test", 400},
        {"/api_v1/get_reword_ver2.php?app_id=46", 400},
    };
    std::vector<int> got(std::size(cases), -1);
    for (size_t i = 0; i < std::size(cases); ++i)
        http->get("http://" + server.host() + cases[i].pathAndQuery,
                  [&got, i](const platform::HttpResponse& r) { got[i] = r.status; });
    frames(2);
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(got[i], cases[i].status) << cases[i].pathAndQuery;
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM installs"), 1);
}

#endif
