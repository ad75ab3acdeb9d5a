#pragma once
// What a frame draws, kept as a list, and the parts of the target two frames' lists draw
// differently: how the window (platform/sdl/DesktopWindow) and the page
// (platform/web/SoftCanvas) redraw only what changed (ChangedFrame, below),
// with our own canvas or SDL's renderer.
//
// A FrameRecorder is a canvas that draws nothing: it keeps every call (the picture, which
// names its content by address, serial and version; the source rectangle, the transform,
// alpha, tint or colour) with the target pixels the call can touch. frameDamage() then
// pairs the calls of the frame on screen with the next frame's: a call with no equal
// partner on the other side damages its pixels. A pixel no unpaired call touches is
// drawn by the same calls in the same order in both frames, so it is already right,
// provided the paired calls keep their order; when they do not, the whole target is
// damaged. The damage comes as disjoint rectangles, so each pixel is drawn once.
//
// Replaying a frame's calls that touch a damaged rectangle, clipped to it, over a clear
// of it, gives the frame: exactly, with a canvas whose clipped draws put the same pixels
// as unclipped ones (SoftCanvas; a GL renderer's scissor).
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/Canvas.h"
#include "platform/soft/SoftBlit.h"

namespace platform::soft {

struct DrawCall {
    const engine::Image* image = nullptr;  // null: a filled rectangle; only valid while the frame is drawn
    uint64_t serial = 0, version = 0;
    int width = 0, height = 0;
    engine::Rect rect;  // the picture's source rectangle, or the filled rectangle
    engine::Matrix world;
    float alpha = 1;
    uint32_t color = 0;  // the tint, or the fill's colour
    PixelRect bounds;    // every target pixel the call can touch, within the target
    uint64_t hash = 0;   // of everything above but `bounds`

    bool sameDraw(const DrawCall& o) const;
    // Draws the call again onto `canvas`.
    void replay(engine::Canvas& canvas) const;
};

class FrameRecorder : public engine::Canvas {
public:
    // Starts a frame for a target of width × height pixels whose pixel (0, 0) shows the
    // logical point (originX, originY), one pixel a point.
    void begin(double originX, double originY, int width, int height);

    engine::Rect view() const override { return {originX_, originY_, double(width_), double(height_)}; }
    void drawImage(const engine::Image& image, const engine::Rect& src, const engine::Matrix& world, float alpha,
                   uint32_t tint = 0xFFFFFFFFu) override;
    void fillRect(const engine::Rect& r, const engine::Matrix& world, uint32_t color, float alpha) override;

    std::vector<DrawCall>& calls() { return calls_; }
    const std::vector<DrawCall>& calls() const { return calls_; }
    PixelRect whole() const { return {0, 0, width_, height_}; }

private:
    PixelRect boundsOf(const engine::Rect& local, const engine::Matrix& world) const;
    // A new call at the end of the list, with the fields both kinds have.
    DrawCall& keep(const engine::Rect& rect, const engine::Matrix& world, float alpha, uint32_t color,
                   const PixelRect& bounds);
    std::vector<DrawCall> calls_;
    double originX_ = 0, originY_ = 0;
    int width_ = 0, height_ = 0;
};

// What differs between the frame on screen (`shown`) and the next one (`next`), both
// recorded for a target of `whole`: at most `maxRects` disjoint rectangles, none when
// the frames look the same. Keeps its working storage between frames.
class FrameDamage {
public:
    const std::vector<PixelRect>& between(const std::vector<DrawCall>& shown, const std::vector<DrawCall>& next,
                                          const PixelRect& whole, size_t maxRects = 16);

private:
    void add(PixelRect r);
    std::vector<PixelRect> rects_;
    std::vector<uint32_t> orderShown_, orderNext_;
    std::vector<int32_t> partner_;  // shown index -> next index, -1 when none
    std::vector<uint8_t> paired_;   // next index -> paired
};

// What a window or a page keeps to draw only what changed: the frame on its target and the
// next one. begin() (as FrameRecorder::begin) gives the canvas the next frame is recorded
// on; changes() the parts of the target that differ from the frame on it (all of it the
// first time and after forget(), none when the frames look the same); replayOver() draws
// the next frame's calls that reach a part (over a clear of it, clipped to it, that gives
// the frame); shown() makes the next frame the one on the target, once its parts are drawn.
class ChangedFrame {
public:
    FrameRecorder& begin(double originX, double originY, int width, int height);
    const std::vector<PixelRect>& changes();
    void replayOver(engine::Canvas& canvas, const PixelRect& part) const;
    void shown() { std::swap(shown_, recorder_.calls()); }
    // The target lost its picture (a new size, an exposed window): all of it is drawn next.
    void forget() { forgotten_ = true; }

private:
    FrameRecorder recorder_;
    std::vector<DrawCall> shown_;  // the calls of the frame on the target
    FrameDamage damage_;
    std::vector<PixelRect> whole_;
    bool forgotten_ = true;
};

}  // namespace platform::soft
