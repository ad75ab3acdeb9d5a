#pragma once
#include "app/Options.h"
#include "app/Settings.h"

// Runs the game in a desktop window until it is closed; returns the exit code.
int runDesktop(const Options& options, const ResolvedSettings& settings);
