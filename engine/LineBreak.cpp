#include "engine/LineBreak.h"

namespace engine {

char32_t decodeUtf8(std::string_view s, size_t i, size_t& len) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
        len = 1;
        return 0xFFFD;
    }
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        const unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc >> 6) != 2) {
            len = 1;
            return 0xFFFD;
        }
        cp = cp << 6 | (cc & 0x3F);
    }
    len = n;
    return cp;
}

namespace {

using C = BreakClass;

bool in(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }
bool oneOf(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

C asciiClass(char32_t c) {
    if (c >= '0' && c <= '9') return C::NU;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return C::AL;
    switch (c) {
        case ' ': case '\t': return C::SP;
        case '!': case '?': return C::EX;
        case '"': case '\'': return C::QU;
        case '(': case '[': case '{': return C::OP;
        case ')': case ']': return C::CP;
        case '}': return C::CL;
        case ',': case '.': case ':': case ';': return C::IS;
        case '/': return C::SY;
        case '-': return C::HY;
        case '$': case '+': case '\\': return C::PR;
        case '%': return C::PO;
        default: return c < 0x20 || c == 0x7F ? C::CM : C::AL;
    }
}

}  // namespace

BreakClass breakClass(char32_t c) {
    if (c < 0x80) return asciiClass(c);
    if (c == 0xA0 || c == 0x202F || c == 0x2007) return C::GL;
    if (c == 0x200B) return C::ZW;
    if (c == 0x2060 || c == 0xFEFF) return C::WJ;
    if (in(c, 0x0300, 0x036F) || c == 0x200D || in(c, 0xFE00, 0xFE0F) || in(c, 0x3099, 0x309A) || in(c, 0x1F3FB, 0x1F3FF) ||
        in(c, 0xE0100, 0xE01EF))
        return C::CM;
    // General punctuation and symbols.
    if (c == 0xB0 || c == 0x2030 || c == 0x2032 || c == 0x2033 || c == 0x2103) return C::PO;  // ° ‰ ′ ″ ℃
    if (c == 0xA5 || c == 0xA3 || c == 0x20AC) return C::PR;
    if (c == 0x2010 || c == 0x2013) return C::BA;
    if (c == 0x2014 || c == 0x2015) return C::B2;  // —— ――: a dash is not parted from its twin
    if (c == 0x2018 || c == 0x201C || c == 0x2019 || c == 0x201D || c == 0xAB || c == 0xBB) return C::QU;
    if (c == 0x2024 || c == 0x2025 || c == 0x2026) return C::IN;  // ․ ‥ …
    if (c == 0x203C || c == 0x203D || in(c, 0x2047, 0x2049)) return C::NS;  // ‼ ‽ ⁇ ⁈ ⁉
    if (in(c, 0x2000, 0x200A)) return C::BA;
    // CJK symbols and punctuation.
    if (c == 0x3000) return C::SP;  // the ideographic space is a space (it breaks after, and takes no room at a line's end)
    if (c == 0x3001 || c == 0x3002 || c == 0xFF0C || c == 0xFF0E || c == 0xFF61 || c == 0xFF64) return C::CL;  // 、。，．｡､
    if (oneOf(c, U"「『（［｛〔〈《【〘〖〝｟｢")) return C::OP;
    if (oneOf(c, U"」』｝〕〉》】〙〗〞〟｠｣")) return C::CL;
    if (c == 0xFF09 || c == 0xFF3D) return C::CP;  // ）］
    if (c == 0xFF01 || c == 0xFF1F) return C::EX;  // ！？
    if (oneOf(c, U"々〻ゝゞヽヾ゛゜・･〜～：；゠〳〴〵")) return C::NS;
    if (oneOf(c, U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶーｧｨｩｪｫｬｭｮｯｰﾞﾟ") || in(c, 0x31F0, 0x31FF))
        return C::NS;  // small kana and the long-vowel mark (CJ, strict)
    if (in(c, 0xFF10, 0xFF19)) return C::NU;  // fullwidth digits
    if (c == 0xFF04 || c == 0xFFE5 || c == 0xFFE1 || c == 0xFF0B) return C::PR;  // ＄￥￡＋
    if (c == 0xFF05 || c == 0xFFE0) return C::PO;  // ％￠
    // Kana, kanji, fullwidth forms, and the symbols Japanese text sets as wide: break
    // between any two.
    if (c >= 0x2E80 || in(c, 0x2190, 0x21FF) || in(c, 0x2200, 0x22FF) || in(c, 0x2460, 0x27BF) || c == 0x203B ||
        c == 0xD7 || c == 0xF7 || in(c, 0x2100, 0x214F))
        return C::ID;
    return C::AL;
}

bool isKatakanaWordPart(char32_t c) {
    return in(c, 0x30A1, 0x30FA) || in(c, 0x30FC, 0x30FE) || in(c, 0x31F0, 0x31FF) || in(c, 0xFF66, 0xFF9F);
}

namespace {

// What a character is to a phrase: a Japanese phrase is a run of kanji, katakana or Latin
// followed by its hiragana (the okurigana and particles): "ダンジョンで", "強くなる！".
enum Script : uint8_t { kSpace, kHiragana, kWord, kPunct };

Script scriptOf(char32_t c, BreakClass cls) {
    if (cls == C::SP) return kSpace;
    if (in(c, 0x3041, 0x309F)) return kHiragana;
    if (isKatakanaWordPart(c) || in(c, 0x3400, 0x9FFF) || in(c, 0xF900, 0xFAFF) || c >= 0x20000 || c == 0x3005 ||
        c == 0x3006 || in(c, 0xFF10, 0xFF19) || in(c, 0xFF21, 0xFF3A) || in(c, 0xFF41, 0xFF5A) ||
        ((cls == C::AL || cls == C::NU) && c != 0xFFFD))
        return kWord;
    return kPunct;
}

}  // namespace

const std::vector<LineSpan>& LineBreaker::run(std::string_view text, double maxWidth, Measure width) {
    lines_.clear();
    size_t pos = 0;
    while (true) {
        const size_t nl = text.find('\n', pos);
        size_t end = nl == std::string_view::npos ? text.size() : nl;
        if (end > pos && text[end - 1] == '\r') --end;
        paragraph(text.substr(pos, end - pos), pos, maxWidth, width);
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return lines_;
}

void LineBreaker::paragraph(std::string_view para, size_t offset, double maxWidth, const Measure& width) {
    if (maxWidth <= 0 || para.empty()) {
        lines_.push_back({offset, offset + para.size()});
        return;
    }
    chars_.clear();
    for (size_t i = 0; i < para.size();) {
        size_t len;
        const char32_t c = decodeUtf8(para, i, len);
        const BreakClass cls = breakClass(c);
        Char ch{i, cls, false, isKatakanaWordPart(c), scriptOf(c, cls)};
        if (ch.cls == C::CM) {
            // A mark takes the class of what it sits on; at the start or on a space it
            // stands as a letter.
            if (!chars_.empty() && chars_.back().cls != C::SP && chars_.back().cls != C::ZW) {
                ch.cls = chars_.back().cls;
                ch.attached = true;
                ch.kana = chars_.back().kana;
                ch.script = chars_.back().script;
            } else {
                ch.cls = C::AL;
                ch.script = kPunct;
            }
        }
        chars_.push_back(ch);
        i += len;
    }
    const size_t n = chars_.size();

    // The pair rules, before each character.
    breaks_.assign(n + 1, kNever);
    breaks_[n] = kAllowed;
    size_t lastSolid = 0;  // the last character before i that is not a space
    for (size_t i = 1; i < n; ++i) {
        if (chars_[i - 1].cls != C::SP) lastSolid = i - 1;
        const C a = chars_[i - 1].cls, b = chars_[i].cls;
        const bool spaced = a == C::SP;
        const C s = chars_[lastSolid].cls;  // the class before any spaces (a space if only spaces)
        auto rule = [&]() -> uint8_t {
            if (chars_[i].attached) return kNever;               // LB9
            if (b == C::SP || b == C::ZW) return kNever;          // LB7
            if (s == C::ZW) return kAllowed;                       // LB8
            if (a == C::WJ || b == C::WJ) return kNever;          // LB11
            if (a == C::GL) return kNever;                         // LB12
            if (b == C::GL && a != C::SP && a != C::BA && a != C::HY) return kNever;  // LB12a
            if (b == C::CL || b == C::CP || b == C::EX || b == C::IS || b == C::SY) return kNever;  // LB13
            if (b == C::NS || b == C::IN) return kNever;  // LB16, LB21, LB22, strict: not even after a space
            if (s == C::OP) return kNever;                                            // LB14
            if (s == C::QU && b == C::OP) return kNever;                              // LB15
            if (s == C::B2 && b == C::B2) return kNever;                              // LB17
            if (spaced) return kAllowed;                                              // LB18
            if (a == C::QU || b == C::QU) return kNever;                              // LB19
            if (b == C::BA || b == C::HY) return kNever;                              // LB21
            if ((a == C::AL && b == C::NU) || (a == C::NU && b == C::AL)) return kNever;  // LB23
            if ((a == C::PR && b == C::ID) || (a == C::ID && b == C::PO)) return kNever;  // LB23a
            if ((a == C::PR || a == C::PO) && b == C::AL) return kNever;                  // LB24
            if (a == C::AL && (b == C::PR || b == C::PO)) return kNever;
            if (((a == C::CL || a == C::CP || a == C::NU) && (b == C::PO || b == C::PR)) ||
                ((a == C::PO || a == C::PR) && (b == C::OP || b == C::NU)) ||
                ((a == C::HY || a == C::IS || a == C::NU || a == C::SY) && b == C::NU))
                return kNever;                                                        // LB25
            if (a == C::AL && b == C::AL) return kNever;                              // LB28
            if (a == C::IS && b == C::AL) return kNever;                              // LB29
            // LB30: a Latin word and its narrow brackets.
            const char32_t pc = static_cast<unsigned char>(para[chars_[i - 1].at]), nc = static_cast<unsigned char>(para[chars_[i].at]);
            if ((a == C::AL || a == C::NU) && b == C::OP && nc < 0x80) return kNever;
            if (a == C::CP && pc < 0x80 && (b == C::AL || b == C::NU)) return kNever;
            return kAllowed;                                                          // LB31
        };
        breaks_[i] = rule();
        // Between phrases: after a space or punctuation, before an opening bracket, or
        // where a phrase's hiragana ends and a word begins.
        if (breaks_[i] == kAllowed) {
            const uint8_t sa = chars_[i - 1].script, sb = chars_[i].script;
            if (!(sa == kSpace || sa == kPunct || b == C::OP || (sa == kHiragana && sb == kWord))) breaks_[i] = kInsidePhrase;
        }
    }

    // A katakana word that fits on a line breaks inside only when nothing else fits.
    for (size_t i = 0; i < n;) {
        if (!chars_[i].kana) {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < n && chars_[j].kana) ++j;
        const size_t to = j < n ? chars_[j].at : para.size();
        if (j - i > 1 && width(para.substr(chars_[i].at, to - chars_[i].at)) <= maxWidth)
            for (size_t k = i + 1; k < j; ++k)
                if (breaks_[k] != kNever) breaks_[k] = kInsideKatakana;
        i = j;
    }

    auto byteAt = [&](size_t i) { return i < n ? chars_[i].at : para.size(); };
    auto contentEnd = [&](size_t start, size_t j) {  // j with the spaces before it left out
        while (j > start && chars_[j - 1].cls == C::SP) --j;
        return j;
    };
    auto fits = [&](size_t start, size_t end) {
        return width(para.substr(byteAt(start), byteAt(end) - byteAt(start))) <= maxWidth;
    };
    // The furthest opportunity of a level whose line fits (0: none).
    auto furthest = [&](size_t start, uint8_t level) {
        size_t best = 0;
        for (size_t j = start + 1; j <= n; ++j) {
            if (breaks_[j] < level) continue;
            const size_t e = contentEnd(start, j);
            if (e == start) continue;  // nothing but spaces
            if (!fits(start, e)) break;
            best = j;
        }
        return best;
    };
    size_t start = 0;
    while (start < n) {
        // Between phrases where that fills at least half the line; else inside a phrase;
        // inside a katakana word only when nothing else fits.
        size_t best = furthest(start, kAllowed);
        if (!best || width(para.substr(byteAt(start), byteAt(contentEnd(start, best)) - byteAt(start))) < maxWidth / 2) {
            const size_t inside = furthest(start, kInsidePhrase);
            if (inside > best) best = inside;
        }
        if (!best) best = furthest(start, kInsideKatakana);
        if (!best) {
            // Nothing fits: cut between characters, as many as fit and at least one.
            best = start + 1;
            while (best < n && chars_[best].attached) ++best;
            for (size_t j = best + 1; j <= n; ++j) {
                if (j < n && chars_[j].attached) continue;
                if (!fits(start, contentEnd(start, j))) break;
                best = j;
            }
        }
        lines_.push_back({offset + byteAt(start), offset + byteAt(contentEnd(start, best))});
        start = best;
        while (start < n && chars_[start].cls == C::SP) ++start;
    }
}

}  // namespace engine
