// tovra-server-load: mixed requests from many clients at once against one or more running
// tovra-servers on the loopback address, some of the clients slow (they send their request
// a few bytes at a time and read the answer as slowly), then a count of the rows each kind
// of write left in the database against the writes that were answered.
//
//   tovra-server-load --url http://127.0.0.1:PORT[,http://127.0.0.1:PORT2...] --db FILE|postgresql://...
//                     [--clients 200] [--slow 20] [--requests 4000] [--seconds 10]
//
// The quick clients keep their connection open and each sends the next request once it has
// its answer, until --requests have been sent in all or --seconds have passed. Prints one line
// of figures (requests per second, the quick clients' median and 99th percentile), and
// exits 1 when a request failed or the rows differ from the answered writes.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Store.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Target {
    std::string host;
    int port = 0;
};

// Shared by all client threads. `installs`, `players` and `push` count only writes the server
// answered as expected, since main() compares them with the rows gained. `latencyMs` is the one
// field that needs `m`.
struct Totals {
    std::atomic<int64_t> sent{0}, errors{0}, installs{0}, players{0}, push{0}, slowDone{0};
    std::mutex m;
    std::vector<double> latencyMs;
};

bool parseUrl(const std::string& url, Target& t) {
    const std::string scheme = "http://";
    if (url.rfind(scheme, 0) != 0) return false;
    size_t colon = url.rfind(':');
    if (colon == std::string::npos || colon < scheme.size()) return false;
    t.host = url.substr(scheme.size(), colon - scheme.size());
    t.port = std::atoi(url.c_str() + colon + 1);
    return t.port > 0;
}

// One quick client: a kept-open connection, one request after another.
void quick(const Target& t, int index, int64_t budget, Clock::time_point until, Totals& tot) {
    httplib::Client cli(t.host, t.port);
    cli.set_keep_alive(true);
    cli.set_connection_timeout(10);
    cli.set_read_timeout(10);
    std::vector<double> lat;
    std::string unicId;
    int64_t seq = 0;
    while (Clock::now() < until) {
        // Takes one number from a budget common to all the clients. Each client that finds it used
        // up still raises `sent`, so the figures printed at the end count latencies and not
        // `sent`.
        int64_t n = tot.sent++;
        if (n >= budget) break;
        ++seq;
        std::string path;
        int expect = 200;
        enum { Read, Install, Player, Update, Push } kind = Read;
        // Each client walks through the ten kinds in turn, and `index` shifts where it starts:
        // client 0 begins with case 1, client 9 with case 0.
        switch ((index + seq) % 10) {
            case 0: path = "/ad/tovra/tovra_fotter.php?app_id=46&v_no=2.1.0&xram=" + std::to_string(seq); break;
            case 1: path = "/api_v1/ad_ng_list.php?xram=" + std::to_string(seq); break;
            case 2: path = "/api_v1/get_reword_ver2.php?app_id=46&xram=" + std::to_string(seq); break;
            case 3: path = "/install/tovra_install.php?ram=" + std::to_string(seq) + "&os=" + std::to_string(1 + seq % 2), kind = Install; break;
            case 4: path = "/ver1/tovra_regist_kiroku.php?ram=1&kiroku=" + std::to_string(seq) + "&total=" + std::to_string(index), kind = Player; break;
            // Without an id yet this registers a player, which adds a row. With one it updates
            // that player, which adds none, so Update is left out of the counts below.
            case 5:
                if (unicId.empty()) path = "/ver1/tovra_regist_bouei.php?ram=1&bouei=" + std::to_string(seq), kind = Player;
                else path = "/ver1/tovra_update_total.php?ram=1&total=" + std::to_string(seq) + "&unic_id=" + unicId, kind = Update;
                break;
            case 6:
                // `index` and `seq`, kept apart by the "x", make each token of a run different.
                // The server overwrites the row of a repeated token, and the row count would then
                // fall behind the answers.
                path = "/APN/regist.php?registration_id=loadtoken" + std::to_string(index) + "x" + std::to_string(seq) +
                       "&app_id=zq-tovra&client_id=1&apn_div=production";
                kind = Push;
                break;
            case 7: path = "/app_cm/300x250_disp_ver2.php?app_id=46&d_h=960&d_w=640&v_no=2.1.0&airVer=32&xram=1"; break;
            case 8: path = "/ver1/tovra_regist_conbo.php?ram=1&kiroku=" + std::to_string(seq), kind = Player; break;
            // A refusal is the right answer here, because the server takes only 1 or 2 for `os`.
            // `kind` stays Read, so no row is expected.
            default: path = "/install/tovra_install.php?ram=1&os=9", expect = 400; break;
        }
        auto start = Clock::now();
        auto res = cli.Get(path.c_str());
        // Recorded before the answer is judged, so failed requests are part of the request count
        // and the percentiles too.
        lat.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!res || res->status != expect) {
            // Only the first five failures are printed, counted over all the clients together.
            if (tot.errors++ < 5)
                std::fprintf(stderr, "tovra-server-load: %s: %s\n", path.c_str(),
                             res ? ("status " + std::to_string(res->status)).c_str() : httplib::to_string(res.error()).c_str());
            continue;
        }
        if (kind == Install) ++tot.installs;
        else if (kind == Push) ++tot.push;
        else if (kind == Player) {
            size_t at = res->body.find("unic_id=");
            if (at == std::string::npos) {
                ++tot.errors;
                continue;
            }
            // Skips the 8 characters of "unic_id=" and takes the 16 of the id, which case 5 sends
            // back in its updates.
            unicId = res->body.substr(at + 8, 16);
            ++tot.players;
        }
    }
    // Merged once at the end, so that the clients do not wait for each other's lock while they are
    // being timed.
    std::lock_guard lock(tot.m);
    tot.latencyMs.insert(tot.latencyMs.end(), lat.begin(), lat.end());
}

