/*
 * Derives a repeatable token from the device name and hands it to the registered reports through
 * the stage's event queue, never from inside subscribe itself.
 */
#include "platform/sdl/SimulatedPush.h"

#include <cstdint>
#include <cstdio>

#include "engine/Log.h"
#include "engine/Runtime.h"

namespace platform::sdl {

std::string SimulatedPush::token() const {
    // Four rounds of FNV-1a over the device name make 64 hexadecimal digits.
    std::string out;
    for (uint64_t round = 0; round < 4; ++round) {
        // The round number changes the starting value, so the four 16-digit blocks differ though
        // they hash the same name.
        uint64_t h = 1469598103934665603ull ^ round;
        for (unsigned char c : device_) h = (h ^ c) * 1099511628211ull;
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
        out += buf;
    }
    return out;
}

void SimulatedPush::subscribe() {
    ++subscriptions;
    std::string t = token();
    engine::info("push: device registered, token " + maskToken(t));
    if (!engine::Runtime::has()) return;
    // reports_ is read at delivery, so reports set after subscribing still count.
    engine::Runtime::get().stage().post([this, t] {
        if (reports_.status) reports_.status("registered");
        if (reports_.token) reports_.token(t);
    });
}

}  // namespace platform::sdl
