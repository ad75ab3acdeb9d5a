#pragma once
// The lawn of the home scene: a grid of cells on which the w-key grows "ｗ" tufts, the
// creatures that walk over it and the score pop-ups where a tuft was eaten. It decides
// where a new tuft goes, which tuft a creature walks to, who has reserved which tuft and
// when a creature eats; eaten points go to the scene's addExp.
//
// Invariant: a tuft is active exactly when one cell holds its pool index, and an active
// tuft stands at the centre of that cell. Everything is made once in _start (330 tufts,
// the creatures, 20 pop-ups); inactive objects stay in the display, hidden at x = 5000.
#include <array>
#include <vector>

#include "engine/DisplayObject.h"
#include "engine/Image.h"

class GameScene1;
class Kusa;
class Pibu;
class Tensuu;

class KusaField : public engine::Sprite {
public:
    static constexpr int KUSA_AREA_TOP = 150;
    static constexpr int KUSA_AREA_BOTTOM = 710;
    static constexpr int KUSA_AREA_LEFT = 50;
    static constexpr int KUSA_AREA_RIGHT = 590;
    static constexpr int kusaWidth = 35;   // nominal cell size: only counts rows and columns
    static constexpr int kusaHeight = 25;
    static constexpr int kusaWidthKosuu = (KUSA_AREA_RIGHT - KUSA_AREA_LEFT) / kusaWidth;     // 15
    static constexpr int kusaHeightKosuu = (KUSA_AREA_BOTTOM - KUSA_AREA_TOP) / kusaHeight;  // 22
    static constexpr int KUSA_NUM_MAX = kusaWidthKosuu * kusaHeightKosuu;                   // 330
    static constexpr int TENEFF_MAX = 20;
    // the spacing spreads the cells evenly over the whole lawn
    double kusaWidthKankaku = double(KUSA_AREA_RIGHT - KUSA_AREA_LEFT) / kusaWidthKosuu;
    double kusaHeightKankaku = double(KUSA_AREA_BOTTOM - KUSA_AREA_TOP) / kusaHeightKosuu;

    KusaField();
    ~KusaField() override;

    // -1 for a free cell, else the pool index of the tuft standing there
    std::array<std::array<int, kusaWidthKosuu>, kusaHeightKosuu> haichiArray{};
    std::vector<Kusa*> kusaArray;    // the pool, made once
    std::vector<int> kusaYoyaku;     // per creature: the reserved tuft or -1
    std::vector<Pibu*> pibuArray;    // creature i is Pibu number i
    int PIBU_NUM = 0;
    std::vector<Tensuu*> tenEffArray;
    engine::ImageRef kusaBD1, kusaBD2;

    void _start(GameScene1* scene, int pibuNum);
    void _remove();
    void play_loop();

    bool addKusa(int kind, int points);
    void deleteKusa(int tuft);
    int searchKusa(int creature, int sight) const;
    int kusaYoyakuzumi(int tuft) const;
    void yoyakuKusa(int creature, int tuft);
    void deleteYoyaku(int creature);
    int getYoyakuKusaNum(int creature) const;
    int getKusaPosX(int tuft) const;
    int getKusaPosY(int tuft) const;

    // The centre of the cell in row r, column c.
    double cellX(int c) const { return KUSA_AREA_LEFT + kusaWidthKankaku / 2 + kusaWidthKankaku * c; }
    double cellY(int r) const { return KUSA_AREA_TOP + kusaHeightKankaku / 2 + kusaHeightKankaku * r; }
    int activeKusaCount() const { return activeCount_; }

private:
    GameScene1* scene_ = nullptr;
    int activeCount_ = 0;
    std::array<int, KUSA_NUM_MAX> freeCells_{};  // scratch list for a placement
};
