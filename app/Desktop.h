#pragma once
// The desktop host: the runner's real-time loop (Runner.h) in an SDL window, with the
// sound device, the system's browser and libcurl.
#include "app/Options.h"
#include "app/Settings.h"

// Runs the game in a desktop window until it is closed; returns the exit code.
int runDesktop(const Options& options, const ResolvedSettings& settings);
