#pragma once
// The page's shell around the game (shell.html): what the page shows or asks the browser
// for outside the canvas.
// - The screen wake lock: wanted while a dungeon battle runs (from its "battle" event
//   line "start" or "resume" to "pause", "gameover", "clear" or the next scene); the page
//   holds navigator.wakeLock meanwhile.
// - The notice of a second tab: the reason the desktop gives a second process on the same
//   data directory (tovra_in_use_notice, called by the page before any save is touched).
#include <string_view>

// Reads one event line the game wrote (the --events vocabulary) for what the shell follows.
void shellSeesEvent(std::string_view line);

