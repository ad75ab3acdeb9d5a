#pragma once
// Where a text's lines break, for every text rasterizer (the desktop's, the browser's and
// the tests' fake): one set of rules, whatever measures the widths.
//
// "\n" always breaks (a "\r" before it is dropped). With a width, lines break at the
// opportunities of the Unicode line-breaking rules (UAX #14), reduced to the characters the
// game's texts use, with Japanese strict kinsoku:
//   - Japanese breaks between two characters, Latin words and numbers at spaces;
//   - no line starts with a closing bracket, 、。，．！？, small kana, ー, 々, ・, 〜, … or
//     a space, and none ends with an opening bracket;
//   - Japanese breaks between phrases (after a space or punctuation, before an opening
//     bracket, where hiragana ends and kanji, katakana or Latin begins: "ダンジョンで|
//     HPと|ショットが|強くなる！") where the line is then at least half full, else inside
//     a phrase;
//   - a katakana word (a run of katakana, small katakana and ー) stays whole when it fits
//     on a line by itself; only a longer one breaks inside, by the rules above;
//   - a piece that no rule lets break and that is wider than a line is cut between
//     characters (at least one a line): a line is wider than the width only when one
//     character is.
// Spaces at the end of a wrapped line take no room and are left out of it. Without a width
// each paragraph is one line, as it is.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// One UTF-8 character at byte `i`: its code point and byte length (a malformed or cut
// sequence counts as one byte, U+FFFD).
char32_t decodeUtf8(std::string_view s, size_t i, size_t& len);

// The line-breaking classes of UAX #14 that the rules below need (CJ is resolved to NS,
// the strict way; ambiguous symbols such as ※ ♪ → to ID, as Japanese text uses them;
// fullwidth digits to NU, so a number stays whole; the ideographic space to SP).
enum class BreakClass : uint8_t {
    AL, ID, NU, SP, BA, HY, B2, OP, CL, CP, QU, EX, IS, SY, NS, IN, PR, PO, GL, WJ, ZW, CM,
};
BreakClass breakClass(char32_t c);
// Part of a katakana word: katakana, small katakana, ー and the halfwidth forms (not ・).
bool isKatakanaWordPart(char32_t c);

// One line: bytes [begin, end) of the text.
struct LineSpan {
    size_t begin = 0, end = 0;
    bool operator==(const LineSpan&) const = default;
};

// One line as a rasterizer places it in its picture: bytes [begin, end) of the text, where
// its pen starts and its baseline, in pixels from the picture's top-left corner.
struct PlacedLine {
    size_t begin = 0, end = 0;
    int penX = 0, baseline = 0;
};

class LineBreaker {
public:
    // The lines of `text` no wider than maxWidth (<= 0: only "\n" breaks). `width(line)`
    // is the width of a line holding exactly those bytes. The result lives until the
    // next call; the breaker keeps its storage between texts.
    template <class Width>
    const std::vector<LineSpan>& breakLines(std::string_view text, double maxWidth, Width&& width) {
        auto call = [&width](std::string_view line) -> double { return width(line); };
        return run(text, maxWidth, Measure{&call, [](void* c, std::string_view line) -> double {
                                               return (*static_cast<decltype(call)*>(c))(line);
                                           }});
    }

private:
    struct Measure {
        void* self;
        double (*fn)(void*, std::string_view);
        double operator()(std::string_view s) const { return fn(self, s); }
    };
    struct Char {
        size_t at;  // byte offset in the paragraph
        BreakClass cls;
        bool attached;  // a combining mark on the character before: never split from it
        bool kana;      // part of a katakana word
        uint8_t script;  // its part in a phrase
    };
    // How freely a line may break before a character.
    enum : uint8_t { kNever = 0, kInsideKatakana = 1, kInsidePhrase = 2, kAllowed = 3 };

    const std::vector<LineSpan>& run(std::string_view text, double maxWidth, Measure width);
    void paragraph(std::string_view para, size_t offset, double maxWidth, const Measure& width);

    std::vector<Char> chars_;
    std::vector<uint8_t> breaks_;  // breaks_[i]: before chars_[i]
    std::vector<LineSpan> lines_;
};

}  // namespace engine
