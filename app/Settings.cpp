/*
 * Settles the server endpoints and the data directory from flags, environment and config file. The
 * file is parsed first into a map of strings, and each setting then takes the first non-empty
 * source. Endpoints are parsed only after that choice, so a malformed address in an overridden
 * source goes unnoticed.
 */
#include "app/Settings.h"

#include <cstdlib>
#include <filesystem>
#include <map>

#include "app/TextInput.h"

namespace {

// An unset variable and an empty one look the same to callers, so setting a variable to nothing
// falls through to the next source.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// The carriage return is trimmed too, so files with CRLF line ends parse the same way.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

bool readConfig(const std::string& path, bool mustExist, std::map<std::string, std::string>& out, std::string& error) {
    std::error_code ec;
    // symlink_status does not follow the link, so a dangling link counts as present and is
    // reported as unreadable, while a path with nothing at it is skipped quietly.
    if (!mustExist && !std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return true;
    std::string text;
    if (!readTextFile(path, "config file", text, error)) return false;
    return parseSettingsText(quoteText(path), text, out, error);
}

}  // namespace

bool parseSettingsText(const std::string& name, const std::string& text, std::map<std::string, std::string>& out,
                       std::string& error) {
    size_t at = 0;
    int n = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        std::string raw = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
        at = nl == std::string::npos ? text.size() : nl + 1;
        ++n;
        // A # cuts the line wherever it stands, even inside a value: data_dir = /a#b gives /a.
        std::string line = trim(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        size_t eq = line.find('=');
        std::string key = eq == std::string::npos ? "" : trim(line.substr(0, eq));
        // Only the first equals sign splits the line, so a value may contain more of them.
        std::string value = eq == std::string::npos ? "" : trim(line.substr(eq + 1));
        if ((key != "ad_host" && key != "push_host" && key != "web_host" && key != "data_dir") || value.empty()) {
            error = name + ":" + std::to_string(n) + ": expected 'ad_host|push_host|web_host|data_dir = value', got " +
                    quoteText(raw);
            return false;
        }
        // A repeated key keeps its last value. Entries read before a bad line stay in out even
        // though the call fails.
        out[key] = value;
    }
    return true;
}

bool resolveSettings(const Options& o, ResolvedSettings& out, std::string& error) {
    std::map<std::string, std::string> file;
    if (!o.configPath.empty()) {
        if (!readConfig(o.configPath, true, file, error)) return false;
    } else {
        std::string base = env("XDG_CONFIG_HOME");
        if (base.empty() && !env("HOME").empty()) base = env("HOME") + "/.config";
        // With neither XDG_CONFIG_HOME nor HOME set there is no default file to look for, and that
        // is not an error.
        if (!base.empty() && !readConfig(base + "/tovra/tovra.conf", false, file, error)) return false;
    }
    auto pick = [&](const std::string& flag, const char* envName, const char* key) {
        if (!flag.empty()) return flag;
        std::string e = env(envName);
        if (!e.empty()) return e;
        auto it = file.find(key);
        return it == file.end() ? std::string() : it->second;
    };
    struct Server {
        std::string flag;
        const char* envName;
        const char* key;
        const char* option;
        ServerEndpoint* target;
    } servers[] = {
        {o.adHost, "TOVRA_AD_HOST", "ad_host", "ad server", &out.servers.adServer},
        {o.pushHost, "TOVRA_PUSH_HOST", "push_host", "push server", &out.servers.pushServer},
        {o.webHost, "TOVRA_WEB_HOST", "web_host", "web site", &out.servers.webSite},
    };
    for (auto& s : servers) {
        std::string v = pick(s.flag, s.envName, s.key);
        // With no source for it, the endpoint keeps whatever value it had in out.
        if (v.empty()) continue;
        if (!parseEndpoint(v, *s.target)) {
            error = std::string("the ") + s.option + " address " + quoteText(v) + " is not http(s)://host[:port]";
            return false;
        }
    }
    out.dataDir = pick(o.dataDir, "TOVRA_DATA_DIR", "data_dir");
    if (out.dataDir.empty()) {
        std::string base = env("XDG_DATA_HOME");
        if (base.empty()) {
            if (env("HOME").empty()) {
                error = "no data directory: set --data-dir, XDG_DATA_HOME or HOME";
                return false;
            }
            base = env("HOME") + "/.local/share";
        }
        out.dataDir = base + "/tovra";
    }
    return true;
}
