#pragma once
// The scene contract: constructed with its number, started by the start gate once the
// app runs smoothly (`_start` wires input and starts the loop and ads), and removed
// after it has been taken off the display (`_remove` unwires everything).
#include "engine/DisplayObject.h"

class Main;

class Scene : public engine::Sprite {
public:
    // Takes Main and copies its six display metrics; scenes shift their edge-anchored
    // controls by stdX / stdY.
    explicit Scene(int no);
    virtual void _start() = 0;
    virtual void _remove() = 0;
    // Only the dungeon reacts to these; other scenes ignore them.
    virtual void _onDeactivate() {}
    virtual void _onActivate() {}
    bool started() const { return started_; }

    const int sceneNo;
    Main* parentMC = nullptr;
    int stageWidth = 640, stageHeight = 960, displayWidth = 640, displaynHeight = 960, stdX = 0, stdY = 0;

protected:
    bool started_ = false;
};
