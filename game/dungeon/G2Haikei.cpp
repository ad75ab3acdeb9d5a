#include "game/dungeon/G2Haikei.h"

#include <string>

#include "content/art/DungeonBackgrounds.h"
#include "game/dungeon/GameScene2.h"
#include "game/util/MyUtil.h"

namespace art = content::art;

namespace {
// Where the effects are scattered and where they come back in from above.
constexpr int kEffXMax = 840;
constexpr int kScatterYMin = -1000, kScatterYMax = 1500;
constexpr int kReturnYMin = -999, kReturnYMax = -200;
constexpr int kYMaxMin = 1500, kEff1YMaxMax = 2000, kEff23YMaxMax = 2500;

// An effect that has drifted past its limit starts over above the stage with a new limit.
void drift(engine::MovieClip* eff, int speed, int& yMax, int yMaxMax) {
    if (!eff) return;
    if (eff->y < yMax) {
        eff->y += speed;
        return;
    }
    yMax = MyUtil::xGetRandom(kYMaxMin, yMaxMax);
    eff->x = MyUtil::xGetRandom(0, kEffXMax);
    eff->y = MyUtil::xGetRandom(kReturnYMin, kReturnYMax);
}

void scatter(engine::MovieClip* eff) {
    if (!eff) return;
    eff->x = MyUtil::xGetRandom(0, kEffXMax);
    eff->y = MyUtil::xGetRandom(kScatterYMin, kScatterYMax);
}
}  // namespace

G2Haikei::G2Haikei() : engine::MovieClip(art::kDungeonLooks) {
    // the backdrop never takes a touch: taps go through to what lies beneath
    mouseEnabled = false;
    mouseChildren = false;
    showFrame(1);
}

G2Haikei::Look& G2Haikei::look(int no) {
    Look& l = looks_[no == 2 ? 1 : 0];
    if (l.layer) return l;
    const int lookNo = no == 2 ? 2 : 1;
    l.layer = std::make_shared<engine::Sprite>();
    l.layer->name = lookNo == 2 ? "haikei2" : "haikei1";
    l.layer->mouseEnabled = false;
    l.layer->mouseChildren = false;
    auto in = art::makeDungeonScroll(lookNo);
    in->name = "_in";
    l.in = l.layer->add(in);
    engine::MovieClip** slots[3] = {&l.eff1, &l.eff2, &l.eff3};
    for (int i = 0; i < art::dungeonEffectCount(lookNo); ++i) {
        auto eff = art::makeDungeonEffect(lookNo, i + 1);
        eff->name = "eff" + std::to_string(i + 1);
        engine::MovieClip* raw = l.layer->add(eff);
        *slots[i] = raw;
        // Look 1's effects move themselves: on their turn frame each jumps into the view.
        if (lookNo == 1)
            raw->addFrameScript(art::kDungeonEffectTurnFrames[size_t(i)], [this, raw] {
                raw->x = getRandomDisplayX();
                raw->y = getRandomDisplayY();
            });
    }
    return l;
}

void G2Haikei::showFrame(int frame) {
    engine::MovieClip::showFrame(frame);
    Look& shown = look(frame);
    for (Look& l : looks_)
        if (l.layer && &l != &shown && l.layer->parent() == this) removeChild(l.layer.get());
    if (shown.layer->parent() != this) addChild(shown.layer);
    _in = shown.in;
    eff1 = shown.eff1;
    eff2 = shown.eff2;
    eff3 = shown.eff3;
}

void G2Haikei::_start(GameScene2* scene, int no) {
    parentMC = scene;
    haikeiNo = (no == 1 || no == 2) ? no : 1;
    gotoAndStop(haikeiNo);
    for (engine::MovieClip* e : {eff1, eff2, eff3}) scatter(e);
    FRAME_CNT_MAX = _in->totalFrames() - 1;
}

void G2Haikei::play_loop() {
    drift(eff1, EFF1_SPEED, eff1YMax, kEff1YMaxMax);
    drift(eff2, EFF2_SPEED, eff2YMax, kEff23YMaxMax);
    drift(eff3, EFF3_SPEED, eff3YMax, kEff23YMaxMax);
    if (frameCnt < FRAME_CNT_MAX) ++frameCnt;
    else frameCnt = 1;
    if (_in) _in->gotoAndStop(frameCnt);
}

// Without a scene (a backdrop on its own) the stage's own 640 × 960 is the view.
int G2Haikei::getRandomDisplayX() const {
    const int x0 = parentMC ? parentMC->stdX : 0, w = parentMC ? parentMC->displayWidth : 640;
    return MyUtil::xGetRandom(x0, x0 + w);
}

int G2Haikei::getRandomDisplayY() const {
    const int y0 = parentMC ? parentMC->stdY : 0, h = parentMC ? parentMC->displaynHeight : 960;
    return MyUtil::xGetRandom(y0, y0 + h);
}
