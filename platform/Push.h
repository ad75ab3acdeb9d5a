#pragma once
// Remote notifications (the phone's push service). Reports arrive on the frame thread.
// The device token is a secret of the device: it is never written to the log in the clear.
#include <functional>
#include <string>

namespace platform {

struct PushReports {
    std::function<void(const std::string& token)> token;
    std::function<void(const std::string& payload)> notification;
    std::function<void(const std::string& status)> status;
};

class PushService {
public:
    virtual ~PushService() = default;
    virtual bool supportsNotifications() const = 0;  // any notification style at all
    virtual void setReports(PushReports reports) = 0;
    // Asks for permission the first time, then registers the device (a token report).
    virtual void subscribe() = 0;
};

// The token as the log may show it: its length and last four characters.
std::string maskToken(const std::string& token);
// A URL with the value of its `registration_id` (a device token) masked.
std::string maskTokenInUrl(const std::string& url);

}  // namespace platform
