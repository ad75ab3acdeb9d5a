/*
 * Answers a fixed set of GET paths with pages and lists read from the site folder, or with writes
 * to the database through Store. Handlers that need query values call take() first; it checks them
 * and writes the 400 itself, so a handler simply returns when it fails. open() has to come before
 * run(): it opens the store, registers the handlers and starts listening. The handlers run on
 * HttpFront's worker threads and share the configuration and the store, while their other working
 * values are local to each call.
 */
#include "RefServer.h"

#include <sys/random.h>

#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <vector>

#include "HttpFront.h"
#include "Store.h"

namespace {

// The form each query value must have.
const std::regex kNumber("[0-9]{1,9}");
// At most 15 digits, so a value that passes fits a 64-bit integer with room to spare.
const std::regex kSigned("-?[0-9]{1,15}");
// One to four groups of digits: "2.1.0" passes, "2." and "1.2.3.4.5" do not.
const std::regex kVersion("[0-9]{1,4}(\\.[0-9]{1,4}){0,3}");
const std::regex kOs("[12]");
// Must agree with what newUnicId() prints, 16 lower-case hex digits, or the updates would refuse
// the ids handed out at registration.
const std::regex kUnicId("[0-9a-f]{16}");
const std::regex kToken("[0-9A-Za-z:_-]{8,512}");
const std::regex kWord("[0-9A-Za-z._-]{1,64}");
const std::regex kApnDiv("production|development");

struct Key {
    const char* name;
    const std::regex* form;
};

// Both kinds of quote are escaped too, so a value can stand inside a quoted attribute as well as
// in text.
std::string htmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string urlEncode(const std::string& v) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned: a negative char is not valid for isalnum() and would give a negative index
    // into kHex. A space, 0x20, becomes "%20".
    for (unsigned char c : v) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out += static_cast<char>(c);
        else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// A file that cannot be opened gives an empty string, the same as an empty file. pageFile() and
// the image handler answer 404 for both.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A push token as the log may show it.
std::string mask(const std::string& token) {
    // Up to eight characters are hidden whole, since the last four would show half or more of
    // them. "abcdefghijkl" becomes "…ijkl".
    return token.size() <= 8 ? "(hidden)" : "…" + token.substr(token.size() - 4);
}

}  // namespace

// The handlers capture a pointer to this object, so it must outlive them. `front` keeps a
// reference to `http` and is declared after it, so that it is destroyed first.
struct RefServer::Impl {
    ServerConfig cfg;
    Routes http;
    std::unique_ptr<HttpFront> front;
    std::unique_ptr<Store> store;

    // Runs one statement with its values bound as text; the number of changed rows, or −1.
    int run(const Sql& sql, const std::vector<std::string>& values) { return store->write(sql, values); }

    // The query's values in the order of `keys`; false (and a 400) when one is missing or
    // malformed.
    bool take(const httplib::Request& req, httplib::Response& res, std::initializer_list<Key> keys,
              std::vector<std::string>& out) {
        // Callers read `out` by position, so the order of `keys` and the indexes used afterwards
        // must be changed together. After a failure `out` may hold the first few values and is not
        // to be used.
        out.clear();
        for (const Key& k : keys) {
            // The whole value must match the form, not just a part of it. Parameters that are not
            // in `keys` are ignored.
            if (!req.has_param(k.name) || !std::regex_match(req.get_param_value(k.name), *k.form)) {
                res.status = 400;
                res.set_content(std::string("missing or malformed ") + k.name + "\n", "text/plain; charset=utf-8");
                return false;
            }
            out.push_back(req.get_param_value(k.name));
        }
        return true;
    }

