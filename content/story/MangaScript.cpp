/*
 * Turns the line-based text of a comic script into chapters, pages, rows and panels, and joins the
 * built-in chapter texts into one book. A line is split into tokens, its first word picks a
 * handler, and the handler adds to whatever was opened last, so the order of lines decides where a
 * thing belongs. Problems do not stop the parse: they are collected in the script's errors, and a
 * faulty element may still be stored, so the errors have to be looked at before the result is
 * relied on. Running page numbers are given when the chapters are joined, which happens once, on
 * first use.
 */
#include "content/story/MangaScript.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace content::story {

namespace {

// The array size must match the number of names. With a larger size the spare entries would be
// empty views, and an empty word would then pass as known.
constexpr std::array<std::string_view, 22> kBackgrounds = {
    "lawn",     "desktop", "bin",   "mines", "sheet", "music", "shield", "timeline",
    "honey",    "video",   "board", "map",   "net",   "speed", "flash",  "dark",
    "sky",      "white",   "glitch", "keyboard", "room", "cable"};
constexpr std::array<std::string_view, 12> kMarks = {"sweat", "tear",  "vein", "heart", "note", "sparkle",
                                                     "excl",  "quest", "zzz",  "blush", "steam", "shine"};
constexpr std::array<std::string_view, 8> kColours = {"pink", "gold", "blue", "purple", "red", "green", "white", "ink"};
// Three of these words are also backgrounds, and the place in the line decides which is meant: in
// "panel dark speed" the first word after panel is the background and the second an effect.
constexpr std::array<std::string_view, 4> kFx = {"speed", "flash", "dark", "shake"};
constexpr std::array<std::string_view, 6> kPlaces = {"top", "bottom", "tl", "tr", "bl", "br"};

template <size_t N>
bool oneOf(const std::array<std::string_view, N>& list, std::string_view w) {
    return std::find(list.begin(), list.end(), w) != list.end();
}

// The flag keeps a quoted text apart from a bare word with the same letters, so "flip" in quotes
// is not taken as an actor's option.
struct Token {
    std::string text;
    bool quoted = false;
};

// Splits a line into words and quoted texts; false when a quote is left open.
bool tokenize(std::string_view line, std::vector<Token>& out) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // Lines are cut at the newline alone, so text with CRLF endings still carries a carriage
        // return here. Counting it as a blank keeps it out of the last word.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        Token t;
        if (c == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                // Backslash and n give a line break; a backslash before another character gives
                // that character, which is how a quote or a backslash gets into a text. A
                // backslash at the very end of the line is taken literally, and the quote then
                // counts as open.
                if (line[i] == '\\' && i + 1 < line.size()) {
                    char e = line[i + 1];
                    t.text += e == 'n' ? '\n' : e;
                    i += 2;
                    continue;
                }
                if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                t.text += line[i++];
            }
            if (!closed) return false;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') t.text += line[i++];
        }
        out.push_back(std::move(t));
    }
    return true;
}

bool toNumber(std::string_view s, double& v) {
    if (s.empty()) return false;
    // Plain decimal only: no leading space or plus sign, no hexadecimal form.
    if (s.front() == '+' || std::isspace(static_cast<unsigned char>(s.front())) ||
        s.find_first_of("xX") != std::string_view::npos)
        return false;
    // strtod reads up to a terminating zero, which a view into a longer line need not have, hence
    // the copy.
    const std::string text(s);
    char* end = nullptr;
    v = std::strtod(text.c_str(), &end);
    // The end test refuses leftovers, as in "12pt", and the finite test refuses "inf" and "nan",
    // which strtod accepts. The output may have been written even when the result is false.
    return end == text.c_str() + text.size() && std::isfinite(v);
}

