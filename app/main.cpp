// tovra: the desktop game, or with --headless the same game on a stepped clock.
#include <cstdio>
#include <string>

#include "app/Desktop.h"
#include "app/Headless.h"
#include "app/Options.h"
#include "app/Replay.h"
#include "app/SaveTool.h"
#include "app/Settings.h"
#include "game/enemy/WaveTables.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Pictures and sound buffers of 256 KiB and more get pages of their own, given back
    // when they are freed. glibc would otherwise raise that bound to the largest block
    // freed so far (a synthesis buffer of megabytes) and keep every later one in its heap
    // after use: about 10 MB more for as long as the game runs.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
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
    if (!options.replayPath.empty()) return runReplay(options, settings);
    return options.headless ? runHeadless(options, settings) : runDesktop(options, settings);
}
