#pragma once
// The stage boss and the key item. The boss waits above the field until the scroll is
// over, then fights in three phases (it changes phase at two thirds and at one third of
// its HP), each phase running this stage's movement and shot patterns; near death (a
// tenth of its HP) it changes its look. The key item drifts toward the stage centre and
// bounces inside its box until the creature picks it up.
#include <array>

#include "engine/Bitmap.h"
#include "engine/MovieClip.h"

class CharaField;

class Boss : public engine::MovieClip {
public:
    explicit Boss(CharaField* field);

    CharaField* parentMC;
    int stageNo = 1;  // shows picture stageNo
    int stat = 0;
    int hpMax = 10, hp = 0;
    int cnt = 0;
    int keitai = 1;    // phase 1, 2 or 3
    int hinshiFlg = 0; // 1 once near death
    int atariWidth = 300, atariHeight = 300;

    // Movement and shot pattern numbers of phases 1, 2 and 3, per stage (index 1 … 10).
    static const std::array<std::array<int, 3>, 11> ugokiNoArray;
    static const std::array<std::array<int, 3>, 11> shotNoArray;

    void _set(int stageNo);
    void _delete();
    void play_loop();
    void addHp(int tsuika);
    int getHp() const { return hp; }
    bool isActive() const { return stat == 1; }

    engine::MovieClip* _in = nullptr;  // frame 1 normal, frame 2 near death

private:
    void showLook();
    engine::Bitmap* picture_ = nullptr;
};

class KeyItem : public engine::MovieClip {
public:
    static constexpr int FRAMES = 46;
    explicit KeyItem(CharaField* field);

    CharaField* parentMC;
    int stat = 0;
    double speed = 2;
    double dx = 0, dy = 0;
    int KEYITEM_AREA_TOP, KEYITEM_AREA_BOTTOM, KEYITEM_AREA_LEFT, KEYITEM_AREA_RIGHT;
    int atariWidth = 100, atariHeight = 100;

    void _set();
    void _delete();
    void play_loop();
    bool isActive() const { return stat == 1; }

protected:
    void showFrame(int frame) override;

private:
    engine::Bitmap* picture_ = nullptr;
};
