/*
 * Turns one event into a JSON object and hands it to the sink as a single string with no trailing
 * newline. The type, keys and text values share one escaper, so a line break inside them cannot
 * split a record.
 */
#include "engine/EventLog.h"

#include <cmath>
#include <cstdio>

namespace engine {

std::string EventLog::jsonString(std::string_view s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

void EventLog::record(std::string_view type, std::initializer_list<EventField> fields) {
    if (!sink_) return;
    std::string line = "{\"frame\":" + std::to_string(frame_) + ",\"type\":" + jsonString(type);
    for (const auto& f : fields) {
        line += "," + jsonString(f.key) + ":";
        if (auto* i = std::get_if<int64_t>(&f.value)) line += std::to_string(*i);
        else if (auto* d = std::get_if<double>(&f.value)) {
            if (std::isfinite(*d)) {
                char buf[32];
                // 17 significant digits let a double be read back exactly: 0.1 is written as
                // 0.10000000000000001.
                std::snprintf(buf, sizeof buf, "%.17g", *d);
                line += buf;
            } else {
                // JSON has no infinity or NaN.
                line += "null";
            }
        } else if (auto* b = std::get_if<bool>(&f.value)) line += *b ? "true" : "false";
        else line += jsonString(std::get<std::string_view>(f.value));
    }
    line += "}";
    sink_(line);
}

}  // namespace engine
