/*
 * Rasterises small pixel-art pictures on a CPU canvas of 32-bit ARGB pixels and turns them into
 * engine images. Shapes, patterns and blits draw onto a Pix, passes such as outline and keepOpaque
 * rework what is already there, and toImage or bigPixels makes the result an Image. Alpha is
 * straight, not premultiplied, and translucent blits and compose share one blending function. The
 * free functions below the class stretch panels, combine finished images and derive colours, and
 * AtlasBuilder packs images into one texture. Order matters: outline inks around whatever has
 * alpha when it runs, so soft shadows are best added after it or stripped before it.
 */
#include "content/art/Pixels.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace content::art {

// Source-over blending for straight alpha: the colours are weighted by their coverage and divided
// by the resulting alpha. Without that division, half-transparent white over an empty pixel would
// darken to grey; with it, it stays white at alpha 128. The early return for a source alpha of 0
// also keeps the divisor above zero.
static uint32_t over(uint32_t dst, uint32_t src) {
    unsigned sa = src >> 24;
    if (sa == 255) return src;
    if (sa == 0) return dst;
    unsigned da = dst >> 24;
    double a = sa / 255.0, b = da / 255.0 * (1 - a), oa = a + b;
    auto ch = [&](int shift) {
        double s = (src >> shift) & 255, d = (dst >> shift) & 255;
        return unsigned(std::lround((s * a + d * b) / oa));
    };
    return engine::argb(unsigned(std::lround(oa * 255)), ch(16), ch(8), ch(0));
}

// Negative sizes become an empty canvas. px_ is sized from w_ and h_, so those two must be
// declared before it in the class.
Pix::Pix(int w, int h, uint32_t fill) : w_(std::max(0, w)), h_(std::max(0, h)), px_(size_t(w_) * h_, fill) {}

void Pix::fill(uint32_t c) { std::fill(px_.begin(), px_.end(), c); }

// Overwrites instead of blending, so a transparent colour erases. Clipping up front lets the loops
// write to px_ unchecked; a rectangle wholly off the canvas leaves them nothing to do.
void Pix::rect(int x, int y, int w, int h, uint32_t c) {
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(w_, x + w), y1 = std::min(h_, y + h);
    for (int j = y0; j < y1; ++j)
        for (int i = x0; i < x1; ++i) px_[size_t(j) * w_ + i] = c;
}

// Built from one-pixel-high rects, each shortened equally at both ends. The radius is capped at
// half the shorter side so that opposite corners cannot overlap.
void Pix::roundRect(int x, int y, int w, int h, int r, uint32_t c) {
    r = std::max(0, std::min(r, std::min(w, h) / 2));
    for (int j = 0; j < h; ++j) {
        // How far in from each side this row starts: a quarter circle of radius r.
        int dy = j < r ? r - j : (j >= h - r ? j - (h - r - 1) : 0);
        int inset = 0;
        if (dy > 0) {
            // Measures at the middle of the row. With r = 4 the first row has yy = 3.5 and inset
            // round(4 − 1.94) = 2; the next rows get 1, 0 and 0.
            double yy = dy - 0.5;
            inset = int(std::lround(r - std::sqrt(std::max(0.0, double(r) * r - yy * yy))));
        }
        rect(x + inset, y + j, w - 2 * inset, 1, c);
    }
}

void Pix::ellipse(double cx, double cy, double rx, double ry, uint32_t c) {
    if (rx <= 0 || ry <= 0) return;
    int x0 = int(std::floor(cx - rx)), x1 = int(std::ceil(cx + rx));
    int y0 = int(std::floor(cy - ry)), y1 = int(std::ceil(cy + ry));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Tests the pixel's centre, hence the 0.5. With centre (2, 2) and both radii 2, pixel
            // (0, 0) gives 1.125 and stays out while (1, 0) gives 0.625 and is in: a 4 × 4 disc
            // without its corners.
            double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) put(x, y, c);
        }
}

