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

// Stopping a run from a signal handler (a replay, on SIGINT or SIGTERM): the run ends
// after the frame it is in, so its caller can clean up. Safe to call in a handler.
void requestHeadlessStop(int signal);
// The signal that asked the run to stop, or 0.
int headlessStopSignal();
