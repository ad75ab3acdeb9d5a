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

Rect Bitmap::contentBounds() const {
    const double s = image_ ? image_->pixelSize : 1;
    return {0, 0, source_.width * s, source_.height * s};
}

void Bitmap::draw(Canvas& canvas, const Matrix& world, float alpha) {
    if (!image_ || source_.empty()) return;
    if (!world.mapRect(contentBounds()).intersects(canvas.view())) return;
    if (image_->pixelSize == 1) {
        canvas.drawImage(*image_, source_, world, alpha, tint);
        return;
    }
    // A power-of-two pixel size scales the matrix exactly, so every point samples the
    // texel it would in the picture drawn out at full size.
    const double s = image_->pixelSize;
    canvas.drawImage(*image_, source_, world * Matrix{s, 0, 0, s, 0, 0}, alpha, tint);
}

}  // namespace engine
