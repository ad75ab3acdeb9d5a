/*
 * One strict decoder measures each UTF-8 sequence, and both the validity check and the quoting
 * loop step through text by its result, so they agree on which bytes are malformed.
 */
#include "engine/QuoteText.h"

#include <cstdio>

namespace engine {

namespace {
// The length of the well-formed UTF-8 sequence starting at s[i], or 0 when there is none.
size_t utf8Length(std::string_view s, size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) return 1;
    size_t n = (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    // The mask keeps the lead byte's payload bits: 0x1F for n = 2, 0x0F for 3, 0x07 for 4.
    uint32_t cp = b & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Indexed by n; a smaller value is an overlong form: C0 80 decodes to 0, below 0x80.
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}
}  // namespace

bool isUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        size_t n = utf8Length(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string quoteText(std::string_view s) {
    constexpr size_t kMaxChars = 80;
    std::string out = "'";
    size_t chars = 0, i = 0;
    // An escape counts as one character, however long its written form.
    for (; i < s.size() && chars < kMaxChars; ++chars) {
        const auto b = static_cast<unsigned char>(s[i]);
        size_t n = utf8Length(s, i);
        if (b == '\t') out += "\\t";
        else if (b == '\n') out += "\\n";
        else if (b == '\r') out += "\\r";
        else if (b < 0x20 || b == 0x7F || n == 0) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        } else {
            out.append(s.substr(i, n));
            i += n;
            continue;
        }
        // An escape consumes one byte, so decoding retries at the very next: E2 82 41 becomes
        // \xE2\x82A.
        i += 1;
    }
    if (i < s.size()) out += "...";
    return out + "'";
}

}  // namespace engine
