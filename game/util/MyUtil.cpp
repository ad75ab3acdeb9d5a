#include "game/util/MyUtil.h"

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "platform/Platform.h"

int MyUtil::xGetRandom(int min, int max) { return engine::Runtime::get().random().range(min, max); }

bool MyUtil::checkJP() { return platform::current().system.language == "ja"; }

void MyUtil::webOpen(const std::string& url) {
    if (engine::Runtime::has()) engine::Runtime::get().events().record("browser", {{"url", url}});
    try {
        platform::Browser* b = platform::current().browser;
        if (!b || !b->open(url)) engine::log("browser: not opened: " + url);
    } catch (...) {
        engine::log("browser: failed: " + url);
    }
}
