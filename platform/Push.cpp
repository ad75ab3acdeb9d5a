/*
 * Shortens device tokens for logs, alone or inside a URL's query.
 */
#include "platform/Push.h"

namespace platform {

std::string maskToken(const std::string& token) {
    // For so short a token the last four characters would give away half or more; a 12-character
    // one ending in 1234 becomes "…1234 (12 characters)".
    if (token.size() <= 8) return "(" + std::to_string(token.size()) + " characters)";
    return "…" + token.substr(token.size() - 4) + " (" + std::to_string(token.size()) + " characters)";
}

std::string maskTokenInUrl(const std::string& url) {
    const std::string key = "registration_id=";
    size_t at = url.find(key);
    if (at == std::string::npos || (at > 0 && url[at - 1] != '?' && url[at - 1] != '&')) return url;
    // The value runs to the next & or the end of the URL.
    size_t start = at + key.size(), end = url.find('&', start);
    std::string token = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return url.substr(0, start) + maskToken(token) + (end == std::string::npos ? "" : url.substr(end));
}

}  // namespace platform
