#include "engine/Bitmap.h"

namespace engine {

Bitmap::Bitmap(ImageRef image) { setImage(std::move(image)); }
Bitmap::Bitmap(ImageRef image, Rect source) { setImage(std::move(image), source); }

void Bitmap::setImage(ImageRef image) {
    Rect r = image ? Rect{0, 0, double(image->width), double(image->height)} : Rect{};
    setImage(std::move(image), r);
}

void Bitmap::setImage(ImageRef image, Rect source) {
    image_ = std::move(image);
    source_ = source;
}

Rect Bitmap::contentBounds() const { return {0, 0, source_.width, source_.height}; }

void Bitmap::draw(Canvas& canvas, const Matrix& world, float alpha) {
    if (!image_ || source_.empty()) return;
    if (!world.mapRect(contentBounds()).intersects(canvas.view())) return;
    canvas.drawImage(*image_, source_, world, alpha, tint);
}

}  // namespace engine
