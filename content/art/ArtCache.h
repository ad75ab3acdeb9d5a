#pragma once
// Pictures made once and kept, so a scene that shows one again takes the same image (and
// its texture). Kept pictures of a scene that has gone would hold memory the next scene
// needs: when a scene goes, forgetUnusedArt() lets go of every kept picture that nothing
// holds any more (nothing on the stage, no popup parked for later); a later call makes
// it again, the same pixels in a new image.
#include <map>
#include <mutex>

#include "engine/Image.h"

namespace content::art {

// What forgetUnusedArt() walks: every cache, from its first use to its end.
class ForgettingCache {
public:
    ForgettingCache();
    virtual ~ForgettingCache();
    ForgettingCache(const ForgettingCache&) = delete;
    ForgettingCache& operator=(const ForgettingCache&) = delete;
    // Lets go of the pictures only this cache holds; returns how many.
    virtual size_t forgetUnused() = 0;
};

// Lets go of every kept picture nothing else holds; returns how many went.
size_t forgetUnusedArt();

// Pictures by key; `get` makes a missing one with `make`.
template <class Key>
class ArtCache final : public ForgettingCache {
public:
    template <class Make>
    engine::ImageRef get(const Key& key, Make&& make) {
        std::lock_guard lock(m_);
        auto it = pictures_.find(key);
        if (it != pictures_.end()) return it->second;
        engine::ImageRef img = make();
        pictures_.emplace(key, img);
        return img;
    }
    size_t forgetUnused() override {
        std::lock_guard lock(m_);
        return std::erase_if(pictures_, [](const auto& kv) { return kv.second.use_count() == 1; });
    }
    size_t size() const {
        std::lock_guard lock(m_);
        return pictures_.size();
    }

private:
    mutable std::mutex m_;
    std::map<Key, engine::ImageRef> pictures_;
};

}  // namespace content::art
