#pragma once
#include "app/Options.h"
#include "app/Replay.h"
#include "app/Settings.h"

// Runs the game with no window and no audio device on the stepped clock. Returns the
// exit code: 0 after the frames or a quit, 2 for bad input, 1 if the game fails.
// With `replay` it drives that battle instead of an input script and stops at its
// verdict (in `verdict`).
int runHeadless(const Options& options, const ResolvedSettings& settings, const BattleReplay* replay = nullptr,
                ReplayVerdict* verdict = nullptr);
