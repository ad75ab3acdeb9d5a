/*
 * Builds the popups laid over a dungeon run: start pages, pause, game over, clear and the closing
 * movie. Each constructor builds the whole window once; `_open` then fills in what depends on the
 * run, shows the popup and wires its buttons, and `_close` undoes the wiring. A button does not
 * close its popup directly but calls the scene through parentMC, so the scene keeps control of
 * what follows. Pause and game over share one window layout and the one big ad object held by
 * Main, which they start on opening and stop on closing.
 */
#include "game/dungeon/DungeonPops.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/art/DungeonHudArt.h"
#include "content/art/DungeonMovie.h"
#include "content/art/Palette.h"
#include "content/art/Pibu.h"
#include "content/text/Collections.h"
#include "content/text/DungeonTexts.h"
#include "engine/Bitmap.h"
#include "game/ads/Ad.h"
#include "game/dungeon/DungeonHud.h"
#include "game/dungeon/GameScene2.h"
#include "game/shell/Main.h"
#include "game/story/ZukanParts.h"

namespace art = content::art;
namespace pal = content::palette;
namespace txt = content::text;
using namespace uikit;

namespace {

// A dialog of the kit with its title band in the popup's tone.
std::shared_ptr<engine::Sprite> tonedDialog(int w, int h, const std::string& title, art::PopTone tone) {
    // The title is drawn by the kit, so its outline colour can be changed only after the dialog
    // exists.
    auto d = dialog("window", w, h, title, nullptr, art::popupFrameArt(w, h, tone));
    // The field is looked up by name; a dialog without one is left as it is.
    if (auto* t = d->child<engine::TextField>("title")) {
        engine::TextStyle st = t->style();
        st.outline = art::popupToneInk(tone);
        t->setStyle(st);
    }
    return d;
}

// The popup's dim layer and its toned dialog, centred on the stage.
engine::Sprite* tonedWindow(DungeonPop& pop, int w, int h, const std::string& title, art::PopTone tone) {
    // Added before the window so that it lies under it and over the battle.
    pop.addChild(dimLayer());
    auto win = tonedDialog(w, h, title, tone);
    win->x = (640 - w) / 2;
    win->y = windowTop(h);
    return pop.add(std::move(win));
}

// A centred line of the body, `lines` lines high.
engine::TextField* bodyLine(engine::Sprite& win, const std::string& name, const std::string& text, double size,
                            uint32_t color, double y, double w, int lines = 1) {
    // 16 points stay free on each side. The height is rounded up for one line and then multiplied:
    // size 22 gives 32 for one line and 64 for two.
    return addText(win, name, text, style(size, color, engine::TextAlign::Center, true), 16, y, w - 32,
                   std::ceil(size * 1.45) * lines, lines > 1);
}

// game1_btn: the popup closes through the scene, then the scene goes home.
void wireHome(DungeonPop* pop, engine::DisplayObject* btn, void (GameScene2::*close)()) {
    // parentMC is read when the button is pressed, not when it is wired, and a press without a
    // scene does nothing.
    onDown(btn, [pop, close] {
        if (GameScene2* scene = pop->parentMC) {
            (scene->*close)();
            // Goes through the local pointer, so after the close nothing is needed from the popup
            // or from what the handler captured.
            scene->gotoGame1();
        }
    });
}

// The frame where the big ad will show, named as the ad work finds it, and under the ad
// the game's own fill (`fill`, an AdFill) for while no ad covers it.
engine::DisplayObject* adPlace(engine::Sprite& win, double x, double y, AdFill** fill) {
    auto place = std::make_shared<engine::Sprite>();
    // Must stay as it is, since the place is looked up by this name.
    place->name = "icon_600_500";
    place->x = x;
    place->y = y;
    // The frame picture goes in first, so the fill added next stands on it.
    place->addChild(bitmap(art::adFrameArt()));
    *fill = place->add(std::make_shared<AdFill>());
    return win.add(std::move(place));
}

}  // namespace

// ---- the start pages ----

