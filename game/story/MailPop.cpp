/*
 * Shows the list of received mails and, over it, a detail window for one of them. A mail's number
 * travels as a frame number: MailSlot and MailPaper override showFrame to fill their icon and
 * texts from the mail table, so gotoAndStop(n) is how a mail is chosen. _open derives the newest
 * mail from the chapter, numbers the slots downward from it in mailNarabiArray and wires the
 * touches. slotTouched looks the mail up in that array and hands it to openShousai, which also
 * decides on the banner. _close closes the detail as well.
 */
#include "game/story/MailPop.h"

#include "content/art/CollectionArt.h"
#include "content/art/DesktopIcons.h"
#include "content/art/Palette.h"
#include "content/art/Pixels.h"
#include "content/text/Collections.h"
#include "content/text/Mails.h"
#include "engine/Shape.h"
#include "game/home/GameScene1.h"
#include "game/shell/Main.h"
#include "game/story/StoryBanner.h"

namespace pal = content::palette;
namespace txt = content::text;
namespace art = content::art;
using namespace uikit;

namespace {

constexpr int kWinW = 600, kWinH = 836;
constexpr int kSlotW = 560, kSlotH = 58, kSlotStep = 62;
constexpr int kShousaiW = 580, kShousaiH = 820;
constexpr double kPaperX = 20, kPaperY = 146;
// The short paper, a gap of 12 and the banner add up to 522 + 12 + 112 = 646, the tall paper's
// height, so both layouts end at the same y. Change these sizes together.
constexpr int kPaperW = 540, kPaperTall = 646, kPaperShort = 522;
constexpr double kBodyX = 44, kBodyPad = 20, kBodyW = 492;
constexpr int kBannerH = 112;

// The desktop's present, at the banner's size.
engine::ImageRef giftIcon() {
    // Made at the first call and shared by later ones, so the upscaling is done once.
    static const engine::ImageRef img = std::make_shared<const engine::Image>(art::upscale(*art::osusumeIconArt(), 2));
    return img;
}

// Mails count from 1 and the table from 0. A number outside 1 … kMailCount gives mail 1 instead of
// reading past the table.
const txt::Mail& mail(int n) { return txt::kMails[size_t(n >= 1 && n <= txt::kMailCount ? n - 1 : 0)]; }

engine::ImageRef senderIcon(const txt::Mail& m) {
    switch (m.kind) {
        // Here who counts from 1 while the picture index counts from 0; for a program, who is
        // passed on as it is.
        case txt::MailFrom::Pibu: return pibuPicture(m.who - 1, art::PibuLook::Normal, 0, 2);
        case txt::MailFrom::Program: return appIcon(m.who, 3);
        default: return art::ownerIconArt();
    }
}

// Shows the sender of mail `m` in `icon`, centred in the 56-point square at (x, y).
void showSender(engine::Bitmap* icon, const txt::Mail& m, double x, double y) {
    engine::ImageRef img = senderIcon(m);
    icon->setImage(img);
    // An icon 48 wide is moved in by 4; one wider than 56 gets a negative offset and sticks out
    // equally on both sides.
    icon->x = x + (56 - img->width) / 2.0;
    icon->y = y + (56 - img->height) / 2.0;
}

// A list slot: frame n shows mail n's sender and its line.
class MailSlot : public engine::MovieClip {
public:
    // One frame for each mail, so that the frame number can serve as the mail number.
    MailSlot() : engine::MovieClip(MailPop::MAIL_MAX) {
        mouseChildren = false;
        auto look = tileHaikei(kSlotW, kSlotH);
        // MailPop::in finds the look by this name.
        look->name = "_in";
        addChild(std::move(look));
        icon_ = add(bitmap(nullptr));
        from_ = addText(*this, "from_text", "", style(14, pal::kInkSoft, engine::TextAlign::Left, true), 76, 5, 300, 22);
        subject_ = addText(*this, "subject_text", "", style(20, kTextDark, engine::TextAlign::Left, true), 76, 23,
                           kSlotW - 92, 30);
        // showFrame writes to the icon and both texts, so this first filling has to come after
        // they are made.
        showFrame(1);
    }

protected:
    void showFrame(int frame) override {
        engine::MovieClip::showFrame(frame);
        const txt::Mail& m = mail(frame);
        // The height works out at (58 − 4 − 56) / 2 = −1, so the icon's square starts one point
        // above the slot.
        showSender(icon_, m, 10, (kSlotH - 4 - 56) / 2.0);
        from_->setText(m.from);
        subject_->setText(m.subject);
    }

private:
    engine::Bitmap* icon_ = nullptr;
    engine::TextField* from_ = nullptr;
    engine::TextField* subject_ = nullptr;
};

// The open mail: frame n shows mail n on its letter paper.
class MailPaper : public engine::MovieClip {
public:
    MailPaper() : engine::MovieClip(MailPop::MAIL_MAX) {
        name = "mail_mc";
        mouseChildren = false;
        icon_ = add(bitmap(nullptr));
        from_ = addText(*this, "from_text", "", style(17, pal::kInkSoft, engine::TextAlign::Left, true), 96, 68, 440,
                        26);
        subject_ = addText(*this, "subject_text", "", style(24, pal::kInk, engine::TextAlign::Left, true), 96, 94, 460,
                           36);
        // Both papers lie at the same place, and showFrame leaves exactly one of them visible.
        tall_ = add(panel(kPaperW, kPaperTall, art::UiColor::Cream, kPaperX, kPaperY));
        short_ = add(panel(kPaperW, kPaperShort, art::UiColor::Cream, kPaperX, kPaperY));
        engine::TextStyle st = style(22, pal::kInk, engine::TextAlign::Left, false);
        st.leading = 10;
        // Added before the body so that the rules lie behind the writing.
        rules_ = add(std::make_shared<engine::Shape>());
        rules_->mouseEnabled = false;
        body_ = addText(*this, "body_text", "", st, kBodyX, kPaperY + kBodyPad, kBodyW, 0, true);
        showFrame(1);
    }
    engine::TextField* body() const { return body_; }
    // Mail 12's paper is shorter: its banner goes under it.
    static bool hasBanner(int n) { return n == MailPop::MAIL_MAX; }

protected:
    void showFrame(int frame) override {
        engine::MovieClip::showFrame(frame);
        const txt::Mail& m = mail(frame);
        showSender(icon_, m, 24, 70);
        from_->setText(std::string(m.from) + txt::kMailFromSuffix);
        subject_->setText(m.subject);
        const bool banner = hasBanner(frame);
        tall_->visible = !banner;
        short_->visible = banner;
        // The body keeps 20 free above and below: 646 − 40 = 606 on the tall paper, 522 − 40 = 482
        // on the short one.
        body_->setBox(kBodyW, (banner ? kPaperShort : kPaperTall) - 2 * kBodyPad);
        body_->setText(m.body);
        rule(banner ? kPaperShort : kPaperTall);
    }

private:
    // Letter paper: a faint rule under every line the body can take, spaced as the
    // font sets the lines.
    void rule(int paperH) {
        // The rules depend only on the paper's height, so they are redrawn only when it changes.
        // ruledFor_ starts at 0, which no paper has, so the first call gets past this test.
        if (ruledFor_ == paperH) return;
        ruledFor_ = paperH;
        rules_->clear();
        const engine::TextStyle& st = body_->style();
        const double one = engine::TextField("あ", st).textHeight();
        // The height of two lines less that of one is the distance from line to line, leading
        // included.
        const double pitch = engine::TextField("あ\nあ", st).textHeight() - one;
        // A pitch of 0 or less would keep the loop below from ever ending.
        if (one <= 0 || pitch <= 0) return;
        for (double y = body_->y + one + 3; y < kPaperY + paperH - 12; y += pitch)
            rules_->fillRect(kPaperX + 14, y, kPaperW - 28, 2, 0x40D98E1F);
    }

private:
    engine::Bitmap* icon_ = nullptr;
    engine::TextField* from_ = nullptr;
    engine::TextField* subject_ = nullptr;
    engine::Bitmap* tall_ = nullptr;
    engine::Bitmap* short_ = nullptr;
    engine::Shape* rules_ = nullptr;
    int ruledFor_ = 0;
    engine::TextField* body_ = nullptr;
};

}  // namespace

