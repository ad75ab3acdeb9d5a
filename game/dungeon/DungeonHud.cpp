/*
 * Builds the pieces of the battle's heads-up display and updates the few parts of them that
 * change. The constructors and make functions assemble pictures and text once and keep raw
 * pointers to the parts that move, so `_start` and `_display` just set frames, widths, positions
 * and strings. Animated pieces share LookClip, which hands the frame number to a drawing function
 * whenever its playhead enters a frame. The glow, the banner's stripes and the marker fetch their
 * pictures ahead through everyLook. Everything except the pause button and the w-key's cap is
 * closed to touches, so it cannot take presses meant for what lies under it.
 */
#include "game/dungeon/DungeonHud.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "content/art/DungeonHudArt.h"
#include "content/art/Palette.h"
#include "content/art/TitleArt.h"
#include "content/text/DungeonTexts.h"
#include "engine/Bitmap.h"
#include "engine/Shape.h"
#include "game/ui/PopupKit.h"

namespace art = content::art;
namespace pal = content::palette;
namespace txt = content::text;
using namespace uikit;

namespace {

// Both the frame count of the title clip and the upper limit that the score board clamps a stage
// number to.
constexpr int kStages = 10;
constexpr int kIconScale = 2;                                   // the program icon: 36 points
// The outline adds one design unit on each side before scaling: with 36 points for the icon
// itself, 2 × 2 more give 40.
constexpr double kIconSize = (kAppIconDesign + 2) * kIconScale;  // with its outline
constexpr double kTitleGap = 8;                                  // between the icon and the name

// A display-only object: neither it nor anything in it takes touches.
template <class T>
T* quiet(T* o) {
    // One flag covers the object itself and the other what is inside it, so both must be cleared.
    // The pointer is returned so that the call can wrap an `add`.
    o->mouseEnabled = false;
    o->mouseChildren = false;
    return o;
}

// A clip whose look is redrawn by `look` whenever its playhead enters a frame.
class LookClip : public engine::MovieClip {
public:
    // The constructor does not run `look`, because the children it draws on are added later. The
    // look functions capture raw pointers to those children, which stay valid because the clip
    // holds them.
    LookClip(int frames, std::function<void(int)> look) : engine::MovieClip(frames), look_(std::move(look)) {}
    // Applies the look of the frame the clip already stands on. The makers call it once after
    // adding the children; without it the first picture would stay unplaced until the playhead
    // moved.
    void refresh() { look_(currentFrame()); }

protected:
    void showFrame(int frame) override {
        // The base goes first, so the look has the last word on what the frame shows.
        engine::MovieClip::showFrame(frame);
        look_(frame);
    }

private:
    std::function<void(int)> look_;
};

// Every look of an n-frame clip, drawn now and held by the clip, so no frame of a battle
// draws one (the art cache would let go of those not on the stage at the start gate).
template <class Art>
std::vector<engine::ImageRef> everyLook(int n, Art art) {
    std::vector<engine::ImageRef> looks;
    // Frames count from 1 and the vector from 0, so the look of a frame is found at frame − 1.
    for (int frame = 1; frame <= n; ++frame) looks.push_back(art(frame));
    return looks;
}

}  // namespace

// ---- stage titles ----

std::shared_ptr<engine::MovieClip> makeStageTitle(double scale, bool centred) {
    // One child for each stage, each shown on its own frame only. The clip is not set playing;
    // whoever uses it picks the stage with gotoAndStop.
    auto clip = std::make_shared<engine::MovieClip>(kStages);
    clip->name = "stageTitle_mc";
    for (int stage = 1; stage <= kStages; ++stage) {
        auto title = std::make_shared<engine::Sprite>();
        title->name = "title" + std::to_string(stage);
        const engine::ImageRef name = art::stageTitleArt(stage);
        // Measured before scaling: icon with outline, gap, then the lettering, whose width differs
        // from stage to stage.
        const double width = kIconSize + kTitleGap + name->pointWidth();
        title->addChild(bitmap(appIcon(stage, kIconScale)));
        // The name is centred on the icon's height and rounded, so the lettering lands on whole
        // points when the scale is 1.
        title->addChild(bitmap(name, kIconSize + kTitleGap, std::round((kIconSize - name->pointHeight()) / 2)));
        title->scaleX = title->scaleY = scale;
        // x is in the parent's units, which the title's own scale does not touch, so the width
        // must be scaled here. A title 200 wide at scale 2 gets x = −200 and spans −200 to 200.
        if (centred) title->x = -std::round(width * scale / 2);
        clip->showOnFrames(clip->add(std::move(title)), stage, stage);
    }
    quiet(clip.get());
    return clip;
}

// ---- the score board ----

