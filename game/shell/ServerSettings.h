#pragma once
// The maker's three servers, each a scheme and a host. An empty host means "not set":
// the game runs offline, and a request or link to that server is not sent.
#include <string>

struct ServerEndpoint {
    std::string scheme = "http";
    std::string host;  // host[:port]; "" = not set
    bool set() const { return !host.empty(); }
    // scheme://host + path, or "" when the host is not set.
    std::string url(const std::string& pathAndQuery) const;
};

struct ServerSettings {
    ServerEndpoint adServer;    // ads and the API
    ServerEndpoint pushServer;  // iOS push registration
    ServerEndpoint webSite;     // the maker's web site (privacy policy)
};

// Parses exactly "http://HOST", "https://HOST", either with ":PORT": HOST a name of
// letters, digits, '-', '_' and '.', or an IPv4 address, or an IPv6 address in brackets;
// PORT 1 … 65535. Nothing else (no path, user, query or trailing slash); false otherwise.
bool parseEndpoint(const std::string& text, ServerEndpoint& out);
