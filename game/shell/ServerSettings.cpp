/*
 * Splits an endpoint text into scheme and host, and joins the two again into a full link. The port
 * is checked but stays inside host, so joining needs no separate port.
 */
#include "game/shell/ServerSettings.h"

#include <cctype>

std::string ServerEndpoint::url(const std::string& pathAndQuery) const {
    if (host.empty()) return "";
    return scheme + "://" + host + pathAndQuery;
}

bool parseEndpoint(const std::string& text, ServerEndpoint& out) {
    size_t sep = text.find("://");
    if (sep == std::string::npos) return false;
    std::string scheme = text.substr(0, sep);
    for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return false;
    const std::string rest = text.substr(sep + 3);
    // The host: a bracketed IPv6 address, or a name.
    size_t hostEnd = 0;
    if (!rest.empty() && rest[0] == '[') {
        hostEnd = rest.find(']');
        // At least two characters must stand between the brackets: "[::]" closes at index 3 and
        // passes, "[:]" closes at 2 and fails.
        if (hostEnd == std::string::npos || hostEnd < 3) return false;
        for (size_t i = 1; i < hostEnd; ++i) {
            unsigned char c = static_cast<unsigned char>(rest[i]);
            if (!(std::isxdigit(c) || c == ':' || c == '.')) return false;
        }
        ++hostEnd;
    } else {
        while (hostEnd < rest.size() && rest[hostEnd] != ':') {
            unsigned char c = static_cast<unsigned char>(rest[hostEnd]);
            if (!(std::isalnum(c) || c == '.' || c == '-' || c == '_')) return false;
            ++hostEnd;
        }
        if (hostEnd == 0 || rest[0] == '.' || rest[0] == '-') return false;
    }
    if (hostEnd < rest.size()) {
        // ":PORT", 1 … 65535, digits only.
        const std::string port = rest.substr(hostEnd + 1);
        // A name ends only at ':' or the end, but anything may follow a bracket, hence the ':'
        // test. Five digits at most keep std::stol in range.
        if (rest[hostEnd] != ':' || port.empty() || port.size() > 5) return false;
        for (unsigned char c : port)
            if (!std::isdigit(c)) return false;
        long n = std::stol(port);
        if (n < 1 || n > 65535) return false;
    }
    out.scheme = scheme;
    out.host = rest;
    return true;
}
