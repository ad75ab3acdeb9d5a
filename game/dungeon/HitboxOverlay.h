#pragma once
// A debugging view over a battle: every hit area the field's hit tests use, drawn on
// top of the picture. Boxes are centred on their actor, as the tests see them (the
// creature, the enemies, the boss, the key item); a bullet hits with its centre point,
// drawn as a small cross. It takes no touches and draws only what is active.
#include <cstdint>

#include "engine/DisplayObject.h"

class CharaField;

class HitboxOverlay : public engine::DisplayObject {
public:
    static constexpr uint32_t CREATURE_COLOR = 0xFF00FF66;
    static constexpr uint32_t TEKI_COLOR = 0xFFFF3344;
    static constexpr uint32_t BOSS_COLOR = 0xFFFF33FF;
    static constexpr uint32_t KEY_ITEM_COLOR = 0xFFFFDD00;
    static constexpr uint32_t TEKI_BULLET_COLOR = 0xFF33EEFF;
    static constexpr uint32_t PIBU_BULLET_COLOR = 0xFFFFFFFF;
    static constexpr uint32_t W_BULLET_COLOR = 0xFFFF9922;

    // The field must outlive the overlay (both belong to one scene).
    explicit HitboxOverlay(const CharaField* field);
    void draw(engine::Canvas& canvas, const engine::Matrix& world, float alpha) override;

private:
    const CharaField* field_;
};
