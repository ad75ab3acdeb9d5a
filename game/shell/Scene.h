#pragma once
// The scene contract: constructed with its number, started by the start gate once the
// app runs smoothly (`_start` wires input and starts the loop and ads), and removed
// after it has been taken off the display (`_remove` unwires everything).
#include "engine/DisplayObject.h"

class Scene : public engine::Sprite {
public:
    explicit Scene(int no) : sceneNo(no) {}
    virtual void _start() = 0;
    virtual void _remove() = 0;
    // Only the dungeon reacts to these; other scenes ignore them.
    virtual void _onDeactivate() {}
    virtual void _onActivate() {}
    bool started() const { return started_; }

    const int sceneNo;

protected:
    bool started_ = false;
};
