// manga_pages: draws every page of the manga through the display list and the software
// canvas and writes them as PNG files, with one contact sheet per chapter; prints any
// layout fault the page renderer reports (a balloon off the page, overlapping balloons,
// a balloon over a face). Usage: manga_pages [OUTPUT_DIR] [--paper] [--page N] [--cast]
// (--cast also draws the cast: every program in its three moods, and every ぴぶ look;
// --player draws the player on some frames of its page turn.)
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "content/story/MangaPage.h"
#include "content/story/MangaScript.h"
#include "engine/Clock.h"
#include "engine/Runtime.h"
#include "game/story/MangaPlayPop.h"
#include "platform/sdl/PngFile.h"
#include "platform/sdl/SdlText.h"
#include "platform/soft/SoftFrame.h"

namespace story = content::story;

namespace {

// The part of a page that savePage puts into the PNG. It starts as the whole page, and --paper
// narrows it to the paper rectangle before anything is drawn. Contact sheets and player shots
// choose their own rectangles and ignore it.
engine::Rect visible{0, 0, story::kPageWidth, story::kPageHeight};

bool savePage(engine::Runtime& rt, const story::RenderedPage& page, const std::string& path) {
    std::string error;
    auto view = story::pageView(page);
    platform::soft::SoftFrame canvas(visible);
    canvas.clear(0xFF000000);
    rt.stage().root().addChild(view);
    rt.stage().render(canvas);
    rt.stage().root().removeChild(view.get());
    if (!platform::sdl::savePng(canvas.snapshot(), path, error)) {
        std::fprintf(stderr, "manga_pages: %s\n", error.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

// The cast on a few pages, to look at every character and mark at once.
std::string castScript() {
    // The text is in the same script language as the manga, so the cast goes through the same
    // parser and renderer. A chapter line has to come first because main takes the pages from
    // chapters[0].
    std::string s = "chapter 0 \"cast\"\n";
    for (const char* mood : {"normal", "virus", "sorry"}) {
        s += "page\n";
        for (int row = 0; row < 3; ++row) {
            s += "row 1\n";
            // Ten programs in rows of four: the last row stops after two panels, since 2 * 4 + 2
            // is already 10.
            for (int col = 0; col < 4 && row * 4 + col < 10; ++col)
                s += "panel white\nprog " + std::to_string(row * 4 + col + 1) + " 50 95 s=3 " + mood + "\n";
        }
    }
    for (const char* look : {"normal", "eat", "tap", "laugh", "happy", "sleep"}) {
        s += "page\n";
        for (int row = 0; row < 2; ++row) {
            s += "row 1\npanel lawn\n";
            // Five to a panel at x = 10, 30, 50, 70 and 90, so the two rows hold numbers 1 to 10.
            for (int col = 0; col < 5; ++col)
                s += "pibu " + std::to_string(row * 5 + col + 1) + " " + std::to_string(10 + col * 20) + " 90 s=2 " + look + "\n";
        }
    }
    s += "page\nrow 1\npanel white\nvirus 15 40 s=3\nwkey 40 40 s=3\nwkey 65 40 s=3 down\ncursor 85 20 s=3\n"
         "kusa 15 90 s=2\nkusa 40 90 s=2 fever\npc 70 95 s=3\n"
         "row 1\npanel white\npibu 1 12 80 s=2 sweat\npibu 2 32 80 s=2 tear\npibu 3 52 80 s=2 vein\n"
         "pibu 4 72 80 s=2 heart\npibu 5 90 80 s=2 note\n"
         "row 1\npanel white\npibu 6 12 80 s=2 sparkle\npibu 7 32 80 s=2 quest\npibu 8 52 80 s=2 zzz\n"
         "pibu 9 72 80 s=2 blush steam\npibu 10 90 80 s=2 shine excl\n";
    s += "page\n";
    int n = 1;
    for (int row = 0; row < 4; ++row) {
        s += "row 1\n";
        for (int col = 0; col < 6; ++col) {
            // One name for each of the 4 x 6 panels, indexed by n - 1. Changing the grid means
            // changing this list too, or the index runs past its end.
            static const char* const bgs[] = {"lawn", "lawn:dusk", "lawn:night", "lawn:fever", "desktop", "desktop:net",
                                              "bin", "mines", "sheet", "music", "shield", "timeline",
                                              "honey", "video", "board", "map", "net", "speed",
                                              "flash", "dark", "sky", "keyboard", "room", "cable"};
            s += std::string("panel ") + bgs[n - 1] + "\n";
            ++n;
        }
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = ".";
    int only = 0;
    bool cast = false, player = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--paper") visible = {story::kPaperLeft, story::kPaperTop, story::kPaperWidth, story::kPaperHeight};
        else if (a == "--page" && i + 1 < argc) only = std::atoi(argv[++i]);
        else if (a == "--cast") cast = true;
        else if (a == "--player") player = true;
        else out = a;
    }
    engine::SteppedClock clock;
    engine::Runtime rt(clock);
    platform::sdl::SdlText text;
    if (!text.ok()) {
        std::fprintf(stderr, "manga_pages: no font: %s\n", text.error().c_str());
        return 1;
    }
    rt.setText(&text);

    if (cast) {
        story::Script c = story::parseScript(castScript());
        for (const std::string& e : c.errors) std::printf("cast: %s\n", e.c_str());
        int n = 0;
        for (story::Page& p : c.chapters[0].pages) {
            p.number = ++n;
            savePage(rt, story::renderPage(p, c.chapters[0], &text), out + "/cast-" + std::to_string(n) + ".png");
        }
    }

    if (player) {
        // the player on the stage, opening chapter 2, through one page turn
        auto pop = std::make_shared<MangaPlayPop>();
        rt.stage().root().addChild(pop);
        pop->_open(2);
        std::string error;
        for (int f = 1; f <= 60; ++f) {
            if (f == 26) pop->tap();
            if (f == 1 || f == 4 || f == 8 || f == 25 || f == 28 || f == 32 || f == 36 || f == 42 || f == 52 || f == 56) {
                platform::soft::SoftFrame canvas(
                    {story::kPaperLeft, story::kPaperTop, story::kPaperWidth, story::kPaperHeight});
                canvas.clear(0xFF000000);
                rt.stage().render(canvas);
                if (!platform::sdl::savePng(canvas.snapshot(), out + "/player-" + std::to_string(f) + ".png", error))
                    std::fprintf(stderr, "manga_pages: %s\n", error.c_str());
            }
            clock.stepFrame();
            rt.step();
        }
        rt.stage().root().removeChild(pop.get());
    }

    const story::Script& script = story::mangaScript();
    for (const std::string& e : script.errors) std::printf("script: %s\n", e.c_str());
    std::string error;
    int faults = 0;
    for (const story::Chapter& ch : script.chapters) {
        // one contact sheet per chapter: its pages side by side at a third of their size
        const double k = 1.0 / 3;
        int n = int(ch.pages.size());
        engine::Rect sheetRect{0, 0, std::max(1.0, n * (story::kPageWidth * k + 8) + 8), story::kPageHeight * k + 16};
        auto sheet = std::make_unique<platform::soft::SoftFrame>(sheetRect);
        sheet->clear(0xFF8C8698);
        int idx = 0;
        for (const story::Page& page : ch.pages) {
            if (!only || page.number == only) {
                auto drawn = story::bookPage(page.number);
                for (const std::string& p : drawn->layout.problems) {
                    std::printf("%s\n", p.c_str());
                    ++faults;
                }
                char name[64];
                std::snprintf(name, sizeof name, "/manga-%02d.png", page.number);
                savePage(rt, *drawn, out + name);
                if (sheet) {
                    auto view = story::pageView(*drawn);
                    view->scaleX = view->scaleY = k;
                    view->x = 8 + idx * (story::kPageWidth * k + 8);
                    view->y = 8;
                    rt.stage().root().addChild(view);
                    rt.stage().render(*sheet);
                    rt.stage().root().removeChild(view.get());
                }
            }
            ++idx;
        }
        if (sheet && !only) {
            char name[64];
            std::snprintf(name, sizeof name, "/sheet-ch%02d.png", ch.no);
            if (!platform::sdl::savePng(sheet->snapshot(), out + name, error))
                std::fprintf(stderr, "manga_pages: %s\n", error.c_str());
        }
    }
    std::printf("%d layout faults\n", faults);
    return faults == 0 && script.ok() ? 0 : 2;
}
