// tovra: the desktop game, or with --headless the same game on a stepped clock.
#include <cstdio>
#include <string>

#include "app/Desktop.h"
#include "app/Headless.h"
#include "app/Options.h"
#include "app/Replay.h"
#include "app/SaveTool.h"
#include "app/Settings.h"
#include "app/Watch.h"
#include "game/enemy/WaveTables.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "save") return runSaveTool(argc, argv);
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "tovra: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    // The stage wave tables are read before anything starts: a malformed one stops here.
    try {
        if (options.dumpWaves) {
            std::fputs(enemy::dumpWaves(*options.dumpWaves).c_str(), stdout);
            return 0;
        }
        enemy::stageWaves(1);
    } catch (const enemy::WaveTableError& e) {
        std::fprintf(stderr, "tovra: %s\n", e.what());
        return 1;
    }
    ResolvedSettings settings;
    if (!resolveSettings(options, settings, error)) {
        std::fprintf(stderr, "tovra: %s\n", error.c_str());
        return 2;
    }
    if (!options.watchPath.empty()) return runWatch(options, settings);
    if (!options.replayPath.empty()) return runReplay(options, settings);
    return options.headless ? runHeadless(options, settings) : runDesktop(options, settings);
}
