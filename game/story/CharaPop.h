#pragma once
// The new ぴぶ's introduction, over the lawn when a cleared stage has brought one: the
// creature, large and bouncing in a burst of light, with its name and its first words.
// The popup's own clip plays the bounce while it is open.
#include "engine/TextField.h"
#include "game/home/HomePop.h"
#include "game/ui/PopupKit.h"

class CharaPop : public uikit::HomePop {
public:
    static constexpr int kBounceFrames = 24;

    CharaPop();

    engine::MovieClip* pibu = nullptr;  // frame n: creature n
    engine::TextField* pibuName_text = nullptr;
    engine::TextField* serifu_text = nullptr;  // its catchphrase

    void _open(int no);
    void _close() override;

protected:
    void showFrame(int frame) override;

private:
    engine::DisplayObject* burst_ = nullptr;
};
