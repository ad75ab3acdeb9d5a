#pragma once
// A minimal PNG writer (8-bit RGBA, no filtering) for the contact sheets.
#include <string>

#include "engine/Image.h"

namespace tools {
bool writePng(const std::string& path, const engine::Image& image);
}
