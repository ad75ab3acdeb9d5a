/*
 * Finds the pixels in which two recorded frames differ, so that only those are redrawn.
 * FrameRecorder turns canvas calls into DrawCall records with clipped bounds and a hash, and
 * FrameDamage pairs equal records of both lists and gathers the bounds of the rest into disjoint
 * rectangles. ChangedFrame sets the order: begin(), the drawing, changes(), replayOver() for each
 * rectangle, then shown(), which swaps the lists so that the next begin() clears the older one.
 * Image pointers in the records are compared as plain addresses and followed only on replay.
 */
#include "platform/soft/FrameDamage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::soft {

namespace {

// Hashing bits makes 0.0 and -0.0 differ although sameDraw() finds them equal. Such a pair stays
// unmatched, which costs a redraw but leaves the picture right.
uint64_t bitsOf(double v) {
    uint64_t out;
    std::memcpy(&out, &v, sizeof out);
    return out;
}

// One word folded into a running hash (a multiply-xorshift step).
uint64_t fold(uint64_t h, uint64_t v) {
    h = (h ^ v) * 0x100000001B3ull + 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 31);
}

uint64_t hashOf(const DrawCall& c) {
    uint64_t h = c.image ? 1 : 2;
    h = fold(h, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(c.image)));
    h = fold(h, c.serial);
    h = fold(h, c.version);
    // The casts to 32 bits first keep a negative height from sign-extending over the width's half.
    h = fold(h, static_cast<uint64_t>(static_cast<uint32_t>(c.width)) << 32 | static_cast<uint32_t>(c.height));
    for (double v : {c.rect.x, c.rect.y, c.rect.width, c.rect.height, c.world.a, c.world.b, c.world.c, c.world.d,
                     c.world.tx, c.world.ty})
        h = fold(h, bitsOf(v));
    uint32_t alphaBits;
    std::memcpy(&alphaBits, &c.alpha, sizeof alphaBits);
    return fold(h, static_cast<uint64_t>(alphaBits) << 32 | c.color);
}

// As the canvases round it: nothing is drawn below one step of 255.
bool invisible(float alpha, uint32_t argb) {
    return alphaByte(alpha * static_cast<float>((argb >> 24) & 255) / 255.0f) == 0;
}

}  // namespace

// Settles what equal hashes only suggest, so a collision cannot pass for an unchanged call. A NaN
// compares unequal to itself, so a call holding one always counts as changed.
bool DrawCall::sameDraw(const DrawCall& o) const {
    return image == o.image && serial == o.serial && version == o.version && width == o.width && height == o.height &&
           rect.x == o.rect.x && rect.y == o.rect.y && rect.width == o.rect.width && rect.height == o.rect.height &&
           world.a == o.world.a && world.b == o.world.b && world.c == o.world.c && world.d == o.world.d &&
           world.tx == o.world.tx && world.ty == o.world.ty && alpha == o.alpha && color == o.color;
}

void DrawCall::replay(engine::Canvas& canvas) const {
    if (image) canvas.drawImage(*image, rect, world, alpha, color);
    else canvas.fillRect(rect, world, color, alpha);
}

void FrameRecorder::begin(double originX, double originY, int width, int height) {
    calls_.clear();
    originX_ = originX;
    originY_ = originY;
    width_ = width;
    height_ = height;
}

PixelRect FrameRecorder::boundsOf(const engine::Rect& local, const engine::Matrix& world) const {
    const engine::Rect b = world.mapRect(local);
    const double l = b.x - originX_, t = b.y - originY_, r = b.right() - originX_, bb = b.bottom() - originY_;
    // An edge that is infinite or NaN has no usable pixel position, so the call is taken to touch
    // everything.
    if (!std::isfinite(l) || !std::isfinite(t) || !std::isfinite(r) || !std::isfinite(bb)) return whole();
    // A pixel of slack each side for the canvases' rounding of edges.
    auto edge = [](double v) { return static_cast<int>(std::clamp(v, -1e8, 1e8)); };
    return PixelRect{edge(std::floor(l)) - 1, edge(std::floor(t)) - 1, edge(std::ceil(r)) + 1, edge(std::ceil(bb)) + 1}
        .intersect(whole());
}

