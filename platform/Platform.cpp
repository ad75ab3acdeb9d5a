/*
 * Holds the current platform by pointer, unowned; installing null restores the built-in default.
 */
#include "platform/Platform.h"

namespace platform {

namespace {
Platform g_default;
Platform* g_current = &g_default;
}  // namespace

Platform& current() { return *g_current; }
void install(Platform* p) { g_current = p ? p : &g_default; }

}  // namespace platform
