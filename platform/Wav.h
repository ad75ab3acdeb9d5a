#pragma once
// 16-bit PCM WAV files (RIFF, little endian).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The WAV file's bytes for interleaved samples; false when they do not fit in one file.
bool encodeWav(const int16_t* samples, size_t frames, int channels, int rate, std::vector<uint8_t>& out);
// Writes interleaved samples; false (and no partial file left behind) on any I/O error.
bool writeWav(const std::string& path, const int16_t* samples, size_t frames, int channels, int rate);

struct WavData {
    int channels = 0;
    int rate = 0;
    std::vector<int16_t> samples;  // interleaved
};
// Reads what writeWav writes (16-bit PCM); false on anything else.
bool readWav(const std::string& path, WavData& out);

}  // namespace platform
