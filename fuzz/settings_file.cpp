// libFuzzer target for the settings file and the server addresses it holds: junk is
// refused in one line; an address taken is exactly scheme://host[:port].
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "app/Settings.h"
#include "fuzz/FuzzCheck.h"
#include "game/shell/ServerSettings.h"

namespace {

void checkAddress(const std::string& text) {
    ServerEndpoint e;
    if (!parseEndpoint(text, e)) return;
    if (e.scheme != "http" && e.scheme != "https") std::abort();
    if (e.host.empty() || e.host.find_first_of("/@?# \t\r\n\\") != std::string::npos) std::abort();
    // A port, when given, is 1 … 65535.
    size_t colon = e.host.rfind(':');
    size_t bracket = e.host.rfind(']');
    if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
        std::string port = e.host.substr(colon + 1);
        if (port.empty() || port.size() > 5) std::abort();
        long n = std::strtol(port.c_str(), nullptr, 10);
        if (n < 1 || n > 65535) std::abort();
    }
    ServerEndpoint again;
    if (!parseEndpoint(e.url(""), again) || again.host != e.host || again.scheme != e.scheme) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    checkAddress(text);
    std::map<std::string, std::string> values;
    std::string error;
    if (!parseSettingsText("'fuzz.conf'", text, values, error)) {
        fuzzcheck::oneLine(error);
        return 0;
    }
    for (const auto& [key, value] : values) {
        if (value.empty()) std::abort();
        checkAddress(value);
    }
    return 0;
}
