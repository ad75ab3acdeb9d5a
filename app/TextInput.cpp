/*
 * Loads text with a size limit and makes strings fit for one-line messages. The reader quotes the
 * path in its own errors through quoteText, which steps through its input one UTF-8 sequence or
 * one bad byte at a time.
 */
#include "app/TextInput.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

bool readTextFile(const std::string& path, const char* what, std::string& text, std::string& error) {
    std::error_code ec;
    // Checked first because on some systems a directory opens as a stream and fails only when
    // read.
    if (std::filesystem::is_directory(path, ec)) {
        error = std::string(what) + " " + quoteText(path) + " is a directory";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::string("cannot read the ") + what + " " + quoteText(path);
        return false;
    }
    text.clear();
    char buf[65536];
    while (in) {
        // The last read usually comes up short and sets the fail bit, but gcount still tells how
        // many bytes arrived.
        in.read(buf, sizeof buf);
        size_t n = static_cast<size_t>(in.gcount());
        // Tested before the append, so text never grows past the limit; a file of exactly that
        // size passes.
        if (text.size() + n > kMaxTextFileBytes) {
            error = std::string(what) + " " + quoteText(path) + " is larger than " +
                    std::to_string(kMaxTextFileBytes >> 20) + " MiB";
            return false;
        }
        text.append(buf, n);
    }
    // Reaching the end also sets the fail bit, so only bad() marks a real read error.
    if (in.bad()) {
        error = std::string("cannot read the ") + what + " " + quoteText(path);
        return false;
    }
    return true;
}

namespace {
// The length of the UTF-8 sequence starting at s[i], or 0 when it is not valid UTF-8.
size_t utf8Length(std::string_view s, size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length: 0xE3 >> 4 is 0xE, so 3 bytes. A stray
    // continuation byte such as 0x80 gives 0.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    return n;
}
}  // namespace

std::string quoteText(std::string_view s) {
    constexpr size_t kMaxChars = 80;
    std::string out = "'";
    size_t chars = 0, i = 0;
    // An escape such as \x1B counts as one character, so the output can be longer than 80.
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
        // An invalid byte is skipped alone, so the byte after it is examined afresh.
        i += 1;
    }
    if (i < s.size()) out += "...";
    return out + "'";
}
