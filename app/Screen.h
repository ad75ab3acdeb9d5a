#pragma once
// The headless runner's text rasterizer and screenshots (our own software canvas), with no
// video driver.
#include <memory>
#include <string>

#include "engine/Canvas.h"
#include "engine/Stage.h"

class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    virtual engine::TextRasterizer* text() = 0;
    // Renders the stage's `visible` logical area, one pixel per point, into a PNG file.
    virtual bool capture(engine::Stage& stage, const engine::Rect& visible, const std::string& path,
                         std::string& error) = 0;
};

std::unique_ptr<ScreenCapture> makeScreenCapture();
