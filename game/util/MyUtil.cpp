/*
 * Draws random numbers, checks the system language and opens web links, with webOpen logging
 * refusals and failures instead of passing them to the caller.
 */
#include "game/util/MyUtil.h"

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "platform/Platform.h"

int MyUtil::xGetRandom(int min, int max) { return engine::Runtime::get().random().range(min, max); }

bool MyUtil::checkJP() { return platform::current().system.language == "ja"; }

void MyUtil::webOpen(const std::string& url) {
    try {
        if (!platform::isWebUrl(url)) {
            // A link to a server that is not set (or not a web address) is not opened.
            engine::logOnce("browser-refused:" + url,
                            "browser: not opened (no web address): " + (url.empty() ? std::string("(server not set)") : url));
            return;
        }
        // Recorded before the browser is asked, so the event marks an accepted address, not a page
        // that opened.
        if (engine::Runtime::has()) engine::Runtime::get().events().record("browser", {{"url", url}});
        platform::Browser* b = platform::current().browser;
        if (!b || !b->open(url)) engine::log("browser: not opened: " + url);
    } catch (...) {
        engine::log("browser: failed: " + url);
    }
}
