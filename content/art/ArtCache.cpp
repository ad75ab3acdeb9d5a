/*
 * Caches add themselves to one mutex-guarded list when constructed and leave it when destroyed, so
 * the sweep reaches each live one.
 */
#include "content/art/ArtCache.h"

#include <algorithm>
#include <vector>

namespace content::art {

namespace {

struct Registry {
    std::mutex m;
    std::vector<ForgettingCache*> caches;
};

Registry& registry() {
    static Registry r;  // made before the first cache, so it outlives them all
    return r;
}

}  // namespace

ForgettingCache::ForgettingCache() {
    Registry& r = registry();
    std::lock_guard lock(r.m);
    r.caches.push_back(this);
}

ForgettingCache::~ForgettingCache() {
    Registry& r = registry();
    std::lock_guard lock(r.m);
    std::erase(r.caches, this);
}

size_t forgetUnusedArt() {
    Registry& r = registry();
    std::lock_guard lock(r.m);
    size_t gone = 0;
    // The list stays locked during these calls, so forgetUnused() must not create or destroy a
    // cache, which would lock r.m again.
    for (ForgettingCache* c : r.caches) gone += c->forgetUnused();
    return gone;
}

}  // namespace content::art
