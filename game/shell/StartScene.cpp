#include "game/shell/StartScene.h"

#include "content/art/TitleArt.h"
#include "engine/Bitmap.h"
#include "engine/Shape.h"
#include "engine/TextField.h"
#include "game/ads/Appjisha.h"
#include "game/ads/LinePop.h"
#include "game/shell/Main.h"

using engine::PointerType;

StartScene::StartScene(int no) : Scene(no) {
    name = "startScene";
    buildArt();
    if (parentMC) parentMC->setMainSound(1);
}

namespace {
std::shared_ptr<engine::Sprite> pictureButton(engine::ImageRef image, const char* name, engine::Point at) {
    auto b = std::make_shared<engine::Sprite>();
    b->name = name;
    b->addChild(std::make_shared<engine::Bitmap>(std::move(image)));
    b->x = at.x;
    b->y = at.y;
    return b;
}
}  // namespace

void StartScene::buildArt() {
    namespace art = content::art;
    const art::TitleLayout& at = art::titleLayout();
    auto tap = std::make_shared<engine::Sprite>();
    tap->name = "startTap";
    tap->addChild(engine::Shape::rect(at.startTap.width, at.startTap.height, 0x00FFFFFFu, at.startTap.x, at.startTap.y));
    auto prompt = art::makeStartPrompt();  // placed by the art; shown once the scene starts
    prompt->visible = false;
    prompt_ = tap->add(prompt);
    auto picture = art::makeTitlePicture();
    picture->name = "title_mc";
    // The picture takes no touches (its creature included): taps reach the start area.
    picture->mouseEnabled = false;
    picture->mouseChildren = false;
    title_mc = addChild(picture);
    startTap = addChild(tap);

    // Corner controls stick to the edges of the visible area.
    auto sound = art::makeSoundButton();
    sound->name = "sound_btn";
    sound->x -= stdX;  // top right
    sound->y += stdY;
    sound_btn = add(sound);
    osusume_btn = addChild(pictureButton(art::titleButton(art::TitleButton::Osusume), "osusume_btn",
                                         {at.osusumeBtn.x, at.osusumeBtn.y - stdY}));
    lineBtn = addChild(pictureButton(art::titleButton(art::TitleButton::Line), "lineBtn",
                                     {at.lineBtn.x + stdX, at.lineBtn.y + stdY}));
    p_btn = addChild(pictureButton(art::titleButton(art::TitleButton::Privacy), "p_btn",
                                   {at.pBtn.x, at.pBtn.y - stdY}));
    auto load = art::makeLoading();
    load->name = "loading";
    loading = addChild(load);
}

void StartScene::_start() {
    started_ = true;
    loading->visible = false;
    prompt_->visible = true;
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
    if (line_pop) {
        line_pop->popRemove();
        removeChild(line_pop.get());
        line_pop.reset();
    }
}

void StartScene::onStart() {
    if (!parentMC) return;
    // The home scene sets its music as it is made, which stops every effect: the click
    // comes after it, so it is heard. (This scene is gone by then: only Main is used.)
    parentMC->toGame1();
    Main::playSE("clickSound2");
}

void StartScene::onSound() {
    if (!parentMC) return;
    Main::playSE("clickSound");
    if (parentMC->soundNg == 0) {
        parentMC->changeSetSound(1);
        sound_btn->gotoAndStop(2);
    } else {
        parentMC->changeSetSound(0);
        sound_btn->gotoAndStop(1);
    }
}

void StartScene::onOsusume() {
    if (!parentMC) return;
    Main::playSE("clickSound");
    // The promotion is a page of the ad server: with no server it cannot open.
    if (parentMC->domain.empty() || !parentMC->ad_appJisha) {
        parentMC->showOfflineNotice();
        return;
    }
    parentMC->call_appJisha_start();
    parentMC->ad_appJisha->_start();
}

void StartScene::onPrivacy() {
    if (parentMC) parentMC->openPage(parentMC->webUrl("/app_p/privacy.html"));
}

void StartScene::onLine() {
    if (!parentMC) return;
    // The friend popup is made at the first tap; it clicks as it opens. Its one link is
    // on the ad server: with no server it cannot open, and says so instead.
    if (parentMC->domain.empty()) {
        Main::playSE("clickSound");
        parentMC->showOfflineNotice();
        return;
    }
    if (!line_pop) {
        line_pop = std::make_shared<LinePop>(false, "clickSound", "clickSound");
        addChild(line_pop);
    }
    line_pop->popOpen();
    raiseToTop(line_pop.get());
}
