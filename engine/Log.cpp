/*
 * Routes lines to the installed sink, or to standard error when there is none.
 */
#include "engine/Log.h"

#include <cstdio>
#include <set>

namespace engine {

namespace {
// A function-local static is built on first use, so logging works even during another file's
// static initialisation.
LogSink& sink() {
    static LogSink s;
    return s;
}
std::set<std::string, std::less<>>& seen() {
    static std::set<std::string, std::less<>> s;
    return s;
}
bool& verboseFlag() {
    static bool v = false;
    return v;
}
}  // namespace

void setVerbose(bool on) { verboseFlag() = on; }
bool verbose() { return verboseFlag(); }

void info(std::string_view line) {
    if (verboseFlag()) log(line);
}

void setLogSink(LogSink s) { sink() = std::move(s); }

void log(std::string_view line) {
    if (sink()) {
        sink()(line);
        return;
    }
    std::fprintf(stderr, "tovra: %.*s\n", static_cast<int>(line.size()), line.data());
}

void logOnce(std::string_view key, std::string_view line) {
    if (seen().count(key)) return;
    // Marked before logging, so a sink that calls logOnce with the same key returns at once
    // instead of recursing.
    seen().emplace(key);
    log(line);
}

}  // namespace engine
