/*
 * Delivers the script commands that are due by a given frame to a ScriptTarget. The same
 * ScriptPlay has to be passed on each call, since it carries the position in the list and the
 * background flag. A press is looked up in the current scene only when its turn comes, after the
 * commands before it have been delivered.
 */
#include "app/ScriptPlayer.h"

#include "app/TextInput.h"
#include "game/shell/Main.h"

ScriptStep playInputScript(const std::vector<InputCommand>& commands, int64_t frame, ScriptPlay& play, Main& main,
                           ScriptTarget& target, const std::string& scriptName, std::string& error) {
    // Stops at the first command that lies ahead, so a late call catches up: with commands at
    // frames 3, 5 and 9, a call for frame 6 plays the first two.
    for (; play.next < commands.size() && commands[play.next].frame <= frame; ++play.next) {
        const InputCommand& c = commands[play.next];
        using V = InputCommand::Verb;
        const bool input = c.verb == V::Down || c.verb == V::Up || c.verb == V::Move || c.verb == V::Tap ||
                           c.verb == V::Press || c.verb == V::KeyDown || c.verb == V::KeyUp;
        // Background input is consumed, not postponed. A press still goes on to its lookup, so a
        // wrong path fails the script there too.
        if (input && play.background && c.verb != V::Press) continue;
        switch (c.verb) {
            case V::Down: target.pointerDown(c.x, c.y); break;
            case V::Up: target.pointerUp(c.x, c.y); break;
            case V::Move: target.pointerMove(c.x, c.y); break;
            case V::Tap:
                target.pointerDown(c.x, c.y);
                target.pointerUp(c.x, c.y);
                break;
            case V::Press: {
                // The visible centre: the middle of the object's stage bounds within the
                // visible area.
                Scene* scene = main.currentScene();
                engine::DisplayObject* o = scene ? scene->findPath(c.arg) : nullptr;
                const std::string where = quoteText(scriptName) + ": line " + std::to_string(c.line) + ": ";
                if (!o) {
                    error = where + "no object " + quoteText(c.arg) + " in the current scene";
                    return ScriptStep::Failed;
                }
                // Cutting to the visible area moves the tap point: an object from x 600 to 700 in
                // an area 640 wide is tapped at 620.
                const engine::Rect b = o->getBounds(nullptr).intersected(main.visibleArea());
                if (b.empty()) {
                    error = where + quoteText(c.arg) + " is not visible";
                    return ScriptStep::Failed;
                }
                if (play.background) break;  // found, but the app in the background gets no touch
                target.pointerDown(b.x + b.width / 2, b.y + b.height / 2);
                target.pointerUp(b.x + b.width / 2, b.y + b.height / 2);
                break;
            }
            case V::KeyDown: target.keyDown(c.arg); break;
            case V::KeyUp: target.keyUp(c.arg); break;
            case V::Deactivate:
                play.background = true;
                target.lifecycle(engine::AppEvent::Deactivate);
                break;
            case V::Activate:
                play.background = false;
                target.lifecycle(engine::AppEvent::Activate);
                break;
            case V::Clock: target.clockJump(c.ms); break;
            // Returning skips the loop's own increment, so the position is moved past the quit
            // here.
            case V::Quit: ++play.next; return ScriptStep::Quit;
        }
    }
    return ScriptStep::Go;
}