ScoreBoard::ScoreBoard() {
    name = "score_board";
    quiet(this);
    addChild(bitmap(art::boardArt(), art::kBoardArtX, 0));

    auto title = makeStageTitle();
    title->x = 10;
    title->y = 4;
    stageTitle_mc = add(std::move(title));

    // The order of the pictures fixes the frames: the normal bar is frame 1 and the low bar frame
    // 2, which `_display` relies on.
    auto bar = framePictures({art::hpBarArt(false), art::hpBarArt(true)}, art::kHpBarX, art::kHpBarY);
    bar->name = "gauge";
    gauge = add(std::move(bar));
    hp_text = addText(*this, "hp_text", "0/0", style(22, pal::kInk, engine::TextAlign::Left, true),
                      art::kHpBarX + art::kHpBarWidth + 12, 38, 116, 32);

    const double col = art::kBoardScoreX;
    addText(*this, "score_label", txt::kBoardScore, style(16, pal::kPinkDark, engine::TextAlign::Left, true), col + 4,
            10);
    score_text = addText(*this, "score_text", "0", style(28, pal::kInk, engine::TextAlign::Right, true), col + 70, 0,
                         156, 40);
    addText(*this, "hiscore_label", txt::kBoardHiscore, style(14, pal::kInkSoft, engine::TextAlign::Left, true),
            col + 4, 48);
    hiscore_text = addText(*this, "hiscore_text", "0", style(20, pal::kInkSoft, engine::TextAlign::Right, true),
                           col + 86, 40, 140, 30);
}

// A number outside the titles shows the nearest one: 0 gives stage 1 and 12 gives stage 10.
void ScoreBoard::_start(int stageNo) { stageTitle_mc->gotoAndStop(std::clamp(stageNo, 1, kStages)); }

void ScoreBoard::_display(int hp_, int hpMax_, int64_t score_, int64_t hiscore_) {
    // The maximum is stored first because the next line clamps against the member.
    hpMax = hpMax_;
    hp = std::max(0, std::min(hp_, hpMax));  // also 0 when the maximum is 0 or less
    score = score_;
    hiscore = hiscore_;
    hp_text->setText(std::to_string(hp) + "/" + std::to_string(hpMax));
    // The cast keeps the fraction that whole-number division would lose: 55 of 110 HP gives 110 of
    // the 220 points. A maximum of 0 or less gives an empty bar instead of a division by zero.
    gauge->setWidth(hpMax > 0 ? double(GAUGE_WIDTH) * hp / hpMax : 0);
    // Low at a fifth of the maximum or less, in whole numbers: 5 × HP ≤ maximum.
    gauge->gotoAndStop(int64_t(hp) * 5 <= int64_t(hpMax) ? 2 : 1);
    score_text->setText(std::to_string(score));
    hiscore_text->setText(std::to_string(hiscore));
}

// ---- the scroll bar ----

ScrollBar::ScrollBar() {
    name = "scroll_bar";
    quiet(this);
    addChild(bitmap(art::scrollTrackArt(), art::kScrollArtX, art::kScrollArtY));
    auto knob = std::make_shared<engine::Sprite>();
    knob->name = "slider";
    const engine::ImageRef pic = art::scrollSliderArt();
    // Centred on the knob's origin, so the slider's y is the height of its middle on the track.
    knob->addChild(bitmap(pic, -pic->pointWidth() / 2, -pic->pointHeight() / 2));
    // The bottom of the travel, the place for time 0.
    knob->y = GAUGE_HEIGHT;
    slider = add(std::move(knob));
}

void ScrollBar::_start(int, int timeMax) {
    // Must be set before `_display`, which divides by it.
    TIME_MAX = timeMax;
    _display(0);
}

void ScrollBar::_display(int nowTime) {
    // With no scroll time the boss is already due: the slider stands at the top.
    const double y = TIME_MAX > 0 ? double(GAUGE_HEIGHT) * (TIME_MAX - nowTime) / TIME_MAX : 0;
    slider->y = std::clamp(y, 0.0, double(GAUGE_HEIGHT));
}

// ---- the boss gauge ----

BossHpGauge::BossHpGauge() {
    name = "bossHp_gauge";
    quiet(this);
    addChild(bitmap(art::bossFrameArt(), art::kBossFrameX, art::kBossFrameY));
    auto bar = framePictures({art::bossBarArt(false), art::bossBarArt(true)});
    bar->name = "_in";
    _in = add(std::move(bar));
}

