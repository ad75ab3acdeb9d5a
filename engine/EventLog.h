#pragma once
// Notable events of a run, for the headless runner's --events file: one JSON object a
// line with "frame" and "type" first. Recording costs nothing while no sink is set (a
// field views its text, which lives until the end of the recording statement).
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

struct EventField {
    using Value = std::variant<int64_t, double, bool, std::string_view>;
    std::string_view key;
    Value value;
    EventField(std::string_view k, int v) : key(k), value(int64_t{v}) {}
    EventField(std::string_view k, int64_t v) : key(k), value(v) {}
    EventField(std::string_view k, double v) : key(k), value(v) {}
    EventField(std::string_view k, bool v) : key(k), value(v) {}
    EventField(std::string_view k, std::string_view v) : key(k), value(v) {}
    EventField(std::string_view k, const char* v) : key(k), value(std::string_view(v)) {}
    EventField(std::string_view k, const std::string& v) : key(k), value(std::string_view(v)) {}
};

class EventLog {
public:
    using Sink = std::function<void(const std::string& jsonLine)>;
    void setSink(Sink sink) { sink_ = std::move(sink); }
    bool enabled() const { return static_cast<bool>(sink_); }
    void setFrame(int64_t frame) { frame_ = frame; }
    int64_t frame() const { return frame_; }
    void record(std::string_view type, std::initializer_list<EventField> fields = {});

    static std::string jsonString(std::string_view s);

private:
    Sink sink_;
    int64_t frame_ = 0;
};

}  // namespace engine
