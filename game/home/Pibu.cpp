/*
 * Moves a creature about the lawn and picks the picture it shows. play_loop runs two separate
 * parts per tick: a movement state held in moveFlg, and a look driven by the tap and meal
 * counters. Taps and meals come from outside the loop and mostly reset counters, which the next
 * tick acts on. Tuft reservations live in the KusaField, so the creature asks it each tick whether
 * it still holds one. _start must come first, as it supplies the field and attaches the tap
 * listener.
 */
#include "game/home/Pibu.h"

#include <algorithm>
#include <cmath>

#include "content/art/Pibu.h"
#include "engine/Bitmap.h"
#include "game/home/HomeClips.h"
#include "game/home/KusaField.h"
#include "game/shell/Main.h"
#include "game/util/MyUtil.h"

namespace art = content::art;

namespace {
// The tap area reaches a little beyond the body so a fingertip finds it easily.
constexpr double kTapMargin = 6;
}  // namespace

PibuLookClip::PibuLookClip() : engine::MovieClip(4) {
    name = "_in";
    mouseEnabled = false;  // only its tap area takes touches
    auto pic = std::make_shared<engine::Bitmap>(art::pibuAtlas());
    pic->mouseEnabled = false;
    // Places the art's anchor on the clip's origin, so mirroring the creature flips it about that
    // point.
    engine::Point a = art::pibuAnchor();
    pic->x = -a.x;
    pic->y = -a.y;
    pic_ = add(pic);
    auto tap = std::make_shared<homeclips::HitArea>(engine::Rect{});
    tap->name = "tapArea";
    tapArea = add(tap);
    refresh();
}

void PibuLookClip::setNumber(int no) {
    no_ = no;
    engine::Rect h = art::pibuHitBox(no);
    // Widens the hit box by the margin on all four sides: a 40-wide box becomes 52. The cast holds
    // because the constructor made tapArea a HitArea.
    static_cast<homeclips::HitArea*>(tapArea)->setRect(
        {h.x - kTapMargin, h.y - kTapMargin, h.width + 2 * kTapMargin, h.height + 2 * kTapMargin});
    refresh();
}

void PibuLookClip::setArtFrame(int f) {
    if (f == artFrame_) return;
    artFrame_ = f;
    refresh();
}

void PibuLookClip::showFrame(int frame) {
    // The base call goes first because refresh() reads currentFrame().
    engine::MovieClip::showFrame(frame);
    refresh();
}

void PibuLookClip::refresh() {
    // Frames count from 1 and looks from 0, so frame 2 shows PibuLook(1). The order of that enum
    // must match the clip's frames.
    pic_->setImage(art::pibuAtlas(), art::pibuCell(no_, art::PibuLook(currentFrame() - 1), artFrame_));
}

Pibu::Pibu(int number) : engine::MovieClip(art::kPibuCount), myNumber(number) {
    name = "pibu" + std::to_string(number);
    parentMC = Main::getInstance();
    mouseEnabled = false;  // the creature itself takes no touches; its tap area does
    auto look = std::make_shared<PibuLookClip>();
    _in = add(look);
    engine::Rect h = art::pibuHitBox(number);
    auto atari = std::make_shared<homeclips::HitArea>(h);
    atari->name = "atariArea";
    atari->mouseEnabled = false;
    atariArea = add(atari);
    gotoAndStop(number + 1);
    _in->setNumber(number);
    readHitBox();
    // Stays hidden until _start.
    visible = false;
}

void Pibu::readHitBox() {
    atariWidth = static_cast<int>(atariArea->width());
    atariHeight = static_cast<int>(atariArea->height());
}

void Pibu::_start(KusaField* field) {
    field_ = field;
    stat = 1;
    readHitBox();
    visible = true;
    _in->tapArea->on(engine::PointerType::Down, [this](engine::PointerEvent&) { setTapAction(); });
}

// Drops the listener set in _start, which captures this creature.
void Pibu::_remove() { _in->tapArea->off(engine::PointerType::Down); }

// Restarts the reaction on each tap. tapCnt goes back to 0 once a reaction runs out, so 2 or more
// means a tap came while the last one was still showing.
void Pibu::setTapAction() {
    Main::playSE("voiceSound");
    tapMotionCnt = 0;
    tapCnt += 1;
}

