#include "platform/Browser.h"

#include <cctype>
#include <string_view>

namespace platform {

bool isWebUrl(const std::string& url) {
    std::string lower;
    for (char c : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t skip = 0;
    if (lower.rfind("https://", 0) == 0) skip = 8;
    else if (lower.rfind("http://", 0) == 0) skip = 7;
    else return false;
    // Needs a host right after the scheme, not a path, port, query or fragment ('\\' is
    // read as '/' by browsers).
    if (url.size() <= skip || std::string_view("/:?#\\").find(url[skip]) != std::string_view::npos) return false;
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7F) return false;  // no spaces or control characters
    return true;
}

}  // namespace platform
