#pragma once
// The page's frame: the software frame of every host that draws in software
// (platform/soft/SoftFrame: our own code, no SDL), and the bytes the page copies into
// its HTML canvas (rgba() gives them in the order ImageData wants).
//
// The page's game draws through drawChanges: what the frame would draw is kept first
// (platform/soft/FrameDamage) and only the parts that differ from the frame drawn last are
// drawn again, each over a clear of it, and turned into bytes; a frame that looks the same
// as the last draws nothing and gives no parts, so the page uploads nothing. Drawn in
// parts, the frame is exactly the frame drawn whole (SoftCanvas's clipped draws put the
// same pixels as unclipped ones).
#include <cstdint>
#include <vector>

#include "engine/Stage.h"
#include "platform/soft/FrameDamage.h"
#include "platform/soft/SoftFrame.h"

namespace platform::web {

class SoftCanvas : public platform::soft::SoftFrame {
public:
    using SoftFrame::SoftFrame;

    // The frame as R, G, B, A bytes, row by row (what putImageData takes), all of it
    // worked out again.
    const uint8_t* rgba();

    // Draws the stage's frame where it differs from the frame drawn last (all of it the
    // first time): the parts drawn, disjoint, none when nothing changed. The bytes of
    // those parts are up to date in bytes().
    const std::vector<platform::soft::PixelRect>& drawChanges(engine::Stage& stage);
    // The bytes as drawChanges left them (R, G, B, A, row by row).
    const uint8_t* bytes() const { return rgba_.data(); }

private:
    void toBytes(const platform::soft::PixelRect& r);

    std::vector<uint8_t> rgba_;
    platform::soft::ChangedFrame frame_;  // the frame drawn last and the next one
    int shownW_ = 0, shownH_ = 0;         // the size the bytes were laid out for
};

}  // namespace platform::web