void Pibu::setMove(int tx, int ty, int sp) {
    targetX = tx;
    targetY = ty;
    speed = sp;
    kyoriX = static_cast<int>(tx - x);
    kyoriY = static_cast<int>(ty - y);
    // Direction is stored as a unit vector: from (100, 100) to (130, 140) the distance is 50 and
    // the direction (0.6, 0.8), so speed 4 moves 2.4 and 3.2 per tick.
    kyori = std::sqrt(double(kyoriX) * kyoriX + double(kyoriY) * kyoriY);
    if (kyori > 0) {
        moveX = kyoriX / kyori;
        moveY = kyoriY / kyori;
    } else {
        // With no whole point left to go, the creature stands still and the division by zero is
        // avoided.
        moveX = moveY = 0;
    }
    muki = tx > x ? 1 : 0;
    setMirrored(muki == 1);
}

// Doesn't check for arrival: the creature keeps its heading until a new setMove, a state change or
// the edge of the lawn stops it.
void Pibu::step() {
    x += moveX * speed;
    y += moveY * speed;
    // the hit box stays on the lawn's grass
    y = std::clamp(y, KusaField::KUSA_AREA_TOP + atariHeight / 2.0, KusaField::KUSA_AREA_BOTTOM - atariHeight / 2.0);
    // std::clamp needs its lower bound not to exceed the upper one, so the hit box has to fit
    // inside the grass area.
    x = std::clamp(x, KusaField::KUSA_AREA_LEFT + atariWidth / 2.0, KusaField::KUSA_AREA_RIGHT - atariWidth / 2.0);
}

void Pibu::eatKusa(int tuft) {
    if (field_) {
        // Frees the tuft whoever had reserved it. If that was another creature, its own loop finds
        // the reservation gone and starts deciding again.
        int owner = field_->kusaYoyakuzumi(tuft);
        if (owner >= 0) field_->deleteYoyaku(owner);
    }
    moveFlg = 0;
    eatCnt = 0;
}

void Pibu::play_loop() {
    const bool reacting = tapMotionCnt < TAP_MOTION_TIME;
    // movement
    switch (moveFlg) {
        case 0:
            moveFlg = 2;
            break;
        case 1:
            // A tap reaction pauses the walk, but the reservation is still checked.
            if (!reacting) step();
            if (field_ && field_->getYoyakuKusaNum(myNumber) == -1) moveFlg = 0;
            break;
        case 2: {
            if (!field_) break;
            if (field_->getYoyakuKusaNum(myNumber) != -1) {
                moveFlg = 1;
                break;
            }
            int found = field_->searchKusa(myNumber, SHIKAI);
            if (found != -1) {
                // Reserved in the same tick it is found, so the check in case 1 sees it on the
                // next.
                field_->yoyakuKusa(myNumber, found);
                setMove(field_->getKusaPosX(found), field_->getKusaPosY(found), SPEED_HIGH);
                moveFlg = 1;
            } else {
                // Drawing 24 from 1 to 24 picks a new place to wander to; on other ticks the old
                // heading is kept.
                if (MyUtil::xGetRandom(1, MOVE_HINDO) == MOVE_HINDO) {
                    // one draw per statement: x first, then y, whatever the compiler
                    const int tx = MyUtil::xGetRandom(KusaField::KUSA_AREA_LEFT, KusaField::KUSA_AREA_RIGHT);
                    const int ty = MyUtil::xGetRandom(KusaField::KUSA_AREA_TOP, KusaField::KUSA_AREA_BOTTOM);
                    setMove(tx, ty, SPEED_LOW);
                }
                if (!reacting) step();
            }
            break;
        }
        default:
            break;
    }
    // look
    if (tapMotionCnt < TAP_MOTION_TIME) {
        // Sets the look on the first tick of a reaction: frame 3 for a single tap, 4 for repeated
        // ones.
        if (tapMotionCnt == 0) _in->gotoAndStop(tapCnt < 2 ? 3 : 4);
        tapMotionCnt += 1;
        if (mirrored()) setMirrored(false);
    } else {
        tapCnt = 0;
        if (eatCnt < EAT_TIME) {
            if (eatCnt == 0) _in->gotoAndStop(2);
            eatCnt += 1;
        }
        // A separate test, so the tick that brings eatCnt to 12 already restores the normal look.
        // It also ends a tap look when no meal is under way.
        if (eatCnt == EAT_TIME) _in->gotoAndStop(1);
    }
    // the art's own two-frame motion: chewing is quick, the rest bounce gently
    animCnt_ += 1;
    // Chewing swaps pictures every 3 ticks, the other looks every 8.
    int period = _in->currentFrame() == 2 ? 3 : 8;
    _in->setArtFrame((animCnt_ / period) % 2);
}
