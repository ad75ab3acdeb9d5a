#pragma once
// The mailbox: the story's mails received so far, newest at the top, and a detail that
// shows one. How many have come follows the story (`chapterNo`): mail 1 from the start,
// then one a chapter from chapter 11 on (mail `chapterNo` − 9), and mails 11 and 12
// together at the end. The list is built again at every opening; reading a mail leaves
// nothing behind. Mail 12's detail carries the banner of the maker's own apps.
//
// The list slots `list0` … `list11` show mail n on their frame n; each slot's `_in`
// is its look (1 normal, 2 selected). The detail's `mail_mc` shows mail n on frame n.
#include <array>

#include "engine/TextField.h"
#include "game/home/HomePop.h"
#include "game/ui/PopupKit.h"

class MailPop : public uikit::HomePop {
public:
    static constexpr int MAIL_MAX = 12;

    MailPop();

    int chapterNo = 0;
    int topMail = 1;                               // the newest mail received
    std::array<int, MAIL_MAX> mailNarabiArray{};   // the mail in each slot, −1 for none

    engine::MovieClip* list(int i) const { return i >= 0 && i < MAIL_MAX ? slots_[size_t(i)] : nullptr; }
    engine::MovieClip* in(int i) const;  // slot i's look
    // the detail
    engine::MovieClip* shousai_pop = nullptr;
    engine::MovieClip* shousaiClose() const { return shousaiClose_; }
    engine::MovieClip* mail_mc = nullptr;
    engine::MovieClip* jisha_banner = nullptr;
    // mail_mc's body and the box it must fit in (the box is shorter under the banner)
    engine::TextField* body_text() const { return body_; }
    double bodyBoxHeight() const;

    // The newest mail received after `chapterNo` chapters.
    static int topMailFor(int chapterNo);

    void _open(int chapterNo);
    void _close() override;
    // Escape closes the open mail first.
    engine::DisplayObject* closeControl() const override;

private:
    void slotTouched(int i);
    void openShousai(int mail);
    void closeShousai();

    std::array<engine::MovieClip*, MAIL_MAX> slots_{};
    engine::MovieClip* shousaiClose_ = nullptr;
    engine::TextField* body_ = nullptr;
};