// Takes a minus sign but no plus sign or leading blank, and fails on overflow. The whole word must
// be used up: "12x" fails although v has already become 12, so v means nothing after a false
// result.
bool toInt(std::string_view s, int& v) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Holds the state of one parse. run moves the finished script out at the end, so a Reader serves
// for a single text.
class Reader {
public:
    explicit Reader(int firstLine) : lineNo_(firstLine - 1) {}

    Script run(std::string_view text) {
        size_t pos = 0;
        // Position equal to the size is still handled, as the empty line after a final newline.
        // The step past that line then ends the loop.
        while (pos <= text.size()) {
            size_t nl = text.find('\n', pos);
            if (nl == std::string_view::npos) nl = text.size();
            ++lineNo_;
            statement(text.substr(pos, nl - pos));
            pos = nl + 1;
        }
        // Pages are checked when something follows them; the last page has no successor, so it is
        // closed here.
        closePage();
        return std::move(script_);
    }

private:
    void error(const std::string& what) { script_.errors.push_back("line " + std::to_string(lineNo_) + ": " + what); }

    // The pointers from this and the next two helpers lead into growing vectors. Fetch them anew
    // for each statement, since adding a chapter, page, row or panel can move the elements.
    Chapter* chapter() { return script_.chapters.empty() ? nullptr : &script_.chapters.back(); }
    Page* page() {
        Chapter* c = chapter();
        // Without the open_ test, a row written after a new page was refused would land in the
        // page before it.
        return c && !c->pages.empty() && open_ ? &c->pages.back() : nullptr;
    }
    // Looks in the last row only. Right after a row line there is no current panel, so an actor or
    // balloon there is an error and does not slip into the row above.
    Panel* panel() {
        Page* p = page();
        if (!p || p->rows.empty() || p->rows.back().panels.empty()) return nullptr;
        return &p->rows.back().panels.back();
    }

    // The panel a statement belongs to; reports `what` outside a panel.
    Panel* needPanel(const char* what) {
        Panel* pn = panel();
        if (!pn) error(std::string(what) + " outside a panel");
        return pn;
    }

    // Speakers are checked once the panel is complete, so a balloon may stand before the line of
    // the character that speaks it. It must run before a new row or panel is added, while the
    // finished panel is still the last one.
    void closePanel() {
        Panel* pn = panel();
        // A refused panel line leaves the same panel last, and the next call would report its
        // speakers a second time.
        if (!pn || checked_ == pn) return;
        checked_ = pn;
        for (const Balloon& b : pn->balloons) {
            if (b.kind == BalloonKind::Narration || b.kind == BalloonKind::Sfx) continue;
            const std::string& s = b.speaker;
            // These five speaker words need no matching actor. Other speakers must equal an
            // actor's id, such as p3 for "pibu 3".
            if (s == "-" || s == "l" || s == "r" || s == "t" || s == "b") continue;
            if (!pn->actor(s))
                script_.errors.push_back("line " + std::to_string(b.line) + ": speaker " + s + " is not in the panel");
        }
    }

    void closePage() {
        // Has to come before open_ is cleared, because the panel is found through the open page.
        closePanel();
        Page* p = page();
        if (p) {
            // The errors here name the line of the page itself, as the reader has already moved on
            // to a later line. Calling this again with no page open does nothing.
            for (const Row& r : p->rows)
                if (r.panels.empty())
                    script_.errors.push_back("line " + std::to_string(p->line) + ": a row without panels");
            int n = p->panelCount();
            if (n < 1 || n > kMaxPanelsPerPage)
                script_.errors.push_back("line " + std::to_string(p->line) + ": a page needs 1 to 4 panels, has " +
                                         std::to_string(n));
        }
        open_ = false;
    }

