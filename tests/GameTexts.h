/*
 * Collects the texts into one flat list of labelled strings and judges a finished line breaking
 * against the paragraph it came from. A caller can take all(), cut each text with paragraphs(),
 * break each paragraph and hand the result to problems() with the same width and measure the
 * breaking used. problems() first finds every line's byte offset in the paragraph, and its later
 * checks build on those offsets. It reports in words, one finding per row, so a test can print the
 * result as it is.
 */
#pragma once
// Every text of the game's text tables (content/text) and of the manga's script
// (content/story), each named by where it comes from; and the check that a text's lines,
// as a rasterizer broke them, keep the breaking rules: no wrapped line starts with what
// closes, none ends with what opens, a katakana word that fits on a line is not split,
// every line fits unless it is a single character, and nothing is lost.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "content/story/MangaScript.h"
#include "content/text/Collections.h"
#include "content/text/Descriptions.h"
#include "content/text/DungeonTexts.h"
#include "content/text/HomeGuide.h"
#include "content/text/Mails.h"
#include "engine/LineBreak.h"

namespace gametexts {

// The label is for messages and is not a key: many entries share one, such as "banner" or "home".
struct GameText {
    std::string where;
    std::string text;
};

inline std::vector<GameText> all() {
    namespace t = content::text;
    std::vector<GameText> out;
    auto add = [&out](std::string where, const char* s) {
        // Null and empty strings add nothing, so callers never meet an empty text, and the list
        // can be shorter than the tables.
        if (s && *s) out.push_back({std::move(where), s});
    };
    for (int i = 0; i < t::kMailCount; ++i) {
        // Labels count from 1 while the table counts from 0: kMails[0] is "mail 1".
        const std::string n = "mail " + std::to_string(i + 1);
        add(n + " from", t::kMails[i].from);
        add(n + " subject", t::kMails[i].subject);
        add(n + " body", t::kMails[i].body);
    }
    // This table is read from index 1 to 10, so index and label agree; the next one is read from 0
    // to 9 and its label adds 1. Keep each loop's bounds in step with its own table.
    for (int i = 1; i <= 10; ++i) add("stage description " + std::to_string(i), t::kStageSetsumei[i]);
    for (int i = 0; i < 10; ++i) add("creature description " + std::to_string(i + 1), t::kPibuSetsumei[i]);
    for (const auto* b : {&t::kJishaBanner, &t::kKusaBanner}) {
        add("banner", b->caption);
        add("banner", b->line);
        add("banner", b->go);
    }
    for (const auto* z : {&t::kZukanDiary, &t::kZukanNakama, &t::kZukanTeki}) {
        add("encyclopedia menu", z->label);
        add("encyclopedia menu", z->caption);
    }
    for (const char* s : {t::kMailBoxTitle, t::kMailTitle, t::kMailFromSuffix, t::kZukanTitle, t::kNakamaTitle,
                          t::kNakamaHint, t::kTekiTitle, t::kTekiHint, t::kLockedName, t::kPoseHint, t::kBossLabel,
                          t::kReviewCaption, t::kReviewButton, t::kDiaryTitle, t::kMokujiButton, t::kMokujiTitle,
                          t::kYomuButton, t::kCharaTitle, t::kCharaArrived})
        add("collections", s);
    for (const char* s : {t::kBoardScore, t::kBoardHiscore, t::kWarningLine, t::kKeyStoc, t::kLoading, t::kStartGo,
                          t::kPauseTitle, t::kPauseLine, t::kToHome, t::kContinue, t::kGameOverTitle, t::kGameOverLine,
                          t::kClearTitle, t::kClearLine, t::kClearScore, t::kClearHiscore, t::kNewRecord})
        add("dungeon", s);
    for (int i = 0; i < 3; ++i) {
        const t::StartPage& p = t::kStartPages[i];
        add("start page", p.title);
        for (const char* c : p.captions) add("start page", c);
        add("start page", p.footer);
    }
    for (int i = 1; i <= 10; ++i) add("stage title", t::kStageTitleLetters[i]);
    for (const t::TutoPage& p : t::kTutoPages) {
        add("guide", p.title);
        for (const t::TutoStep& s : p.steps) add("guide", s.text);
        add("guide", p.footer);
    }
    for (const char* s : {t::kVuskNotice.title, t::kVuskNotice.appName, t::kVuskNotice.catchphrase,
                          t::kVuskNotice.body, t::kVuskNotice.download, t::kLvUpTitle, t::kLvUpShotNotice})
        add("home", s);
    for (int i = 1; i <= 4; ++i) add("wallpaper", t::kKabegamiNames[i]);
    for (const content::story::Chapter& c : content::story::mangaScript().chapters) {
        add("chapter " + std::to_string(c.no), c.title.c_str());
        for (const content::story::Page& p : c.pages)
            for (const content::story::Row& r : p.rows)
                for (const content::story::Panel& panel : r.panels)
                    for (const content::story::Balloon& b : panel.balloons)
                        add("manga line " + std::to_string(b.line), b.text.c_str());
    }
    return out;
}

// The paragraphs of a text (its "\n"-separated parts).
inline std::vector<std::string> paragraphs(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // getline drops the "\n": "a\n\nb" gives "a", "" and "b". A final "\n" adds no empty
    // paragraph, and an empty text gives none.
    for (std::string p; std::getline(in, p);) out.push_back(p);
    return out;
}

inline bool startsWithOneOf(std::string_view s, std::u32string_view set) {
    if (s.empty()) return false;
    size_t len;
    // Only the first character is decoded; len is required by the decoder and not used here.
    return set.find(engine::decodeUtf8(s, 0, len)) != std::u32string_view::npos;
}
inline char32_t lastChar(std::string_view s) {
    // Steps back over UTF-8 continuation bytes (10xxxxxx) until at - 1 is the lead byte of the
    // last character. For "a「", bytes 61 E3 80 8C, at goes from 4 to 2 and decoding starts at byte
    // 1. An empty string gives 0.
    size_t at = s.size();
    while (at > 0 && (static_cast<unsigned char>(s[at - 1]) & 0xC0) == 0x80) --at;
    size_t len;
    return at > 0 ? engine::decodeUtf8(s, at - 1, len) : 0;
}

// What breaking one paragraph into `lines` at maxWidth did wrong ("" when nothing);
// width(s) measures s as a line.
inline std::string problems(const std::string& para, const std::vector<std::string>& lines, double maxWidth,
                            const std::function<double(std::string_view)>& width) {
    // Besides closing marks, the set holds small kana, the long vowel mark and both spaces, so a
    // wrapped line that kept the blank from the break is reported too.
    static const std::u32string_view kNoStart =
        U"、。，．！？!?,.:;)]}」』）】〕〉》…‥ー々ゝゞヽヾ・〜～：；ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ 　";
    static const std::u32string_view kNoEnd = U"「『（【〔〈《［｛([{";
    std::ostringstream out;
    // The lines are the paragraph in order, with only spaces between them.
    std::vector<size_t> starts;
    size_t pos = 0;
    auto onlySpaces = [](std::string_view gap) {
        for (size_t i = 0, len = 0; i < gap.size(); i += len) {
            const char32_t c = engine::decodeUtf8(gap, i, len);
            if (c != U' ' && c != U'\u3000') return false;
        }
        return true;
    };
    for (const std::string& l : lines) {
        // Searching from pos lets repeated text match in order: for "ab ab" broken into "ab" and
        // "ab", the second is found at 3 with one space between. An empty line counts as
        // misplaced, since find would match it anywhere.
        const size_t at = l.empty() ? std::string::npos : para.find(l, pos);
        // Text skipped between lines shows up in the gap: "abc" broken into "a" and "c" leaves
        // "b", which is no space. The npos test must come first, as at - pos means nothing without
        // a match.
        if (at == std::string::npos || !onlySpaces(std::string_view(para).substr(pos, at - pos))) {
            out << "line \"" << l << "\" is not where the text goes on\n";
            // Later checks index starts by line number, so they can't go on once a line has no
            // offset.
            return out.str();
        }
        starts.push_back(at);
        pos = at + l.size();
    }
    if (!onlySpaces(std::string_view(para).substr(pos))) out << "the text's end is lost\n";
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        size_t len;
        engine::decodeUtf8(l, 0, len);
        // True when the first character's bytes are the whole line. Such a line can't be broken
        // further, so it may be wider than maxWidth.
        const bool oneChar = len == l.size();
        if (!oneChar && width(l) > maxWidth) out << "\"" << l << "\" is wider than " << maxWidth << "\n";
        // The first line is exempt because its start is the paragraph's own, and below the last
        // line is exempt for its end: no break was chosen there.
        if (i > 0 && startsWithOneOf(l, kNoStart)) out << "\"" << l << "\" starts a line\n";
        if (i + 1 < lines.size() && kNoEnd.find(lastChar(l)) != std::u32string_view::npos)
            out << "\"" << l << "\" ends a line\n";
    }
    // Katakana words that fit on a line lie within one line.
    for (size_t i = 0; i < para.size();) {
        size_t len;
        if (!engine::isKatakanaWordPart(engine::decodeUtf8(para, i, len))) {
            i += len;
            continue;
        }
        // j starts at i, which has already passed the test, so the word has at least one character
        // and the outer loop always moves on.
        size_t j = i;
        while (j < para.size() && engine::isKatakanaWordPart(engine::decodeUtf8(para, j, len))) j += len;
        const std::string word = para.substr(i, j - i);
        // A word wider than a whole line has to be split somewhere, so nothing is asked of it.
        if (width(word) <= maxWidth) {
            bool whole = false;
            // The word's bytes i to j must lie inside a single line's range. In "のカメラ" the word is
            // bytes 3 to 12; lines "のカ" and "メラ" cover 0 to 6 and 6 to 12, neither holds it all,
            // and the split is reported.
            for (size_t k = 0; k < lines.size(); ++k) whole |= starts[k] <= i && j <= starts[k] + lines[k].size();
            if (!whole) out << "the katakana word " << word << " is split\n";
        }
        i = j;
    }
    return out.str();
}

}  // namespace gametexts
