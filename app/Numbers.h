#pragma once
// Numbers in the runner's text files: whole strings only, and reals written in the
// shortest form that reads back to the same double.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace textnum {

template <class T>
bool parse(std::string_view s, T& v) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(v);
    return true;
}

// Shortest round-trip form (std::to_chars); "null" for a NaN or an infinity.
inline std::string real(double v) {
    if (!std::isfinite(v)) return "null";
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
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
