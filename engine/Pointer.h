#pragma once
// Pointer events. The target is the deepest visible object under the point that takes
// pointer input (see DisplayObject: mouseEnabled / mouseChildren); the event then
// bubbles from the target up through every ancestor that has a handler for its type.
// A tap is a down followed by an up: it goes to the deepest common ancestor of the
// down and up targets and bubbles from there.
#include <functional>
#include <string>

namespace engine {

class DisplayObject;

enum class PointerType { Down = 0, Up, Move, Over, Out, Tap, Count };

struct PointerEvent {
    PointerType type = PointerType::Down;
    double stageX = 0, stageY = 0;
    DisplayObject* target = nullptr;         // where the event happened
    DisplayObject* currentTarget = nullptr;  // whose handler is running
    bool propagationStopped = false;
    void stopPropagation() { propagationStopped = true; }
};

using PointerHandler = std::function<void(PointerEvent&)>;

struct KeyEvent {
    std::string name;  // "W", "Escape", "F11", "Return", ...
    bool down = true;
    bool repeat = false;
};

}  // namespace engine
