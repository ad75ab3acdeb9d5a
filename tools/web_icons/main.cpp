// web_icons: the browser page's app icons and its web app manifest, drawn by the game's
// own code: the first ぴぶ (content/art) on the title's sky and lawn, laid by the software
// canvas (platform/soft) at a whole number of pixels a design pixel.
//   web_icons OUTPUT_DIR   writes icon-192.png, icon-512.png and manifest.webmanifest
// Built and run by the browser build (app/web/CMakeLists.txt) under node. The PNGs are
// written with stored (uncompressed) deflate blocks; the page's packing step
// (scripts/web-pack.py) squeezes them.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "content/art/Palette.h"
#include "content/art/Pibu.h"
#include "content/art/Pixels.h"
#include "platform/soft/SoftCanvas.h"

namespace {

namespace pal = content::palette;

uint32_t crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<uint8_t>(x >> s));
}

void chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    put32(png, static_cast<uint32_t>(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    put32(png, crc32(png.data() + start, png.size() - start));
}

// An RGBA PNG of 0xAARRGGBB pixels, its image data in stored deflate blocks.
std::vector<uint8_t> encodePng(const std::vector<uint32_t>& px, int w, int h) {
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(w * 4 + 1) * h);
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < w; ++x) {
            const uint32_t c = px[static_cast<size_t>(y) * w + x];
            for (int s : {16, 8, 0, 24}) raw.push_back(static_cast<uint8_t>(c >> s));
        }
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    for (size_t at = 0; at < raw.size() || at == 0;) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        if (last) break;
    }
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);
    std::vector<uint8_t> png = {137, 80, 78, 71, 13, 10, 26, 10};
    std::vector<uint8_t> ihdr;
    put32(ihdr, static_cast<uint32_t>(w));
    put32(ihdr, static_cast<uint32_t>(h));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    return png;
}

// The icon of `size` pixels square: sky, a strip of lawn, and the calm creature at the
// largest whole scale that keeps it inside the middle three quarters (a round mask's safe zone).
std::vector<uint32_t> drawIcon(int size) {
    std::vector<uint32_t> px(static_cast<size_t>(size) * size);
    platform::soft::PixelTarget target;
    target.pixels = px.data();
    target.width = target.height = target.pitch = size;
    target.clip = {0, 0, size, size};
    platform::soft::SoftCanvas canvas(target, 0, 0);
    canvas.clear(pal::kSky);
    const engine::Matrix identity;
    const double horizon = size * 0.66;
    canvas.fillRect({0, horizon, double(size), size - horizon}, identity, pal::kGrass, 1);
    canvas.fillRect({0, horizon, double(size), double(std::max(1, size / 48))}, identity, pal::kGrassLight, 1);
    const engine::Image creature = content::art::pibuPix(0, content::art::PibuLook::Normal, 0).toImage(1);
    const int scale = std::max(1, size * 3 / 4 / creature.width);
    const double x = (size - creature.width * scale) / 2, y = (size - creature.height * scale) / 2 + size / 32;
    canvas.drawImage(creature, {0, 0, double(creature.width), double(creature.height)},
                     engine::Matrix{double(scale), 0, 0, double(scale), double(int(x)), double(int(y))}, 1);
    return px;
}

std::string hexColour(uint32_t argb) {
    char s[8];
    std::snprintf(s, sizeof s, "#%06x", static_cast<unsigned>(argb & 0xFFFFFFu));
    return s;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : ".";
    std::string icons;
    for (int size : {192, 512}) {
        const std::vector<uint8_t> png = encodePng(drawIcon(size), size, size);
        const std::string name = "icon-" + std::to_string(size) + ".png";
        if (!writeFile(dir + "/" + name, std::string(png.begin(), png.end()))) {
            std::fprintf(stderr, "web_icons: cannot write %s/%s\n", dir.c_str(), name.c_str());
            return 1;
        }
        const std::string sizes = std::to_string(size) + "x" + std::to_string(size);
        icons += std::string(icons.empty() ? "" : ",\n") + "    {\"src\": \"" + name + "\", \"sizes\": \"" + sizes +
                 "\", \"type\": \"image/png\", \"purpose\": \"any\"}";
    }
    // The title's sky is the page's colour from its first paint to the installed app's splash.
    const std::string manifest = "{\n  \"name\": \"tovra\",\n  \"short_name\": \"tovra\",\n"
                                 "  \"start_url\": \"tovra.html\",\n  \"scope\": \"./\",\n"
                                 "  \"display\": \"fullscreen\",\n  \"orientation\": \"portrait\",\n"
                                 "  \"theme_color\": \"" + hexColour(pal::kSky) + "\",\n"
                                 "  \"background_color\": \"" + hexColour(pal::kSky) + "\",\n"
                                 "  \"icons\": [\n" + icons + "\n  ]\n}\n";
    if (!writeFile(dir + "/manifest.webmanifest", manifest)) {
        std::fprintf(stderr, "web_icons: cannot write %s/manifest.webmanifest\n", dir.c_str());
        return 1;
    }
    return 0;
}
