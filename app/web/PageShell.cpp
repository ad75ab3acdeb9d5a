#include "app/web/PageShell.h"

#include <emscripten.h>

#include <string>

#include "platform/sdl/PosixFiles.h"

namespace {

// The page keeps the screen awake while `on` (Module.tovraWake, set by shell.html; the
// wanted state and its changes are on the page for its tests).
EM_JS(void, tovra_wake_lock, (int on), {
    Module.tovraWakeWanted = !!on;
    (window.tovraWakeLog = window.tovraWakeLog || []).push(on ? 'on' : 'off');
    if (Module.tovraWake) Module.tovraWake(!!on);
});

bool wakeWanted = false;

void want(bool on) {
    if (on == wakeWanted) return;
    wakeWanted = on;
    tovra_wake_lock(on ? 1 : 0);
}

bool has(std::string_view line, std::string_view part) { return line.find(part) != std::string_view::npos; }

}  // namespace

void shellSeesEvent(std::string_view line) {
    if (has(line, "\"type\":\"battle\"")) {
        if (has(line, "\"state\":\"start\"") || has(line, "\"state\":\"resume\"")) want(true);
        else want(false);
    } else if (has(line, "\"type\":\"scene\"")) {
        want(false);
    }
}

extern "C" {

// "tovra: " and the reason a second desktop process is refused the data directory `dir`.
EMSCRIPTEN_KEEPALIVE const char* tovra_in_use_notice(const char* dir) {
    static std::string notice;
    notice = "tovra: " + platform::sdl::PosixFiles::inUseReason(dir ? dir : "");
    return notice.c_str();
}

}  // extern "C"