// The bar is proportional to the HP, so 120 of 480 is 125 points wide. The clamp keeps negative HP
// at an empty bar and HP above the maximum at a full one.
void BossHpGauge::_display(int bossHp_, int bossHpMax_) {
    bossHp = bossHp_;
    bossHpMax = bossHpMax_;
    const double w = bossHpMax > 0 ? double(BOSS_GAUGE_WIDTH_MAX) * bossHp / bossHpMax : 0;
    _in->setWidth(std::clamp(w, 0.0, double(BOSS_GAUGE_WIDTH_MAX)));
    // A tenth of the maximum or less (10 × HP ≤ maximum), and from then on for good.
    if (int64_t(bossHp) * 10 <= int64_t(bossHpMax)) nearDeath_ = true;
    _in->gotoAndStop(nearDeath_ ? 2 : 1);
}

// ---- the w-key ----

DungeonWKey::DungeonWKey() {
    name = "wkey";

    auto glow = std::make_shared<engine::Bitmap>(art::wKeyGlowArt(1));
    glow->mouseEnabled = false;
    engine::Bitmap* glowPic = glow.get();
    // Fetched here and moved into the look function, which holds the pictures for as long as the
    // clip lives.
    auto glows = everyLook(art::kWKeyGlowFrames, art::wKeyGlowArt);
    auto light = std::make_shared<LookClip>(art::kWKeyGlowFrames, [glowPic, glows = std::move(glows)](int frame) {
        glowPic->setImage(glows[size_t(frame - 1)]);
        // The position is worked out again on every frame because it depends on the size of the
        // picture just set.
        glowPic->x = -glowPic->image()->pointWidth() / 2;
        glowPic->y = -glowPic->image()->pointHeight() / 2;
    });
    light->addChild(std::move(glow));
    light->name = "light_mc";
    light->refresh();
    light->play();
    // The glow is closed to touches so that presses reach the cap.
    light_mc = quiet(add(std::move(light)));

    auto meter = std::make_shared<engine::Sprite>();
    meter->name = "gauge";
    meter->x = art::kWGaugeX;
    meter->y = art::kWGaugeY;
    meter->addChild(bitmap(art::wGaugeFrameArt()));
    auto bar = bitmap(art::wGaugeBarArt(), art::kWGaugeBarX, art::kWGaugeBarY);
    bar->name = "_in";
    gaugeBar = meter->add(std::move(bar));
    // The gauge starts hidden and has to be made visible by whoever runs the countdown.
    meter->visible = false;
    gauge = quiet(add(std::move(meter)));

    // Offset by half its size so that the key's origin is the cap's centre. Frame 1 is the key up,
    // frame 2 pressed.
    auto cap = framePictures({art::wKeyCapArt(false), art::wKeyCapArt(true)}, -art::kWKeyCapWidth / 2.0,
                             -art::kWKeyCapHeight / 2.0);
    cap->name = "_in";
    cap->mouseEnabled = true;  // the cap takes the touches, for the whole key
    cap->mouseChildren = false;
    _in = add(std::move(cap));
}

// ---- the small pieces ----

std::shared_ptr<engine::MovieClip> makePauseBtn() {
    auto b = std::make_shared<engine::MovieClip>();
    b->name = "pause_btn";
    // The picture does not take touches by itself, so a press is reported on the button.
    b->mouseChildren = false;
    b->addChild(bitmap(art::pauseButtonArt()));
    return b;
}

std::shared_ptr<engine::Sprite> makeKeyStoc() {
    auto s = std::make_shared<engine::Sprite>();
    s->name = "keyStoc";
    quiet(s.get());
    constexpr int kW = 208, kH = 48;
    s->addChild(panel(kW, kH, content::art::UiColor::Yellow));
    const engine::ImageRef key = art::keyIconArt();
    s->addChild(bitmap(key, 14, (kH - key->pointHeight()) / 2.0));
    // The text starts 18 past the icon's width and ends at 200 whatever that width is, 8 short of
    // the sign's right edge.
    addText(*s, "text", txt::kKeyStoc, style(18, pal::kInk, engine::TextAlign::Left, true), 18 + key->pointWidth(), 8,
            kW - 26 - key->pointWidth(), 30);
    return s;
}

