// libFuzzer target for the replay reader. Junk is refused in one line; whatever is taken
// writes out and reads back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Replay.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<BattleReplay> battles;
    std::string error;
    if (!parseReplay(text, battles, error)) {
        fuzzcheck::oneLine(error);
        return 0;
    }
    if (battles.empty()) std::abort();
    for (const BattleReplay& b : battles)
        if (replayFrames(b) <= 0 || b.endTick < 0 || b.leadIn < 0) std::abort();
    std::string again = formatReplay(battles);
    std::vector<BattleReplay> back;
    if (!parseReplay(again, back, error) || formatReplay(back) != again) std::abort();
    return 0;
}
