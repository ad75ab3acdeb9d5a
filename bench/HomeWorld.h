/*
 * Assembles a platform from fakes, installs it process-wide, seeds a save and steps the game until
 * its home field runs. A caller then alternates fillGrid() and frame(). Keep one world alive at a
 * time, since destroying one uninstalls the platform for the whole process.
 */
#pragma once
// The game brought to its home scene, as the home benchmarks and the canvas benchmark
// measure it.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/Runtime.h"
#include "game/home/GameScene1.h"
#include "game/home/KusaField.h"
#include "game/save/MyFileObject.h"
#include "game/shell/Main.h"
#include "platform/Platform.h"
#include "platform/fake/FakeFiles.h"
#include "platform/fake/FakeKeyValueStore.h"
#include "platform/fake/FakeServices.h"
#include "platform/sdl/PosixFiles.h"

namespace bench {

// A running game brought to the home scene: stage 10 reached (ten creatures), level 99
// (no level-up interrupts the loop), the story and the tutorials seen.
struct HomeWorld {
    engine::SteppedClock clock{1'800'000'000'000};
    // Built on clock, so it must stay declared after it: members are initialised in this order and
    // destroyed in reverse.
    engine::Runtime rt{clock, 3};
    platform::Platform plat;
    platform::fake::FakeHttp http;
    platform::fake::FakeBrowser browser;
    platform::fake::FakeFiles memFiles;
    platform::fake::FakeKeyValueStore kv;
    std::unique_ptr<platform::sdl::PosixFiles> diskFiles;
    // Stays empty for in-memory files, which tells the destructor there is nothing to delete.
    std::filesystem::path dir;
    std::shared_ptr<Main> main;
    GameScene1* scene = nullptr;

    explicit HomeWorld(bool onDisk) {
        plat.system.desktop = true;
        plat.system.language = "ja";
        plat.http = &http;
        plat.browser = &browser;
        plat.kv = &kv;
        plat.files = &memFiles;
        if (onDisk) {
            dir = std::filesystem::temp_directory_path() / ("tovra-bench-home-" + std::to_string(::getpid()));
            std::filesystem::remove_all(dir);
            std::filesystem::create_directories(dir);
            diskFiles = std::make_unique<platform::sdl::PosixFiles>(dir.string());
            plat.files = diskFiles.get();
            plat.dataDir = dir.string();
        }
        platform::install(&plat);
        MyFileObject::forgetAll();
        main = Main::create({});
        // The save has to be filled in before toGame1() brings up the scene.
        auto so = MyFileObject::getLocal("tovra");
        so->data["stageNo"] = 10;
        so->data["chapterNo"] = 18;
        so->data["opMangaFlg"] = 1;
        so->data["tutoFlg"] = 2;
        so->data["lv"] = 99;
        so->flush();
        main->toGame1();
        for (int i = 0; i < 12; ++i) frame();
        scene = main->gameScene1;
        // Ten creatures confirm that the seeded stage 10 took effect. An abort skips the
        // destructor, so an on-disk directory stays behind.
        if (!scene || !scene->loopRunning() || scene->PIBU_NUM != 10) std::abort();
    }
    ~HomeWorld() {
        // The game goes first, while the runtime and the platform still exist; the directory goes
        // last.
        rt.stage().root().removeChild(main.get());
        main.reset();
        MyFileObject::forgetAll();
        platform::install(nullptr);
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    void frame() {
        rt.step();
        clock.stepFrame();
    }
    KusaField* field() const { return scene->kusa_field; }
    void fillGrid() {
        // Ends at the first refused addKusa, so a full grid costs one call.
        while (field()->addKusa(1, 1)) {}
    }
};

}  // namespace bench