    // Reads the options that follow the fixed words of an actor or balloon.
    void statement(std::string_view line) {
        std::vector<Token> t;
        if (!tokenize(line, t)) {
            error("a quote is not closed");
            return;
        }
        // An unquoted token has at least one character, so looking at the first one is valid. A #
        // starts a comment only as the first thing on a line; further on it is part of an ordinary
        // word.
        if (t.empty() || (!t[0].quoted && t[0].text[0] == '#')) return;
        if (t[0].quoted) {
            error("a line starts with text");
            return;
        }
        const std::string& w = t[0].text;
        if (w == "chapter") return chapterLine(t);
        if (w == "page") return pageLine(t);
        if (w == "row") return rowLine(t);
        if (w == "panel") return panelLine(t);
        if (w == "say" || w == "shout" || w == "think") return balloonLine(t);
        if (w == "narr") return narrationLine(t);
        if (w == "sfx") return sfxLine(t);
        // A new actor word must be added here and in actorLine, which turns words it has no case
        // for into Pc.
        if (w == "pibu" || w == "prog" || w == "virus" || w == "wkey" || w == "kusa" || w == "finger" ||
            w == "cursor" || w == "pc" || w.rfind("icon:", 0) == 0)
            return actorLine(t);
        error("unknown word '" + w + "'");
    }

    void chapterLine(const std::vector<Token>& t) {
        closePage();
        int no = 0;
        if (t.size() != 3 || !toInt(t[1].text, no) || !t[2].quoted) {
            error("chapter wants: chapter N \"title\"");
            return;
        }
        // Reported but still stored, so that the pages below have a chapter to go into and their
        // own errors are found in the same run.
        if (no < 0 || no >= kChapterCount) error("chapter number out of range");
        if (t[2].text.empty()) error("a chapter needs a title");
        Chapter c;
        c.no = no;
        c.title = t[2].text;
        script_.chapters.push_back(std::move(c));
    }

    void pageLine(const std::vector<Token>& t) {
        closePage();
        Chapter* c = chapter();
        if (!c) {
            error("page before any chapter");
            return;
        }
        if (t.size() != 1) error("page takes no words");
        Page p;
        p.chapter = c->no;
        p.line = lineNo_;
        c->pages.push_back(std::move(p));
        open_ = true;
    }

    void rowLine(const std::vector<Token>& t) {
        closePanel();
        Page* p = page();
        if (!p) {
            error("row outside a page");
            return;
        }
        Row r;
        if (t.size() != 2 || !toNumber(t[1].text, r.weight) || r.weight <= 0) {
            error("row wants: row H (H > 0)");
            // toNumber may have left zero, a negative or a non-finite value behind; resetting it
            // keeps the row weight above zero.
            r.weight = 1;
        }
        p->rows.push_back(std::move(r));
    }

    void panelLine(const std::vector<Token>& t) {
        closePanel();
        Page* p = page();
        if (!p || p->rows.empty()) {
            error("panel outside a row");
            return;
        }
        if (t.size() < 2 || t[1].quoted) {
            error("panel wants a background");
            return;
        }
        Panel pn;
        pn.line = lineNo_;
        std::string bg = t[1].text;
        // "sky:x" is split into background sky and variant x. The variant is not checked here,
        // while the background must be a listed name.
        if (auto colon = bg.find(':'); colon != std::string::npos) {
            pn.variant = bg.substr(colon + 1);
            bg.resize(colon);
        }
        if (!knownBackground(bg)) error("unknown background '" + bg + "'");
        pn.bg = bg;
        for (size_t i = 2; i < t.size(); ++i) {
            const std::string& o = t[i].text;
            if (o.rfind("w=", 0) == 0) {
                if (!toNumber(o.substr(2), pn.weight) || pn.weight <= 0) error("bad panel width");
            } else if (oneOf(kFx, o)) {
                pn.fx.push_back(o);
            } else {
                error("unknown panel option '" + o + "'");
            }
        }
        p->rows.back().panels.push_back(std::move(pn));
    }

