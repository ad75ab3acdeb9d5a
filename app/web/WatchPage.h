#pragma once
// tovra.html?watch=URL: the replay viewer (app/WatchPlayer.h, app/WatchView.h) in the
// browser page. The page (watch-pre.js) starts the program with --watch URL; the replay
// file is fetched from the page's own origin only, at most as long as a replay may be,
// into the page's memory, and its battles are played on saves held in memory: the page's
// own save (IndexedDB, localStorage) is neither read nor written, and no server is asked.
// The viewer's row of buttons takes the finger (a phone has no keys); the keys work too.
// What goes wrong (another origin, a failed download, a damaged file) is one line on the
// page, never a black page.
#include "app/Options.h"
#include "app/Settings.h"

// Starts the viewer on the page's frames: the exit code of main (0 when it runs).
int runWatchPage(const Options& o, const ResolvedSettings& settings);

// The page's finger (kind 0 down, 1 up, 2 move; the point as fractions of the canvas) and
// keys, for the viewer: false when no viewer runs on this page.
bool watchPagePointer(int kind, double fx, double fy);
bool watchPageKey(int down, const char* name, int repeat);
