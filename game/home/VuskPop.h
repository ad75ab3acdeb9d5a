#pragma once
// The sibling app's notice: its icon, name and a few words, with a download button that
// opens its page (the popup stays open) and a × button.
#include "game/home/HomePop.h"
#include "game/ui/PopupKit.h"

class VuskPop : public uikit::HomePop {
public:
    VuskPop();

    engine::MovieClip* dl_btn = nullptr;

    void _open();
    void _close() override;
};
