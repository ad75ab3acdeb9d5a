/*
 * Writes an image as a PNG file: the signature, then the header, pixel data and end chunks in that
 * order. The pixels are gathered into rows and compressed in memory first, and only then is the
 * file opened, so a failed compression leaves an existing file as it was. Each chunk goes through
 * one helper that adds its length and checksum.
 */
#include "Png.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

namespace tools {
namespace {

// PNG numbers are big-endian: 640 becomes 0, 0, 2, 128.
void put32(std::vector<unsigned char>& v, uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<unsigned char>(x >> s));
}

void chunk(std::FILE* f, const char* type, const std::vector<unsigned char>& data) {
    std::vector<unsigned char> out;
    put32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The checksum covers the type and the data but not the length, so it skips the first 4 bytes.
    uLong crc = crc32(0, out.data() + 4, static_cast<uInt>(data.size() + 4));
    put32(out, static_cast<uint32_t>(crc));
    std::fwrite(out.data(), 1, out.size(), f);
}

}  // namespace

bool writePng(const std::string& path, const engine::Image& im) {
    std::vector<unsigned char> raw;
    raw.reserve(static_cast<size_t>(im.width * 4 + 1) * im.height);
    for (int y = 0; y < im.height; ++y) {
        // Each row begins with its filter type; 0 means none.
        raw.push_back(0);
        for (int x = 0; x < im.width; ++x) {
            uint32_t c = im.at(x, y);
            // Pixels are held as 0xAARRGGBB, while PNG wants red, green, blue, alpha.
            raw.push_back(static_cast<unsigned char>(c >> 16));
            raw.push_back(static_cast<unsigned char>(c >> 8));
            raw.push_back(static_cast<unsigned char>(c));
            raw.push_back(static_cast<unsigned char>(c >> 24));
        }
    }
    uLongf len = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> z(len);
    if (compress2(z.data(), &len, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) return false;
    // compress2 has set len to the size really used, below the bound allocated.
    z.resize(len);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    static const unsigned char sig[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    std::fwrite(sig, 1, 8, f);
    std::vector<unsigned char> ihdr;
    put32(ihdr, static_cast<uint32_t>(im.width));
    put32(ihdr, static_cast<uint32_t>(im.height));
    // 8 bits a channel, colour type 6 (RGBA), then standard compression, standard filtering and no
    // interlacing.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk(f, "IHDR", ihdr);
    chunk(f, "IDAT", z);
    chunk(f, "IEND", {});
    // fclose writes out what is still buffered, so a full disk may show only here.
    return std::fclose(f) == 0;
}

}  // namespace tools
