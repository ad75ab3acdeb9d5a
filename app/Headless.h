#pragma once
#include "app/Options.h"
#include "app/Settings.h"

// Runs the game with no window and no audio device on the stepped clock. Returns the
// exit code: 0 after the frames or a quit, 2 for bad input, 1 if the game fails.
int runHeadless(const Options& options, const ResolvedSettings& settings);
