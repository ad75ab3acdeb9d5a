#include "game/save/MfoAlertDialog.h"

#include "content/art/Palette.h"
#include "engine/Shape.h"

namespace pal = content::palette;

namespace {

constexpr double kPanelW = 520, kPanelH = 440;
constexpr double kPanelX = (640 - kPanelW) / 2, kPanelY = (960 - kPanelH) / 2;

// A panel in the game's look: soft paper with an ink rim, a pink title band and a shadow.
std::shared_ptr<engine::Shape> panelShape(double h) {
    auto s = std::make_shared<engine::Shape>();
    s->fillRoundRect(kPanelX + 6, kPanelY + 10, kPanelW, h, 36, pal::kShadow);
    s->fillRoundRect(kPanelX - 4, kPanelY - 4, kPanelW + 8, h + 8, 40, pal::kInk);
    s->fillRoundRect(kPanelX, kPanelY, kPanelW, h, 36, pal::kPaper);
    s->fillRoundRect(kPanelX + 16, kPanelY + 16, kPanelW - 32, 64, 24, pal::kPink);
    return s;
}

std::shared_ptr<engine::TextField> text(const char* s, double size, uint32_t color, bool bold, double x, double y,
                                        double w) {
    engine::TextStyle st;
    st.size = size;
    st.color = color;
    st.bold = bold;
    st.align = engine::TextAlign::Center;
    st.leading = 6;
    auto t = std::make_shared<engine::TextField>(s, st, w, 0, true);
    t->x = x;
    t->y = y;
    return t;
}

void addTitle(engine::Sprite& into) {
    into.addChild(text("セーブデータのおしらせ", 30, pal::kWhite, true, kPanelX + 16, kPanelY + 30, kPanelW - 32));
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

MfoAlertDialog::Panel::Panel() : engine::MovieClip(2) {
    name = "dialog";
    addChild(panelShape(kPanelH));
    addTitle(*this);
    auto msg = text(alertText(), 24, pal::kInk, false, kPanelX + 30, kPanelY + 108, kPanelW - 60);
    msg->name = "message_text";
    message_text = add(msg);

    auto btn = std::make_shared<engine::Sprite>();
    btn->name = "init_btn";
    btn->x = kPanelX + (kPanelW - 300) / 2;
    btn->y = kPanelY + kPanelH - 100;
    auto face = std::make_shared<engine::Shape>();
    face->fillRoundRect(0, 8, 300, 72, 36, pal::kPinkDark);
    face->fillRoundRect(0, 0, 300, 72, 36, pal::kPink);
    face->fillRoundRect(14, 8, 272, 20, 10, 0x40FFFFFF);
    btn->addChild(face);
    auto label = text("初期化する", 28, pal::kWhite, true, 0, 18, 300);
    label->name = "label_text";
    label_text = btn->add(label);
    init_btn = add(btn);
}

void MfoAlertDialog::Panel::showFrame(int frame) {
    engine::MovieClip::showFrame(frame);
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
    restart->addChild(panelShape(kPanelH - 60));
    addTitle(*restart);
    restart->addChild(text(restartText(), 24, pal::kInk, false, kPanelX + 30, kPanelY + 108, kPanelW - 60));
    restart->visible = false;
    restart_dialog = add(restart);
}
