/*
 * Paints the battle's hit areas in one pass over the field: key item, enemies, boss, creature,
 * then three pools of bullets. Each actor's position and size are read afresh at every draw, so
 * the overlay keeps no copy that could go stale. Later groups are painted over earlier ones where
 * they overlap.
 */
#include "game/dungeon/HitboxOverlay.h"

#include "game/dungeon/CharaField.h"

namespace {
constexpr double kLine = 2;   // outline thickness, points
constexpr double kCross = 5;  // half the length of a bullet's cross

// The outline of a w × h box centred on (cx, cy).
void box(engine::Canvas& c, const engine::Matrix& m, double cx, double cy, double w, double h, uint32_t color,
         float alpha) {
    double l = cx - w / 2, t = cy - h / 2;
    c.fillRect({l, t, w, kLine}, m, color, alpha);
    c.fillRect({l, t + h - kLine, w, kLine}, m, color, alpha);
    // The side strips fit between the top and bottom ones, so no corner is painted twice, which
    // would show at an alpha below 1. A box 100 high gets sides of 96.
    c.fillRect({l, t + kLine, kLine, h - 2 * kLine}, m, color, alpha);
    c.fillRect({l + w - kLine, t + kLine, kLine, h - 2 * kLine}, m, color, alpha);
}

void cross(engine::Canvas& c, const engine::Matrix& m, double x, double y, uint32_t color, float alpha) {
    c.fillRect({x - kCross, y - kLine / 2, 2 * kCross, kLine}, m, color, alpha);
    c.fillRect({x - kLine / 2, y - kCross, kLine, 2 * kCross}, m, color, alpha);
}
}  // namespace

HitboxOverlay::HitboxOverlay(const CharaField* field) : field_(field) {
    name = "hitbox_overlay";
    mouseEnabled = false;
}

// `world` holds the overlay's own transform. The inverse of worldMatrix() takes that out and the
// field's matrix goes in, so actor coordinates can be passed on unchanged.
void HitboxOverlay::draw(engine::Canvas& canvas, const engine::Matrix& world, float alpha) {
    const CharaField& f = *field_;
    // The actors live in the field's space.
    const engine::Matrix m = world * worldMatrix().inverted() * f.worldMatrix();
    // The flag is tested first, so keyItem is not touched unless it is 1.
    if (f.keyItemFlg == 1 && f.keyItem->isActive())
        box(canvas, m, f.keyItem->x, f.keyItem->y, f.keyItem->atariWidth, f.keyItem->atariHeight, KEY_ITEM_COLOR, alpha);
    for (const Teki* t : f.tekiArray)
        if (t->isActive()) box(canvas, m, t->x, t->y, t->atariWidth, t->atariHeight, TEKI_COLOR, alpha);
    if (f.boss->isActive())
        box(canvas, m, f.boss->x, f.boss->y, f.boss->atariWidth, f.boss->atariHeight, BOSS_COLOR, alpha);
    if (f.pibu->stat == 1)
        box(canvas, m, f.pibu->x, f.pibu->y, f.pibu->atariWidth, f.pibu->atariHeight, CREATURE_COLOR, alpha);
    for (const TekiBullet* b : f.tekiBulletArray)
        if (b->isActive()) cross(canvas, m, b->x, b->y, TEKI_BULLET_COLOR, alpha);
    for (const PibuBullet* b : f.pibuBulletArray)
        if (b->isActive()) cross(canvas, m, b->x, b->y, PIBU_BULLET_COLOR, alpha);
    for (const Wbullet* w : f.wBulletArray)
        if (w->isActive()) cross(canvas, m, w->x, w->y, W_BULLET_COLOR, alpha);
}
