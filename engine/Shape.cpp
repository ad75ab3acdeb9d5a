/*
 * Collects filled shapes in local coordinates and paints them in the order they were added. The
 * fill methods all end in push, which stores the item, grows the shared bounds and drops the
 * cached picture. draw then sends the items straight to the canvas while they are all plain
 * rectangles. Once another kind is present, rasterize paints the whole list into one picture,
 * which is reused until the next push or clear.
 */
#include "engine/Shape.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::shared_ptr<Shape> Shape::rect(double w, double h, uint32_t color, double x, double y) {
    auto s = std::make_shared<Shape>();
    s->fillRect(x, y, w, h, color);
    return s;
}

void Shape::clear() {
    items_.clear();
    bounds_ = {};
    onlyRects_ = true;
    raster_.reset();
}

void Shape::push(Item item) {
    // A polygon carries zeros in x, y, w and h, so its box comes from its points: (2,3), (6,3),
    // (4,9) give {2, 3, 4, 6}.
    Rect b = item.kind == Kind::Polygon ? Rect{} : Rect{item.x, item.y, item.w, item.h};
    if (item.kind == Kind::Polygon && !item.points.empty()) {
        double l = item.points[0].x, t = item.points[0].y, r = l, bt = t;
        for (auto& p : item.points) {
            l = std::min(l, p.x); t = std::min(t, p.y);
            r = std::max(r, p.x); bt = std::max(bt, p.y);
        }
        b = {l, t, r - l, bt - t};
    }
    bounds_ = bounds_.united(b);
    if (item.kind != Kind::Rect) onlyRects_ = false;
    // The item is moved away here, so its kind and points have to be read before this.
    items_.push_back(std::move(item));
    raster_.reset();
}

void Shape::fillRect(double x, double y, double w, double h, uint32_t color) {
    push({Kind::Rect, color, x, y, w, h, 0, {}});
}
void Shape::fillRoundRect(double x, double y, double w, double h, double radius, uint32_t color) {
    // The radius is capped at half the shorter side (100 × 20 with radius 30 gets 10), which keeps
    // the clamp ranges in insideItem from inverting.
    push({Kind::RoundRect, color, x, y, w, h, std::min(radius, std::min(w, h) / 2), {}});
}
void Shape::fillCircle(double cx, double cy, double r, uint32_t color) { fillEllipse(cx, cy, r, r, color); }
void Shape::fillEllipse(double cx, double cy, double rx, double ry, uint32_t color) {
    push({Kind::Ellipse, color, cx - rx, cy - ry, rx * 2, ry * 2, 0, {}});
}
void Shape::fillPolygon(std::vector<Point> points, uint32_t color) {
    push({Kind::Polygon, color, 0, 0, 0, 0, 0, std::move(points)});
}
void Shape::strokeRect(double x, double y, double w, double h, double t, uint32_t color) {
    fillRect(x, y, w, t, color);
    fillRect(x, y + h - t, w, t, color);
    // The sides leave out the corners already covered by the top and bottom bars, so a translucent
    // colour is not blended twice there.
    fillRect(x, y + t, t, h - 2 * t, color);
    fillRect(x + w - t, y + t, t, h - 2 * t, color);
}

