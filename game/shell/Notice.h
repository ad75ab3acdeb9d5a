#pragma once
// A small, short-lived notice near the bottom of the visible area ("オフラインのため
// ひらけません"): it shows for two seconds, fades out in half a second and takes no
// touches. Showing it again restarts it with the new text.
#include <string>

#include "engine/Geometry.h"
#include "engine/MovieClip.h"
#include "engine/TextField.h"

class Notice : public engine::MovieClip {
public:
    static constexpr int kShownFrames = 48;  // two seconds at 24 frames per second
    static constexpr int kFadeFrames = 12;

    explicit Notice(const engine::Rect& visible);
    void show(const std::string& text);
    const std::string& text() const { return text_->text(); }

protected:
    void showFrame(int frame) override;

private:
    engine::DisplayObject* panel_ = nullptr;
    engine::TextField* text_ = nullptr;
    engine::Rect visible_;
};