    // Reads the tokens at and at + 1. False means there are no two numbers and the caller drops
    // the element; a position out of range is reported but returns true, so the element is kept
    // and its remaining options are checked too.
    bool position(const std::vector<Token>& t, size_t at, double& x, double& y) {
        if (t.size() <= at + 1 || !toNumber(t[at].text, x) || !toNumber(t[at + 1].text, y)) {
            error("wants a position X Y (per cent)");
            return false;
        }
        if (x < -20 || x > 120 || y < -20 || y > 140) error("position out of the panel");
        return true;
    }

    void actorLine(const std::vector<Token>& t) {
        Panel* pn = needPanel("a character");
        if (!pn) return;
        Actor a;
        const std::string& w = t[0].text;
        // Index of the X token. In "pibu 3 50 80 s=2 flip" the number takes token 1, so X is token
        // 2, Y token 3 and the options start at 4; "virus 50 80" has X at token 1.
        size_t at = 1;
        if (w == "pibu" || w == "prog") {
            a.kind = w == "pibu" ? ActorKind::Pibu : ActorKind::Prog;
            if (t.size() < 2 || !toInt(t[1].text, a.no) || a.no < 1 || a.no > 10) {
                error(w + " wants a number 1 to 10");
                return;
            }
            at = 2;
        } else if (w.rfind("icon:", 0) == 0) {
            a.kind = ActorKind::Icon;
            if (!toInt(std::string_view(w).substr(5), a.no) || a.no < 0 || a.no > 10) {
                error("icon wants icon:N (0 to 10)");
                return;
            }
        } else {
            a.kind = w == "virus" ? ActorKind::Virus : w == "wkey" ? ActorKind::WKey : w == "kusa" ? ActorKind::Kusa
                   : w == "finger" ? ActorKind::Finger : w == "cursor" ? ActorKind::Cursor : ActorKind::Pc;
        }
        if (!position(t, at, a.x, a.y)) return;
        for (size_t i = at + 2; i < t.size(); ++i) {
            const std::string& o = t[i].text;
            if (t[i].quoted) {
                error("a character takes no text");
            } else if (o.rfind("s=", 0) == 0) {
                if (!toInt(o.substr(2), a.scale) || a.scale < 1 || a.scale > 8) error("scale wants 1 to 8");
            } else if (o == "flip") {
                a.flip = true;
            } else if (o == "f1") {
                a.frame = 1;
            } else if (knownMark(o)) {
                // Marks add up in the order written, whereas look holds one word and a later look
                // replaces an earlier one.
                a.marks.push_back(o);
            } else if (a.kind == ActorKind::Pibu && (o == "normal" || o == "eat" || o == "tap" || o == "laugh" || o == "happy" || o == "sleep")) {
                // Looks depend on the kind of actor: "sorry" suits a prog but is an unknown option
                // for a pibu.
                a.look = o;
            } else if (a.kind == ActorKind::Prog && (o == "normal" || o == "virus" || o == "sorry")) {
                a.look = o;
            } else if ((a.kind == ActorKind::WKey && o == "down") || (a.kind == ActorKind::Kusa && o == "fever")) {
                a.look = o;
            } else {
                error("unknown option '" + o + "' for " + w);
            }
        }
        pn->actors.push_back(std::move(a));
    }

    void balloonLine(const std::vector<Token>& t) {
        Panel* pn = needPanel("a balloon");
        if (!pn) return;
        Balloon b;
        b.line = lineNo_;
        const std::string& w = t[0].text;
        b.kind = w == "say" ? BalloonKind::Say : w == "shout" ? BalloonKind::Shout : BalloonKind::Think;
        // Five tokens are the least: the word, speaker, X, Y and text. The text must come last, so
        // options stand between Y and the text.
        if (t.size() < 5 || t[1].quoted || !t.back().quoted) {
            error(w + " wants: " + w + " SPEAKER X Y [w=WRAP] \"text\"");
            return;
        }
        b.speaker = t[1].text;
        if (!position(t, 2, b.x, b.y)) return;
        for (size_t i = 4; i + 1 < t.size(); ++i) {
            const std::string& o = t[i].text;
            // A width that is not a whole number from 40 to 600 fails this test and gets the same
            // error as an unknown word.
            if (o.rfind("w=", 0) == 0 && toInt(o.substr(2), b.wrap) && b.wrap >= 40 && b.wrap <= 600) continue;
            error("unknown balloon option '" + o + "'");
        }
        b.text = t.back().text;
        if (b.text.empty()) error("an empty balloon");
        pn->balloons.push_back(std::move(b));
    }

