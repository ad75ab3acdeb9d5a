#pragma once
// A ListenerToken keeps a registration alive. The registry holds the token weakly:
// dropping (or resetting) the token unregisters the handler; the registry never keeps
// its listeners alive.
#include <memory>

namespace engine {

using ListenerToken = std::shared_ptr<void>;

inline ListenerToken makeToken() { return std::make_shared<char>(0); }

}  // namespace engine
