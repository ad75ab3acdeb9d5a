/*
 * The setters compare before they store, so only a real change marks the field dirty and no text
 * is drawn at that point. The rasterizer runs later, in ensureRendered, when a measurement or a
 * draw first needs the result. Both share the cached picture and its size, which are mutable
 * because the const measuring methods may have to fill them.
 */
#include "engine/TextField.h"

#include <cmath>

#include "engine/Runtime.h"

namespace engine {

TextField::TextField() { mouseEnabled = false; }

TextField::TextField(std::string text, TextStyle style, double boxWidth, double boxHeight, bool wordWrap)
    : text_(std::move(text)), style_(style), boxW_(boxWidth), boxH_(boxHeight), wordWrap_(wordWrap) {
    mouseEnabled = false;
}

void TextField::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    dirty_ = true;
}

void TextField::setStyle(const TextStyle& style) {
    if (style == style_) return;
    style_ = style;
    dirty_ = true;
}

void TextField::setColor(uint32_t color) {
    if (style_.color == color) return;
    style_.color = color;
    dirty_ = true;
}

void TextField::setBox(double width, double height) {
    if (width == boxW_ && height == boxH_) return;
    boxW_ = width;
    boxH_ = height;
    dirty_ = true;
}

void TextField::setWordWrap(bool wrap) {
    if (wrap == wordWrap_) return;
    wordWrap_ = wrap;
    dirty_ = true;
}

void TextField::ensureRendered() const {
    if (!dirty_) return;
    dirty_ = false;
    // Cleared before the early return, so emptied text measures 0 by 0 and draw skips it, although
    // picture_ still holds the old pixels.
    size_ = {};
    TextRasterizer* r = Runtime::has() ? Runtime::get().text() : nullptr;
    if (!r || text_.empty()) return;
    if (!picture_) picture_ = std::make_shared<Image>();
    // The wrap width loses its fraction: a box 120.7 wide wraps at 120.
    size_ = r->renderInto(*picture_, text_, style_, wordWrap_ && boxW_ > 0 ? static_cast<int>(boxW_) : 0);
}

double TextField::textWidth() const {
    ensureRendered();
    return size_.width;
}

double TextField::textHeight() const {
    ensureRendered();
    return size_.height;
}

double TextField::offsetX() const {
    // size_ is read without rendering, so the caller must run ensureRendered first, as draw does.
    if (boxW_ <= 0 || size_.width <= 0) return 0;
    switch (style_.align) {
        // Floored to whole units: text 40 wide in a box of 101 starts at 30, not 30.5.
        case TextAlign::Center: return std::floor((boxW_ - size_.width) / 2);
        case TextAlign::Right: return boxW_ - size_.width;
        default: return 0;
    }
}

Rect TextField::contentBounds() const {
    if (boxW_ > 0 || boxH_ > 0) return {0, 0, boxW_ > 0 ? boxW_ : textWidth(), boxH_ > 0 ? boxH_ : textHeight()};
    return {0, 0, textWidth(), textHeight()};
}

void TextField::draw(Canvas& canvas, const Matrix& world, float alpha) {
    ensureRendered();
    if (size_.width <= 0 || size_.height <= 0) return;
    Rect src{0, 0, double(size_.width), double(size_.height)};
    // Text may overrun the box by one style size: with a box height of 40 and size 20, rows below
    // 60 are cut.
    if (boxH_ > 0 && src.height > boxH_ + style_.size) src.height = boxH_ + style_.size;  // clip runaway text
    Matrix m = world * Matrix{1, 0, 0, 1, offsetX(), 0};
    if (!m.mapRect({0, 0, src.width, src.height}).intersects(canvas.view())) return;
    canvas.drawImage(*picture_, src, m, alpha);
}

}  // namespace engine
