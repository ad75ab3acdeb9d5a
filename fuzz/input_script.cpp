// libFuzzer target for the headless runner's input scripts: junk is refused in one line
// naming its line; what is taken has frames that never go back, within their range.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/InputScript.h"
#include "app/Options.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<InputCommand> commands;
    std::string error;
    if (!parseInputScript(text, commands, error)) {
        fuzzcheck::oneLine(error);
        if (error.rfind("line ", 0) != 0) std::abort();
        return 0;
    }
    int64_t last = 0;
    for (const InputCommand& c : commands) {
        if (c.frame < last || c.frame > kMostFrames) std::abort();
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || std::fabs(c.x) > kFarthestTouch ||
            std::fabs(c.y) > kFarthestTouch)
            std::abort();
        if (c.verb == InputCommand::Verb::Clock && (c.ms < 0 || c.ms > kLatestWallMs)) std::abort();
        last = c.frame;
    }
    return 0;
}
