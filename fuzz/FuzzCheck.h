#pragma once
// What every parser from outside promises, checked by the fuzz targets: a refusal is one
// line (no line break in it) and quotes at most a short cut of the input.
#include <cstdlib>
#include <string>

namespace fuzzcheck {

inline void oneLine(const std::string& message) {
    if (message.empty() || message.find('\n') != std::string::npos || message.find('\r') != std::string::npos)
        std::abort();
    // Quoted text is cut at 80 characters (up to 4 bytes each, escapes up to 4 bytes a byte).
    if (message.size() > 1200) std::abort();
}

}  // namespace fuzzcheck
