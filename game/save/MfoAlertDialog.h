#pragma once
// The save store's alert (MFO_ALERT_DIALOG): a dimmed screen that takes every touch,
// with two children:
// - `dialog`: a two-frame clip, frame 1 the alert ("the saved data cannot be read or
//   written; initialise it?"), frame 2 the confirmation; it holds the button `init_btn`;
// - `restart_dialog`: the notice shown after initialising (asks for a restart; no button).
#include <memory>

#include "engine/MovieClip.h"
#include "engine/TextField.h"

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

    // The texts of the three screens.
    static const char* alertText();
    static const char* confirmText();
    static const char* restartText();
};
