/*
 * Runs the lawn from pools filled in _start, which must come before play_loop, addKusa and the
 * searches. A tuft is linked to its cell from both sides, haichiArray holding the pool index and
 * the tuft its cell number, and addKusa and deleteKusa change both together with the active count.
 * Reservations are a separate list, one entry per creature, that the creatures' side is expected
 * to set and clear through the methods here. On each frame play_loop moves the creatures first and
 * then settles who eats what.
 */
#include "game/home/KusaField.h"

#include <cmath>
#include <cstdlib>

#include "content/art/Kusa.h"
#include "game/home/GameScene1.h"
#include "game/home/Kusa.h"
#include "game/home/Pibu.h"
#include "game/home/Tensuu.h"
#include "game/shell/Main.h"
#include "game/util/MyUtil.h"

KusaField::KusaField() {
    name = "kusa_field";
    mouseEnabled = false;  // the field takes no touches itself; its creatures do
}

KusaField::~KusaField() = default;

void KusaField::_start(GameScene1* scene, int pibuNum) {
    scene_ = scene;
    kusaBD1 = content::art::kusaBD1();
    kusaBD2 = content::art::kusaBD2();
    // 1. the grid
    for (auto& row : haichiArray) row.fill(-1);
    activeCount_ = 0;
    // 2. the tufts, parked, in pool order
    kusaArray.clear();
    kusaArray.reserve(KUSA_NUM_MAX);
    for (int i = 0; i < KUSA_NUM_MAX; ++i) kusaArray.push_back(add(std::make_shared<Kusa>()));
    // 3. no reservations
    PIBU_NUM = pibuNum;
    kusaYoyaku.assign(pibuNum, -1);
    // 4. the creatures above the tufts, each placed at random and started
    pibuArray.clear();
    // All creatures are created before any is started, so pibuArray and the reservations are
    // complete when the first _start runs.
    for (int i = 0; i < pibuNum; ++i) {
        auto p = std::make_shared<Pibu>(i);
        p->x = 5000;
        pibuArray.push_back(add(p));
    }
    for (Pibu* p : pibuArray) {
        p->x = MyUtil::xGetRandom(50, 590);
        p->y = MyUtil::xGetRandom(100, 660);
        p->_start(this);
    }
    // 5. the score pop-ups above the creatures
    tenEffArray.clear();
    for (int i = 0; i < TENEFF_MAX; ++i) tenEffArray.push_back(add(std::make_shared<Tensuu>()));
}

void KusaField::_remove() {
    for (Pibu* p : pibuArray) p->_remove();
}

// Draws once from a list of the free cells, so a nearly full lawn needs no repeated tries. Returns
// false when no cell is free.
bool KusaField::addKusa(int kind, int points) {
    // the free cells in row order
    int n = 0;
    for (int r = 0; r < kusaHeightKosuu; ++r)
        for (int c = 0; c < kusaWidthKosuu; ++c)
            if (haichiArray[r][c] == -1) freeCells_[n++] = r * kusaWidthKosuu + c;
    if (n == 0) return false;
    int cell = freeCells_[MyUtil::xGetRandom(0, n - 1)];
    int tuft = -1;
    for (int i = 0; i < KUSA_NUM_MAX; ++i)
        if (!kusaArray[i]->isActive()) {
            tuft = i;
            break;
        }
    if (tuft < 0) return false;  // cannot happen while the invariant holds
    // Cell 47 is row 3, column 2, as 47 = 3 * 15 + 2; its centre lies at x 50 + 18 + 72 = 140.
    int r = cell / kusaWidthKosuu, c = cell % kusaWidthKosuu;
    haichiArray[r][c] = tuft;
    Kusa* k = kusaArray[tuft];
    k->_on(points, kind);
    k->cell = cell;
    k->x = cellX(c);
    k->y = cellY(r);
    activeCount_ += 1;
    return true;
}

// Safe to repeat: a bad index is ignored, and the count drops only for an active tuft. The cell
// and the active state are read before _off clears them. Reservations are not touched.
void KusaField::deleteKusa(int tuft) {
    if (tuft < 0 || tuft >= int(kusaArray.size())) return;
    Kusa* k = kusaArray[tuft];
    if (k->cell >= 0) {
        int& slot = haichiArray[k->cell / kusaWidthKosuu][k->cell % kusaWidthKosuu];
        if (slot == tuft) slot = -1;
    }
    if (k->isActive()) activeCount_ -= 1;
    k->_off();
    k->x = 5000;
}