void Pix::ring(double cx, double cy, double rx, double ry, double t, uint32_t c) {
    int x0 = int(std::floor(cx - rx)), x1 = int(std::ceil(cx + rx));
    int y0 = int(std::floor(cy - ry)), y1 = int(std::ceil(cy + ry));
    double irx = rx - t, iry = ry - t;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy > 1.0) continue;
            // Once the thickness reaches either radius there is no hole left, and the ring becomes
            // a filled ellipse.
            if (irx > 0 && iry > 0) {
                double ix = (x + 0.5 - cx) / irx, iy = (y + 0.5 - cy) / iry;
                if (ix * ix + iy * iy <= 1.0) continue;
            }
            put(x, y, c);
        }
}

// Bresenham's line in integers, both ends included; equal ends give one pixel. dy is kept negative
// so that one error term serves both axes. From (0, 0) to (3, 1) it visits (0, 0), (1, 0), (2, 1),
// (3, 1).
void Pix::line(int x0, int y0, int x1, int y1, uint32_t c) {
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        put(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

void Pix::polygon(std::initializer_list<engine::Point> pts, uint32_t c) {
    // The explicit vector selects the other overload; passing pts straight on would call this one
    // again.
    polygon(std::vector<engine::Point>(pts), c);
}

// Even-odd scanline fill sampled at pixel centres; the last point joins back to the first. Slivers
// that cover no pixel centre leave no mark.
void Pix::polygon(const std::vector<engine::Point>& pts, uint32_t c) {
    if (pts.size() < 3) return;
    double minY = pts[0].y, maxY = pts[0].y;
    for (const auto& p : pts) { minY = std::min(minY, p.y); maxY = std::max(maxY, p.y); }
    for (int y = int(std::floor(minY)); y <= int(std::ceil(maxY)); ++y) {
        double sy = y + 0.5;
        std::vector<double> xs;
        for (size_t i = 0; i < pts.size(); ++i) {
            const auto& a = pts[i];
            const auto& b = pts[(i + 1) % pts.size()];
            // Half-open on purpose: a vertex lying exactly on the scanline counts once where the
            // outline passes through it, so crossings pair up. Horizontal edges never match, which
            // keeps the division below from dividing by zero.
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
                xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(xs.begin(), xs.end());
        // Crossings are taken in pairs, entering and leaving. A span from 1.2 to 4.5 fills pixels
        // 1 to 4, whose centres are 1.5 to 4.5.
        for (size_t k = 0; k + 1 < xs.size(); k += 2)
            for (int x = int(std::ceil(xs[k] - 0.5)); x + 0.5 <= xs[k + 1]; ++x) put(x, y, c);
    }
}

void Pix::pattern(int x, int y, std::initializer_list<std::string_view> rows,
                  std::initializer_list<std::pair<char, uint32_t>> keys) {
    pattern(x, y, std::vector<std::string_view>(rows), std::vector<std::pair<char, uint32_t>>(keys));
}

// Each character stands for one pixel. Characters without a key leave the canvas as it was, the
// first matching key wins, and rows may differ in length.
void Pix::pattern(int x, int y, const std::vector<std::string_view>& rows,
                  const std::vector<std::pair<char, uint32_t>>& keys) {
    for (size_t j = 0; j < rows.size(); ++j)
        for (size_t i = 0; i < rows[j].size(); ++i)
            for (const auto& [ch, col] : keys)
                if (rows[j][i] == ch) {
                    put(x + int(i), y + int(j), col);
                    break;
                }
}

void Pix::blit(const Pix& src, int x, int y, bool mirror) {
    // Only the part of src that lands on this canvas: the clipping is done once.
    const int i0 = std::max(0, -x), i1 = std::min(src.w_, w_ - x);
    // Drawing at y = -1 starts at source row 1, so the top row is dropped. If nothing overlaps,
    // the loops do not run.
    const int j0 = std::max(0, -y), j1 = std::min(src.h_, h_ - y);
    for (int j = j0; j < j1; ++j) {
        const uint32_t* from = src.px_.data() + size_t(j) * src.w_;
        // May point left of the row when x is negative; i then starts at -x, so the first write
        // still falls on column 0.
        uint32_t* to = px_.data() + size_t(y + j) * w_ + x;
        for (int i = i0; i < i1; ++i) {
            // i counts destination columns, so the clipping holds for mirrored drawing too; only
            // the column read is flipped.
            const uint32_t c = from[mirror ? src.w_ - 1 - i : i];
            const unsigned a = c >> 24;
            if (a == 255) to[i] = c;
            else if (a) to[i] = over(to[i], c);
        }
    }
}

// Paints only where this canvas already has something, so shading or markings cannot spill past
// the silhouette.
void Pix::blitMasked(const Pix& src, int x, int y) {
    for (int j = 0; j < src.h_; ++j)
        for (int i = 0; i < src.w_; ++i) {
            uint32_t c = src.px_[size_t(j) * src.w_ + i];
            if ((c >> 24) && opaque(x + i, y + j)) put(x + i, y + j, c);
        }
}

// Matches the whole value, alpha included, so blended shades of a colour stay as they are.
void Pix::replace(uint32_t from, uint32_t to) { std::replace(px_.begin(), px_.end(), from, to); }

// Removes every translucent pixel, which is stricter than outline's test of any non-zero alpha.
// Run before outline, it keeps a ground shadow from being outlined as if it were part of the
// figure.
void Pix::keepOpaque() {
    for (uint32_t& c : px_)
        if ((c >> 24) != 0xFF) c = 0;
}

// Inks transparent pixels that touch the drawing and never covers existing ones. Each pass widens
// the line by one, as visible ink from the pass before counts as drawing. Art touching the canvas
// edge gets no line there, so leave a margin.
void Pix::outline(uint32_t ink, int thickness, bool corners) {
    std::vector<unsigned char> solid;
    for (int pass = 0; pass < thickness; ++pass) {
        // Ink goes only next to opaque pixels: round their bounds, one pixel out.
        int bx0 = w_, by0 = h_, bx1 = -1, by1 = -1;
        for (int y = 0; y < h_; ++y) {
            const uint32_t* row = px_.data() + size_t(y) * w_;
            int first = 0;
            while (first < w_ && !(row[first] >> 24)) ++first;
            if (first == w_) continue;
            // The backward scan needs no lower bound: the row is known to hold a pixel with alpha.
            int last = w_ - 1;
            while (!(row[last] >> 24)) --last;
            bx0 = std::min(bx0, first), bx1 = std::max(bx1, last);
            by0 = std::min(by0, y), by1 = y;
        }
        if (bx1 < 0) return;  // nothing opaque: nothing to outline, now or in a later pass
        const int x0 = std::max(0, bx0 - 1), x1 = std::min(w_ - 1, bx1 + 1);
        const int y0 = std::max(0, by0 - 1), y1 = std::min(h_ - 1, by1 + 1);
        // Which pixels of that region are opaque, with a transparent border of one all
        // round (everything beyond the region is transparent, or off the canvas): each
        // pixel's neighbours are read without a bounds check.
        const int rw = x1 - x0 + 1, sw = rw + 2;
        // Two extra columns and rows form the border: a lone pixel in mid-canvas has a 3 × 3
        // region and a 5 × 5 mask. The mask is also a snapshot, so ink written during a pass
        // cannot spread further in that same pass.
        solid.assign(size_t(sw) * (y1 - y0 + 3), 0);
        for (int y = y0; y <= y1; ++y) {
            const uint32_t* row = px_.data() + size_t(y) * w_;
            unsigned char* m = solid.data() + size_t(y - y0 + 1) * sw + 1;
            for (int x = x0; x <= x1; ++x) m[x - x0] = (row[x] >> 24) != 0;
        }
        for (int y = y0; y <= y1; ++y) {
            uint32_t* row = px_.data() + size_t(y) * w_ + x0;
            const unsigned char* up = solid.data() + size_t(y - y0) * sw + 1;
            const unsigned char* mid = up + sw;
            const unsigned char* down = mid + sw;
            for (int x = 0; x < rw; ++x) {
                if (mid[x]) continue;
                bool near = mid[x - 1] || mid[x + 1] || up[x] || down[x];
                // Diagonal neighbours count only with corners set: a single pixel gets 4 inked
                // neighbours without it and 8 with it.
                if (!near && corners) near = up[x - 1] || up[x + 1] || down[x - 1] || down[x + 1];
                if (near) row[x] = ink;
            }
        }
    }
}

Pix Pix::mirrored() const {
    Pix m(w_, h_);
    m.blit(*this, 0, 0, true);
    return m;
}

// A negative pad crops instead, since blit clips: -2 takes two pixels off every side.
Pix Pix::padded(int pad) const {
    Pix p(w_ + 2 * pad, h_ + 2 * pad);
    p.blit(*this, pad, pad);
    return p;
}

// Includes translucent pixels if opaque() does; a single hit at (3, 5) gives {3, 5, 1, 1}, and no
// hit gives an empty rectangle.
engine::Rect Pix::opaqueBounds() const {
    int x0 = w_, y0 = h_, x1 = -1, y1 = -1;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (opaque(x, y)) {
                x0 = std::min(x0, x); x1 = std::max(x1, x);
                y0 = std::min(y0, y); y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    return {double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1)};
}

// Counts any non-zero alpha, translucent pixels included.
size_t Pix::opaqueCount() const {
    return size_t(std::count_if(px_.begin(), px_.end(), [](uint32_t c) { return (c >> 24) != 0; }));
}

engine::Image Pix::toImage(int scale) const {
    scale = std::max(1, scale);
    engine::Image img(w_ * scale, h_ * scale);
    // Row by row: each design row widened once, then copied down to the rows below it.
    for (int y = 0; y < h_; ++y) {
        const uint32_t* from = px_.data() + size_t(y) * w_;
        // First output row of design row y. For 22 columns at scale 2 the image is 44 wide, so
        // design row 3 starts at 3 × 2 × 44 = 264.
        uint32_t* to = img.pixels.data() + size_t(y) * scale * img.width;
        uint32_t* o = to;
        for (int x = 0; x < w_; ++x, o += scale) std::fill_n(o, scale, from[x]);
        for (int k = 1; k < scale; ++k) std::copy_n(to, img.width, to + size_t(k) * img.width);
    }
    return img;
}

// Keeps the four borders at their own size and repeats the middle as tiles, without stretching it.
// Sizes too small for both borders are raised so that the borders never overlap.
Pix nineSlice(const Pix& src, int left, int top, int right, int bottom, int w, int h) {
    w = std::max(w, left + right);
    h = std::max(h, top + bottom);
    // At least 1, or the modulo below would divide by zero when the borders use up the whole
    // source.
    const int midW = std::max(1, src.width() - left - right), midH = std::max(1, src.height() - top - bottom);
    // Right-hand columns are counted from the right edge. With a source 10 wide, borders of 3 and
    // w = 20, column 9 reads 3 + 6 % 4 = 5 and column 19 reads 9.
    auto srcX = [&](int x) {
        if (x < left) return x;
        if (x >= w - right) return src.width() - (w - x);
        return left + (x - left) % midW;
    };
    auto srcY = [&](int y) {
        if (y < top) return y;
        if (y >= h - bottom) return src.height() - (h - y);
        return top + (y - top) % midH;
    };
    // Where each column comes from, worked out once for every row.
    std::vector<int> fromX(size_t(std::max(w, 0)));
    for (int x = 0; x < w; ++x) fromX[size_t(x)] = srcX(x);
    Pix out(w, h);
    const std::vector<uint32_t>& from = src.pixels();
    for (int y = 0; y < h; ++y) {
        const int sy = srcY(y);
        if (sy < 0 || sy >= src.height()) continue;  // outside the source reads as transparent
        const uint32_t* row = from.data() + size_t(sy) * src.width();
        for (int x = 0; x < w; ++x) {
            const int sx = fromX[size_t(x)];
            if (sx >= 0 && sx < src.width()) out.put(x, y, row[sx]);
        }
    }
    return out;
}

// Nearest-neighbour enlargement: integer division maps each f × f block back to one source pixel,
// so edges stay hard.
engine::Image upscale(const engine::Image& src, int f) {
    f = std::max(1, f);
    engine::Image img(src.width * f, src.height * f);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) img.at(x, y) = src.at(x / f, y / f);
    return img;
}

// Records the enlargement in pixelSize and leaves the pixels unscaled; fullSize does the actual
// widening.
engine::ImageRef bigPixels(const Pix& p, int pixelSize) {
    auto img = std::make_shared<engine::Image>(p.toImage());
    img->pixelSize = std::max(1, pixelSize);
    return img;
}

engine::Image fullSize(const engine::Image& src) { return upscale(src, src.pixelSize); }

void compose(engine::Image& dst, const engine::Image& src, int x, int y, engine::Rect r) {
    // The source is widened to full size first. x, y and r are passed on unchanged, so r then
    // counts full-size pixels, not design pixels.
    if (src.pixelSize != dst.pixelSize && dst.pixelSize == 1) return compose(dst, fullSize(src), x, y, r);
    // An empty r means the whole source. Any other must lie within it, since the loop tests only
    // destination coordinates.
    if (r.empty()) r = {0, 0, double(src.width), double(src.height)};
    for (int j = 0; j < int(r.height); ++j)
        for (int i = 0; i < int(r.width); ++i) {
            int dx = x + i, dy = y + j;
            if (!dst.inside(dx, dy)) continue;
            dst.at(dx, dy) = over(dst.at(dx, dy), src.at(int(r.x) + i, int(r.y) + j));
        }
}

// Blends all four channels, alpha too. Keep t within 0 to 1, or a channel can leave its 8 bits and
// spill into its neighbour. Halfway from opaque black to opaque white is 0xFF808080.
uint32_t mix(uint32_t a, uint32_t b, double t) {
    auto ch = [&](int shift) {
        double x = (a >> shift) & 255, y = (b >> shift) & 255;
        return uint32_t(std::lround(x + (y - x) * t)) << shift;
    };
    return ch(24) | ch(16) | ch(8) | ch(0);
}

// Both helpers mix towards black or white carrying c's own alpha, so transparency does not change.
uint32_t shade(uint32_t c, double amount) { return mix(c, c & 0xFF000000u, amount); }
uint32_t tintLight(uint32_t c, double amount) { return mix(c, c | 0x00FFFFFFu, amount); }

// The returned index also finds the image's rectangle in rects_ after build, whatever order the
// packing takes.
int AtlasBuilder::add(engine::Image image) {
    images_.push_back(std::move(image));
    return int(images_.size()) - 1;
}

// Packs in shelves, tallest first, so the first image on a shelf sets its height and little space
// is lost under the others. The stable sort keeps equal heights in the order added, so the same
// input gives the same layout.
engine::ImageRef AtlasBuilder::build() {
    std::vector<size_t> order(images_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return images_[a].height > images_[b].height; });
    rects_.assign(images_.size(), {});
    int x = gap_, y = gap_, shelf = 0, width = 0;
    for (size_t i : order) {
        const auto& im = images_[i];
        // Starts a new shelf when the image and its gap do not fit: with gap 1 and limit 10, a
        // second 4-wide image would need 6 + 4 + 1 = 11. An image wider than the limit still goes
        // at the start of a shelf, and the atlas grows to hold it.
        if (x + im.width + gap_ > maxWidth_ && x > gap_) {
            x = gap_;
            y += shelf + gap_;
            shelf = 0;
        }
        rects_[i] = {double(x), double(y), double(im.width), double(im.height)};
        x += im.width + gap_;
        width = std::max(width, x);
        shelf = std::max(shelf, im.height);
    }
    // x and y already include the gaps, so the far edges get one too. With no images the atlas is
    // still at least 1 × 1.
    auto atlas = std::make_shared<engine::Image>(std::max(1, width), std::max(1, y + shelf + gap_));
    for (size_t i = 0; i < images_.size(); ++i) {
        const auto& im = images_[i];
        for (int j = 0; j < im.height; ++j)
            for (int k = 0; k < im.width; ++k) atlas->at(int(rects_[i].x) + k, int(rects_[i].y) + j) = im.at(k, j);
    }
    // Frees the sources and restarts the indices at 0; rects_ keeps this layout until the next
    // build.
    images_.clear();
    return atlas;
}

}  // namespace content::art
