#pragma once
// The system browser. Only http and https URLs are ever handed over.
#include <string>

namespace platform {

bool isWebUrl(const std::string& url);  // http:// or https:// with a host, no control characters

class Browser {
public:
    virtual ~Browser() = default;
    // Opens the URL; false when it is not a web URL or the browser could not be started.
    virtual bool open(const std::string& url) = 0;
};

}  // namespace platform
