#pragma once
// The battle field: every actor of a battle in fixed pools made once at its start (the
// creature, 20 enemy slots, the boss, the key item, 300 enemy bullets, 50 creature
// bullets, 10 w bullets and the death effects). Each frame the scene calls play_loop:
// bullets move first, then the actors act (enemies and the boss through the pattern
// libraries), then hits are tested on the new positions, the marker follows its target,
// the stage's waves are released and, at count 1440, the boss comes in. Nothing is made
// or freed while a battle runs.
//
// The field is also the one door through which the pattern libraries fire and through
// which the creature finds its targets and the bullets it must dodge.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/Bitmap.h"
#include "engine/Listener.h"
#include "engine/MovieClip.h"
#include "game/dungeon/Boss.h"
#include "game/dungeon/Pibu2.h"
#include "game/dungeon/Teki.h"

class Main;
class GameScene2;
class TekiMaker;
class TekiUgokiPro;
class TekiShotPro;
class BossUgokiPro;
class BossShotPro;

class CharaField : public engine::Sprite {
public:
    static constexpr int TEKI_MAX = 20;
    static constexpr int TEKI_BULLET_MAX = 300;
    static constexpr int PIBU_BULLET_MAX = 50;
    static constexpr int W_BULLET_MAX = 10;
    static constexpr int TEKI_DEL_EFF_MAX = 20;
    static constexpr int BUL_TYPE_MAX = 17;
    static constexpr int SPEED_WBULLET = 40;
    static constexpr int SPEED_PIBU_BULLET = 40;
    // HP per enemy-bullet hit and per eaten w bullet, by stage (index 0 unused).
    static constexpr std::array<int, 11> damagePointArray{1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

    CharaField();
    ~CharaField() override;

    // ---- taken at _start ----
    Main* main = nullptr;
    GameScene2* parentMC = nullptr;
    int stageWidth = 640, stageHeight = 960, displayWidth = 640, displaynHeight = 960, stdX = 0, stdY = 0;
    int haikeiNo = 1, charaNo = 0, lv = 1, stageNo = 1;
    int BOSS_CNT = 1440;
    int KUSA_AREA_TOP = 0, KUSA_AREA_BOTTOM = 0, KUSA_AREA_LEFT = 0, KUSA_AREA_RIGHT = 0;
    int KEYITEM_AREA_TOP = 0, KEYITEM_AREA_BOTTOM = 0, KEYITEM_AREA_LEFT = 0, KEYITEM_AREA_RIGHT = 0;

    // ---- running state ----
    int count = 0;
    int bossFlg = 0;
    int keyItemFlg = 0;
    int markerTargetNo = -2;  // −2 nothing, −1 the boss, 0 … 19 an enemy slot
    int shotSoundFlg = 0;
    int kaitenShotKakudo = 0;  // the rotating shot's angle, whole degrees
    // True while a finger is on the screen: sliding onto an enemy marks it then, but a
    // desktop mouse merely passing over one does not.
    bool fingerDown = false;

    // ---- actors and pools (children of the field, made once) ----
    Boss* boss = nullptr;
    std::array<Teki*, TEKI_MAX> tekiArray{};
    KeyItem* keyItem = nullptr;
    engine::DisplayObject* marker = nullptr;
    std::array<TekiDelEff*, TEKI_DEL_EFF_MAX> tekiDelEffAry{};
    Pibu2* pibu = nullptr;
    PibuGauge* pibuGauge = nullptr;
    std::array<TekiBullet*, TEKI_BULLET_MAX> tekiBulletArray{};
    std::array<PibuBullet*, PIBU_BULLET_MAX> pibuBulletArray{};
    std::array<Wbullet*, W_BULLET_MAX> wBulletArray{};
    PibuDelEff* pibuDelEff = nullptr;
    BulletPictures bulBDArray;

    // ---- the pattern libraries and the wave maker (process-wide) ----
    BossShotPro* bossShotPro = nullptr;
    BossUgokiPro* bossUgokiPro = nullptr;
    TekiShotPro* tekiShotPro = nullptr;
    TekiUgokiPro* tekiUgokiPro = nullptr;
    TekiMaker* tekiMaker = nullptr;

    // ---- called by the scene ----
    void _start(GameScene2* scene);
    void _remove();
    void play_loop();
    void shootW(double posX, double posY);
    void gameOver();

    // ---- the pattern interface ----
    void setTekiUgoki(int ugokiNo, int tekiNo, int cnt);
    void setTekiShot(int shotNo, int tekiNo, int cnt);
    void setBossUgoki(int ugokiNo, int cnt);
    void setBossShot(int shotNo, int cnt);
    void shootTekiBullet(int tekiNo, double radians, double speed, int shurui, double axl = 0);
    void shootBossBullet(double radians, int speed, int shurui, int posX = -1000, int posY = -1000, double axl = 0);
    // The wave maker drops a key item (ignored while one is on the field).
    void setKeyItem(int posX, int posY);

    // ---- called by the boss ----
    void killBoss();
    void gameClear();

    // ---- called by the creature ----
    int searchTeki();
    bool isTekiBattle(int tekiIndex) const;
    bool isBossBattle() const;
    int searchBullet(double posX, double posY, int area) const;
    int getBulletX(int bulletNo) const;
    int getBulletY(int bulletNo) const;
    double getBulletRadians(int bulletNo) const;
    void shootPibuBullet(int targetNo, int shotLv);
    void shootPibuBulletToBoss(int shotLv);
    void sideShot0(double radians, double r);
    void sideShot1(double radians, double r);
    void sideShot2(double radians, double r);
    void sideShot3(double radians, double r);
    void sideShot4(double radians, double r);
    int getAkiBullet() const;

    // ---- targeting by touch and effects ----
    void _teki(int select_div);
    void _boss();
    void setMarkerTarget(int targetNo);
    void setTekiDelEff(double posX, double posY);

    // A number that changes with every live actor's position and HP and with the
    // battle's counters: two battles that agree on it agree on their whole state.
    uint64_t stateChecksum() const;

private:
    // Draws every picture the battle can show and holds it until the field goes, so
    // letting go of unused art (at the start gate, at a scene switch) never takes one of
    // them and no battle frame draws.
    void preloadPictures();
    std::vector<engine::ImageRef> keptPictures_;
    void volley(double theta, int shotLv);
    void firePibuBullet(double spawnAngle, double heading, double r);
    bool outsideVisible(double x, double y, double margin = 0) const;
    void testHits();
    template <class Bullet>
    void hitTekiWith(Bullet* bullet, int points);
    template <class Bullet, size_t N>
    int firstInside(const std::array<Bullet*, N>& pool, double cx, double cy, double w, double h) const;
};
