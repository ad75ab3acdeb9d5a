#pragma once
// The running game on the stepped clock with a real save store in a temporary data
// directory, brought to the home scene with a chosen save record.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/home/GameScene1.h"
#include "game/home/HomeClips.h"
#include "game/home/KusaField.h"
#include "game/home/Kusa.h"
#include "game/home/Pibu.h"
#include "game/save/MyFileObject.h"
#include "game/save/SaveCodec.h"
#include "platform/fake/FakeKeyValueStore.h"
#include "platform/sdl/PosixFiles.h"
#include "tests/shell/ShellFixture.h"

struct HomeFixture : ShellFixture {
    platform::fake::FakeKeyValueStore kv;
    std::unique_ptr<platform::sdl::PosixFiles> files;
    using Sounds = std::vector<std::string>;
    Sounds sounds;  // sound effects played, in order
    Sounds popups;  // popups noted in the event log: "Name+" opened, "Name-" closed
    int flushes = 0;  // copies the save store wrote
    Sounds lines;     // every event line, in order

    void SetUp() override {
        ShellFixture::SetUp();
        files = std::make_unique<platform::sdl::PosixFiles>(dataDir.string());
        plat.files = files.get();
        plat.kv = &kv;
        MyFileObject::forgetAll();
        sounds.clear();
        popups.clear();
        flushes = 0;
        lines.clear();
        rt->events().setSink([this](const std::string& line) {
            lines.push_back(line);
            auto field = [&](const char* key) {
                std::string k = std::string("\"") + key + "\":\"";
                auto at = line.find(k);
                if (at == std::string::npos) return std::string();
                at += k.size();
                return line.substr(at, line.find('"', at) - at);
            };
            if (line.find("\"type\":\"sound\"") != std::string::npos) sounds.push_back(field("id"));
            if (line.find("\"type\":\"flush\"") != std::string::npos) ++flushes;
            if (line.find("\"type\":\"popup\"") != std::string::npos)
                popups.push_back(field("name") + (line.find("\"open\":true") != std::string::npos ? "+" : "-"));
        });
    }
    // The sound effects played since the last call.
    Sounds takeSounds() {
        Sounds out;
        out.swap(sounds);
        return out;
    }

    // A fresh game (clock, runtime, data directory) for the next case of a table.
    void restart() {
        TearDown();
        clock = engine::SteppedClock{kEpoch};
        SetUp();
    }

    std::shared_ptr<MyFileObject> store() { return MyFileObject::getLocal("tovra"); }

    // The record as the primary file on the disk holds it now.
    save::Record onDisk() {
        save::Record disk;
        platform::FileRead r = files->read(store()->primName(), UINT64_MAX);
        if (r.status == platform::FileStatus::Ok) save::decodeFile(r.bytes, disk);
        return disk;
    }
    static int64_t intOf(const save::Record& r, const char* key) {
        auto it = r.find(key);
        if (it == r.end()) return -999;
        if (auto* i = it->second.asInt()) return *i;
        if (auto* d = it->second.asReal()) return int64_t(*d);
        return -998;
    }

    // Boots, writes the record's keys, goes home and passes the start gate.
    GameScene1* enterHome(const std::map<std::string, save::Value>& keys = {}) {
        if (!main) boot();
        auto so = store();
        for (const auto& [k, v] : keys) so->data[k] = v;
        so->flush();
        main->toGame1();
        frames(12);
        return main->gameScene1;
    }
    // A scene that plays at once: the opening and every owed chapter seen, the tutorials done.
    GameScene1* enterPlaying(std::map<std::string, save::Value> keys = {}) {
        int stage = keys.count("stageNo") ? save::toInt(keys.at("stageNo")) : 1;
        keys.emplace("chapterNo", 2 * (stage - 1));
        keys.emplace("opMangaFlg", 1);
        keys.emplace("tutoFlg", 2);
        return enterHome(keys);
    }

    // A scene whose loop waits for the opening manga: the lawn moves only when a test
    // steps it by hand, while clips still advance with frames().
    GameScene1* enterFrozen(std::map<std::string, save::Value> keys = {}) {
        keys.emplace("opMangaFlg", 0);
        keys.emplace("tutoFlg", 2);
        GameScene1* s = enterHome(keys);
        EXPECT_FALSE(s->loopRunning());
        return s;
    }

    void down(double x, double y) { rt->stage().pointerDown(x, y); }
    void up(double x, double y) { rt->stage().pointerUp(x, y); }
    engine::Point centre(engine::DisplayObject* o) {
        engine::Rect b = o->getBounds(nullptr);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    void key(const std::string& name, bool isDown, bool repeat = false) {
        if (isDown) rt->stage().keyDown(name, repeat);
        else rt->stage().keyUp(name);
    }

    // ---- the lawn ----

    static KusaField* field(GameScene1* s) { return s->kusa_field; }
    // Fills every cell, then frees all but the listed (row, column) cells; returns the
    // pool index standing in each listed cell.
    static std::vector<int> tuftsAt(KusaField* f, std::initializer_list<std::pair<int, int>> cells, int kind = 1,
                                    int points = 1) {
        clearField(f);
        while (f->addKusa(kind, points)) {}
        std::vector<int> keep;
        for (auto [r, c] : cells) keep.push_back(f->haichiArray[r][c]);
        for (int i = 0; i < KusaField::KUSA_NUM_MAX; ++i)
            if (std::find(keep.begin(), keep.end(), i) == keep.end()) f->deleteKusa(i);
        return keep;
    }
    static void clearField(KusaField* f) {
        for (int i = 0; i < KusaField::KUSA_NUM_MAX; ++i) f->deleteKusa(i);
        for (int i = 0; i < f->PIBU_NUM; ++i) f->deleteYoyaku(i);
    }
    // Puts a creature at (x, y) in its "decide" state, so its next step does not move it.
    static void putPibu(Pibu* p, double x, double y) {
        p->x = x;
        p->y = y;
        p->moveFlg = 0;
        p->moveX = p->moveY = 0;
    }
};
