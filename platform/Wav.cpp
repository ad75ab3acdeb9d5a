/*
 * Builds 16-bit PCM WAV bytes in memory and parses them back, one byte at a time, so the host's
 * byte order does not matter. writeWav encodes the whole file through encodeWav before it opens
 * the path, so samples that cannot be encoded leave an existing file alone. readWav loads the
 * whole file, then walks its chunks until it has the samples.
 */
#include "platform/Wav.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {
void put16(std::vector<unsigned char>& b, uint32_t v) {
    b.push_back(static_cast<unsigned char>(v & 0xff));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}
void put32(std::vector<unsigned char>& b, uint32_t v) {
    // Low half first: 0x11223344 goes out as 44 33 22 11.
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}
uint32_t get16(const unsigned char* p) { return p[0] | (p[1] << 8); }
uint32_t get32(const unsigned char* p) { return get16(p) | (get16(p + 2) << 16); }
}  // namespace

bool encodeWav(const int16_t* samples, size_t frames, int channels, int rate, std::vector<uint8_t>& out) {
    const uint64_t dataBytes = static_cast<uint64_t>(frames) * channels * 2;
    // The RIFF size field has 32 bits and counts 36 header bytes besides the samples, so the sum
    // has to fit. Two stereo frames give 8 data bytes, a size field of 44 and a 52-byte file.
    if (channels <= 0 || rate <= 0 || dataBytes > 0xffffffffull - 36) return false;
    std::vector<unsigned char>& head = out;
    head.clear();
    head.reserve(44 + size_t(dataBytes));
    head.insert(head.end(), {'R', 'I', 'F', 'F'});
    put32(head, static_cast<uint32_t>(36 + dataBytes));
    head.insert(head.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(head, 16);
    put16(head, 1);  // PCM
    put16(head, static_cast<uint32_t>(channels));
    put32(head, static_cast<uint32_t>(rate));
    put32(head, static_cast<uint32_t>(rate * channels * 2));
    put16(head, static_cast<uint32_t>(channels * 2));
    put16(head, 16);
    head.insert(head.end(), {'d', 'a', 't', 'a'});
    put32(head, static_cast<uint32_t>(dataBytes));
    // Samples go out little endian whatever the host order is.
    const size_t total = frames * static_cast<size_t>(channels);
    // The cast keeps the bit pattern of negative samples: -2 becomes 0xfffe, written as fe ff.
    for (size_t k = 0; k < total; ++k) put16(head, static_cast<uint16_t>(samples[k]));
    return true;
}

bool writeWav(const std::string& path, const int16_t* samples, size_t frames, int channels, int rate) {
    std::vector<uint8_t> bytes;
    if (!encodeWav(samples, frames, channels, rate, bytes)) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the condition so the file is closed even after a failed write;
    // buffered bytes may also fail only here.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::remove(path.c_str());
    return ok;
}

bool readWav(const std::string& path, WavData& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<unsigned char> b;
    unsigned char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) b.insert(b.end(), buf, buf + n);
    std::fclose(f);
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return false;
    bool haveFormat = false;
    for (size_t p = 12; p + 8 <= b.size();) {
        uint32_t size = get32(&b[p + 4]);
        size_t body = p + 8;
        // The loop condition keeps body within the buffer, so this subtraction cannot wrap, as
        // body + size might where size_t has 32 bits.
        if (size > b.size() - body) return false;
        if (std::memcmp(&b[p], "fmt ", 4) == 0 && size >= 16) {
            if (get16(&b[body]) != 1 || get16(&b[body + 14]) != 16) return false;
            out.channels = static_cast<int>(get16(&b[body + 2]));
            out.rate = static_cast<int>(get32(&b[body + 4]));
            // A data chunk met before the format is skipped like an unknown one.
            haveFormat = true;
        } else if (std::memcmp(&b[p], "data", 4) == 0 && haveFormat) {
            // An odd last byte is dropped: 5 bytes give 2 samples.
            out.samples.resize(size / 2);
            for (size_t k = 0; k < out.samples.size(); ++k)
                out.samples[k] = static_cast<int16_t>(get16(&b[body + 2 * k]));
            return out.channels > 0;
        }
        // Chunks are padded to an even length that size leaves out: a body of 5 bytes moves p on
        // by 6.
        p = body + size + (size & 1);
    }
    return false;
}

}  // namespace platform
