#pragma once
// Playing an input script (InputScript.h) frame by frame. The runner (Runner.cpp) and the
// browser page's stepped run (web/WebMain.cpp) both play a script with playInputScript,
// each into its own ScriptTarget, so the two deliver the same input on the same frames.
#include <cstdint>
#include <string>
#include <vector>

#include "app/InputScript.h"
#include "engine/Lifecycle.h"

class Main;

// Where a script's input goes: the runner's battle tools, or the page's stage.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    virtual void pointerDown(double x, double y) = 0;
    virtual void pointerUp(double x, double y) = 0;
    virtual void pointerMove(double x, double y) = 0;
    virtual void keyDown(const std::string& name) = 0;
    virtual void keyUp(const std::string& name) = 0;
    virtual void lifecycle(engine::AppEvent event) = 0;
    virtual void clockJump(int64_t ms) = 0;
};

// The state of a script being played: the next command, and whether the app is in the
// background (it gets no touches and no keys there, as on a phone).
struct ScriptPlay {
    size_t next = 0;
    bool background = false;
};

enum class ScriptStep { Go, Quit, Failed };
// Delivers the commands due by `frame` to `target`, from `play.next` on. `press PATH`
// taps the visible centre of that object of `main`'s current scene. Quit: a 'quit'
// line was reached; Failed (with a message naming `scriptName` and the line): a press
// found nothing visible to tap.
ScriptStep playInputScript(const std::vector<InputCommand>& commands, int64_t frame, ScriptPlay& play, Main& main,
                           ScriptTarget& target, const std::string& scriptName, std::string& error);
