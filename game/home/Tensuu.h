#pragma once
// The score pop-up shown where a tuft was eaten. A clip that rests stopped on its frame 1
// (hidden); `_set` writes the points into `_in.tensuu_text` and plays it from frame 2: it
// pops up, rises and fades, and on frame 17 frees itself (hidden, parked at x = 5000), so
// it is seen for 15 frames. It takes no touches.
#include <memory>
#include <string>

#include "engine/Bitmap.h"
#include "engine/MovieClip.h"

// The points as plain digits, drawn in the lawn's pixel digits and centred on (0, 0).
class TensuuText : public engine::Bitmap {
public:
    void setText(const std::string& digits);
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

class Tensuu : public engine::MovieClip {
public:
    static constexpr int FRAME_FREE = 17;  // the frame on which it frees itself

    Tensuu();

    int stat = 0;     // 0 free, 1 playing
    int tensuu = 0;   // the points shown

    engine::Sprite* _in = nullptr;
    TensuuText* tensuu_text = nullptr;

    void _set(int points);
    void _delete();
    bool isActive() const { return stat == 1; }

protected:
    void showFrame(int frame) override;
};
