#include "game/shell/StartScene.h"

#include "content/art/Palette.h"
#include "engine/Shape.h"
#include "engine/TextField.h"
#include "game/shell/Main.h"
#include "game/util/MyUtil.h"

using engine::PointerType;
namespace pal = content::palette;

StartScene::StartScene(int no) : Scene(no) {
    name = "startScene";
    parentMC = Main::getInstance();
    if (parentMC) {
        stageWidth = parentMC->stageWidth;
        stageHeight = parentMC->stageHeight;
        displayWidth = parentMC->displayWidth;
        displaynHeight = parentMC->displaynHeight;
        stdX = parentMC->stdX;
        stdY = parentMC->stdY;
    }
    buildArt();
    if (parentMC) parentMC->setMainSound(1);
}

namespace {
std::shared_ptr<engine::Sprite> labelButton(const std::string& text, double w, double h, uint32_t face) {
    auto b = std::make_shared<engine::Sprite>();
    auto s = std::make_shared<engine::Shape>();
    s->fillRoundRect(0, 4, w, h, 18, pal::kInk);
    s->fillRoundRect(0, 0, w, h, 18, face);
    b->addChild(s);
    auto t = std::make_shared<engine::TextField>(text, engine::TextStyle{22, pal::kInk, true, engine::TextAlign::Center}, w);
    t->y = h / 2 - 14;
    b->addChild(t);
    return b;
}
}  // namespace

void StartScene::buildArt() {
    auto back = engine::Shape::rect(displayWidth, displaynHeight, pal::kSky, stdX, stdY);
    addChild(back);
    auto title = std::make_shared<engine::Sprite>();
    title->name = "title_mc";
    auto chara = std::make_shared<engine::MovieClip>();
    chara->name = "chara";
    auto body = std::make_shared<engine::Shape>();
    body->fillEllipse(320, 540, 110, 95, pal::kPink);
    chara->addChild(body);
    chara->mouseEnabled = false;  // a tap on the creature falls through to the start area
    chara->mouseChildren = false;
    title->addChild(chara);
    auto logo = std::make_shared<engine::TextField>("tovra", engine::TextStyle{96, pal::kInk, true, engine::TextAlign::Center}, 640);
    logo->y = 150 + stdY / 2.0;
    title->addChild(logo);
    title->mouseEnabled = false;
    title_mc = addChild(title);

    auto tap = std::make_shared<engine::Sprite>();
    tap->name = "startTap";
    auto area = engine::Shape::rect(640, 520, 0x00FFFFFFu, 0, 330);
    tap->addChild(area);
    auto prompt = std::make_shared<engine::TextField>("タップしてスタート",
                                                      engine::TextStyle{34, pal::kInk, true, engine::TextAlign::Center}, 640);
    prompt->y = 730;
    tap->addChild(prompt);
    startTap = addChild(tap);

    double bottom = 960 - stdY - 110;
    auto sound = std::make_shared<engine::MovieClip>(2);
    sound->name = "sound_btn";
    auto on = labelButton("サウンド ON", 170, 64, pal::kYellow);
    auto off = labelButton("サウンド OFF", 170, 64, 0xFFB8B0C8u);
    sound->showOnFrames(sound->add(on), 1, 1);
    sound->showOnFrames(sound->add(off), 2, 2);
    sound->x = 24 + stdX / 2.0;
    sound->y = bottom;
    sound_btn = add(sound);

    auto osusume = labelButton("おすすめ", 130, 64, pal::kOrange);
    osusume->name = "osusume_btn";
    osusume->x = 210;
    osusume->y = bottom;
    osusume_btn = addChild(osusume);

    auto line = labelButton("LINE", 110, 64, 0xFF7ED957u);
    line->name = "lineBtn";
    line->x = 356;
    line->y = bottom;
    lineBtn = addChild(line);

    auto priv = labelButton("プライバシー", 140, 64, pal::kPaper);
    priv->name = "p_btn";
    priv->x = 482 - stdX / 2.0;
    priv->y = bottom;
    p_btn = addChild(priv);

    auto load = std::make_shared<engine::TextField>("よみこみちゅう…", engine::TextStyle{26, pal::kInk, false, engine::TextAlign::Center}, 640);
    load->name = "loading";
    load->y = 820;
    loading = addChild(load);
}

void StartScene::_start() {
    started_ = true;
    loading->visible = false;
    startTap->on(PointerType::Down, [this](engine::PointerEvent&) { onStart(); });
    sound_btn->on(PointerType::Down, [this](engine::PointerEvent&) { onSound(); });
    osusume_btn->on(PointerType::Down, [this](engine::PointerEvent&) { onOsusume(); });
    p_btn->on(PointerType::Down, [this](engine::PointerEvent&) { onPrivacy(); });
    lineBtn->on(PointerType::Tap, [this](engine::PointerEvent&) { onLine(); });
    sound_btn->gotoAndStop(parentMC && parentMC->soundNg != 0 ? 2 : 1);
}

void StartScene::_remove() {
    startTap->off(PointerType::Down);
    sound_btn->off(PointerType::Down);
    osusume_btn->off(PointerType::Down);
    p_btn->off(PointerType::Down);
    lineBtn->off(PointerType::Tap);
}

void StartScene::onStart() {
    if (parentMC) parentMC->toGame1();
}

void StartScene::onSound() {
    if (!parentMC) return;
    if (parentMC->soundNg == 0) {
        parentMC->changeSetSound(1);
        sound_btn->gotoAndStop(2);
    } else {
        parentMC->changeSetSound(0);
        sound_btn->gotoAndStop(1);
    }
}

void StartScene::onOsusume() {
    if (parentMC) parentMC->call_appJisha_start();
}

void StartScene::onPrivacy() {
    if (parentMC) MyUtil::webOpen(parentMC->webUrl("/app_p/privacy.html"));
}

void StartScene::onLine() {}
