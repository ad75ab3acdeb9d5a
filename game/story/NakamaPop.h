#pragma once
// The companion encyclopedia: the ten ぴぶ, open as they come to the lawn (creature 1 from
// the start, creature k once stage k − 1 is cleared). An open tile shows its detail: the
// creature, large, in four poses (a touch shows the next), its name and its description.
// Below the list, a banner for the sibling app opens that app's page.
#include "game/story/ZukanParts.h"

class NakamaPop : public zukan::ListPop {
public:
    static constexpr int kPoses = 4;

    NakamaPop();

    int PIBU_NUM = 1;  // the creatures open, from creature 1
    engine::MovieClip* kusa_banner = nullptr;
    // the detail's parts
    zukan::PosePicture* pibu = nullptr;  // frame n: creature n
    engine::TextField* pibuName_text = nullptr;
    engine::TextField* setsumei_text = nullptr;

    void _open(int pibuNum);

protected:
    void askClose() override;
    void fillShousai(int i) override;
};
