#include "content/sound/SoundLibrary.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "content/sound/Recipes.h"

namespace content::sound {

namespace {
// Plain constant tables: the background worker may still read them while the program ends.
constexpr AssetInfo kAssets[] = {
    {"AlarmSound", false, 0},   {"ChSlSound", false, 0},    {"ClickSound", false, 0},
    {"ClickSound2", false, 0},  {"CloseSound", false, 0},   {"CountSound", false, 0},
    {"CountSound2", false, 0},  {"EatSound", false, 0},     {"GetSound", false, 0},
    {"LvUpSound", false, 0},    {"MailSound", false, 0},    {"MShotSound", false, 0},
    {"MsgSound", false, 0},     {"OpenSound", false, 0},    {"PageSound", false, 0},
    {"ShibouSound", false, 0},  {"ShibouSound2", false, 0}, {"ShibouSound3", false, 0},
    {"ShotSound", false, 0},    {"VoiceSound", false, 0},
    {"Main1Sound", true, 0},    {"Main2Sound", true, 0},    {"Main3Sound", true, 0},
    {"Main4Sound", true, 0},
    // The boss themes are played from 100 ms in on every pass; their first 100 ms are
    // the loop's last 100 ms again, so even a start from 0 runs on seamlessly.
    {"Main5Sound", true, 100},  {"Main6Sound", true, 100},
};
}  // namespace

std::span<const AssetInfo> assets() { return kAssets; }

const AssetInfo* findAsset(std::string_view name) {
    for (const AssetInfo& a : assets())
        if (a.name == name) return &a;
    return nullptr;
}

namespace {

Pcm toPcm(const Stereo& s, float peak, size_t leadIn) {
    const float p = s.peak();
    const float g = p > 0 ? peak / p : 0.0f;
    const size_t n = s.size();
    leadIn = std::min(leadIn, n);
    Pcm out(2 * (n + leadIn));
    int16_t* o = out.data();
    auto put = [&](size_t i) {
        *o++ = static_cast<int16_t>(std::lrint(std::clamp(s.l[i] * g, -1.0f, 1.0f) * 32767.0f));
        *o++ = static_cast<int16_t>(std::lrint(std::clamp(s.r[i] * g, -1.0f, 1.0f) * 32767.0f));
    };
    for (size_t i = n - leadIn; i < n; ++i) put(i);
    for (size_t i = 0; i < n; ++i) put(i);
    return out;
}

}  // namespace

Pcm synthesize(std::string_view name) {
    const AssetInfo* info = findAsset(name);
    if (!info) return {};
    if (!info->music) return toPcm(recipes::effect(name), kEffectPeak, 0);
    return toPcm(recipes::music(name), kMusicPeak, samplesOf(info->loopStartMs / 1000.0));
}

namespace {

struct Library {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, std::shared_ptr<const Pcm>, std::less<>> made;
    std::set<std::string, std::less<>> making;  // under way on some thread
    std::thread worker;
    bool stopping = false;

    ~Library() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        if (worker.joinable()) worker.join();
    }
};

Library& library() {
    static Library l;
    return l;
}

}  // namespace

std::shared_ptr<const Pcm> asset(std::string_view name) {
    if (!findAsset(name)) return nullptr;
    Library& lib = library();
    std::unique_lock lock(lib.mutex);
    for (;;) {
        if (auto it = lib.made.find(name); it != lib.made.end()) return it->second;
        if (!lib.making.count(name)) break;
        lib.changed.wait(lock);
    }
    lib.making.emplace(name);
    lock.unlock();
    auto pcm = std::make_shared<const Pcm>(synthesize(name));
    lock.lock();
    lib.made.emplace(std::string(name), pcm);
    lib.making.erase(lib.making.find(name));
    lib.changed.notify_all();
    return pcm;
}

void prepareInBackground() {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    if (lib.worker.joinable()) return;
    lib.worker = std::thread([&lib] {
        // The title's music first, then the effects, then the music in the order it is met.
        static constexpr std::string_view kOrder[] = {"Main1Sound", "", "Main2Sound", "Main3Sound",
                                                      "Main5Sound", "Main6Sound", "Main4Sound"};
        for (std::string_view next : kOrder) {
            std::vector<std::string_view> names;
            if (next.empty()) {
                for (const AssetInfo& a : assets())
                    if (!a.music) names.push_back(a.name);
            } else {
                names.push_back(next);
            }
            for (std::string_view name : names) {
                {
                    std::lock_guard stop(lib.mutex);
                    if (lib.stopping) return;
                }
                asset(name);
            }
        }
    });
}

}  // namespace content::sound