// Chapter 11 gives mail 2 and chapter 19 gives mail 10; chapter 20 goes straight to 12, so mail 11
// is never the newest. The result is at least 1, even for chapter 0, so the first slot always has
// a mail.
int MailPop::topMailFor(int chapterNo) {
    if (chapterNo <= 10) return 1;
    if (chapterNo <= 19) return chapterNo - 9;
    return MAIL_MAX;
}

MailPop::MailPop() {
    name = "mail_pop";
    addChild(dimLayer());
    engine::MovieClip* close = nullptr;
    auto win = dialog("window", kWinW, kWinH, txt::kMailBoxTitle, &close);
    // dialog fills in a MovieClip pointer, while the inherited close_btn is a plain DisplayObject
    // pointer, hence the local in between.
    close_btn = close;
    win->x = (640 - kWinW) / 2;
    win->y = windowTop(kWinH);
    for (int i = 0; i < MAIL_MAX; ++i) {
        auto slot = std::make_shared<MailSlot>();
        slot->name = "list" + std::to_string(i);
        slot->x = (kWinW - kSlotW) / 2;
        slot->y = 68 + i * kSlotStep;
        slots_[size_t(i)] = win->add(std::move(slot));
    }
    addChild(win);

    // the detail, hidden until a mail is opened
    auto detail = std::make_shared<engine::MovieClip>();
    detail->name = "shousai_pop";
    detail->visible = false;
    detail->addChild(dimLayer(0x66201A2A));
    engine::MovieClip* dclose = nullptr;
    auto dwin = dialog("window", kShousaiW, kShousaiH, txt::kMailTitle, &dclose);
    dwin->x = (640 - kShousaiW) / 2;
    dwin->y = windowTop(kShousaiH);
    shousaiClose_ = dclose;
    auto paper = std::make_shared<MailPaper>();
    // The body has to be fetched before the move below, which leaves paper empty.
    body_ = paper->body();
    mail_mc = dwin->add(std::move(paper));
    auto banner = story::makeBanner("jisha_banner", art::BannerLook::Maker, txt::kJishaBanner,
                                    giftIcon(), kPaperW, kBannerH);
    banner->x = kPaperX;
    banner->y = kPaperY + kPaperShort + 12;
    banner->visible = false;
    jisha_banner = dwin->add(std::move(banner));
    detail->addChild(std::move(dwin));
    shousai_pop = add(std::move(detail));
}

