#pragma once
// The manga's script: 21 chapters (0 … 20) of pages, each page 1–4 panels laid out in
// rows, each panel a background, the characters in it and its balloons. The script is
// data (script/chNN.inc, compiled in); this header is its shape and its reader.
//
// The text format, one statement a line ('#' starts a comment line; "…" quotes text,
// in which \n breaks a line):
//
//   chapter N "title"          a chapter; its pages follow
//   page                       a new page
//   row H                      a new row of panels, H its share of the page's height
//   panel BG[:VARIANT] [w=W] [FX…]   a panel in the row, W its share of the row's width;
//                              FX: speed (speed lines), flash, dark, shake
//   pibu N X Y [s=S] [LOOK] [f1] [flip] [MARK…]
//                              ぴぶN号 (1 … 10), feet at (X, Y) per cent of the panel,
//                              S design-pixel scale (1 = lawn size); LOOK normal,
//                              eat, tap, laugh, happy, sleep; f1 the look's second frame
//   prog N X Y [s=S] [MOOD] [flip] [MARK…]
//                              the program of stage N (1 … 10); MOOD normal, virus, sorry
//   virus | wkey | kusa | finger | cursor | pc | icon:N   X Y [s=S] [flip] [down] [fever] [MARK…]
//                              props: a virus bug, the w-key (down = pressed), a "ｗ"
//                              tuft (fever = gold), the owner's finger, the mouse
//                              cursor, the old computer, the desktop icon of program N
//   say|shout|think SPEAKER X Y [w=WRAP] "text"
//                              a balloon centred at (X, Y) per cent of the panel; the tail
//                              points at SPEAKER: pN, gN, v, w (an actor of the panel), or
//                              l, r, t, b (someone beyond that edge), or - (no tail)
//   narr top|bottom|tl|tr|bl|br "text"      a narration box in that corner or edge
//   sfx X Y [size=PT] [rot=DEG] [COLOUR] "text"  sound-effect lettering
//
// MARK is one of: sweat, tear, vein, heart, note, sparkle, excl, quest, zzz, blush,
// steam, shine. COLOUR is one of: pink, gold, blue, purple, red, green, white, ink.
#include <string>
#include <string_view>
#include <vector>

namespace content::story {

constexpr int kChapterCount = 21;  // chapters 0 … 20
constexpr int kPageCount = 80;
// Pages per chapter, chapter 0 first.
constexpr int kChapterPages[kChapterCount] = {5, 4, 3, 4, 3, 4, 3, 4, 3, 4, 3, 7, 3, 4, 3, 4, 3, 4, 3, 4, 5};
constexpr int kMaxPanelsPerPage = 4;

enum class ActorKind { Pibu, Prog, Virus, WKey, Kusa, Finger, Cursor, Pc, Icon };

struct Actor {
    ActorKind kind = ActorKind::Pibu;
    int no = 0;          // ぴぶ 1 … 10, program 1 … 10, icon's program; 0 otherwise
    double x = 50, y = 100;  // feet, per cent of the panel
    int scale = 1;
    std::string look;    // pibu: normal eat tap laugh happy sleep; prog: normal virus sorry; "down", "fever"
    int frame = 0;
    bool flip = false;
    std::vector<std::string> marks;
    std::string id() const;  // "p3", "g5", "v", "w", …
};

enum class BalloonKind { Say, Shout, Think, Narration, Sfx };

struct Balloon {
    BalloonKind kind = BalloonKind::Say;
    std::string speaker;  // actor id, l r t b (an edge), or "-" (no tail)
    double x = 50, y = 20;
    int wrap = 0;         // wrap width in points; 0 = the renderer's default
    std::string place;    // narration: top bottom tl tr bl br
    double size = 0;      // sfx font size; 0 = default
    double rot = 0;       // sfx rotation in degrees
    std::string colour;   // sfx colour name
    std::string text;
    int line = 0;         // script line, for messages
};

struct Panel {
    std::string bg;       // background kind (see MangaArt.h)
    std::string variant;
    double weight = 1;
    std::vector<std::string> fx;
    std::vector<Actor> actors;
    std::vector<Balloon> balloons;
    int line = 0;
    bool hasFx(std::string_view f) const;
    const Actor* actor(std::string_view id) const;
};

struct Row {
    double weight = 1;
    std::vector<Panel> panels;
};

struct Page {
    int chapter = 0;
    int number = 0;  // 1 … 80 across the book
    std::vector<Row> rows;
    int line = 0;
    int panelCount() const;
    bool firstOfChapter = false;
};

struct Chapter {
    int no = 0;
    std::string title;
    std::vector<Page> pages;
};

struct Script {
    std::vector<Chapter> chapters;
    std::vector<std::string> errors;  // "line N: what is wrong"; empty when well-formed
    bool ok() const { return errors.empty(); }
    // Page 1 … 80 in book order, or nullptr.
    const Page* page(int number) const;
    int pageTotal() const;
};

// Reads one or more chapters of script text. Statements out of place, unknown words,
// numbers out of range and quotes left open are reported in `errors` with their line;
// the rest is still read. `firstLine` numbers the lines of this piece.
Script parseScript(std::string_view text, int firstLine = 1);

// The book's own script, read once from the compiled-in data; pages are numbered 1 … 80
// across the chapters. Errors (there should be none; a test checks) are in errors.
const Script& mangaScript();

// The backgrounds, marks and colours the reader accepts.
bool knownBackground(std::string_view bg);
bool knownMark(std::string_view mark);
bool knownColour(std::string_view colour);

}  // namespace content::story
