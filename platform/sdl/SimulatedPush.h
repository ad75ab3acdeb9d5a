#pragma once
// The desktop's remote notifications: permission is always given, and subscribing
// registers the device with a token derived from `deviceName` (the same every run).
#include <string>

#include "platform/Push.h"

namespace platform::sdl {

class SimulatedPush : public PushService {
public:
    explicit SimulatedPush(std::string deviceName) : device_(std::move(deviceName)) {}
    bool supportsNotifications() const override { return true; }
    void setReports(PushReports reports) override { reports_ = std::move(reports); }
    void subscribe() override;
    std::string token() const;  // 64 hexadecimal digits
    int subscriptions = 0;

private:
    std::string device_;
    PushReports reports_;
};

}  // namespace platform::sdl
