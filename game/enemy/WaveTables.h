#pragma once
// The stages' wave tables, read from the stage files (stage01.waves … stage10.waves) the
// first time they are needed and kept for the process. A file is one entry a line,
// "startCnt shurui posX posY ugokiNo shotNo" in whole numbers, '#' starting a comment;
// a malformed table is an error that names the file and the line.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/enemy/TekiOrder.h"

namespace enemy {

constexpr int kStageCount = 10;
constexpr int kKeyItem = 100;       // the kind of a key-item entry
// The boss comes at 1440; every entry comes by 1400, so the last key item is out before it.
constexpr int kLastStartCnt = 1400;

struct WaveTableError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The entries of one table in file order; throws WaveTableError ("stage03.waves line 12: …").
std::vector<TekiOrder> parseWaveTable(std::string_view fileName, std::string_view text);

// Stage 1 … 10's entries in table order; an empty list for any other stage. The first
// call reads all ten files (and throws WaveTableError for a malformed or missing one).
const std::vector<TekiOrder>& stageWaves(int64_t stageNo);

// The stage's table as text, one entry a line, "startCnt shurui posX posY ugokiNo
// shotNo" separated by single spaces; "" for a stage outside 1 … 10.
std::string dumpWaves(int64_t stageNo);

}  // namespace enemy
