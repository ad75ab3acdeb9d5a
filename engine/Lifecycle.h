#pragma once
// App lifecycle events: activate, deactivate, exiting. Handlers run by priority, highest
// first; equal priorities run in registration order. Handlers are held weakly through
// their token (see Listener.h).
#include <functional>
#include <vector>

#include "engine/Listener.h"

namespace engine {

enum class AppEvent { Activate, Deactivate, Exiting };

const char* appEventName(AppEvent e);

class Lifecycle {
public:
    ListenerToken add(AppEvent event, std::function<void()> handler, int priority = 0);
    void dispatch(AppEvent event);
    size_t handlerCount(AppEvent event) const;

private:
    struct Entry {
        AppEvent event;
        int priority;
        uint64_t order;
        std::weak_ptr<void> token;
        std::function<void()> handler;
    };
    void prune();
    std::vector<Entry> entries_;
    uint64_t nextOrder_ = 0;
};

}  // namespace engine
