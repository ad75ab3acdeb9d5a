#pragma once
// The save store's alert (MFO_ALERT_DIALOG): a dimmed screen that takes every touch,
// with two children:
// - `dialog`: a two-frame clip, frame 1 the alert ("the saved data cannot be read or
//   written; initialise it?"), frame 2 the confirmation; it holds the button `init_btn`;
// - `restart_dialog`: the notice shown after the second press (no button): the data was
//   initialised, please restart; or, when initialising was refused or failed, that
//   nothing can be saved and why.
#include <memory>

#include "engine/MovieClip.h"
#include "engine/TextField.h"
#include "game/save/MyFileObject.h"

class MfoAlertDialog : public engine::MovieClip {
public:
    MfoAlertDialog();

    // The alert / confirmation panel; its frame says which.
    class Panel : public engine::MovieClip {
    public:
        Panel();
        engine::Sprite* init_btn = nullptr;
        engine::TextField* message_text = nullptr;
        engine::TextField* label_text = nullptr;

    protected:
        void showFrame(int frame) override;
    };

    Panel* dialog = nullptr;
    engine::Sprite* restart_dialog = nullptr;
    engine::TextField* notice_text = nullptr;  // the text of restart_dialog

    // Sets the notice's text (restartText or failedText).
    void showNotice(const char* text) { notice_text->setText(text); }

    // The texts of the screens.
    static const char* alertText();
    static const char* confirmText();
    static const char* restartText();
    // Initialising was refused or failed: saving is not possible, for this reason.
    static const char* failedText(MyFileObject::Trouble why);
};
