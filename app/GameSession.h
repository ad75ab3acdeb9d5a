#pragma once
// The game on its runtime as the runner (Runner.h) and the battle tools see it, whichever
// host made it: GameHost (the desktop's services: the window and the headless runner) or
// the browser page's own (web/WebMain.cpp).
#include <string>

#include "engine/Lifecycle.h"
#include "engine/Runtime.h"

class Main;
class ReplayShelf;

class GameSession {
public:
    virtual ~GameSession() = default;
    // Starts the game (Main on the stage): false with a message when it cannot.
    virtual bool start(std::string& error) = 0;
    // Lifecycle events from the operating system (recorded in the event log).
    virtual void sendLifecycle(engine::AppEvent event) = 0;
    virtual engine::Runtime& runtime() = 0;
    virtual Main* main() const = 0;
    virtual bool exitRequested() const = 0;
    virtual int exitCode() const = 0;
    // Where the session keeps the replays of its battles (the data directory's replays
    // folder), or nullptr when it keeps none.
    virtual ReplayShelf* replayShelf() { return nullptr; }
};
