#pragma once
// The app descriptor: the game's own manifest (identity, version, the runtime it is built
// for, and the push environment), read by the game through the system information.
#include <string>

namespace content {

const std::string& appDescriptor();

}  // namespace content
