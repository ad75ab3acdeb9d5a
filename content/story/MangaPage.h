#pragma once
// Draws one page of the script: panel frames, backgrounds, characters, balloons sized to
// their text (measured with the text rasterizer), narration boxes and sound effects.
//
// A page is 640 × 960 points; its paper runs on to 720 × 1160 (40 points beyond each
// side, 100 above and below) for taller screens. The art of a page is one picture at
// half resolution (one page pixel = two points, drawn without smoothing); the texts are
// separate pictures at full resolution laid over it.
#include <memory>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/DisplayObject.h"
#include "engine/Geometry.h"
#include "engine/Image.h"
#include "content/story/MangaScript.h"

namespace content::story {

constexpr double kPageWidth = 640, kPageHeight = 960;
constexpr double kPaperLeft = -40, kPaperTop = -100, kPaperWidth = 720, kPaperHeight = 1160;

// The text styles used on a page (for measuring and for tests).
engine::TextStyle balloonStyle(BalloonKind kind, bool dark);
engine::TextStyle titleStyle();

struct TextPiece {
    engine::ImageRef image;
    double x = 0, y = 0;    // top-left in page points (before rotation)
    double rotation = 0;    // degrees, about the picture's centre
};

// Where a balloon, narration box or effect landed, in page points.
struct BalloonBox {
    BalloonKind kind = BalloonKind::Say;
    int panel = 0;           // index into PageLayout::panels
    engine::Rect outer;      // the balloon's body (without its tail) or the box
    engine::Rect text;       // the rendered text
    double cx = 0, cy = 0;   // body centre
    double a = 0, b = 0;     // body half-axes (balloons: a superellipse of power 4)
    int lines = 0;           // text lines after wrapping
    int line = 0;            // script line
    std::string str;
    // Is the point inside the balloon's body?
    bool bodyContains(double x, double y) const;
};

struct PageLayout {
    std::vector<engine::Rect> panels;  // page points
    engine::Rect title;                // the chapter title band (first pages), else empty
    engine::Rect titleText;
    std::vector<BalloonBox> balloons;
    std::vector<std::string> problems;  // layout faults, "page P, line L: …"; empty when good
};

struct RenderedPage {
    engine::ImageRef art;       // kPaperWidth / 2 × kPaperHeight / 2 pixels
    static constexpr int kArtScale = 2;
    std::vector<TextPiece> texts;
    PageLayout layout;
    size_t bytes() const;
};

// The label above a chapter's first page: "プロローグ", "第N話", "最終話".
std::string chapterLabel(int chapter);

// Lays out and draws a page. Without a rasterizer the balloons are sized by estimate and
// carry no text pictures (the layout then reports nothing about fitting).
RenderedPage renderPage(const Page& page, const Chapter& chapter, engine::TextRasterizer* text);

// The page as display objects: the art (scaled up, unsmoothed) and the texts over it,
// in page points (the paper starts at kPaperLeft, kPaperTop).
std::shared_ptr<engine::Sprite> pageView(const RenderedPage& page);

// The book's page 1 … 80, drawn on first use with the runtime's text rasterizer and kept
// in a small cache of recently shown pages (nullptr for other numbers).
std::shared_ptr<const RenderedPage> bookPage(int number);
void clearBookPageCache();
constexpr size_t kBookPageCacheSize = 12;

}  // namespace content::story