    void pageFile(httplib::Response& res, const std::string& file, const std::map<std::string, std::string>& vars) {
        // Read from disk for each request, so a changed page is served without a restart.
        std::string html = readFile(cfg.siteDir + "/" + file);
        if (html.empty()) {
            res.status = 404;
            res.set_content("<html><head><title>404 Not Found</title></head></html>", "text/html; charset=utf-8");
            return;
        }
        // Each "{{key}}" in the page is replaced by its escaped value. The values passed in have
        // gone through kNumber or kVersion, which allow no braces, so an inserted value cannot
        // form a new mark.
        for (const auto& [k, v] : vars) {
            std::string mark = "{{" + k + "}}";
            for (size_t at = html.find(mark); at != std::string::npos; at = html.find(mark, at))
                html.replace(at, mark.size(), htmlEscape(v)), at += 1;
        }
        res.set_content(html, "text/html; charset=utf-8");
    }

    // A player id: 64 bits from the system's random source, so that servers sharing one
    // database never hand out the same id, and an id cannot be guessed from another.
    static std::string newUnicId() {
        uint64_t n = 0;
        // getrandom() may fill only part of `n` or be interrupted, so the loop goes on from `got`
        // until all 8 bytes are there.
        for (size_t got = 0; got < sizeof n;) {
            ssize_t r = getrandom(reinterpret_cast<char*>(&n) + got, sizeof n - got, 0);
            if (r > 0) got += static_cast<size_t>(r);
        }
        char buf[17];
        // Padded with zeros to a fixed width, so that a small number still matches kUnicId: 255
        // gives "00000000000000ff". The 17th byte is for the terminator.
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(n));
        return buf;
    }

    void routes();
};

