#include "platform/Push.h"

namespace platform {

std::string maskToken(const std::string& token) {
    if (token.size() <= 8) return "(" + std::to_string(token.size()) + " characters)";
    return "…" + token.substr(token.size() - 4) + " (" + std::to_string(token.size()) + " characters)";
}

}  // namespace platform
