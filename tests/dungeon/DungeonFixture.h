#pragma once
// The running game on the stepped clock with a real save store, brought into the
// dungeon with a chosen stage, creature and save record, its start gate passed.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/dungeon/CharaField.h"
#include "game/dungeon/DungeonHud.h"
#include "game/dungeon/DungeonPops.h"
#include "game/dungeon/GameScene2.h"
#include "game/enemy/TekiMaker.h"
#include "tests/home/HomeFixture.h"

struct DungeonFixture : HomeFixture {
    // The tracks started, in order ("" = the music stopped).
    std::vector<std::string> music() const {
        std::vector<std::string> out;
        for (const auto& line : lines) {
            if (line.find("\"type\":\"music\"") == std::string::npos) continue;
            auto at = line.find("\"id\":\"") + 6;
            out.push_back(line.substr(at, line.find('"', at) - at));
        }
        return out;
    }

    // Into the dungeon on `stage` with creature `chara`; the story before the battle counts
    // as read unless the record says otherwise. The start popup is open.
    GameScene2* enterDungeon(int stage, int chara = 0, std::map<std::string, save::Value> keys = {}) {
        if (!main) boot();
        keys.emplace("chapterNo", 2 * stage - 1);
        auto so = store();
        for (const auto& [k, v] : keys) so->data[k] = v;
        so->flush();
        main->selectStageNo = stage;
        main->selectCharaNo = chara;
        main->toGame2();
        frames(12);
        GameScene2* s = main->gameScene2;
        EXPECT_TRUE(s && s->started());
        return s;
    }
    // Closes the start popup: the battle runs from the next frame.
    GameScene2* battle(int stage, int chara = 0, std::map<std::string, save::Value> keys = {}) {
        GameScene2* s = enterDungeon(stage, chara, std::move(keys));
        s->closeStartPop();
        return s;
    }
    // The same with no waves: a field the test fills by hand.
    GameScene2* quietBattle(int stage, int chara = 0, std::map<std::string, save::Value> keys = {}) {
        GameScene2* s = battle(stage, chara, std::move(keys));
        s->chara_field->tekiMaker->_remove();
        return s;
    }

    static CharaField* fieldOf(GameScene2* s) { return s->chara_field; }
    // An enemy that stands still and never fires, in slot `slot`.
    static Teki* standingTeki(CharaField* f, int slot, double x, double y, int hp = 5) {
        Teki* t = f->tekiArray[size_t(slot)];
        t->x = x;
        t->y = y;
        t->_set(0, 7, 99, hp);
        return t;
    }
    // An enemy bullet parked at a point (it moves on by its speed at the next step).
    static TekiBullet* bulletAt(CharaField* f, int slot, double x, double y, double radians = 0, double speed = 0) {
        TekiBullet* b = f->tekiBulletArray[size_t(slot)];
        b->x = x;
        b->y = y;
        b->_set(1, radians, speed, 0);
        return b;
    }
    // Holds the creature at a point, with nothing to do (no target, no dodge, no beat).
    static void holdPibu(Pibu2* p, double x, double y) {
        p->x = x;
        p->y = y;
        p->moveX = p->moveY = 0;
        p->yokeruFlg = 0;
    }
    static int activeCount(const auto& pool) {
        int n = 0;
        for (auto* o : pool) n += o->isActive() ? 1 : 0;
        return n;
    }
    int count(const std::vector<std::string>& v, const std::string& what) const {
        int n = 0;
        for (const auto& s : v) n += s == what ? 1 : 0;
        return n;
    }
    int64_t stored(const char* key) { return intOf(onDisk(), key); }
    // The events of one type recorded since the test began, as JSON lines.
    std::vector<std::string> events(const std::string& type) const {
        std::vector<std::string> out;
        for (const std::string& line : lines)
            if (line.find("\"type\":\"" + type + "\"") != std::string::npos) out.push_back(line);
        return out;
    }
};
