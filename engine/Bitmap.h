#pragma once
// A picture on the display list: a rectangle of a shared image, drawn without smoothing
// at local (0, 0). Many bitmaps may share one image (and so one texture). A source
// rectangle is in the image's pixels; the bitmap's size is in points (a picture kept in
// big pixels shows pixelSize points a pixel).
#include "engine/DisplayObject.h"

namespace engine {

class Bitmap : public DisplayObject {
public:
    Bitmap() = default;
    explicit Bitmap(ImageRef image);
    Bitmap(ImageRef image, Rect source);

    void setImage(ImageRef image);              // whole image
    void setImage(ImageRef image, Rect source); // one cell of an atlas
    const ImageRef& image() const { return image_; }
    const Rect& source() const { return source_; }
    uint32_t tint = 0xFFFFFFFFu;  // colour multiplier

    Rect contentBounds() const override;
    void draw(Canvas& canvas, const Matrix& world, float alpha) override;

private:
    ImageRef image_;
    Rect source_;
};

}  // namespace engine
