#pragma once
// The enemy encyclopedia: the ten infected programs, each open once its stage has been
// cleared. An open tile shows its detail: the stage's title, its three enemies and its
// boss over a window of the dungeon (a touch on any of them shows its next pose) and the
// story of how the program turned bad. Below the list, a button asks for a review.
#include "game/story/ZukanParts.h"

class TekiPop : public zukan::ListPop {
public:
    static constexpr int kTekiPoses = zukan::StageFighters::kTekiPoses;
    static constexpr int kBossPoses = zukan::StageFighters::kBossPoses;

    TekiPop();

    int stageNo = 1;  // the stage reached: the stages before it are open
    engine::MovieClip* review_btn = nullptr;
    // the detail's parts
    zukan::PosePicture* teki1 = nullptr;  // frame k: enemy kind k (1 … 30)
    zukan::PosePicture* teki2 = nullptr;
    zukan::PosePicture* teki3 = nullptr;
    zukan::PosePicture* boss = nullptr;   // frame t: stage t's boss
    engine::MovieClip* title = nullptr;   // frame t: stage t's title
    engine::TextField* setsumei_text = nullptr;

    void _open(int stage);

protected:
    void askClose() override;
    void fillShousai(int i) override;

private:
    zukan::StageFighters* fighters_ = nullptr;
};