// One slow client: a fresh connection each time, the request four bytes every 100 ms, the
// answer read 16 bytes every 50 ms.
void slow(const Target& t, Clock::time_point until, const std::atomic<bool>& done, Totals& tot) {
    const std::string req = "GET /api_v1/ad_ng_list.php?xram=7 HTTP/1.1\r\nHost: " + t.host + "\r\nConnection: close\r\n\r\n";
    while (Clock::now() < until && !done) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(t.port));
        // Needs a dotted IPv4 address, as inet_pton() looks up no names.
        inet_pton(AF_INET, t.host.c_str(), &a.sin_addr);
        timeval tv{10, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        for (size_t i = 0; ok && i < req.size(); i += 4) {
            ok = ::send(fd, req.data() + i, std::min<size_t>(4, req.size() - i), MSG_NOSIGNAL) > 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::string got;
        char buf[16];
        for (ssize_t n; ok && (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) {
            got.append(buf, static_cast<size_t>(n));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::close(fd);
        // A round that failed is not added to `errors`; main() asks only that at least one slow
        // round got a 200.
        if (got.rfind("HTTP/1.1 200", 0) == 0) ++tot.slowDone;
    }
}

int64_t rows(Store& s, const char* table) { return s.number(std::string("SELECT COUNT(*) FROM ") + table); }

}  // namespace

int main(int argc, char** argv) {
    std::vector<Target> targets;
    std::string db;
    // `clients` includes the slow ones: by default 20 slow and 180 quick.
    int clients = 200, slowClients = 20;
    int64_t requests = 4000;
    double seconds = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        if (a == "--url") {
            // The `<=` lets an empty piece through to parseUrl(), which refuses it. An empty value
            // or a trailing comma therefore ends in the error and not in a shorter list.
            for (size_t from = 0; from <= v.size();) {
                size_t comma = v.find(',', from);
                Target t;
                if (!parseUrl(v.substr(from, comma == std::string::npos ? std::string::npos : comma - from), t)) {
                    std::fprintf(stderr, "tovra-server-load: not an http://HOST:PORT address: %s\n", v.c_str());
                    return 2;
                }
                targets.push_back(t);
                if (comma == std::string::npos) break;
                from = comma + 1;
            }
        } else if (a == "--db") db = v;
        else if (a == "--clients") clients = std::clamp(std::atoi(v.c_str()), 1, 2000);
        else if (a == "--slow") slowClients = std::clamp(std::atoi(v.c_str()), 0, 2000);
        else if (a == "--requests") requests = std::clamp<int64_t>(std::atoll(v.c_str()), 1, 10000000);
        else if (a == "--seconds") seconds = std::clamp(std::atof(v.c_str()), 0.1, 600.0);
        else {
            std::fprintf(stderr, "tovra-server-load: unknown flag %s\n", a.c_str());
            return 2;
        }
    }
    if (targets.empty() || db.empty()) {
        std::fprintf(stderr, "usage: tovra-server-load --url http://HOST:PORT[,...] --db WHERE [--clients N] [--slow N] "
                             "[--requests N] [--seconds S]\n");
        return 2;
    }
    std::string error;
    auto store = Store::open(db, 1, error);
    if (!store) {
        std::fprintf(stderr, "tovra-server-load: %s\n", error.c_str());
        return 1;
    }
    // Counted before the first request, so rows already in the database do not matter: only the
    // gain is compared.
    const int64_t installs0 = rows(*store, "installs"), players0 = rows(*store, "players"), push0 = rows(*store, "push");

    Totals tot;
    auto start = Clock::now();
    auto until = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<std::thread> threads;
    std::atomic<bool> quickDone{false};
    for (int i = 0; i < slowClients; ++i) threads.emplace_back([&, i] { slow(targets[i % targets.size()], until, quickDone, tot); });
    std::vector<std::thread> quickThreads;
    for (int i = 0; i < clients - slowClients; ++i)
        quickThreads.emplace_back([&, i] { quick(targets[i % targets.size()], i, requests, until, tot); });
    for (auto& t : quickThreads) t.join();
    // Taken once the quick clients are done and before the slow ones are joined, as a slow round
    // may run on for seconds and would lower the rate.
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    quickDone = true;
    for (auto& t : threads) t.join();

    std::vector<double>& lat = tot.latencyMs;
    std::sort(lat.begin(), lat.end());
    // Needs `lat` sorted. With 4000 entries 0.50 picks index 2000 and 0.99 picks 3960; the index
    // is held to the last entry, and with no entries the result is 0.
    auto pct = [&](double p) { return lat.empty() ? 0.0 : lat[std::min(lat.size() - 1, static_cast<size_t>(p * lat.size()))]; };
    const int64_t installs = rows(*store, "installs") - installs0, players = rows(*store, "players") - players0,
                  push = rows(*store, "push") - push0;
    std::printf("requests=%zu seconds=%.2f rps=%.0f p50_ms=%.2f p99_ms=%.2f errors=%lld slow_answers=%lld "
                "installs=%lld/%lld players=%lld/%lld push=%lld/%lld\n",
                lat.size(), elapsed, static_cast<double>(lat.size()) / elapsed, pct(0.50), pct(0.99),
                static_cast<long long>(tot.errors.load()), static_cast<long long>(tot.slowDone.load()),
                static_cast<long long>(installs), static_cast<long long>(tot.installs.load()),
                static_cast<long long>(players), static_cast<long long>(tot.players.load()),
                static_cast<long long>(push), static_cast<long long>(tot.push.load()));
    // A difference either way counts, so anything else adding rows to these tables during the run
    // shows up here too.
    bool lost = installs != tot.installs || players != tot.players || push != tot.push;
    if (lost) std::printf("tovra-server-load: the rows differ from the answered writes\n");
    if (slowClients > 0 && tot.slowDone == 0) std::printf("tovra-server-load: no slow client was answered\n");
    // The whole chain of conditions is tested before the `?`: 0 needs no errors, matching rows
    // and, if there were slow clients, one that was answered.
    return tot.errors == 0 && !lost && (slowClients == 0 || tot.slowDone > 0) ? 0 : 1;
}
