/*
 * Builds the two panels of the save alert and supplies their Japanese texts; deciding when each
 * one shows is left to MyFileObject. The dialog panel has two frames, and moving between them
 * swaps only the message and the button label, so one button serves both presses. MyFileObject
 * attaches the tap handler to init_btn, and after the second press sets the notice, shows
 * restart_dialog and hides dialog. The handlers added here only animate the button.
 */
#include "game/save/MfoAlertDialog.h"

#include "content/art/Palette.h"
#include "content/art/Ui.h"
#include "engine/Bitmap.h"
#include "engine/Shape.h"

namespace pal = content::palette;
namespace art = content::art;

namespace {

constexpr int kPanelW = 520, kPanelH = 440, kRestartH = 340;
// Centred on a 640 by 960 layout, which gives x 60 and y 260. The restart panel uses the same top,
// so it ends at y 600 where the alert ends at 700.
constexpr double kPanelX = (640 - kPanelW) / 2.0, kPanelY = (960 - kPanelH) / 2.0;
constexpr int kButtonW = 320, kButtonH = 84;

std::shared_ptr<engine::TextField> text(const char* s, double size, uint32_t color, bool bold, const engine::Rect& box) {
    engine::TextStyle st;
    st.size = size;
    st.color = color;
    st.bold = bold;
    st.align = engine::TextAlign::Center;
    st.leading = 6;
    // Of the box only x, y and width count; its height is ignored, so callers may pass 0.
    auto t = std::make_shared<engine::TextField>(s, st, box.width, 0, true);
    t->x = box.x;
    t->y = box.y;
    return t;
}

// A panel of the game's kit with its title band (no close button: the alert cannot be
// dismissed). Returns the content area, in the panel owner's space.
engine::Rect addPanel(engine::Sprite& into, int height) {
    auto frame = std::make_shared<engine::Bitmap>(art::uiPanel(kPanelW, height, art::UiColor::Paper));
    frame->x = kPanelX;
    frame->y = kPanelY;
    into.addChild(frame);
    auto band = std::make_shared<engine::Bitmap>(art::uiPanel(kPanelW - 40, 60, art::UiColor::Pink));
    band->x = kPanelX + 20;
    band->y = kPanelY + 18;
    into.addChild(band);
    into.addChild(text("セーブデータのおしらせ", 30, pal::kWhite, true, {kPanelX + 20, kPanelY + 30, kPanelW - 40.0, 40}));
    // Content starts 104 below the panel's top, clear of the band, which ends at 78. For the alert
    // this gives x 90, y 364, 460 wide and 336 high.
    return {kPanelX + 30, kPanelY + 104, kPanelW - 60.0, height - 104.0};
}

}  // namespace

const char* MfoAlertDialog::alertText() {
    return "セーブデータの読み込みか書き込みが\nできませんでした。\n\nこのままでは、遊んだ記録が\n保存されません。\n"
           "データを初期化しますか？";
}
const char* MfoAlertDialog::confirmText() {
    return "本当に初期化しますか？\n\nレベルも、ステージも、集めたものも\nぜんぶ最初にもどります。\n"
           "ぴぶたちは、また会えるのを\n楽しみにしています。";
}
const char* MfoAlertDialog::restartText() {
    return "データを初期化しました。\n\nお手数ですが、アプリを一度終了して\nもう一度起動してください。\n\n"
           "芝生をととのえて、お待ちしています。";
}

const char* MfoAlertDialog::failedText(MyFileObject::Trouble why) {
    switch (why) {
        case MyFileObject::Trouble::NoSpace:
            return "データを初期化できませんでした。\n\n端末の空き容量が足りないため、\nセーブデータを保存できません。\n\n"
                   "空き容量をふやしてから、\nアプリをもう一度起動してください。";
        case MyFileObject::Trouble::KeyValueStore:
            return "データを初期化できませんでした。\n\nセーブデータの保存先が開けないか\n壊れているため、保存できません。\n\n"
                   "このままでは、遊んだ記録は\n保存されません。";
        // Covers file errors and also None, so a failure with no recorded reason still gets a
        // text.
        default:
            return "データを初期化できませんでした。\n\nセーブデータのファイルに\n書き込めないため、保存できません。\n\n"
                   "このままでは、遊んだ記録は\n保存されません。";
    }
}

MfoAlertDialog::Panel::Panel() : engine::MovieClip(2) {
    name = "dialog";
    engine::Rect body = addPanel(*this, kPanelH);
    auto msg = text(alertText(), 24, pal::kInk, false, body);
    msg->name = "message_text";
    message_text = add(msg);

    auto btn = std::make_shared<engine::Sprite>();
    btn->name = "init_btn";
    btn->x = kPanelX + (kPanelW - kButtonW) / 2.0;
    // Measured from the panel's bottom edge: 260 + 440 - 84 - 28 puts the button at y 588.
    btn->y = kPanelY + kPanelH - kButtonH - 28;
    auto up = art::uiButton(kButtonW, kButtonH, art::UiColor::Pink);
    auto down = art::uiButton(kButtonW, kButtonH, art::UiColor::Pink, true);
    auto face = std::make_shared<engine::Bitmap>(up);
    btn->addChild(face);
    engine::Rect area = art::uiButtonLabelArea(kButtonW, kButtonH);
    auto label = text("初期化する", 28, pal::kWhite, true, {area.x, area.y + (area.height - 34) / 2, area.width, 0});
    label->name = "label_text";
    label_text = btn->add(label);
    // the face sinks while pressed
    engine::Bitmap* f = face.get();
    engine::TextField* l = label_text;
    double labelY = label->y, sink = art::uiButtonLabelArea(kButtonW, kButtonH, true).y - area.y;
    auto press = [f, l, down, labelY, sink](engine::PointerEvent&) {
        f->setImage(down);
        l->y = labelY + sink;
    };
    // Restores absolute values, so an Up followed by an Out does no harm.
    auto release = [f, l, up, labelY](engine::PointerEvent&) {
        f->setImage(up);
        l->y = labelY;
    };
    btn->on(engine::PointerType::Down, press);
    btn->on(engine::PointerType::Up, release);
    btn->on(engine::PointerType::Out, release);
    init_btn = add(btn);
}

void MfoAlertDialog::Panel::showFrame(int frame) {
    engine::MovieClip::showFrame(frame);
    // Any frame other than 2 shows the first question.
    message_text->setText(frame == 2 ? confirmText() : alertText());
    label_text->setText(frame == 2 ? "はい、初期化する" : "初期化する");
}

MfoAlertDialog::MfoAlertDialog() {
    name = "MFO_ALERT_DIALOG";
    // The dim covers more than any screen shows and takes every touch meant for the game.
    auto dim = engine::Shape::rect(2000, 2600, 0xB0000000, -680, -820);
    dim->name = "dim";
    addChild(dim);

    auto panel = std::make_shared<Panel>();
    dialog = add(panel);

    auto restart = std::make_shared<engine::Sprite>();
    restart->name = "restart_dialog";
    engine::Rect body = addPanel(*restart, kRestartH);
    auto notice = text(restartText(), 24, pal::kInk, false, body);
    notice->name = "notice_text";
    notice_text = restart->add(notice);
    // Stays hidden until the second press has been handled.
    restart->visible = false;
    restart_dialog = add(restart);
}