std::shared_ptr<engine::MovieClip> makeWarning() {
    // The banner runs from kMid − 75 to kMid + 75: placed at the stage's middle (480) it
    // covers 245 … 395, above the band the creature roams (from 420 down, lower still on a
    // taller screen), so the creature and the bullets at it stay in sight.
    constexpr double kMid = -160;
    constexpr double kHalf = 75;
    // Half the height of the fill: what remains of the 75 on each side of the middle once a stripe
    // is taken off.
    const double band = kHalf - art::kWarningStripeHeight;
    // The two fills cover the same rectangle. The look function shows one and hides the other, so
    // the flash draws nothing anew.
    auto bright = engine::Shape::rect(art::kWarningArtWidth, 2 * band, art::kWarningFillBright, art::kWarningArtX, kMid - band);
    auto dim = engine::Shape::rect(art::kWarningArtWidth, 2 * band, art::kWarningFillDim, art::kWarningArtX, kMid - band);
    auto top = bitmap(art::warningStripeArt(1), art::kWarningArtX, kMid - kHalf);
    auto bottom = bitmap(art::warningStripeArt(1), art::kWarningArtX, kMid + band);
    auto word = bitmap(art::warningLetteringArt(true));
    word->x = std::round(320 - word->image()->pointWidth() / 2.0);
    word->y = kMid - 56;
    // The raw pointers are collected now because the shared pointers are moved into the clip below
    // and are empty afterwards.
    struct Parts {
        engine::Shape *bright, *dim;
        engine::Bitmap *top, *bottom, *word;
    } parts{bright.get(), dim.get(), top.get(), bottom.get(), word.get()};

    // Lit for the first half of the loop, dim for the second, the stripes always moving.
    auto stripes = everyLook(art::kWarningFrames, art::warningStripeArt);
    const engine::ImageRef words[2] = {art::warningLetteringArt(false), art::warningLetteringArt(true)};
    auto clip = std::make_shared<LookClip>(art::kWarningFrames, [parts, stripes = std::move(stripes), words](int frame) {
        const bool lit = frame <= art::kWarningFrames / 2;
        parts.bright->visible = lit;
        parts.dim->visible = !lit;
        parts.top->setImage(stripes[size_t(frame - 1)]);
        parts.bottom->setImage(stripes[size_t(frame - 1)]);
        parts.word->setImage(words[lit ? 1 : 0]);
    });
    clip->name = "warning";
    // The order of adding is the stacking order: the fills lie lowest, then the stripes, then the
    // lettering.
    clip->addChild(std::move(bright));
    clip->addChild(std::move(dim));
    clip->addChild(std::move(top));
    clip->addChild(std::move(bottom));
    clip->addChild(std::move(word));
    engine::TextStyle line = style(24, pal::kWhite, engine::TextAlign::Center, true);
    line.outline = pal::kInk;
    line.outlineWidth = 3;
    addText(*clip, "line", txt::kWarningLine, line, 0, kMid + 16, 640, 38);
    // Until this runs both fills are visible at once.
    clip->refresh();
    clip->play();
    quiet(clip.get());
    return clip;
}

std::shared_ptr<engine::MovieClip> makeLoadingCover(double x, double y, int w, int h) {
    // Each cell is held for two frames: frames 1 and 2 show cell 0, frames 3 and 4 show cell 1.
    constexpr int kTicksPerCell = 2;  // the hop's gentle pace
    auto hop = bitmap(art::titleLoadingAtlas());
    engine::Bitmap* hopPic = hop.get();
    const double cx = x + w / 2.0, cy = y + h / 2.0;
    auto clip = std::make_shared<LookClip>(art::kTitleLoadingFrames * kTicksPerCell, [hopPic, cx, cy](int frame) {
        const engine::Rect cell = art::titleLoadingCell((frame - 1) / kTicksPerCell);
        // Cuts one cell out of the atlas. The bitmap begins with the whole atlas, so the refresh
        // below is needed before the cover is first seen.
        hopPic->setImage(art::titleLoadingAtlas(), cell);
        hopPic->x = std::round(cx - cell.width / 2);
        hopPic->y = std::round(cy - cell.height / 2);
    });
    clip->name = "loading";
    // The cover is added first so that the hop and the text stand on it.
    clip->addChild(engine::Shape::rect(w, h, art::kLoadingCoverColor, x, y));
    clip->addChild(std::move(hop));
    addText(*clip, "text", txt::kLoading, style(22, pal::kPaper, engine::TextAlign::Center, true), x, cy + 60, w, 34);
    clip->refresh();
    clip->play();
    quiet(clip.get());
    return clip;
}

std::shared_ptr<engine::MovieClip> makeMarker() {
    auto pic = bitmap(art::markerArt(1));
    engine::Bitmap* raw = pic.get();
    auto marks = everyLook(art::kMarkerFrames, art::markerArt);
    auto clip = std::make_shared<LookClip>(art::kMarkerFrames, [raw, marks = std::move(marks)](int frame) {
        // Centred anew after each change of picture, so the mark stays on its target even if the
        // pictures differ in size.
        raw->setImage(marks[size_t(frame - 1)]);
        raw->x = -raw->image()->pointWidth() / 2;
        raw->y = -raw->image()->pointHeight() / 2;
    });
    clip->name = "marker";
    clip->addChild(std::move(pic));
    clip->refresh();
    clip->play();
    quiet(clip.get());
    return clip;
}
