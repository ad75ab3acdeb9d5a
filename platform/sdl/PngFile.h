#pragma once
// Pictures as PNG (SDL_image's encoder): a screenshot, a tool's page.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Image.h"

namespace platform::sdl {

// The picture (0xAARRGGBB) as PNG bytes. False with `error` set when it cannot.
bool encodePng(const engine::Image& image, std::vector<uint8_t>& out, std::string& error);
// Writes the picture as a PNG file, replacing only a regular file (platform/sdl/OutputFile).
// False with `error` set when it cannot.
bool savePng(const engine::Image& image, const std::string& path, std::string& error);

}  // namespace platform::sdl
