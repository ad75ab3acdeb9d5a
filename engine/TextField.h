#pragma once
// A text box. The text is rendered once into the field's own picture (by the runtime's
// text rasterizer) and redrawn from it until the text, style or box changes; a change
// draws the new text into the same picture, which only grows, so a counter or a clock
// that ticks costs no new storage or texture once it has shown its widest text. With a
// box width of 0 the box takes the size of the text; otherwise lines are aligned within
// the box width, and with `wordWrap` they break to fit it.
#include <memory>
#include <string>

#include "engine/DisplayObject.h"

namespace engine {

class TextField : public DisplayObject {
public:
    TextField();
    TextField(std::string text, TextStyle style, double boxWidth = 0, double boxHeight = 0, bool wordWrap = false);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const TextStyle& style() const { return style_; }
    void setStyle(const TextStyle& style);
    void setColor(uint32_t color);
    void setBox(double width, double height);
    void setWordWrap(bool wrap);
    double boxWidth() const { return boxW_; }
    double boxHeight() const { return boxH_; }

    // Size of the rendered text (renders it if needed).
    double textWidth() const;
    double textHeight() const;

    Rect contentBounds() const override;
    void draw(Canvas& canvas, const Matrix& world, float alpha) override;

private:
    void ensureRendered() const;
    double offsetX() const;

    std::string text_;
    TextStyle style_;
    double boxW_ = 0, boxH_ = 0;
    bool wordWrap_ = false;
    mutable std::shared_ptr<Image> picture_;  // made at the first text; the text is its top-left part
    mutable TextSize size_;                   // {0, 0}: nothing to draw
    mutable bool dirty_ = true;
};

using TextFieldPtr = std::shared_ptr<TextField>;

}  // namespace engine
