#pragma once
// Numbers in the runner's text files: whole strings only, and reals written in the
// shortest form that reads back to the same double.
//
// The browser build's older libc++ has no std::from_chars/to_chars for doubles (its
// __cpp_lib_to_chars is unset): there reals go through strtod and the shortest %g that
// reads back. The page writes no replay or trace, so only the native forms are files.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>

namespace textnum {

template <class T>
bool parse(std::string_view s, T& v) {
    if (s.empty()) return false;
#if !defined(__cpp_lib_to_chars)
    if constexpr (std::is_floating_point_v<T>) {
        // As from_chars takes it: no space, no plus sign, no hexadecimal form.
        if (s[0] == '+' || s.find_first_of(" \t\n\r\f\vxXpP") != std::string_view::npos) return false;
        const std::string text(s);
        char* end = nullptr;
        v = static_cast<T>(std::strtod(text.c_str(), &end));
        return end == text.c_str() + text.size() && std::isfinite(v);
    } else
#endif
    {
        auto r = std::from_chars(s.data(), s.data() + s.size(), v);
        if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
        if constexpr (std::is_floating_point_v<T>) return std::isfinite(v);
        return true;
    }
}

// Shortest round-trip form (std::to_chars); "null" for a NaN or an infinity.
inline std::string real(double v) {
    if (!std::isfinite(v)) return "null";
    char buf[32];
#if defined(__cpp_lib_to_chars)
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
#else
    for (int digits = 1;; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        if (digits >= 17 || std::strtod(buf, nullptr) == v) return buf;
    }
#endif
}

// Exactly 16 hex digits.
inline std::string hex64(uint64_t v) {
    char buf[17];
    for (int i = 15; i >= 0; --i, v >>= 4) buf[i] = "0123456789abcdef"[v & 0xF];
    return std::string(buf, 16);
}
inline bool parseHex64(std::string_view s, uint64_t& v) {
    if (s.size() != 16) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace textnum
