/*
 * Builds the request paths and query strings sent to the servers and checks what comes back. On
 * the way out, withQuery joins a path to the result of buildQuery, which passes each value through
 * urlEncode. On the way in, readAnswer hands over a body only after the arrival, status, size and
 * isText checks; a caller expecting a form then runs trim and decodeForm on it, as MyDB does.
 * Apart from cacheBuster, which keeps one generator between calls, the functions hold no state.
 */
#include "game/server/Endpoints.h"

#include <cctype>
#include <memory>

#include "engine/Random.h"
#include "engine/Runtime.h"

namespace endpoints {

std::string installPath(const std::string& appName) { return "/install/" + appName + "_install.php"; }
std::string recordPath(const std::string& appName, const std::string& call) {
    return "/ver1/" + appName + "_" + call + ".php";
}

std::string urlEncode(const std::string& value) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    // Bytes are taken as unsigned: a negative char would be invalid for isalnum and would index
    // kHex below its start. UTF-8 text is escaped byte by byte, so "é" (C3 A9) becomes "%C3%A9".
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string buildQuery(const Query& query) {
    std::string out;
    for (const auto& [k, v] : query) {
        if (!out.empty()) out += '&';
        out += k + "=" + urlEncode(v);
    }
    return out;
}

std::string withQuery(const std::string& path, const Query& query) { return path + "?" + buildQuery(query); }

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool decodeComponent(const std::string& in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        // urlEncode writes a space as "%20" and a plus as "%2B", so both survive a round trip
        // through this decoder.
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both hex digits must lie inside the text: "%41" has size 3 and passes at i = 0, "%4"
            // has size 2 and is refused.
            if (i + 2 >= in.size()) return false;
            int hi = hexValue(in[i + 1]), lo = hexValue(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}
}  // namespace

bool decodeForm(const std::string& body, std::map<std::string, std::string>& out) {
    out.clear();
    size_t start = 0;
    // The last pair has no '&' after it, so end becomes the body's size and start then passes it,
    // which ends the loop. An empty body, or a doubled or trailing '&', gives empty pairs that are
    // skipped.
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        std::string pair = body.substr(start, end - start);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            std::string name, value;
            // Splitting comes before decoding, so an escaped "%26" or "%3D" stays part of its name
            // or value. A pair without '=' is a name with an empty value.
            if (!decodeComponent(pair.substr(0, eq), name) ||
                (eq != std::string::npos && !decodeComponent(pair.substr(eq + 1), value)) || name.empty()) {
                out.clear();
                return false;
            }
            // A repeated name keeps its last value: "a=1&a=2" leaves a as "2".
            out[name] = value;
        }
        start = end + 1;
    }
    return true;
}

std::string trim(const std::string& text) {
    auto blank = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
    size_t a = 0, b = text.size();
    while (a < b && blank(text[a])) ++a;
    while (b > a && blank(text[b - 1])) --b;
    return text.substr(a, b - a);
}

bool isText(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F) return false;
            ++i;
            continue;
        }
        // n is the number of continuation bytes the lead byte calls for, or -1 for a byte that
        // cannot lead. C0 and C1 are refused here because they could only start overlong two-byte
        // forms.
        int n = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 ? (c <= 0xEF ? 2 : -1) : c >= 0xC2 ? 1 : -1;
        if (n < 0 || i + n >= bytes.size()) return false;
        // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for n = 1, 2 or 3. For
        // C3 A9 this gives 3, and the loop makes it 3 << 6 | 0x29 = 0xE9.
        unsigned cp = c & (0x3F >> n);
        for (int k = 1; k <= n; ++k) {
            unsigned char d = static_cast<unsigned char>(bytes[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = cp << 6 | (d & 0x3F);
        }
        // No overlong forms, no surrogates, nothing past U+10FFFF.
        if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

bool answered(const platform::HttpResponse& r) { return r.ok && r.status >= 200 && r.status <= 299; }

// The size is checked before isText, so the scan never runs over more than kMaxAnswerBytes. A
// refusal empties `body`; `why` is written only on refusal.
bool readAnswer(const platform::HttpResponse& r, std::string& body, std::string* why) {
    auto refuse = [&](const char* reason) {
        if (why) *why = reason;
        body.clear();
        return false;
    };
    if (!r.ok) return refuse("no answer");
    if (r.status < 200 || r.status > 299) return refuse("not a good status");
    if (r.body.size() > kMaxAnswerBytes) return refuse("answer too large");
    if (!isText(r.body)) return refuse("answer is not text");
    body = r.body;
    return true;
}

int cacheBuster(int min, int max) {
    static std::unique_ptr<engine::Random> g;
    // Seeded once, on the first call; without a runtime there is no clock to ask, so the seed
    // starts from 1.
    if (!g) {
        const int64_t seed = engine::Runtime::has() ? engine::Runtime::get().clock().wallMs() : 1;
        g = std::make_unique<engine::Random>(static_cast<uint64_t>(seed) ^ 0x7A72616D78726D00ull);
    }
    return g->range(min, max);
}

std::string cutXram(const std::string& location) {
    size_t at = location.find("&xram=");
    if (at == std::string::npos || at == 0) return location;
    return location.substr(0, at);
}

bool isGoodAdTitle(const std::string& title) {
    if (title.empty()) return false;
    // The match is a case-sensitive substring search, so a title such as "Notes" is refused too.
    for (const char* bad : {"404", "Not", "ページが"})
        if (title.find(bad) != std::string::npos) return false;
    return true;
}

}  // namespace endpoints
