#pragma once
// What the device tells about itself.
#include <string>

namespace platform {

struct SystemInfo {
    std::string osName;        // "Linux 6.1", "iPhone OS 17.2", "Windows 10"
    std::string manufacturer;  // "Linux", "Apple iOS", "Android Google"
    int screenWidth = 640;     // screen pixels (portrait)
    int screenHeight = 960;
    std::string language;      // ISO 639-1 code, "ja", "en"
    std::string appDescriptor; // the app descriptor text (name, id, version)
    bool desktop = false;      // a desktop test run: the stage keeps its own size
};

}  // namespace platform
