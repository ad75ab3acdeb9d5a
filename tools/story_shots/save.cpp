// story_save: writes keys of the game's save record into a data directory through the
// game's own save store, so a headless run can start from that progress.
//
//   story_save DATA_DIR KEY=INTEGER...      e.g. story_save /tmp/d stageNo=4 chapterNo=6
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Clock.h"
#include "engine/Runtime.h"
#include "game/save/MyFileObject.h"
#include "platform/Platform.h"
#include "platform/sdl/PosixFiles.h"
#include "platform/sdl/SqliteKeyValueStore.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: story_save DATA_DIR KEY=INTEGER...\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::filesystem::create_directories(dir);
    engine::SteppedClock clock;
    engine::Runtime rt(clock);
    platform::sdl::PosixFiles files(dir);
    platform::sdl::SqliteKeyValueStore kv(dir);
    platform::Platform plat;
    plat.dataDir = dir;
    plat.files = &files;
    plat.kv = &kv;
    platform::install(&plat);
    auto so = MyFileObject::getLocal("tovra");
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        const size_t eq = a.find('=');
        if (eq == std::string::npos || eq == 0) {
            std::fprintf(stderr, "story_save: not KEY=INTEGER: %s\n", a.c_str());
            return 2;
        }
        so->data[a.substr(0, eq)] = int64_t(std::strtoll(a.c_str() + eq + 1, nullptr, 10));
    }
    const bool ok = so->flush();
    MyFileObject::forgetAll();
    platform::install(nullptr);
    if (!ok) std::fprintf(stderr, "story_save: the record could not be written in %s\n", dir.c_str());
    return ok ? 0 : 1;
}
