#pragma once
// Registration for remote notifications on iOS: asks the system for notifications (at
// most once a minute), and uploads the device token it reports to the push server. The
// save record keeps `pushYes` (a token was received) and `pushComp` (its upload was
// answered with status 200). The APNs environment comes from the app descriptor; one that
// declares neither environment turns registration off for the run. The token is never
// written to the log in the clear.
#include <cstdint>
#include <memory>
#include <string>

#include "game/shell/ServerSettings.h"

class MyFileObject;

class PushIOS {
public:
    PushIOS(std::string appId, std::string clientId, const ServerEndpoint& pushServer, std::shared_ptr<MyFileObject> so);
    ~PushIOS();
    void _regist();

    const std::string app_id, client_id;
    std::string apn_div;  // "production", "development" or "" (off)
    double regDate = 0;
    ServerEndpoint domain;

    // The environment a descriptor declares ("" for none).
    static std::string environment(const std::string& descriptor);

private:
    void onToken(const std::string& token);
    std::shared_ptr<MyFileObject> so_;
};
