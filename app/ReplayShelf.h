#pragma once
// Where a game keeps the replays of its battles for watching again: the replay of each
// stage's last battle and of its best score, beside the save (app/ReplayFolder on the
// desktop). The battle tools hand it every battle as it ends.
#include <cstdint>

#include "app/ReplayFile.h"

class ReplayShelf {
public:
    virtual ~ReplayShelf() = default;
    // `battle` (of battle.stage, started on the stage's high score battle.hiscore) has
    // ended with `score`: it is the stage's last battle, and its best when the score beat
    // that high score (a tie keeps the older best, as the high score itself does).
    virtual void battleEnded(const BattleReplay& battle, int64_t score) = 0;
};
