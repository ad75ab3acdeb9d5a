#include "content/art/Ui.h"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

#include "content/art/ArtCache.h"
#include "content/art/Palette.h"
#include "content/art/Pixels.h"

namespace content::art {
namespace pal = content::palette;

namespace {

constexpr int kScale = 2;
constexpr uint32_t kDepthTone = 0xFF5A3A6A;

int design(int points) { return std::max(1, (points + kScale - 1) / kScale); }
// A button's and a dialog's size in design pixels: never below their smallest drawable size.
std::pair<int, int> buttonDesign(int width, int height) { return {std::max(design(width), 12), std::max(design(height), 10)}; }
std::pair<int, int> dialogDesign(int width, int height) { return {std::max(design(width), 40), std::max(design(height), 40)}; }

uint32_t face(UiColor c) {
    switch (c) {
        case UiColor::Paper: return pal::kPaper;
        case UiColor::Cream: return pal::kCream;
        case UiColor::Pink: return pal::kPink;
        case UiColor::Yellow: return pal::kYellow;
        case UiColor::Sky: return pal::kSky;
        case UiColor::Green: return pal::kGrass;
        case UiColor::Grey: return pal::kGrey;
    }
    return pal::kPaper;
}

// One cache for every kit picture, keyed by kind and arguments. The pictures keep their
// design pixels (a dialog's frame is a quarter of its size drawn out); bitmaps show them
// at kScale points a pixel.
engine::ImageRef cached(int kind, int a, int b, int c, const std::function<Pix()>& make) {
    static ArtCache<std::tuple<int, int, int, int>> cache;
    return cache.get({kind, a, b, c}, [&] { return bigPixels(make(), kScale); });
}

// The panel's frame at its smallest: 7-pixel corners around a 6-pixel middle.
Pix panelTemplate(uint32_t fill) {
    Pix p(20, 20);
    p.roundRect(0, 0, 20, 20, 6, pal::kInk);
    p.roundRect(1, 1, 18, 18, 5, pal::kWhite);
    p.roundRect(2, 2, 16, 16, 4, fill);
    // shadow along the bottom edge, and a glint in the top-left corner
    p.roundRect(2, 15, 16, 3, 2, mix(fill, kDepthTone, 0.12));
    p.rect(4, 2, 2, 1, pal::kWhite);
    p.put(3, 3, pal::kWhite);
    return p;
}

Pix buttonPix(int w, int h, uint32_t col, bool pressed) {
    const int depth = 3;
    Pix p(w, h);
    const int top = pressed ? depth - 1 : 0;
    const int fh = h - depth;  // face height
    const int r = std::min(6, fh / 2);
    if (!pressed) p.roundRect(0, depth, w, fh, r, pal::kInk);
    p.roundRect(0, top, w, fh + 1, r, pal::kInk);
    if (!pressed) p.roundRect(1, depth, w - 2, fh - 1, r - 1, mix(col, kDepthTone, 0.3));
    p.roundRect(1, top + 1, w - 2, fh - 2, r - 1, pressed ? mix(col, kDepthTone, 0.08) : col);
    // highlight band near the top of the face
    p.roundRect(3, top + 2, w - 6, 2, 1, tintLight(col, pressed ? 0.25 : 0.5));
    return p;
}

}  // namespace

engine::ImageRef uiPanel(int width, int height, UiColor color) {
    int w = design(width), h = design(height);
    return cached(0, w, h, int(color), [&] { return nineSlice(panelTemplate(face(color)), 7, 7, 7, 7, w, h); });
}

engine::ImageRef uiButton(int width, int height, UiColor color, bool pressed) {
    const auto [w, h] = buttonDesign(width, height);
    return cached(1, w, h, int(color) * 2 + (pressed ? 1 : 0), [&, w = w, h = h] { return buttonPix(w, h, face(color), pressed); });
}

engine::Rect uiButtonLabelArea(int width, int height, bool pressed) {
    auto [w, h] = buttonDesign(width, height);
    int top = pressed ? 2 : 0;
    return {2.0 * kScale, double(top + 1) * kScale, double(w - 4) * kScale, double(h - 3 - 2) * kScale};
}

engine::ImageRef uiCloseButton(bool pressed) {
    const int s = kUiCloseSize / kScale;  // 32
    return cached(2, s, s, pressed ? 1 : 0, [&] {
        Pix p(s, s);
        const int top = pressed ? 2 : 0;
        if (!pressed) p.circle(s / 2.0, s / 2.0 + 2, s / 2.0 - 1, pal::kInk);
        if (!pressed) p.circle(s / 2.0, s / 2.0 + 2, s / 2.0 - 2, pal::kPinkDark);
        p.circle(s / 2.0, s / 2.0 + top, s / 2.0 - 1, pal::kInk);
        p.circle(s / 2.0, s / 2.0 + top, s / 2.0 - 2, pal::kWhite);
        p.circle(s / 2.0, s / 2.0 + top, s / 2.0 - 4, pal::kPink);
        p.rect(10, 6 + top, 5, 2, tintLight(pal::kPink, 0.55));
        // the ×: two thick strokes, white with ink edges
        Pix x(s, s);
        for (int i = 0; i < 11; ++i) {
            x.rect(10 + i, 10 + i + top, 2, 2, pal::kWhite);
            x.rect(20 - i, 10 + i + top, 2, 2, pal::kWhite);
        }
        x.outline(pal::kInk);
        p.blit(x, 0, 0);
        return p;
    });
}

engine::ImageRef uiDialogFrame(int width, int height) {
    const auto [w, h] = dialogDesign(width, height);
    return cached(3, w, h, 0, [w = w, h = h] {
        Pix p = nineSlice(panelTemplate(pal::kPaper), 7, 7, 7, 7, w, h);
        // the title band
        Pix band(w, h);
        band.roundRect(2, 2, w - 4, 26, 4, pal::kPink);
        band.rect(2, 20, w - 4, 8, pal::kPink);
        band.rect(4, 4, w - 8, 2, tintLight(pal::kPink, 0.45));
        band.rect(2, 26, w - 4, 2, pal::kPinkDark);
        band.rect(2, 28, w - 4, 1, pal::kInk);
        p.blit(band, 0, 0);
        // a dotted stitch inside the paper, and two little w's in the bottom corners
        for (int x = 8; x < w - 8; x += 3) p.put(x, h - 6, pal::kCreamDark);
        for (int y = 34; y < h - 8; y += 3) {
            p.put(5, y, pal::kCreamDark);
            p.put(w - 6, y, pal::kCreamDark);
        }
        for (int cx : {9, w - 14}) p.pattern(cx, h - 11, {"#.#.#", ".#.#."}, {{'#', pal::kGrassDark}});
        return p;
    });
}

DialogLayout uiDialogLayout(int width, int height) {
    auto [w, h] = dialogDesign(width, height);
    DialogLayout l;
    l.title = {8.0 * kScale, 3.0 * kScale, double(w - 16) * kScale, 23.0 * kScale};
    l.body = {8.0 * kScale, 32.0 * kScale, double(w - 16) * kScale, double(h - 32 - 12) * kScale};
    l.closeBtn = {double(w * kScale) - kUiCloseSize + 14, -14};
    return l;
}

}  // namespace content::art