    void narrationLine(const std::vector<Token>& t) {
        Panel* pn = needPanel("narration");
        if (!pn) return;
        Balloon b;
        b.kind = BalloonKind::Narration;
        b.line = lineNo_;
        // Narration is set by a named place instead of X and Y, so there is exactly one word
        // between narr and its text.
        if (t.size() != 3 || t[1].quoted || !t[2].quoted || !oneOf(kPlaces, t[1].text)) {
            error("narr wants: narr top|bottom|tl|tr|bl|br \"text\"");
            return;
        }
        b.place = t[1].text;
        b.text = t[2].text;
        if (b.text.empty()) error("empty narration");
        pn->balloons.push_back(std::move(b));
    }

    void sfxLine(const std::vector<Token>& t) {
        Panel* pn = needPanel("sfx");
        if (!pn) return;
        Balloon b;
        b.kind = BalloonKind::Sfx;
        b.line = lineNo_;
        if (t.size() < 4 || !t.back().quoted) {
            error("sfx wants: sfx X Y [size=PT] [rot=DEG] [COLOUR] \"text\"");
            return;
        }
        if (!position(t, 1, b.x, b.y)) return;
        // Stops before the last token, which is the text. In "sfx 50 40 size=48 red" plus a text,
        // tokens 3 and 4 are options and token 5 is the text. A repeated option overrides the
        // earlier one.
        for (size_t i = 3; i + 1 < t.size(); ++i) {
            const std::string& o = t[i].text;
            if (o.rfind("size=", 0) == 0) {
                if (!toNumber(o.substr(5), b.size) || b.size < 12 || b.size > 120) error("sfx size wants 12 to 120");
            } else if (o.rfind("rot=", 0) == 0) {
                if (!toNumber(o.substr(4), b.rot) || std::fabs(b.rot) > 45) error("sfx rotation wants -45 to 45");
            } else if (knownColour(o)) {
                b.colour = o;
            } else {
                error("unknown sfx option '" + o + "'");
            }
        }
        b.text = t.back().text;
        if (b.text.empty()) error("empty sfx");
        pn->balloons.push_back(std::move(b));
    }

    Script script_;
    int lineNo_;
    // True from an accepted page line until closePage; rows, panels and their contents are refused
    // while it is false.
    bool open_ = false;
    // The panel closePanel looked at last, kept for comparing addresses and not for reading
    // through.
    const Panel* checked_ = nullptr;
};

}  // namespace

// The name by which balloons refer to an actor. Only the numbered kinds include the number, so two
// viruses in a panel share the id "v".
std::string Actor::id() const {
    switch (kind) {
        case ActorKind::Pibu: return "p" + std::to_string(no);
        case ActorKind::Prog: return "g" + std::to_string(no);
        case ActorKind::Virus: return "v";
        case ActorKind::WKey: return "w";
        case ActorKind::Kusa: return "k";
        case ActorKind::Finger: return "f";
        case ActorKind::Cursor: return "c";
        case ActorKind::Pc: return "pc";
        case ActorKind::Icon: return "i" + std::to_string(no);
    }
    return "?";
}

bool Panel::hasFx(std::string_view f) const { return std::find(fx.begin(), fx.end(), f) != fx.end(); }

// Returns the first match, so among actors with the same id the one written first is found. The
// pointer lasts as long as the actors vector is left unchanged.
const Actor* Panel::actor(std::string_view id) const {
    for (const Actor& a : actors)
        if (a.id() == id) return &a;
    return nullptr;
}