namespace {
constexpr int kStartW = 560, kStartH = 480;

// Start page n's picture (its top-left at picX, picY), the captions under its scenes and
// its closing line, on a body `width` wide; returns the picture.
engine::Bitmap* addPageBody(engine::Sprite& s, int n, double picX, double picY, double width) {
    // Pages are numbered from 1 and the table from 0, so n must be 1, 2 or 3.
    const txt::StartPage& page = txt::kStartPages[n - 1];
    // Drawn without naming a creature; the returned pointer lets the caller put in the picture for
    // the player's own one later.
    auto picture = bitmap(art::startPageArt(n), picX, picY);
    picture->name = "picture";
    engine::Bitmap* pic = s.add(std::move(picture));
    // One caption under each of the three scenes, 8 points wider than its scene on both sides so
    // that longer words fit.
    for (int i = 0; i < 3; ++i)
        addText(s, "caption" + std::to_string(i + 1), page.captions[i], style(16, pal::kInk, engine::TextAlign::Center, true),
                picX + i * art::kStartSceneStep - 8, picY + art::kStartPageHeight + 8, art::kStartSceneWidth + 16, 40,
                true);
    addText(s, "footer", page.footer, style(20, pal::kPinkDark, engine::TextAlign::Center, true), 24,
            picY + art::kStartPageHeight + 62, width - 48, 30);
    return pic;
}
}  // namespace

StartPop::StartPop() : DungeonPop(1) {
    name = "start_pop";
    addChild(dimLayer());
    // The dialog gets an empty title because every page brings its own, set into the same title
    // band.
    auto win = dialog("window", kStartW, kStartH, "", nullptr);
    win->x = (640 - kStartW) / 2;
    win->y = windowTop(kStartH);
    // The same size as the dialog's, so the pages can be aligned to its title band and body.
    const art::DialogLayout l = art::uiDialogLayout(kStartW, kStartH);

    auto pages = std::make_shared<engine::MovieClip>(3);
    pages->name = "_in";
    const double picX = (kStartW - art::kStartPageWidth) / 2.0, picY = l.body.y + 20;
    for (int n = 1; n <= 3; ++n) {
        const txt::StartPage& page = txt::kStartPages[n - 1];
        auto s = std::make_shared<engine::Sprite>();
        s->name = "page" + std::to_string(n);
        engine::TextStyle head = style(26, pal::kWhite, engine::TextAlign::Center, true);
        head.outline = pal::kPinkDark;
        head.outlineWidth = 3;
        // The 38-point line is centred in the height of the title band.
        addText(*s, "title", page.title, head, l.title.x, l.title.y + (l.title.height - 38) / 2, l.title.width, 38);
        pictures_[n - 1] = addPageBody(*s, n, picX, picY, kStartW);
        // Page n is visible on frame n alone, so turning to a page is a single gotoAndStop.
        pages->showOnFrames(pages->add(std::move(s)), n, n);
    }
    _in = win->add(std::move(pages));

    auto go = button("close_btn", 280, 84, content::art::UiColor::Pink, txt::kStartGo, 32);
    go->x = (kStartW - 280) / 2.0;
    // 480 − 84 − 34 = 362, which leaves 34 points under the button.
    go->y = kStartH - 84 - 34;
    close_btn = win->add(std::move(go));
    // Comes last because `win` is empty once moved; the pointers taken from its `add` calls remain
    // usable.
    addChild(std::move(win));
}

void StartPop::_open(int pageNo) {
    visible = true;
    // the pages show the creature the player sends in
    const int chara = parentMC ? parentMC->charaNo : 0;
    // All three pages are updated, not just the one opened, so every page shows the right
    // creature. Without a scene it is creature 0.
    for (int n = 1; n <= 3; ++n) pictures_[n - 1]->setImage(art::startPageArt(n, chara));
    // A page number out of range opens the nearest page: 0 gives page 1 and 7 gives page 3.
    _in->gotoAndStop(std::clamp(pageNo, 1, 3));
    onDown(close_btn, [this] {
        if (parentMC) parentMC->closeStartPop();
    });
}

void StartPop::_close() {
    visible = false;
    // The button is wired again by each `_open`, so the handler is taken off here rather than left
    // on a hidden popup.
    unwire(close_btn);
}

// ---- the big ad's frame while no ad covers it ----

namespace {
constexpr double kCardTitleY = 22, kFightersY = 84, kCardLabelY = 452;
constexpr double kTipTitleY = 92, kTipPicY = 150;
}  // namespace