// Null for a slot number outside 0 … 11, as with list.
engine::MovieClip* MailPop::in(int i) const { return list(i) ? list(i)->child<engine::MovieClip>("_in") : nullptr; }

double MailPop::bodyBoxHeight() const { return body_->boxHeight(); }

void MailPop::_open(int chapterNo_) {
    chapterNo = chapterNo_;
    mailNarabiArray.fill(-1);
    topMail = topMailFor(chapterNo);
    for (int i = 0; i < MAIL_MAX; ++i) {
        // With topMail 3, slots 0, 1 and 2 get mails 3, 2 and 1; the remaining slots are hidden
        // and keep the −1 set above.
        const int n = topMail - i;
        list(i)->visible = n >= 1;
        if (n < 1) continue;
        mailNarabiArray[size_t(i)] = n;
        list(i)->gotoAndStop(n);
    }
    // The newest mail starts out as the selected one.
    in(0)->gotoAndStop(2);
    visible = true;
    onDown(close_btn, [this] {
        if (parentMC) parentMC->closeMailPop();
    });
    // Hidden slots are wired too; slotTouched turns them away by their −1.
    for (int i = 0; i < MAIL_MAX; ++i) onDown(list(i), [this, i] { slotTouched(i); });
}

void MailPop::_close() {
    visible = false;
    closeShousai();
    unwire(close_btn);
    for (int i = 0; i < MAIL_MAX; ++i) unwire(list(i));
}

engine::DisplayObject* MailPop::closeControl() const {
    return shousai_pop->visible ? shousaiClose_ : close_btn;
}

void MailPop::slotTouched(int i) {
    if (i < 0 || i >= MAIL_MAX || mailNarabiArray[size_t(i)] < 0) return;  // an empty slot
    Main::playSE("clickSound");
    openShousai(mailNarabiArray[size_t(i)]);
    // All looks go back to normal before the touched one is set, so exactly one slot is selected
    // afterwards.
    for (int k = 0; k < MAIL_MAX; ++k) in(k)->gotoAndStop(1);
    in(i)->gotoAndStop(2);
}

void MailPop::openShousai(int n) {
    mail_mc->gotoAndStop(n);
    shousai_pop->visible = true;
    onDown(shousaiClose_, [this] {
        Main::playSE("clickSound");
        closeShousai();
    });
    // The banner belongs to the detail window, not to the paper clip, so changing the paper's
    // frame does not affect it: it is shown and wired here for mail 12 and hidden and unwired for
    // the others.
    jisha_banner->visible = MailPaper::hasBanner(n);
    if (jisha_banner->visible)
        onDown(jisha_banner, [this] {
            if (parentMC) parentMC->openJisha();
        });
    else
        unwire(jisha_banner);
}

// The banner's own visible flag is left alone: it disappears with the detail around it, and
// openShousai sets it afresh. Also called by _close when no mail is open.
void MailPop::closeShousai() {
    shousai_pop->visible = false;
    unwire(shousaiClose_);
    unwire(jisha_banner);
}