// Returns the nearest free tuft in sight, or -1. Sight is a circle, but nearness is |dx| + |dy|:
// with sight 50, a tuft at offset (45, 0) scores 45 and beats one at (30, 30), which scores 60
// although it is closer in a straight line. Tufts reserved by the asking creature itself are
// skipped too.
int KusaField::searchKusa(int creature, int sight) const {
    if (creature < 0 || creature >= int(pibuArray.size())) return -1;
    const Pibu* p = pibuArray[creature];
    // which tufts someone has reserved (a creature holds one reservation at most)
    std::array<bool, KUSA_NUM_MAX> reserved{};
    for (int t : kusaYoyaku)
        if (t >= 0 && t < KUSA_NUM_MAX) reserved[t] = true;
    double best = 100000;
    int bestTuft = -1;
    const double sight2 = double(sight) * sight;
    for (int i = 0; i < int(kusaArray.size()); ++i) {
        const Kusa* k = kusaArray[i];
        if (!k->isActive() || reserved[i]) continue;
        double dx = k->x - p->x, dy = k->y - p->y;
        if (dx * dx + dy * dy < sight2) {  // strictly inside the circle of sight
            double d = std::abs(dx) + std::abs(dy);
            if (d < best) {  // on equal distance the lower index stays
                best = d;
                bestTuft = i;
            }
        }
    }
    return bestTuft;
}

// Returns the first creature holding this tuft, or -1. Passing -1 finds the first creature without
// a reservation.
int KusaField::kusaYoyakuzumi(int tuft) const {
    for (int i = 0; i < int(kusaYoyaku.size()); ++i)
        if (kusaYoyaku[i] == tuft) return i;
    return -1;
}

// Replaces any earlier reservation and does not check whether another creature holds the tuft;
// kusaYoyakuzumi answers that.
void KusaField::yoyakuKusa(int creature, int tuft) {
    if (creature >= 0 && creature < int(kusaYoyaku.size())) kusaYoyaku[creature] = tuft;
}

void KusaField::deleteYoyaku(int creature) {
    if (creature >= 0 && creature < int(kusaYoyaku.size())) kusaYoyaku[creature] = -1;
}

int KusaField::getYoyakuKusaNum(int creature) const {
    if (creature >= 0 && creature < int(kusaYoyaku.size())) return kusaYoyaku[creature];
    return -1;
}

// An index outside the pool gives 320, the middle of the stage; getKusaPosY does the same with
// 480.
int KusaField::getKusaPosX(int tuft) const {
    if (tuft < 0 || tuft >= int(kusaArray.size())) return 320;
    return static_cast<int>(kusaArray[tuft]->x);
}

int KusaField::getKusaPosY(int tuft) const {
    if (tuft < 0 || tuft >= int(kusaArray.size())) return 480;
    return static_cast<int>(kusaArray[tuft]->y);
}

void KusaField::play_loop() {
    for (Pibu* p : pibuArray) p->play_loop();
    bool ate = false;
    // Eating is a second pass, after every creature has moved. If two creatures reach the same
    // tuft, the lower number gets it, as the tuft is inactive by the time the other is checked.
    for (Pibu* p : pibuArray) {
        if (p->stat != 1) continue;
        const double hw = p->atariWidth / 2.0, hh = p->atariHeight / 2.0;
        for (int i = 0; i < int(kusaArray.size()); ++i) {
            Kusa* k = kusaArray[i];
            if (!k->isActive()) continue;
            if (std::abs(k->x - p->x) < hw && std::abs(k->y - p->y) < hh) {
                const int points = k->point;
                if (scene_) scene_->addExp(points);
                // Takes the first idle pop-up. When all are busy the points still count, only
                // without a pop-up.
                for (Tensuu* t : tenEffArray)
                    if (!t->isActive()) {
                        t->x = k->x;
                        t->y = k->y;
                        t->_set(points);
                        break;
                    }
                // Comes before deleteKusa, so the tuft is still active and in its place while the
                // creature reacts.
                p->eatKusa(i);
                deleteKusa(i);
                ate = true;
                break;  // one meal per creature per frame
            }
        }
    }
    // One sound per frame, however many creatures ate.
    if (ate)
        Main::playSE("eatSound");
}