void RefServer::Impl::routes() {
    // The browser version of the game asks from its own page's origin: every answer may be
    // read by any page (nothing here is private to a user's session).
    http.set_default_headers({{"Access-Control-Allow-Origin", "*"}});
    // No path takes a body: one past 64 KiB is refused (413) before it is read.
    http.set_payload_max_length(64 * 1024);
    // Builds a handler for one page. The inner function is called long after this one has
    // returned, so it copies `file`, which has to point at a string literal or other lasting text.
    auto banner = [this](const char* file) {
        return [this, file](const httplib::Request& req, httplib::Response& res) {
            std::vector<std::string> v;
            if (!take(req, res, {{"app_id", &kNumber}, {"v_no", &kVersion}, {"xram", &kNumber}}, v)) return;
            pageFile(res, file, {{"app_id", v[0]}, {"v_no", v[1]}});
        };
    };
    http.Get("/ad/tovra/tovra_600_500.php", banner("banner_600_500.html"));
    http.Get("/ad/tovra/tovra_fotter.php", banner("banner_fotter.html"));
    http.Get("/app_cm/300x250_disp_ver2.php", [this](const httplib::Request& req, httplib::Response& res) {
        std::vector<std::string> v;
        if (!take(req, res,
                  {{"app_id", &kNumber}, {"d_h", &kNumber}, {"d_w", &kNumber}, {"v_no", &kVersion}, {"airVer", &kNumber},
                   {"xram", &kNumber}},
                  v))
            return;
        // The indexes follow the list given to take(), where the height comes before the width:
        // `d_h` is 1 and `d_w` is 2.
        pageFile(res, "zengamen.html", {{"d_w", v[2]}, {"d_h", v[1]}});
    });
    http.Get("/prof/index_ver3.php", [this](const httplib::Request& req, httplib::Response& res) {
        std::vector<std::string> v;
        if (!take(req, res,
                  {{"app_id", &kNumber}, {"v_no", &kVersion}, {"width", &kNumber}, {"height", &kNumber},
                   {"airVer", &kNumber}, {"xram", &kNumber}},
                  v))
            return;
        pageFile(res, "promotion.html", {{"width", v[2]}, {"height", v[3]}});
    });
    http.Get("/api_v1/ad_ng_list.php", [this](const httplib::Request& req, httplib::Response& res) {
        std::vector<std::string> v;
        if (!take(req, res, {{"xram", &kNumber}}, v)) return;
        // A missing list gives an empty body with status 200, not a 404. Blank lines and those
        // starting with "#" are left out.
        std::istringstream in(readFile(cfg.siteDir + "/ng_list.txt"));
        std::string line, body;
        while (std::getline(in, line)) {
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            body += line + "\r\n";
        }
        res.set_content(body, "text/plain; charset=utf-8");
    });
    http.Get("/api_v1/get_reword_ver2.php", [this](const httplib::Request& req, httplib::Response& res) {
        std::vector<std::string> v;
        if (!take(req, res, {{"app_id", &kNumber}, {"xram", &kNumber}}, v)) return;
        // video.conf: "key = value" lines, the 48 keys for both systems.
        std::istringstream in(readFile(cfg.siteDir + "/video.conf"));
        std::string line, body;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            // Split at the first "=", so a value may contain more of them: "a = b=c" is sent as
            // "a=b%3Dc". Lines without one are skipped.
            size_t eq = line.find('=');
            if (eq == std::string::npos) continue;
            auto strip = [](std::string s) {
                while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
                while (!s.empty() && s.front() == ' ') s.erase(0, 1);
                return s;
            };
            body += (body.empty() ? "" : "&") + urlEncode(strip(line.substr(0, eq))) + "=" +
                    urlEncode(strip(line.substr(eq + 1)));
        }
        res.set_content(body, "application/x-www-form-urlencoded");
    });
    http.Get("/install/tovra_install.php", [this](const httplib::Request& req, httplib::Response& res) {
        std::vector<std::string> v;
        if (!take(req, res, {{"ram", &kNumber}, {"os", &kOs}}, v)) return;
        // The same statement twice, with SQLite's ?1 placeholders and then PostgreSQL's $1. `ram`
        // is checked but not stored, so the only value bound is v[1], the system.
        static const Sql kInstall{"INSERT INTO installs (os, at) VALUES (?1, datetime('now'))",
                                  "INSERT INTO installs (os, at) VALUES ($1, now())"};
        if (run(kInstall, {v[1]}) < 0) {
            res.status = 500;
            return;
        }
        res.set_content("ok\n", "text/plain");
    });
    // Registrations assign a player id; updates change the values of a known id.
    auto regist = [this](const char* valueKey, const char* column, bool withTotal) {
        // Builds the handler of one registration path. `column` becomes part of the SQL text, so
        // it must come from the fixed names in the calls below; what the client sends is only
        // bound as a value. `valueKey` is the query's name for it and may differ from the column,
        // as for "conbo", which arrives as "kiroku".
        return [this, valueKey, column, withTotal](const httplib::Request& req, httplib::Response& res) {
            std::vector<std::string> v;
            bool ok = withTotal ? take(req, res, {{"ram", &kNumber}, {valueKey, &kSigned}, {"total", &kSigned}}, v)
                                : take(req, res, {{"ram", &kNumber}, {valueKey, &kSigned}}, v);
            if (!ok) return;
            const std::string cols = std::string("INSERT INTO players (unic_id, ") + column + (withTotal ? ", total" : "");
            const std::string sqlite = cols + ") VALUES (?1, ?2" + (withTotal ? ", ?3" : "") + ") ON CONFLICT DO NOTHING";
            const std::string postgres = cols + ") VALUES ($1, $2" + (withTotal ? ", $3" : "") + ") ON CONFLICT DO NOTHING";
            // An id already taken (one in 2^64 a time) is drawn again.
            for (int attempt = 0; attempt < 4; ++attempt) {
                std::string id = newUnicId();
                std::vector<std::string> values{id, v[1]};
                if (withTotal) values.push_back(v[2]);
                // The Sql holds pointers into `sqlite` and `postgres`, which live until the
                // handler returns. A result of 0 means the id was taken, so another is drawn; −1
                // is a failed statement and ends the attempts. Both ways out of the loop lead to
                // the 500 below.
                int added = run({sqlite.c_str(), postgres.c_str()}, values);
                if (added < 0) break;
                if (added == 1) {
                    res.set_content("unic_id=" + id, "application/x-www-form-urlencoded");
                    return;
                }
            }
            res.status = 500;
        };
    };
    http.Get("/ver1/tovra_regist_kiroku.php", regist("kiroku", "kiroku", true));
    http.Get("/ver1/tovra_regist_conbo.php", regist("kiroku", "conbo", false));
    http.Get("/ver1/tovra_regist_bouei.php", regist("bouei", "bouei", false));
    struct Update {
        const char* path;
        std::vector<const char*> keys;  // values, then unic_id
        Sql sql;
    };
    // Static because each handler keeps a reference to its entry and is called after routes() has
    // returned.
    static const Update kUpdates[] = {
        {"/ver1/tovra_update_kiroku.php",
         {"kiroku", "total"},
         {"UPDATE players SET kiroku = ?1, total = ?2 WHERE unic_id = ?3",
          "UPDATE players SET kiroku = $1, total = $2 WHERE unic_id = $3"}},
        {"/ver1/tovra_update_total.php",
         {"total"},
         {"UPDATE players SET total = ?1 WHERE unic_id = ?2", "UPDATE players SET total = $1 WHERE unic_id = $2"}},
        {"/ver1/tovra_update_conbo.php",
         {"conbo"},
         {"UPDATE players SET conbo = ?1 WHERE unic_id = ?2", "UPDATE players SET conbo = $1 WHERE unic_id = $2"}},
        {"/ver1/tovra_update_bouei.php",
         {"bouei"},
         {"UPDATE players SET bouei = ?1 WHERE unic_id = ?2", "UPDATE players SET bouei = $1 WHERE unic_id = $2"}},
    };
    for (const Update& u : kUpdates) {
        http.Get(u.path, [this, &u](const httplib::Request& req, httplib::Response& res) {
            // take() clears `one` on each call, so the values are gathered in `values`, in the
            // order of `keys` with the id last. That must be the order of the placeholders: for
            // kiroku ?1 is kiroku, ?2 total and ?3 the id.
            std::vector<std::string> values, one;
            if (!take(req, res, {{"ram", &kNumber}}, one)) return;
            for (const char* k : u.keys) {
                if (!take(req, res, {{k, &kSigned}}, one)) return;
                values.push_back(one[0]);
            }
            if (!take(req, res, {{"unic_id", &kUnicId}}, one)) return;
            values.push_back(one[0]);
            int changed = run(u.sql, values);
            // No row changed means that no player has this id, which is the client's error and not
            // the server's.
            if (changed < 0) res.status = 500;
            else if (changed == 0) res.status = 404;
            else res.set_content("ok\n", "text/plain");
        });
    }
    http.Get("/APN/regist.php", [this](const httplib::Request& req, httplib::Response& res) {
        std::vector<std::string> v;
        // The four values are bound as they come, so this order must stay that of the statement's
        // placeholders.
        if (!take(req, res,
                  {{"registration_id", &kToken}, {"app_id", &kWord}, {"client_id", &kWord}, {"apn_div", &kApnDiv}}, v))
            return;
        // A token registered again takes the new values.
        static const Sql kPush{
            "INSERT INTO push (registration_id, app_id, client_id, apn_div, at) VALUES (?1, ?2, ?3, ?4, datetime('now'))"
            " ON CONFLICT (registration_id) DO UPDATE SET app_id = excluded.app_id, client_id = excluded.client_id,"
            " apn_div = excluded.apn_div, at = excluded.at",
            "INSERT INTO push (registration_id, app_id, client_id, apn_div, at) VALUES ($1, $2, $3, $4, now())"
            " ON CONFLICT (registration_id) DO UPDATE SET app_id = excluded.app_id, client_id = excluded.client_id,"
            " apn_div = excluded.apn_div, at = excluded.at"};
        if (run(kPush, v) < 0) {
            res.status = 500;
            return;
        }
        res.set_content("ok\n", "text/plain");
    });
    auto simple = [this](const char* file) {
        return [this, file](const httplib::Request&, httplib::Response& res) { pageFile(res, file, {}); };
    };
    http.Get("/api_v1/review.php", [this](const httplib::Request& req, httplib::Response& res) {
        std::vector<std::string> v;
        if (!take(req, res, {{"app_id", &kNumber}}, v)) return;
        pageFile(res, "review.html", {});
    });
    http.Get("/zq-pibu", simple("sibling.html"));
    http.Get("/zq-vusk", simple("sibling.html"));
    http.Get("/zq-friend", simple("friend.html"));
    http.Get("/app_p/privacy.html", simple("privacy.html"));
    // The pattern allows no slash, and no dot except the one in ".png", so the name cannot lead to
    // another folder than siteDir.
    http.Get(R"(/site/([A-Za-z0-9_-]{1,64}\.png))", [this](const httplib::Request& req, httplib::Response& res) {
        std::string bytes = readFile(cfg.siteDir + "/" + req.matches[1].str());
        if (bytes.empty()) {
            res.status = 404;
            return;
        }
        res.set_content(bytes, "image/png");
    });
    http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        // Logging is optional: without a function in the configuration nothing is put together.
        // Otherwise each request gives one line with method, path, query and status, in which a
        // push token appears only as mask() shows it.
        if (!cfg.log) return;
        std::string q;
        for (const auto& [k, val] : req.params)
            q += (q.empty() ? "?" : "&") + logText(k) + "=" + (k == "registration_id" ? mask(val) : logText(val));
        cfg.log(logText(req.method) + " " + logText(req.path, 512) + q + " " + std::to_string(res.status));
    });
}