// Is the point inside the item? (local coordinates)
static bool insideItem(double px, double py, int kind, double x, double y, double w, double h, double r,
                       const std::vector<Point>& pts) {
    // The numbers follow the declaration order of Kind, which rasterize casts to int; reordering
    // the enum means changing these cases.
    switch (kind) {
        case 0: return px >= x && px < x + w && py >= y && py < y + h;
        case 1: {
            if (!(px >= x && px < x + w && py >= y && py < y + h)) return false;
            // The nearest point of the box inset by r. With a 10 × 10 box at 0 and r = 3, (1,1)
            // clamps to (3,3): squared distance 8 ≤ 9, inside.
            double cx = std::clamp(px, x + r, x + w - r), cy = std::clamp(py, y + r, y + h - r);
            double dx = px - cx, dy = py - cy;
            return dx * dx + dy * dy <= r * r;
        }
        case 2: {
            double rx = w / 2, ry = h / 2;
            if (rx <= 0 || ry <= 0) return false;
            double dx = (px - (x + rx)) / rx, dy = (py - (y + ry)) / ry;
            return dx * dx + dy * dy <= 1.0;
        }
        default: {
            bool in = false;
            // Even-odd rule: each edge crossed to the right of the point flips the result. j
            // starts at the last point to close the outline; with no points the loop never runs.
            for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                // This test also skips horizontal edges, so the division below never has a zero
                // height.
                if ((pts[i].y > py) != (pts[j].y > py) &&
                    px < (pts[j].x - pts[i].x) * (py - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                    in = !in;
            }
            return in;
        }
    }
}

static uint32_t blendOver(uint32_t dst, uint32_t src, double coverage) {
    double sa = ((src >> 24) & 255) / 255.0 * coverage;
    double da = ((dst >> 24) & 255) / 255.0;
    // Colours are not premultiplied, hence the division by oa in ch. An opaque source at coverage
    // 0.5 over an empty pixel keeps its full colour and gets alpha 128.
    double oa = sa + da * (1 - sa);
    if (oa <= 0) return 0;
    auto ch = [&](int shift) {
        double s = (src >> shift) & 255, d = (dst >> shift) & 255;
        return static_cast<uint32_t>(std::lround((s * sa + d * da * (1 - sa)) / oa)) & 255u;
    };
    return static_cast<uint32_t>(std::lround(oa * 255)) << 24 | ch(16) << 16 | ch(8) << 8 | ch(0);
}

void Shape::rasterize() {
    // The origin snaps down to a whole unit and the far edge up: bounds from 2.3 to 5.1 give
    // origin 2 and width 4.
    rasterX_ = std::floor(bounds_.x);
    rasterY_ = std::floor(bounds_.y);
    int w = static_cast<int>(std::ceil(bounds_.right()) - rasterX_);
    int h = static_cast<int>(std::ceil(bounds_.bottom()) - rasterY_);
    auto img = std::make_shared<Image>(std::max(w, 1), std::max(h, 1), 0u);
    constexpr int kSub = 4;  // 4 × 4 samples per pixel
    for (const Item& it : items_) {
        int x0 = std::max(0, static_cast<int>(std::floor((it.kind == Kind::Polygon ? bounds_.x : it.x) - rasterX_)));
        int y0 = std::max(0, static_cast<int>(std::floor((it.kind == Kind::Polygon ? bounds_.y : it.y) - rasterY_)));
        int x1 = it.kind == Kind::Polygon ? img->width : std::min(img->width, static_cast<int>(std::ceil(it.x + it.w - rasterX_)));
        int y1 = it.kind == Kind::Polygon ? img->height : std::min(img->height, static_cast<int>(std::ceil(it.y + it.h - rasterY_)));
        for (int py = y0; py < y1; ++py)
            for (int px = x0; px < x1; ++px) {
                int hits = 0;
                for (int sy = 0; sy < kSub; ++sy)
                    for (int sx = 0; sx < kSub; ++sx) {
                        // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel on each axis;
                        // 8 hits of 16 give coverage 0.5.
                        double lx = rasterX_ + px + (sx + 0.5) / kSub, ly = rasterY_ + py + (sy + 0.5) / kSub;
                        hits += insideItem(lx, ly, static_cast<int>(it.kind), it.x, it.y, it.w, it.h, it.r, it.points);
                    }
                if (hits) img->at(px, py) = blendOver(img->at(px, py), it.color, hits / double(kSub * kSub));
            }
    }
    raster_ = std::move(img);
}

void Shape::draw(Canvas& canvas, const Matrix& world, float alpha) {
    if (items_.empty()) return;
    // Culling comes before rasterizing, so a shape out of view does not build its picture.
    if (!world.mapRect(bounds_).intersects(canvas.view())) return;
    if (onlyRects_) {
        for (const Item& it : items_) canvas.fillRect({it.x, it.y, it.w, it.h}, world, it.color, alpha);
        return;
    }
    if (!raster_) rasterize();
    // Picture pixel (0,0) stands for local (rasterX_, rasterY_), so that offset is applied before
    // the world transform.
    Matrix m = world * Matrix{1, 0, 0, 1, rasterX_, rasterY_};
    canvas.drawImage(*raster_, {0, 0, double(raster_->width), double(raster_->height)}, m, alpha);
}

}  // namespace engine