// Two alternative contents lie in the same place, the stage's card and the tip about the key.
// `show` makes exactly one of them visible.
AdFill::AdFill() {
    name = "fill";
    mouseEnabled = false;
    mouseChildren = false;
    auto c = std::make_shared<engine::Sprite>();
    c->name = "card";
    // A centred title has its middle at x = 0, so placing it at half the ad's width centres it.
    auto t = makeStageTitle(1.5, true);
    t->x = art::kAdWidth / 2.0;
    t->y = kCardTitleY;
    title = c->add(std::move(t));
    auto f = std::make_shared<zukan::StageFighters>();
    f->x = (art::kAdWidth - zukan::StageFighters::kWidth) / 2.0;
    f->y = kFightersY;
    fighters = c->add(std::move(f));
    addText(*c, "label", content::text::kTekiTitle, style(18, pal::kInkSoft, engine::TextAlign::Center, true), 0,
            kCardLabelY, art::kAdWidth, 28);
    card = add(std::move(c));

    auto k = std::make_shared<engine::Sprite>();
    k->name = "tip";
    // The tip borrows the text and picture of the start page about the key, so a change to that
    // page shows here too.
    const txt::StartPage& page = txt::kStartPages[kKeyPage - 1];
    engine::TextStyle head = style(26, pal::kWhite, engine::TextAlign::Center, true);
    head.outline = pal::kPinkDark;
    head.outlineWidth = 3;
    addText(*k, "title", page.title, head, 0, kTipTitleY, art::kAdWidth, 38);
    tipPicture = addPageBody(*k, kKeyPage, (art::kAdWidth - art::kStartPageWidth) / 2.0, kTipPicY, art::kAdWidth);
    tip = add(std::move(k));
    // Gives the fill a proper state from the start: the tip, with creature 0.
    show(1, false, 0);
}

// Only the side being shown is updated. The hidden one keeps its old contents until a later call
// turns to it.
void AdFill::show(int stage, bool open, int chara) {
    card->visible = open;
    tip->visible = !open;
    if (open) {
        title->gotoAndStop(std::clamp(stage, 1, 10));
        fighters->show(stage);
    } else {
        tipPicture->setImage(art::startPageArt(kKeyPage, chara));
    }
}

namespace {
// The fill for the scene's run: the stage's card once it is open in the enemy
// encyclopedia (cleared before), else the key and the w-key.
void fillFor(AdFill* fill, const GameScene2* scene) {
    // Strictly less: with stageNo 4, a run of stage 3 shows the card and a run of stage 4 the tip.
    // Without a scene the fill keeps what it showed before.
    if (scene) fill->show(scene->selectStageNo, scene->selectStageNo < scene->stageNo, scene->charaNo);
}
}  // namespace

// ---- pause and game over ----

namespace {
// 16 points on each side, which is why the ad's place is put at x = 16.
constexpr int kAdWinW = art::kAdWidth + 32;  // the ad frame fills the body's width

// The pause and game-over window: its line (`lines` high) and under it the ad's place.
engine::Sprite* adWindow(DungeonPop& pop, int h, const char* title, art::PopTone tone, const char* line, int lines,
                         engine::DisplayObject** ad, AdFill** fill) {
    engine::Sprite* win = tonedWindow(pop, kAdWinW, h, title, tone);
    // The ad's place is set 12 points under this box, so a second line of text moves the ad down
    // instead of running into it.
    const engine::TextField* t = bodyLine(*win, "line", line, 20, pal::kInkSoft, 66, kAdWinW, lines);
    *ad = adPlace(*win, 16, t->y + t->boxHeight() + 12, fill);
    return win;
}
}  // namespace

PausePop::PausePop() : DungeonPop(1) {
    name = "pause_pop";
    constexpr int kH = 740;
    engine::Sprite* win = adWindow(*this, kH, txt::kPauseTitle, art::PopTone::Pause, txt::kPauseLine, 1, &icon_600_500, &fill);
    auto home = button("game1_btn", 280, 84, content::art::UiColor::Sky, txt::kToHome, 30);
    // 26 points from the left edge; the other button keeps the same distance from the right.
    home->x = 26;
    home->y = kH - 84 - 28;
    game1_btn = win->add(std::move(home));
    auto resume = button("restart_btn", 280, 84, content::art::UiColor::Pink, txt::kContinue, 30);
    resume->x = kAdWinW - 280 - 26;
    resume->y = kH - 84 - 28;
    restart_btn = win->add(std::move(resume));
}