RefServer::RefServer(ServerConfig config) : impl_(std::make_unique<Impl>()) { impl_->cfg = std::move(config); }
RefServer::~RefServer() = default;

bool RefServer::open(std::string& error) {
    Impl& m = *impl_;
    // The store comes first, so that a database that cannot be opened is reported before the port
    // is taken. Of the front's limits only the number of workers is configured here; the others
    // keep their defaults. Clients can connect from the last step on but are answered only once
    // run() is called.
    m.store = Store::open(m.cfg.dbPath, m.cfg.dbConnections, error);
    if (!m.store) return false;
    m.routes();
    FrontLimits limits;
    limits.workers = m.cfg.workers;
    m.front = std::make_unique<HttpFront>(m.http, limits);
    return m.front->open(m.cfg.bind, m.cfg.port, error);
}

// −1 until open() has got as far as creating the front, and 0 if the front could not listen.
int RefServer::port() const { return impl_->front ? impl_->front->port() : -1; }
bool RefServer::run() { return impl_->front ? impl_->front->run() : true; }
void RefServer::stop() {
    // Before open() has created the front there is nothing to stop, and a later run() is not
    // affected by the call.
    if (impl_->front) impl_->front->stop();
}

std::string logText(std::string_view s, size_t max) {
    static const char* kHex = "0123456789abcdef";
    std::string out;
    size_t i = 0;
    // `max` counts bytes of the input, not of the result, which can be up to four times as long. A
    // path of 600 bytes with a limit of 512 shows the first 512 and then "...(600 bytes)".
    for (; i < s.size() && i < max; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The backslash is doubled so that an escape in the log cannot be confused with the same
        // characters sent by a client. Spaces are escaped as well, as "\x20", which keeps a value
        // in one piece in a line whose fields are separated by spaces.
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c <= 0x20 || c >= 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else out += static_cast<char>(c);
    }
    if (i < s.size()) out += "...(" + std::to_string(s.size()) + " bytes)";
    return out;
}
