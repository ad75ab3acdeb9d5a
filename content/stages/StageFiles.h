#pragma once
// The stages' wave tables as their designers wrote them (content/stages/*.waves), built
// into the program as text when it is compiled (see embed.cmake next to this file).
// game/enemy reads and checks them.
#include <span>
#include <string_view>

namespace content::stages {

struct StageFile {
    std::string_view name;  // "stage01.waves"
    std::string_view text;
};

// Every .waves file of this folder, sorted by name.
std::span<const StageFile> stageFiles();

}  // namespace content::stages
