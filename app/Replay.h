#pragma once
// The replay verifier: each battle of a replay file run through the stepped runner
// (Runner.h) on a headless host. The file and its battles: ReplayFile.h.
#include "app/ReplayFile.h"

struct Options;
struct ResolvedSettings;

// --replay FILE: replays every battle of the file headless, each from a fresh data
// directory holding its record values. 0 when every battle ends in its recorded state,
// 3 when one does not (naming the frame), 2 for a file that is no good replay.
int runReplay(const Options& options, const ResolvedSettings& settings);
