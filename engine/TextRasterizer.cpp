/*
 * Renders text to a temporary image and copies it into a picture the caller keeps and reuses.
 * clearTextPicture makes room and wipes the old text, so a shorter text leaves no remains of a
 * longer one.
 */
#include <algorithm>
#include <cstring>

#include "engine/Canvas.h"

namespace engine {

void clearTextPicture(Image& picture, int width, int height) {
    // Grown in steps, so a counter that gains a digit mostly fits the picture it has.
    auto stepUp = [](int v, int step) { return (std::max(1, v) + step - 1) / step * step; };
    // A text of 17 by 9 gets a picture of 32 by 16. When one side grows, the max keeps the other
    // from shrinking.
    if (width > picture.width || height > picture.height) {
        picture.width = std::max(picture.width, stepUp(width, 16));
        picture.height = std::max(picture.height, stepUp(height, 8));
        picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0u);
    } else {
        std::fill(picture.pixels.begin(), picture.pixels.end(), 0u);
    }
    picture.touch();
}

TextSize TextRasterizer::renderInto(Image& into, std::string_view utf8, const TextStyle& style, int wrapWidth) {
    ImageRef img = render(utf8, style, wrapWidth);
    if (!img) return {};
    clearTextPicture(into, img->width, img->height);
    // Copied row by row because the picture can be wider than the image, so their rows start at
    // different offsets.
    for (int y = 0; y < img->height; ++y)
        std::memcpy(&into.at(0, y), img->pixels.data() + static_cast<size_t>(y) * img->width,
                    static_cast<size_t>(img->width) * sizeof(uint32_t));
    return {img->width, img->height};
}

}  // namespace engine
