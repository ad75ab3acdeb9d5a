#pragma once
// The platform log: debug traces only, never shown to the player. logOnce writes a
// message the first time its key is seen. info() lines (what was opened, which modes were
// set) are written only while verbose logging is on; log() lines always are.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

using LogSink = std::function<void(std::string_view line)>;
void setLogSink(LogSink sink);  // default: standard error, prefixed "tovra: "
void log(std::string_view line);
void logOnce(std::string_view key, std::string_view line);
void setVerbose(bool on);
bool verbose();
void info(std::string_view line);

}  // namespace engine
