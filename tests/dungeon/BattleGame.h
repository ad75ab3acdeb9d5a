#pragma once
// The game on fakes (files, key-value store, network, browser) brought into a battle of
// `stage` by creature 3 at level `lv`: the story read, the start popup closed and the dive
// movie (stage 6 on) over. The stage's best score is out of reach, so no frame of the
// battle flushes the save (that flush is the store's own work, measured on its own).
// ready() is false when the battle did not start. Shared by the benchmarks and the tests
// that step a whole battle.
#include <memory>
#include <string>

#include "engine/Runtime.h"
#include "game/dungeon/CharaField.h"
#include "game/dungeon/DungeonPops.h"
#include "game/dungeon/GameScene2.h"
#include "game/save/MyFileObject.h"
#include "game/shell/Main.h"
#include "platform/Platform.h"
#include "platform/fake/FakeFiles.h"
#include "platform/fake/FakeKeyValueStore.h"
#include "platform/fake/FakeServices.h"

struct BattleGame {
    engine::SteppedClock clock{1'800'000'000'000};
    engine::Runtime rt{clock, 3};
    platform::Platform plat;
    platform::fake::FakeHttp http;
    platform::fake::FakeBrowser browser;
    platform::fake::FakeFiles files;
    platform::fake::FakeKeyValueStore kv;
    std::shared_ptr<Main> main;
    GameScene2* scene = nullptr;

    explicit BattleGame(int stage, int lv = 99) {
        plat.system.desktop = true;
        plat.system.language = "ja";
        plat.http = &http;
        plat.browser = &browser;
        plat.kv = &kv;
        plat.files = &files;
        platform::install(&plat);
        MyFileObject::forgetAll();
        main = Main::create({});
        auto so = MyFileObject::getLocal("tovra");
        so->data["stageNo"] = 10;
        so->data["chapterNo"] = 20;
        so->data["lv"] = lv;
        so->data["hiscore" + std::to_string(stage)] = 2000000000;
        so->flush();
        main->selectStageNo = stage;
        main->selectCharaNo = 3;
        main->toGame2();
        for (int i = 0; i < 12; ++i) frame();
        scene = main->gameScene2;
        if (!ready()) return;
        scene->closeStartPop();
        while (scene->movie_pop->visible) frame();
    }
    ~BattleGame() {
        rt.stage().root().removeChild(main.get());
        main.reset();
        MyFileObject::forgetAll();
        platform::install(nullptr);
    }
    BattleGame(const BattleGame&) = delete;
    BattleGame& operator=(const BattleGame&) = delete;

    bool ready() const { return scene && scene->started(); }
    void frame() {
        rt.step();
        clock.stepFrame();
    }
    CharaField* field() const { return scene->chara_field; }
};
