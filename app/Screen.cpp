/*
 * Renders a stage into an in-memory canvas and saves the result as a PNG, keeping the canvas from
 * one capture to the next.
 */
#include "app/Screen.h"

#include "platform/sdl/PngFile.h"
#include "platform/sdl/SdlText.h"
#include "platform/soft/SoftFrame.h"

namespace {

// Drawn by the software canvas of every host that draws in software (platform/soft).
class SoftwareScreen : public ScreenCapture {
public:
    engine::TextRasterizer* text() override { return text_.ok() ? &text_ : nullptr; }

    bool capture(engine::Stage& stage, const engine::Rect& visible, const std::string& path,
                 std::string& error) override {
        // The size test is negated so that a NaN width or height, which fails every comparison, is
        // refused as well.
        if (visible.empty() || !(visible.width <= 16384 && visible.height <= 16384)) {
            error = "visible rectangle out of range";
            return false;
        }
        if (!frame_) frame_ = std::make_unique<platform::soft::SoftFrame>(visible);
        else frame_->layout(visible);
        // The canvas is reused, so without this an earlier capture could show wherever the stage
        // draws nothing.
        frame_->clear(0xFF000000u);
        stage.render(*frame_);
        return platform::sdl::savePng(frame_->snapshot(), path, error);
    }

private:
    platform::sdl::SdlText text_;
    std::unique_ptr<platform::soft::SoftFrame> frame_;
};

}  // namespace

std::unique_ptr<ScreenCapture> makeScreenCapture() { return std::make_unique<SoftwareScreen>(); }