void PausePop::_open() {
    visible = true;
    // Filled before the ad starts, so the frame already has the right contents while no ad covers
    // it.
    fillFor(fill, parentMC);
    startBigAd();
    onDown(restart_btn, [this] {
        if (parentMC) parentMC->closePausePop();
    });
    // Leaves through the same close function as the restart button and then goes home.
    wireHome(this, game1_btn, &GameScene2::closePausePop);
}

void PausePop::_close() {
    visible = false;
    // The ad belongs to Main, not to this popup, so hiding the popup would not stop it.
    stopBigAd();
    unwire(restart_btn);
    unwire(game1_btn);
}

GameOverPop::GameOverPop() : DungeonPop(1) {
    name = "go_pop";
    constexpr int kH = 776;
    engine::Sprite* win =
        adWindow(*this, kH, txt::kGameOverTitle, art::PopTone::GameOver, txt::kGameOverLine, 2, &icon_600_500, &fill);
    auto home = button("game1_btn", 300, 84, content::art::UiColor::Sky, txt::kToHome, 30);
    // The only button, as a lost run cannot be resumed from here, so it stands in the middle.
    home->x = (kAdWinW - 300) / 2.0;
    home->y = kH - 84 - 28;
    game1_btn = win->add(std::move(home));
}

void GameOverPop::_open() {
    visible = true;
    fillFor(fill, parentMC);
    startBigAd();
    // The same wiring as for pause, but with the game-over popup's own close function.
    wireHome(this, game1_btn, &GameScene2::closeGOPop);
}

void GameOverPop::_close() {
    visible = false;
    stopBigAd();
    unwire(game1_btn);
}

// The big ad over icon_600_500: placed at its rectangle (reload period 900) and started.
namespace {
void startBigAdOver(engine::DisplayObject* place) {
    Main* m = Main::getInstance();
    // Without Main or its ad nothing is started and the fill stays in view.
    if (!m || !m->ad_600_500) return;
    // The rectangle is measured from the place itself, so the ad follows any change to the
    // window's layout. The casts below drop fractions, 24.5 becoming 24.
    engine::Rect r = place->getBounds(nullptr);
    m->ad_600_500->_setOnly(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                            static_cast<int>(r.height), 900);
    // Started only after its position and size are set.
    m->ad_600_500->_start();
}
// Needs no place, because pause and game over share the same ad object.
void stopBigAdNow() {
    Main* m = Main::getInstance();
    if (m && m->ad_600_500) m->ad_600_500->_stop();
}
}  // namespace

void PausePop::startBigAd() { startBigAdOver(icon_600_500); }
void PausePop::stopBigAd() { stopBigAdNow(); }
void GameOverPop::startBigAd() { startBigAdOver(icon_600_500); }
void GameOverPop::stopBigAd() { stopBigAdNow(); }

// ---- clear ----

namespace {
constexpr int kClearW = 560, kClearH = 748;
}  // namespace