void FrameRecorder::drawImage(const engine::Image& image, const engine::Rect& src, const engine::Matrix& world,
                              float alpha, uint32_t tint) {
    if (invisible(alpha, tint) || image.width <= 0 || image.height <= 0 || src.width <= 0 || src.height <= 0) return;
    // A unit of slack around the picture in its own space: the canvases round its size.
    const PixelRect bounds = boundsOf({-1, -1, src.width + 2, src.height + 2}, world);
    if (bounds.empty()) return;
    DrawCall& c = keep(src, world, alpha, tint, bounds);
    c.image = &image;
    c.serial = image.serial;
    c.version = image.version;
    c.width = image.width;
    c.height = image.height;
    // The hash comes last, since it covers the picture fields set just above.
    c.hash = hashOf(c);
}

void FrameRecorder::fillRect(const engine::Rect& r, const engine::Matrix& world, uint32_t color, float alpha) {
    if (r.empty() || invisible(alpha, color)) return;
    const PixelRect bounds = boundsOf(r, world);
    if (bounds.empty()) return;
    DrawCall& c = keep(r, world, alpha, color, bounds);
    c.hash = hashOf(c);
}

DrawCall& FrameRecorder::keep(const engine::Rect& rect, const engine::Matrix& world, float alpha, uint32_t color,
                              const PixelRect& bounds) {
    // The returned reference holds only until the next call is added, because the vector may move
    // its elements.
    DrawCall& c = calls_.emplace_back();
    c.rect = rect;
    c.world = world;
    c.alpha = alpha;
    c.color = color;
    c.bounds = bounds;
    return c;
}

// After each merge the scan restarts, as the grown rectangle may reach ones already passed. In the
// same rows, with 0 to 10 and 20 to 30 stored, adding 5 to 25 takes in the first to give 0 to 25,
// then the second to give 0 to 30.
void FrameDamage::add(PixelRect r) {
    // Rectangles stay disjoint: one that overlaps another takes it in, and again.
    for (size_t k = 0; k < rects_.size();) {
        if (rects_[k].overlaps(r)) {
            r = r.unite(rects_[k]);
            rects_[k] = rects_.back();
            rects_.pop_back();
            k = 0;
        } else {
            ++k;
        }
    }
    rects_.push_back(r);
}

