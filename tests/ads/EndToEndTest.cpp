// The real programs end to end: tovra-server on the loopback address, the game's headless
// runner against it twice on one data directory, and the reports' record in its database.
// The cases of EndToEnd run on each engine: a SQLite file always, a PostgreSQL database when
// tests/ads/with-postgres.sh started one (TOVRA_TEST_PG_DIR; ctest's ads.postgres). The
// cases of ServerConnections hold the server to its limits with raw sockets.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "game/dungeon/DungeonHud.h"
#include "game/save/SaveRead.h"
#include "game/shell/DisplayFit.h"
#include "game/server/MyDB.h"
#include "server/Store.h"
#include "tests/ads/AdsFixture.h"

#ifdef TOVRA_SERVER_BIN

namespace {

// tovra-server as a child process on a free port; its log lines are collected as they come.
class ServerProcess {
public:
    explicit ServerProcess(const std::string& db, std::vector<std::string> extra = {}) {
        int out[2];
        // Not inherited by servers started at the same time from other threads.
        if (pipe2(out, O_CLOEXEC) != 0) return;
        std::vector<std::string> args{TOVRA_SERVER_BIN, "--port", "0", "--db", db};
        args.insert(args.end(), extra.begin(), extra.end());
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(TOVRA_SERVER_BIN, argv.data());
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
        if (log_) reader_ = std::thread([this] {
                char l[16384];
                while (std::fgets(l, sizeof l, log_)) {
                    std::lock_guard lock(m_);
                    lines_.push_back(l);
                }
            });
    }
    ~ServerProcess() {
        stop();
        if (reader_.joinable()) reader_.join();
        if (log_) std::fclose(log_);
    }
    // SIGTERM, then waits up to `limitMs` for the exit: whether it came.
    bool stop(int limitMs = 10000) {
        if (pid_ <= 0) return true;
        kill(pid_, SIGTERM);
        for (int waited = 0; waited <= limitMs; waited += 10) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return false;
    }
    pid_t pid() const { return pid_; }
    int port() const { return port_; }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    // The log lines after the first, once there are at least `n` of them (or 5 s passed).
    std::vector<std::string> lines(size_t n) {
        for (int i = 0; i < 500; ++i) {
            {
                std::lock_guard lock(m_);
                if (lines_.size() >= n) return lines_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::lock_guard lock(m_);
        return lines_;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    FILE* log_ = nullptr;
    std::thread reader_;
    std::mutex m_;
    std::vector<std::string> lines_;
};

enum class Engine { Sqlite, Postgres };
void PrintTo(Engine e, std::ostream* os) { *os << (e == Engine::Sqlite ? "sqlite" : "postgres"); }

std::vector<Engine> enginesHere() {
    std::vector<Engine> e{Engine::Sqlite};
    if (std::getenv("TOVRA_TEST_PG_DIR")) e.push_back(Engine::Postgres);
    return e;
}

// A new, empty database of `engine`: a file in `dir`, or a database made on the test's
// PostgreSQL server.
std::string newDatabase(Engine engine, const std::filesystem::path& dir) {
    if (engine == Engine::Sqlite) return (dir / "server.db").string();
    static std::atomic<int> made{0};
    const std::string socketDir = std::getenv("TOVRA_TEST_PG_DIR");
    const std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(++made);
    PGconn* admin = PQconnectdb(("postgresql://tovra@/postgres?host=" + socketDir).c_str());
    PQclear(PQexec(admin, ("CREATE DATABASE " + name).c_str()));
    PQfinish(admin);
    return "postgresql://tovra@/" + name + "?host=" + socketDir;
}

int64_t count(const std::string& db, const std::string& sql) {
    std::string error;
    auto store = Store::open(db, 1, error);
    return store ? store->number(sql) : -1;
}

// A file that cannot be opened gives an empty string, so a missing log shows up as a failed search
// in the caller.
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A raw connection to the server, for requests the HTTP client would not send as they are.
int connectTo(int port, bool nonBlocking = false) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (nonBlocking) fcntl(fd, F_SETFL, O_NONBLOCK);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && !nonBlocking) {
        close(fd);
        return -1;
    }
    return fd;
}

// Sends one request as it is and reads the answer to its end (the server closes).
std::string rawGet(int port, const std::string& target) {
    int fd = connectTo(port);
    if (fd < 0) return "";
    std::string req = "GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    send(fd, req.data(), req.size(), MSG_NOSIGNAL);
    timeval tv{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;) got.append(buf, static_cast<size_t>(n));
    close(fd);
    return got;
}

}  // namespace

struct EndToEnd : AdsFixture, ::testing::WithParamInterface<Engine> {
    // The fullscreen ad's close button, in stage points.
    static constexpr int kCloseX = 572, kCloseY = 280;
    std::string db;
    void SetUp() override {
        AdsFixture::SetUp();
        db = newDatabase(GetParam(), dataDir);
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, EndToEnd, ::testing::ValuesIn(enginesHere()),
                         [](const ::testing::TestParamInfo<Engine>& i) {
                             return std::string(i.param == Engine::Sqlite ? "sqlite" : "postgres");
                         });

TEST_P(EndToEnd, TwoStartsRecordTheInstallOnceAndShowTheBanners) {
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

TEST_P(EndToEnd, OnATallPhoneTheBannerLeavesTheTaskbarAndTheWkeyToTheFinger) {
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

TEST_P(EndToEnd, ARecordRegistrationGetsItsPlayerIdAndUpdatesFollow) {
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

TEST_P(EndToEnd, TheServerRefusesMissingOrMalformedKeys) {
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

// Every path the game calls, in order, with the answer the game reads from it and the row it
// leaves: the same on each engine.
TEST_P(EndToEnd, EveryPathAnswersAndRecords) {
    ServerProcess server(db);
    ASSERT_GT(server.port(), 0);
    httplib::Client cli("127.0.0.1", server.port());
    auto get = [&](const std::string& path) {
        auto r = cli.Get(path.c_str());
        return r ? *r : httplib::Response{};
    };
    struct Page {
        std::string path, type, holds;
    } pages[] = {
        {"/ad/tovra/tovra_600_500.php?app_id=46&v_no=2.1.0&xram=1", "text/html", "<title>ひとやすみ広告</title>"},
        {"/ad/tovra/tovra_fotter.php?app_id=46&v_no=2.1.0&xram=1", "text/html", "<small>v2.1.0</small>"},
        {"/app_cm/300x250_disp_ver2.php?app_id=46&d_h=960&d_w=640&v_no=2.1.0&airVer=32&xram=1", "text/html", "<title>"},
        {"/prof/index_ver3.php?app_id=46&v_no=2.1.0&width=640&height=960&airVer=32&xram=1", "text/html", "<title>"},
        {"/api_v1/ad_ng_list.php?xram=1", "text/plain", "/site/\r\n/ad/tovra/\r\n"},
        {"/api_v1/get_reword_ver2.php?app_id=46&xram=1", "application/x-www-form-urlencoded", "vungle_key_ios=&"},
        {"/api_v1/review.php?app_id=46", "text/html", "<title>レビューのお願い</title>"},
        {"/zq-pibu", "text/html", "<title>"},
        {"/zq-vusk", "text/html", "<title>"},
        {"/zq-friend?46-banner", "text/html", "<title>ともだち追加</title>"},
        {"/app_p/privacy.html", "text/html", "<title>プライバシーポリシー</title>"},
        {"/site/ad.png", "image/png", "PNG"},
        {"/install/tovra_install.php?ram=7&os=1", "text/plain", "ok\n"},
    };
    for (const Page& p : pages) {
        auto r = get(p.path);
        EXPECT_EQ(r.status, 200) << p.path;
        EXPECT_EQ(r.get_header_value("Content-Type").rfind(p.type, 0), 0u) << p.path;
        EXPECT_NE(r.body.find(p.holds), std::string::npos) << p.path;
        EXPECT_EQ(r.get_header_value("Access-Control-Allow-Origin"), "*") << p.path;
    }
    EXPECT_EQ(get("/site/missing.png").status, 404);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM installs WHERE os = 1"), 1);

    // The three registrations, then each update on its own id.
    auto idOf = [](const httplib::Response& r) {
        return r.body.rfind("unic_id=", 0) == 0 ? r.body.substr(8) : std::string();
    };
    std::string kiroku = idOf(get("/ver1/tovra_regist_kiroku.php?ram=1&kiroku=300&total=40"));
    std::string conbo = idOf(get("/ver1/tovra_regist_conbo.php?ram=1&kiroku=12"));
    std::string bouei = idOf(get("/ver1/tovra_regist_bouei.php?ram=1&bouei=-5"));
    for (const std::string* id : {&kiroku, &conbo, &bouei}) ASSERT_EQ(id->size(), 16u);
    EXPECT_EQ(get("/ver1/tovra_update_kiroku.php?ram=1&kiroku=900&total=41&unic_id=" + kiroku).body, "ok\n");
    EXPECT_EQ(get("/ver1/tovra_update_total.php?ram=1&total=42&unic_id=" + kiroku).status, 200);
    EXPECT_EQ(get("/ver1/tovra_update_conbo.php?ram=1&conbo=13&unic_id=" + conbo).status, 200);
    EXPECT_EQ(get("/ver1/tovra_update_bouei.php?ram=1&bouei=123456789012345&unic_id=" + bouei).status, 200);
    struct Row {
        std::string query;
        int64_t want;
    } rows[] = {
        {"SELECT kiroku FROM players WHERE unic_id = '" + kiroku + "'", 900},
        {"SELECT total FROM players WHERE unic_id = '" + kiroku + "'", 42},
        {"SELECT conbo FROM players WHERE unic_id = '" + conbo + "'", 13},
        {"SELECT bouei FROM players WHERE unic_id = '" + bouei + "'", 123456789012345},
        {"SELECT COUNT(*) FROM players", 3},
    };
    for (const Row& r : rows) EXPECT_EQ(count(db, r.query), r.want) << r.query;

    // A token registered again keeps one row, with the newer values.
    const std::string token = "/APN/regist.php?registration_id=f00dcafe12345678&app_id=zq-tovra&client_id=";
    EXPECT_EQ(get(token + "1&apn_div=production").status, 200);
    EXPECT_EQ(get(token + "2&apn_div=development").status, 200);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM push"), 1);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM push WHERE client_id = '2' AND apn_div = 'development'"), 1);
    EXPECT_EQ(count(db, "SELECT MAX(version) FROM schema_version"), latestSchemaVersion());
}

// Two servers on one database, started together, hand out different player ids.
TEST_P(EndToEnd, ServersSharingADatabaseHandOutDistinctIds) {
    ServerProcess a(db), b(db);
    ASSERT_GT(a.port(), 0);
    ASSERT_GT(b.port(), 0);
    std::vector<std::string> ids;
    for (int round = 0; round < 3; ++round) {
        for (ServerProcess* s : {&a, &b}) {
            httplib::Client cli("127.0.0.1", s->port());
            auto r = cli.Get("/ver1/tovra_regist_bouei.php?ram=1&bouei=7");
            ASSERT_TRUE(r);
            EXPECT_EQ(r->status, 200);
            ids.push_back(r->body);
            EXPECT_EQ(cli.Get("/install/tovra_install.php?ram=1&os=2")->status, 200);
        }
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM players"), 6);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM installs"), 6);
}

struct ServerConnections : AdsFixture {
    std::string db() const { return (dataDir / "server.db").string(); }
};

// A file made before the schema was versioned keeps its rows and is taken as version 1.
TEST_F(ServerConnections, AnUnversionedFileKeepsItsRows) {
    sqlite3* d = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &d), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(d,
                           "CREATE TABLE installs (id INTEGER PRIMARY KEY, os INTEGER NOT NULL, at TEXT NOT NULL);"
                           "CREATE TABLE players (unic_id TEXT PRIMARY KEY, kiroku INTEGER, total INTEGER,"
                           " conbo INTEGER, bouei INTEGER);"
                           "CREATE TABLE push (registration_id TEXT PRIMARY KEY, app_id TEXT NOT NULL,"
                           " client_id TEXT NOT NULL, apn_div TEXT NOT NULL, at TEXT NOT NULL);"
                           "INSERT INTO installs (os, at) VALUES (2, '2026-12-01 10:00:00');"
                           "INSERT INTO players (unic_id, kiroku) VALUES ('00000000000000aa', 5);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(d);
    ServerProcess server(db());
    ASSERT_GT(server.port(), 0);
    httplib::Client cli("127.0.0.1", server.port());
    EXPECT_EQ(cli.Get("/ver1/tovra_update_total.php?ram=1&total=8&unic_id=00000000000000aa")->status, 200);
    EXPECT_EQ(cli.Get("/install/tovra_install.php?ram=1&os=1")->status, 200);
    EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM installs"), 2);
    EXPECT_EQ(count(db(), "SELECT total FROM players WHERE unic_id = '00000000000000aa'"), 8);
    EXPECT_EQ(count(db(), "SELECT MIN(version) FROM schema_version"), 1);
}

// Servers started at the same moment on one new file both set it up and serve.
TEST_F(ServerConnections, ServersStartingTogetherOnOneFileBothServe) {
    for (int round = 0; round < 10; ++round) {
        const std::string file = (dataDir / ("together" + std::to_string(round) + ".db")).string();
        std::unique_ptr<ServerProcess> a, b;
        std::thread ta([&] { a = std::make_unique<ServerProcess>(file); });
        std::thread tb([&] { b = std::make_unique<ServerProcess>(file); });
        ta.join();
        tb.join();
        EXPECT_GT(a->port(), 0) << "round " << round;
        EXPECT_GT(b->port(), 0) << "round " << round;
    }
}

// Clients that send their request slowly, or not at all, hold none of the workers: with two
// workers and sixteen such connections open, a request is answered at once.
TEST_F(ServerConnections, SlowClientsLeaveTheWorkersFree) {
    ServerProcess server(db(), {"--workers", "2"});
    ASSERT_GT(server.port(), 0);
    std::vector<int> stalled;
    for (int i = 0; i < 16; ++i) {
        int fd = connectTo(server.port());
        ASSERT_GE(fd, 0);
        if (i % 2 == 0) send(fd, "GET /zq-pibu HTTP/1.1\r\nHo", 25, MSG_NOSIGNAL);
        stalled.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    httplib::Client cli("127.0.0.1", server.port());
    cli.set_read_timeout(3);
    auto r = cli.Get("/zq-pibu");
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    EXPECT_EQ(r->status, 200);
    for (int fd : stalled) close(fd);
}

// A stop ends the server though clients keep sending a byte at a time: what they had not
// finished is dropped.
TEST_F(ServerConnections, ATermEndsTheServerWhileClientsTrickle) {
    ServerProcess server(db());
    ASSERT_GT(server.port(), 0);
    std::atomic<bool> done{false};
    std::vector<std::thread> tricklers;
    for (int i = 0; i < 4; ++i)
        tricklers.emplace_back([&] {
            int fd = connectTo(server.port());
            const std::string req = "GET /zq-pibu HTTP/1.1\r\nHost: x\r\nX-Padding: " + std::string(8000, 'a');
            for (size_t at = 0; fd >= 0 && at < req.size() && !done; ++at) {
                if (send(fd, req.data() + at, 1, MSG_NOSIGNAL) != 1) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (fd >= 0) close(fd);
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto start = std::chrono::steady_clock::now();
    bool ended = server.stop(10000);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    done = true;
    for (auto& t : tricklers) t.join();
    EXPECT_TRUE(ended);
    std::printf("the stop took %.3f s\n", took);
}

// The listening socket's queue holds over 511 connections the server has not yet accepted.
TEST_F(ServerConnections, TheListenQueueHoldsFiveHundredTwelveConnections) {
    ServerProcess server(db());
    ASSERT_GT(server.port(), 0);
    kill(server.pid(), SIGSTOP);
    std::vector<int> fds;
    for (int i = 0; i < 512; ++i) fds.push_back(connectTo(server.port(), true));
    // Each connection is made once the queue took it; the others wait on a dropped SYN.
    int made = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    std::vector<bool> seen(fds.size(), false);
    while (std::chrono::steady_clock::now() < until && made < static_cast<int>(fds.size())) {
        for (size_t i = 0; i < fds.size(); ++i) {
            if (seen[i]) continue;
            pollfd p{fds[i], POLLOUT, 0};
            int err = 0;
            socklen_t len = sizeof err;
            if (poll(&p, 1, 0) == 1 && getsockopt(fds[i], SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0)
                seen[i] = true, ++made;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(server.pid(), SIGCONT);
    for (int fd : fds) close(fd);
    EXPECT_EQ(made, 512);
}

// Each request is one log line however its path, keys and values are made: control bytes,
// spaces and backslashes are written out, a long value cut.
TEST_F(ServerConnections, ALogLineCannotBeForged) {
    ServerProcess server(db());
    ASSERT_GT(server.port(), 0);
    const std::string targets[] = {
        "/zq-pibu%0AGET%20/forged%20200",
        "/install/tovra_install.php?ram=1&os=2%0D%0AGET%20/x",
        "/zq-vusk?a%0Ab=%1B%5B31m%5Cx",
        "/zq-friend?v=" + std::string(5000, 'w'),
    };
    for (const std::string& t : targets) EXPECT_NE(rawGet(server.port(), t).find("HTTP/1.1"), std::string::npos) << t;
    auto lines = server.lines(std::size(targets));
    ASSERT_EQ(lines.size(), std::size(targets));
    EXPECT_EQ(lines[0], "GET /zq-pibu\\nGET\\x20/forged\\x20200 404\n");
    EXPECT_EQ(lines[1], "GET /install/tovra_install.php?os=2\\r\\nGET\\x20/x&ram=1 400\n");
    EXPECT_EQ(lines[2], "GET /zq-vusk?a\\nb=\\x1b[31m\\\\x 200\n");
    EXPECT_LT(lines[3].size(), 400u);
    EXPECT_NE(lines[3].find("...(5000 bytes)"), std::string::npos);
}

#endif
