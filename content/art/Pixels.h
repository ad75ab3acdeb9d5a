#pragma once
// A small pixel-art toolkit. Pictures are drawn on a `Pix` canvas in design pixels (one
// design pixel = one square of the final art), outlined with the ink colour, then scaled
// by a whole number into an engine::Image in stage points. Nothing is smoothed: every
// fill tests pixel centres, so shapes come out as crisp pixel shapes.
// Colours are 0xAARRGGBB; drawing replaces pixels (no blending) except `blit`, which lays
// the source over the canvas (see-through pixels blend).
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Image.h"

namespace content::art {

class Pix {
public:
    Pix() = default;
    Pix(int w, int h, uint32_t fill = 0);

    int width() const { return w_; }
    int height() const { return h_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    // Outside the canvas reads as transparent.
    uint32_t get(int x, int y) const { return inside(x, y) ? px_[size_t(y) * w_ + x] : 0; }
    bool opaque(int x, int y) const { return (get(x, y) >> 24) != 0; }
    // Every drawing call clips to the canvas.
    void put(int x, int y, uint32_t c) {
        if (inside(x, y)) px_[size_t(y) * w_ + x] = c;
    }

    void fill(uint32_t c);
    void rect(int x, int y, int w, int h, uint32_t c);
    // A rectangle with its corners cut by `r` pixels (a rounded box in pixel terms).
    void roundRect(int x, int y, int w, int h, int r, uint32_t c);
    // Pixels whose centre lies inside the ellipse centred (cx, cy); half-pixel centres
    // give even sizes (ellipse(4, 4, 4, 4) covers an 8 × 8 block).
    void ellipse(double cx, double cy, double rx, double ry, uint32_t c);
    void circle(double cx, double cy, double r, uint32_t c) { ellipse(cx, cy, r, r, c); }
    // Only the pixels of the ellipse not already covered by a smaller one: a ring.
    void ring(double cx, double cy, double rx, double ry, double thickness, uint32_t c);
    // A one-pixel line (Bresenham), both ends included.
    void line(int x0, int y0, int x1, int y1, uint32_t c);
    // Pixels whose centre lies inside the polygon (even-odd rule).
    void polygon(std::initializer_list<engine::Point> pts, uint32_t c);
    void polygon(const std::vector<engine::Point>& pts, uint32_t c);
    // ASCII art: each character of `rows` is looked up in `keys` ("a=colour" pairs as
    // (char, colour)); a character not in `keys` (such as '.' or ' ') is left alone.
    void pattern(int x, int y, std::initializer_list<std::string_view> rows,
                 std::initializer_list<std::pair<char, uint32_t>> keys);
    void pattern(int x, int y, const std::vector<std::string_view>& rows,
                 const std::vector<std::pair<char, uint32_t>>& keys);

    // Lays `src` over this canvas with its top-left at (x, y), blending see-through
    // pixels; `mirror` flips `src` horizontally first.
    void blit(const Pix& src, int x, int y, bool mirror = false);
    // Only where this canvas is already opaque (shading inside a shape).
    void blitMasked(const Pix& src, int x, int y);
    // Changes every pixel of colour `from` to `to`.
    void replace(uint32_t from, uint32_t to);
    // Clears every pixel that is not fully opaque (drops a soft ground shadow).
    void keepOpaque();
    // Recolours opaque pixels in a region whose position satisfies `inside`, keeping the
    // ink outline: used for shading the lower part of a body.
    template <class Pred>
    void recolorWhere(uint32_t from, uint32_t to, Pred inside) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                if (px_[size_t(y) * w_ + x] == from && inside(x, y)) px_[size_t(y) * w_ + x] = to;
    }

    // Adds a `thickness`-pixel ink border around every opaque pixel (the four-neighbour
    // rule gives round, soft outlines; `corners` also fills diagonal neighbours).
    void outline(uint32_t ink, int thickness = 1, bool corners = false);
    // A flipped copy (left ↔ right).
    Pix mirrored() const;
    // A copy grown by `pad` transparent pixels on every side.
    Pix padded(int pad) const;
    // Bounds of the opaque pixels; an empty rect for an empty canvas.
    engine::Rect opaqueBounds() const;
    size_t opaqueCount() const;

    // The picture in stage points, each design pixel a `scale` × `scale` block.
    engine::Image toImage(int scale = 1) const;
    const std::vector<uint32_t>& pixels() const { return px_; }

private:
    int w_ = 0, h_ = 0;
    std::vector<uint32_t> px_;
};

// Stretches a small framed picture to any size without stretching its frame: the four
// corners (`left`/`top`/`right`/`bottom` pixels) are copied, the edges and the middle
// repeated. Sizes below the corners' sum are raised to it.
Pix nineSlice(const Pix& src, int left, int top, int right, int bottom, int w, int h);

// The picture kept in big pixels: each of its pixels shows as pixelSize × pixelSize
// points (a power of two), in a quarter of the memory at 2.
engine::ImageRef bigPixels(const Pix& p, int pixelSize);
// Nearest-neighbour integer upscaling of a finished image.
engine::Image upscale(const engine::Image& src, int factor);
// A picture kept in big pixels (pixelSize > 1) drawn out one pixel a point, to paint on.
engine::Image fullSize(const engine::Image& src);
// Lays `src` over `dst` at (x, y) with source-over alpha blending (for composing art); a
// picture in big pixels is laid out at its size in points over a plain one.
void compose(engine::Image& dst, const engine::Image& src, int x, int y, engine::Rect srcRect = {});

// Colour helpers (straight alpha, 0xAARRGGBB).
uint32_t mix(uint32_t a, uint32_t b, double t);  // t = 0 gives a, 1 gives b
uint32_t shade(uint32_t c, double amount);       // towards black by amount (0..1)
uint32_t tintLight(uint32_t c, double amount);   // towards white by amount (0..1)
constexpr uint32_t withAlpha(uint32_t c, unsigned a) { return (c & 0x00FFFFFFu) | (a & 255u) << 24; }

// Packs many small pictures into one image so bitmaps can share one texture. Pictures
// keep their order; each is placed on shelves (tallest first) with `gap` transparent
// points around it so nearest-neighbour sampling never bleeds between cells.
class AtlasBuilder {
public:
    explicit AtlasBuilder(int maxWidth = 1024, int gap = 2) : maxWidth_(maxWidth), gap_(gap) {}
    // Returns the picture's index.
    int add(engine::Image image);
    // Packs everything; rects()[i] is picture i's rectangle in the result.
    engine::ImageRef build();
    const std::vector<engine::Rect>& rects() const { return rects_; }

private:
    int maxWidth_, gap_;
    std::vector<engine::Image> images_;
    std::vector<engine::Rect> rects_;
};

// A small deterministic generator for scattering details: the same picture every run.
struct Scatter {
    uint32_t s;
    explicit Scatter(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    int range(int lo, int hi) { return hi <= lo ? lo : lo + int(next() % uint32_t(hi - lo + 1)); }
    int upTo(int n) { return n <= 0 ? 0 : int(next() % uint32_t(n)); }
};

}  // namespace content::art
