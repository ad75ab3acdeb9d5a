#pragma once
// A picture in memory: width × height pixels, 0xAARRGGBB, not premultiplied. Images are
// shared (many bitmaps draw one image); the canvas uploads each image once and keeps the
// texture in `gpu` until the image dies or its `version` changes. Each image made gets a
// `serial` of its own (a copy keeps its original's), so (serial, version) names one
// picture's content even where a new image takes a freed one's address.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

inline uint64_t nextImageSerial() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Image() = default;
    Image(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}

    // Each stored pixel stands for pixelSize × pixelSize points: art drawn in big square
    // pixels keeps one texel a square (a quarter of the memory at 2), and a Bitmap shows
    // it at its size in points. Canvases sample the nearest texel, so it looks the same.
    int pixelSize = 1;
    int pointWidth() const { return width * pixelSize; }
    int pointHeight() const { return height * pixelSize; }

    uint32_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Call after changing pixels that may already have been uploaded.
    void touch() { ++version; }

    uint64_t version = 0;
    uint64_t serial = nextImageSerial();
    // Renderer-owned cache of the uploaded texture; opaque to everyone else.
    mutable std::shared_ptr<void> gpu;
    mutable const void* gpuOwner = nullptr;
    mutable uint64_t gpuVersion = 0;
};

using ImageRef = std::shared_ptr<const Image>;

inline constexpr uint32_t argb(unsigned a, unsigned r, unsigned g, unsigned b) {
    return (a & 255u) << 24 | (r & 255u) << 16 | (g & 255u) << 8 | (b & 255u);
}
inline constexpr uint32_t rgb(uint32_t hex) { return 0xFF000000u | hex; }

}  // namespace engine
