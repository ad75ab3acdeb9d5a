/*
 * Draws a stage on an off-screen SDL canvas and saves it as a PNG, keeping the canvas for the next
 * capture while the visible size stays the same.
 */
#include "app/Screen.h"

#include "platform/sdl/SdlCanvas.h"
#include "platform/sdl/SdlText.h"

namespace {

class SoftwareScreen : public ScreenCapture {
public:
    // Null when the rasterizer is not usable, so callers must check.
    engine::TextRasterizer* text() override { return text_.ok() ? &text_ : nullptr; }

    bool capture(engine::Stage& stage, const engine::Rect& visible, const std::string& path,
                 std::string& error) override {
        if (!canvas_ || canvas_->visible().width != visible.width || canvas_->visible().height != visible.height) {
            canvas_ = platform::sdl::SdlCanvas::headless(visible, error);
            if (!canvas_) return false;
        } else if (!canvas_->layout(visible, error)) {
            return false;
        }
        // Opaque black first, or the last capture would show through where the stage draws
        // nothing.
        canvas_->clear(0xFF000000u);
        stage.render(*canvas_);
        canvas_->present();
        return canvas_->savePng(path, error);
    }

private:
    platform::sdl::SdlText text_;
    std::unique_ptr<platform::sdl::SdlCanvas> canvas_;
};

}  // namespace

std::unique_ptr<ScreenCapture> makeScreenCapture() { return std::make_unique<SoftwareScreen>(); }
