#pragma once
// The running game brought into a quiet battle (the dungeon's own fixture): a real
// battle field with the pattern libraries bound to it by the scene. The tests set up
// enemies in their slots as the wave maker does, step them (or call the libraries) frame
// by frame themselves, and read back the bullets from the field's pool; the scene's own
// frame loop is not run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/dungeon/CharaField.h"
#include "game/dungeon/GameScene2.h"
#include "game/enemy/Angles.h"
#include "game/enemy/BossShotPro.h"
#include "game/enemy/BossUgokiPro.h"
#include "game/enemy/TekiMaker.h"
#include "game/enemy/TekiShotPro.h"
#include "game/enemy/TekiUgokiPro.h"
#include "tests/dungeon/DungeonFixture.h"

// One enemy bullet as it left its shooter.
struct Shot {
    double x, y, radians, speed, axl;
    int kind;
};

struct BattleTest : DungeonFixture {
    void SetUp() override {
        DungeonFixture::SetUp();
        field_ = fieldOf(quietBattle(1));
        creatureAt(320, 600);
        lines.clear();
    }

    CharaField& field() { return *field_; }
    Pibu2& pibu() { return *field_->pibu; }
    Boss& boss() { return *field_->boss; }
    Teki& teki(int slot) { return *field_->tekiArray[size_t(slot)]; }

    TekiUgokiPro& ugoki() { return TekiUgokiPro::getInstance(); }
    TekiShotPro& shot() { return TekiShotPro::getInstance(); }
    BossUgokiPro& bossUgoki() { return BossUgokiPro::getInstance(); }
    BossShotPro& bossShot() { return BossShotPro::getInstance(); }

    // The creature stands at (x, y), alive.
    void creatureAt(double x, double y) {
        pibu().x = x;
        pibu().y = y;
    }
    // An enemy comes into `slot` at (x, y) with these patterns, as the wave maker sets one up.
    Teki& spawn(double x, double y, int ugokiNo, int shotNo, int slot = 0) {
        Teki& t = teki(slot);
        t.x = x;
        t.y = y;
        t._set(0, ugokiNo, shotNo, 1000);
        return t;
    }
    // The boss at (x, y) with its libraries' shared state as a fresh process has it.
    void bossAt(double x, double y) {
        boss().x = x;
        boss().y = y;
        bossUgoki().houkou = 0;
        bossUgoki().moveStat = 0;
        bossShot().radians.fill(0);
        bossShot().houkou = 0;
    }
    // The enemy bullets flying now, in slot order; the pool is empty afterwards.
    std::vector<Shot> takeShots() {
        std::vector<Shot> out;
        for (TekiBullet* b : field_->tekiBulletArray)
            if (b->isActive()) {
                out.push_back({b->x, b->y, b->radians, b->speed, b->axl, b->bType});
                b->_delete();
            }
        return out;
    }
private:
    CharaField* field_ = nullptr;
};

// Degrees of an angle, for readable expectations.
inline double degreesOf(double radians) { return radians * 180 / enemy::kPi; }
