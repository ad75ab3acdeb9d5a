/*
 * Keeps handlers in one list sorted by priority, so dispatch only has to walk it. An entry whose
 * token has expired is passed over by dispatch and handlerCount, and erased by the prune that add
 * and dispatch run.
 */
#include "engine/Lifecycle.h"

#include <algorithm>

namespace engine {

const char* appEventName(AppEvent e) {
    switch (e) {
        case AppEvent::Activate: return "activate";
        case AppEvent::Deactivate: return "deactivate";
        case AppEvent::Exiting: return "exiting";
    }
    return "?";
}

ListenerToken Lifecycle::add(AppEvent event, std::function<void()> handler, int priority) {
    prune();
    ListenerToken token = makeToken();
    Entry e{event, priority, nextOrder_++, token, std::move(handler)};
    // Inserts before the first entry of lower priority, hence after its equals: adding a 5 to 10,
    // 5, 0 puts it third.
    auto at = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& o) { return o.priority < priority; });
    entries_.insert(at, std::move(e));
    return token;
}

void Lifecycle::dispatch(AppEvent event) {
    // Snapshot the order: handlers added while dispatching wait for the next event.
    std::vector<std::pair<std::weak_ptr<void>, std::function<void()>>> run;
    // Handlers are copied because one may call add, which can erase or move the entries.
    for (auto& e : entries_)
        if (e.event == event && !e.token.expired()) run.emplace_back(e.token, e.handler);
    for (auto& [token, handler] : run)
        if (!token.expired()) handler();  // a handler may drop a later one's token
    prune();
}

size_t Lifecycle::handlerCount(AppEvent event) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.event == event && !e.token.expired();
    }));
}

void Lifecycle::prune() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.token.expired(); }),
                   entries_.end());
}

}  // namespace engine
