#pragma once
// The desktop's browser: xdg-open started with an argument vector (never a shell), only
// for http and https URLs.
#include "platform/Browser.h"

namespace platform::sdl {

class SystemBrowser : public Browser {
public:
    bool open(const std::string& url) override;
};

}  // namespace platform::sdl
