#pragma once
// The page's frame: the software frame of every host that draws in software
// (platform/soft/SoftFrame: our own code, no SDL), and the bytes the page copies into
// its HTML canvas once a frame (rgba() gives them in the order ImageData wants).
#include <cstdint>
#include <vector>

#include "platform/soft/SoftFrame.h"

namespace platform::web {

class SoftCanvas : public platform::soft::SoftFrame {
public:
    using SoftFrame::SoftFrame;

    // The frame as R, G, B, A bytes, row by row (what putImageData takes).
    const uint8_t* rgba();

private:
    std::vector<uint8_t> rgba_;
};

}  // namespace platform::web
