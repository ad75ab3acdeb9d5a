/*
 * Splits server text into a scheme and a host, and joins them with a path into a URL.
 */
#include "game/shell/ServerSettings.h"

#include <cctype>

std::string ServerEndpoint::url(const std::string& pathAndQuery) const {
    if (host.empty()) return "";
    return scheme + "://" + host + pathAndQuery;
}

bool parseEndpoint(const std::string& text, ServerEndpoint& out) {
    std::string rest = text;
    std::string scheme = "http";
    size_t sep = rest.find("://");
    if (sep != std::string::npos) {
        scheme = rest.substr(0, sep);
        // tolower is undefined for negative char values, hence the cast.
        for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (scheme != "http" && scheme != "https") return false;
        rest = rest.substr(sep + 3);
    }
    while (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (rest.empty()) return false;
    for (unsigned char c : rest)
        if (!(std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']' || c == '_')) return false;
    out.scheme = scheme;
    out.host = rest;
    return true;
}