ClearPop::ClearPop() : DungeonPop(1) {
    name = "clear_pop";
    engine::Sprite* win = tonedWindow(*this, kClearW, kClearH, txt::kClearTitle, art::PopTone::Clear);

    auto title = makeStageTitle(2, true);
    title->x = kClearW / 2.0;
    title->y = 76;
    // Kept so that `_open` can choose the stage; until then no frame has been chosen.
    stageTitle_mc = win->add(std::move(title));

    // the creature, back from the program, and sparkles round it
    static const double spark[4][3] = {{96, 190, 30}, {424, 206, 22}, {120, 320, 22}, {412, 322, 30}};
    // Each row holds x, y and size. Even rows are yellow and odd ones gold.
    for (int i = 0; i < 4; ++i)
        win->addChild(bitmap(sparkleArt(int(spark[i][2]), i % 2 ? pal::kGold : pal::kYellow), spark[i][0], spark[i][1]));
    std::vector<engine::ImageRef> creatures;
    // standing on nothing but the window: without the lawn's ground shadow, which shows
    // as a grey block beside its feet at this size
    for (int no = 0; no < art::kPibuCount; ++no)
        creatures.push_back(pibuPicture(no, art::PibuLook::TappedAgain, 0, art::kPibuLargeScale));
    // Frame 1 shows creature 0, which is why `_open` adds 1 to the creature's number. It is added
    // after the sparkles and so stands in front of them.
    auto chara = framePictures(creatures, (kClearW - art::kPibuLargeSize) / 2.0, 150);
    chara->name = "pibu";
    pibu = win->add(std::move(chara));
    bodyLine(*win, "line", txt::kClearLine, 22, pal::kInk, 386, kClearW);

    auto box = std::make_shared<engine::Sprite>();
    box->name = "score_box";
    box->x = 32;
    box->y = 432;
    box->addChild(panel(kClearW - 64, 152, content::art::UiColor::Cream));
    score_text = addText(*box, "score_text", txt::kClearScore, style(28, pal::kInk, engine::TextAlign::Left, true), 24,
                         20, 440, 42);
    hiscore_text = addText(*box, "hiscore_text", txt::kClearHiscore,
                           style(22, pal::kInkSoft, engine::TextAlign::Left, true), 24, 84, 260, 34);
    auto record = std::make_shared<engine::Sprite>();
    record->name = "koushin_text";
    // Measured inside the box, which is 64 narrower than the window: the badge ends 8 points
    // before the box's right edge.
    record->x = kClearW - 64 - art::kNewRecordWidth - 8;
    record->y = 66;
    record->addChild(bitmap(art::newRecordArt()));
    engine::TextStyle st = style(22, pal::kPinkDark, engine::TextAlign::Center, true);
    st.outline = pal::kWhite;
    st.outlineWidth = 3;
    addText(*record, "text", txt::kNewRecord, st, art::kNewRecordText.x, art::kNewRecordText.y,
            art::kNewRecordText.width, art::kNewRecordText.height);
    // Hidden until `_open` has compared the scores.
    record->visible = false;
    koushin_text = box->add(std::move(record));
    win->addChild(std::move(box));

    auto home = button("game1_btn", 300, 84, content::art::UiColor::Pink, txt::kToHome, 30);
    home->x = (kClearW - 300) / 2.0;
    home->y = kClearH - 84 - 34;
    game1_btn = win->add(std::move(home));
}

void ClearPop::_open(int stageNo, int charaNo, int64_t score, int64_t hiscore) {
    visible = true;
    // The frame is the stage number itself, unclamped, so callers have to pass 1 to 10.
    stageTitle_mc->gotoAndStop(stageNo);
    pibu->gotoAndStop(charaNo + 1);
    // The label is part of the same field, so it has to be put in front of the number each time.
    score_text->setText(txt::kClearScore + std::to_string(score));
    hiscore_text->setText(txt::kClearHiscore + std::to_string(hiscore));
    // Set on every opening, so a badge from an earlier run does not linger. A score of 500 against
    // a high score of 500 shows it, 400 against 500 hides it.
    koushin_text->visible = hiscore <= score;  // the run holds the record, ties included
    wireHome(this, game1_btn, &GameScene2::closeClearPop);
}

void ClearPop::_close() {
    visible = false;
    unwire(game1_btn);
}

// ---- the dungeon movie ----

MoviePop::MoviePop() : DungeonPop(1) {
    name = "movie_pop";
    addChild(dimLayer());
    // The plain stage size serves when there is no Main to ask for the visible area.
    engine::Rect area{0, 0, 640, 960};
    if (Main* m = Main::getInstance()) area = m->visibleArea();
    auto movie = art::makeDungeonMovie(area.x, area.y, int(area.width), int(area.height));
    movie->name = "_in";
    // Reaching the last frame is what ends the movie; no timer is involved. The script captures
    // this popup, which holds the movie.
    movie->addFrameScript(END_FRAME, [this] { _end(); });
    _in = add(std::move(movie));
}

void MoviePop::_open(int charaNo) {
    visible = true;
    // The movie may lack this child and plays all the same. Creature 0 is on frame 1, hence the
    // added 1.
    if (auto* chara = _in->child<engine::MovieClip>("chara")) chara->gotoAndStop(charaNo + 1);
    // Every opening starts again from frame 2, wherever the movie was stopped before.
    _in->gotoAndPlay(2);
}

void MoviePop::_end() {
    // Stopped before the scene is told, so the movie cannot run on or start over.
    _in->stop();
    if (parentMC) parentMC->closeMoviePop();
}

void MoviePop::_close() {
    visible = false;
    // Also stops a movie that is closed before its last frame, so its end script does not fire
    // while it is hidden.
    _in->stop();
}
