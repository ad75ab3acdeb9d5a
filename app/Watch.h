#pragma once
// --watch FILE: a replay's battles played again to be watched, in the window (with their
// pictures and sounds, a pause, single frames, speeds from ¼× to 8×, a seek bar, the
// player's touches and w-key presses drawn over the battle) or headless (--events,
// --screenshot, as a replay takes them). Each battle runs on the replay's record values
// in a save held in memory: nothing of the player's data is read or touched, and no lock
// is taken. A battle that does not match its recording says so on screen, from the
// battle frame where it was first seen to differ, and plays on to its end.
//
// The battle's state is a scene of display objects whose clips, timers and listeners are
// bound to their owners, so it cannot be copied: a seek back re-simulates the battle from
// its start (no drawing, no sound), a seek forward steps on from where it is.
#include <cstdint>

#include "app/Options.h"
#include "app/ReplayFile.h"
#include "app/Settings.h"

// Exit code: 0 once every battle has been shown (or the window closed), 2 for flags or a
// file that is no good replay (before anything runs), 1 if the game or the window fails.
int runWatch(const Options& options, const ResolvedSettings& settings);