int Page::panelCount() const {
    int n = 0;
    for (const Row& r : rows) n += static_cast<int>(r.panels.size());
    return n;
}

// Searches by the running number that readBook gives out, not by position within a chapter.
const Page* Script::page(int number) const {
    if (number < 1) return nullptr;
    for (const Chapter& c : chapters)
        for (const Page& p : c.pages)
            if (p.number == number) return &p;
    return nullptr;
}

int Script::pageTotal() const {
    int n = 0;
    for (const Chapter& c : chapters) n += static_cast<int>(c.pages.size());
    return n;
}

bool knownBackground(std::string_view bg) { return oneOf(kBackgrounds, bg); }
bool knownMark(std::string_view mark) { return oneOf(kMarks, mark); }
bool knownColour(std::string_view colour) { return oneOf(kColours, colour); }

Script parseScript(std::string_view text, int firstLine) { return Reader(firstLine).run(text); }

namespace {

// The chapters, one raw text each.
const char* const kChapterText[kChapterCount] = {
#include "content/story/script/ch00.inc"
    ,
#include "content/story/script/ch01.inc"
    ,
#include "content/story/script/ch02.inc"
    ,
#include "content/story/script/ch03.inc"
    ,
#include "content/story/script/ch04.inc"
    ,
#include "content/story/script/ch05.inc"
    ,
#include "content/story/script/ch06.inc"
    ,
#include "content/story/script/ch07.inc"
    ,
#include "content/story/script/ch08.inc"
    ,
#include "content/story/script/ch09.inc"
    ,
#include "content/story/script/ch10.inc"
    ,
#include "content/story/script/ch11.inc"
    ,
#include "content/story/script/ch12.inc"
    ,
#include "content/story/script/ch13.inc"
    ,
#include "content/story/script/ch14.inc"
    ,
#include "content/story/script/ch15.inc"
    ,
#include "content/story/script/ch16.inc"
    ,
#include "content/story/script/ch17.inc"
    ,
#include "content/story/script/ch18.inc"
    ,
#include "content/story/script/ch19.inc"
    ,
#include "content/story/script/ch20.inc"
};

Script readBook() {
    Script book;
    int number = 0;
    for (int c = 0; c < kChapterCount; ++c) {
        Script piece = parseScript(kChapterText[c]);
        for (std::string& e : piece.errors) book.errors.push_back("chapter " + std::to_string(c) + ", " + e);
        if (piece.chapters.size() != 1 || piece.chapters[0].no != c) {
            book.errors.push_back("chapter " + std::to_string(c) + ": its text must hold exactly that chapter");
            // An empty chapter keeps the place of a bad one, so the chapter at index c still has
            // number c. It brings no pages, and the numbering goes on with the next chapter.
            Chapter empty;
            empty.no = c;
            book.chapters.push_back(std::move(empty));
            continue;
        }
        Chapter ch = std::move(piece.chapters[0]);
        // A wrong page count is reported but the pages are kept, and later page numbers follow the
        // real count.
        if (static_cast<int>(ch.pages.size()) != kChapterPages[c])
            book.errors.push_back("chapter " + std::to_string(c) + ": " + std::to_string(ch.pages.size()) +
                                  " pages, wants " + std::to_string(kChapterPages[c]));
        for (size_t i = 0; i < ch.pages.size(); ++i) {
            // The count runs on across chapters: if the first holds 4 pages they become 1 to 4,
            // and the second chapter starts at 5.
            ch.pages[i].number = ++number;
            ch.pages[i].firstOfChapter = i == 0;
        }
        book.chapters.push_back(std::move(ch));
    }
    return book;
}

}  // namespace

const Script& mangaScript() {
    // A local static is built on the first call, once even when threads call at the same time, and
    // the reference stays valid until the program's statics are destroyed. Parse problems are
    // found in the errors of the returned script.
    static const Script book = readBook();
    return book;
}

}  // namespace content::story
