#pragma once
// The headless runner's input script: one command a line, "FRAME VERB ARGS", applied
// before tick FRAME, in the order written (frame numbers never go back). '#' starts a
// comment. Verbs: down/up/move/tap X Y, press PATH,
// keydown NAME, keyup NAME, deactivate, activate, clock +MS, quit.
// Playing a script, frame by frame: ScriptPlayer.h.
#include <cstdint>
#include <string>
#include <vector>

struct InputCommand {
    enum class Verb { Down, Up, Move, Tap, Press, KeyDown, KeyUp, Deactivate, Activate, Clock, Quit };
    int64_t frame = 0;
    Verb verb = Verb::Tap;
    double x = 0, y = 0;
    std::string arg;       // PATH or key NAME
    int64_t ms = 0;        // clock jump
    int line = 0;          // source line, for error messages
};

// Parses the script text; on error returns false with "line N: ..." in `error`.
bool parseInputScript(const std::string& text, std::vector<InputCommand>& out, std::string& error);