const std::vector<PixelRect>& FrameDamage::between(const std::vector<DrawCall>& shown, const std::vector<DrawCall>& next,
                                                   const PixelRect& whole, size_t maxRects) {
    rects_.clear();
    // The common case of an unchanged frame is settled in one pass, without sorting.
    if (shown.size() == next.size()) {
        bool same = true;
        for (size_t i = 0; i < shown.size() && same; ++i) same = shown[i].hash == next[i].hash && shown[i].sameDraw(next[i]);
        if (same) return rects_;
    }
    // Pair equal calls: both sides sorted by hash (ties in drawing order), equal runs matched.
    auto sortByHash = [](std::vector<uint32_t>& order, const std::vector<DrawCall>& calls) {
        order.resize(calls.size());
        for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&calls](uint32_t a, uint32_t b) {
            // Breaking ties by index makes identical calls pair in drawing order; otherwise they
            // could cross and trigger the whole-target answer below.
            return calls[a].hash != calls[b].hash ? calls[a].hash < calls[b].hash : a < b;
        });
    };
    sortByHash(orderShown_, shown);
    sortByHash(orderNext_, next);
    partner_.assign(shown.size(), -1);
    paired_.assign(next.size(), 0);
    for (size_t i = 0, j = 0; i < orderShown_.size() && j < orderNext_.size();) {
        const uint64_t hs = shown[orderShown_[i]].hash, hn = next[orderNext_[j]].hash;
        if (hs != hn) {
            (hs < hn ? i : j) += 1;
            continue;
        }
        size_t ie = i, je = j;
        while (ie < orderShown_.size() && shown[orderShown_[ie]].hash == hs) ++ie;
        while (je < orderNext_.size() && next[orderNext_[je]].hash == hs) ++je;
        // Each next call is used once: if a call is shown twice and comes once in the next frame,
        // the first takes the partner and the second stays unpaired, damaging its bounds.
        for (size_t a = i; a < ie; ++a)
            for (size_t b = j; b < je; ++b) {
                const uint32_t s = orderShown_[a], n = orderNext_[b];
                if (!paired_[n] && shown[s].sameDraw(next[n])) {
                    partner_[s] = static_cast<int32_t>(n);
                    paired_[n] = 1;
                    break;
                }
            }
        i = ie;
        j = je;
    }
    // Paired calls out of order: the whole target.
    int32_t last = -1;
    // Walks the partners in shown order, where they must rise. Shown A, B against next B, A gives
    // partners 1, 0; the fall means overlapping pixels may now be stacked differently, though no
    // call changed.
    for (int32_t p : partner_) {
        if (p < 0) continue;
        if (p < last) {
            rects_.assign(1, whole);
            return rects_;
        }
        last = p;
    }
    size_t unpaired = 0;
    for (int32_t p : partner_) unpaired += p < 0;
    for (uint8_t p : paired_) unpaired += !p;
    if (unpaired > 256) {
        // So many changes that one rectangle round them all is the cheaper answer.
        PixelRect all;
        for (size_t s = 0; s < shown.size(); ++s)
            if (partner_[s] < 0) all = all.unite(shown[s].bounds);
        for (size_t n = 0; n < next.size(); ++n)
            if (!paired_[n]) all = all.unite(next[n].bounds);
        rects_.assign(1, all.intersect(whole));
        return rects_;
    }
    // Both sides count: a vanished call has to be cleared where it was and a new one drawn where
    // it is. A picture that moves from columns 10 to 20 to columns 15 to 25 damages 10 to 25.
    for (size_t s = 0; s < shown.size(); ++s)
        if (partner_[s] < 0) add(shown[s].bounds.intersect(whole));
    for (size_t n = 0; n < next.size(); ++n)
        if (!paired_[n]) add(next[n].bounds.intersect(whole));
    // Empty rectangles go before the count is compared with the limit, so they cannot force a
    // merge.
    std::erase_if(rects_, [](const PixelRect& r) { return r.empty(); });
    // Too many: the two whose union adds the least area become one, until few enough.
    while (rects_.size() > std::max<size_t>(maxRects, 1)) {
        size_t bi = 0, bj = 1;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < rects_.size(); ++i)
            for (size_t j = i + 1; j < rects_.size(); ++j) {
                // The cost is the undamaged area a union would take in: two 10 by 10 squares in
                // one row with a gap of 10 between them give 300 - 200 = 100.
                const int64_t extra = rects_[i].unite(rects_[j]).area() - rects_[i].area() - rects_[j].area();
                if (extra < best) {
                    best = extra;
                    bi = i;
                    bj = j;
                }
            }
        const PixelRect merged = rects_[bi].unite(rects_[bj]);
        // bj is the larger index, so erasing it first leaves bi pointing at the right element.
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bj));
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bi));
        // The union may now overlap a third rectangle, so it goes through add() to keep the set
        // disjoint. Two leave and at most one is added, so the loop ends.
        add(merged);
    }
    return rects_;
}

FrameRecorder& ChangedFrame::begin(double originX, double originY, int width, int height) {
    recorder_.begin(originX, originY, width, height);
    return recorder_;
}

const std::vector<PixelRect>& ChangedFrame::changes() {
    // The result refers to storage that the next call reuses, so it should be consumed before
    // then.
    if (!forgotten_) return damage_.between(shown_, recorder_.calls(), recorder_.whole());
    forgotten_ = false;
    whole_.assign(1, recorder_.whole());
    return whole_;
}

void ChangedFrame::replayOver(engine::Canvas& canvas, const PixelRect& part) const {
    // Calls are replayed in recorded order, which keeps their stacking. Nothing is clipped to the
    // part here, so the caller sets the clip on the canvas.
    for (const DrawCall& c : recorder_.calls())
        if (c.bounds.overlaps(part)) c.replay(canvas);
}

}  // namespace platform::soft
