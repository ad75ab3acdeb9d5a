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

// Parses "http://host:port" or "https://host" or a bare "host"; false if malformed.
bool parseEndpoint(const std::string& text, ServerEndpoint& out);
