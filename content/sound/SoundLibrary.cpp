#include "content/sound/SoundLibrary.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "content/sound/Recipes.h"

namespace content::sound {

namespace {
// Plain constant tables: the background worker may still read them while the program ends.
constexpr AssetInfo kAssets[] = {
    // Effects, with their lengths in sample frames (48 kHz).
    {"AlarmSound", false, 0, 122400},
    {"ChSlSound", false, 0, 62400},
    {"ClickSound", false, 0, 7200},
    {"ClickSound2", false, 0, 13680},
    {"CloseSound", false, 0, 12480},
    {"CountSound", false, 0, 5280},
    {"CountSound2", false, 0, 6240},
    {"EatSound", false, 0, 20640},
    {"GetSound", false, 0, 51840},
    {"LvUpSound", false, 0, 218400},
    {"MailSound", false, 0, 84960},
    {"MShotSound", false, 0, 4080},
    {"MsgSound", false, 0, 50160},
    {"OpenSound", false, 0, 12480},
    {"PageSound", false, 0, 15360},
    {"ShibouSound", false, 0, 21600},
    {"ShibouSound2", false, 0, 81600},
    {"ShibouSound3", false, 0, 172800},
    {"ShotSound", false, 0, 4800},
    {"VoiceSound", false, 0, 19680},
    {"Main1Sound", true, 0, 0},    {"Main2Sound", true, 0, 0},    {"Main3Sound", true, 0, 0},
    {"Main4Sound", true, 0, 0},
    // The boss themes are played from 100 ms in on every pass; their first 100 ms are
    // the loop's last 100 ms again, so even a start from 0 runs on seamlessly.
    {"Main5Sound", true, 100, 0},  {"Main6Sound", true, 100, 0},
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

std::vector<std::string_view> backgroundOrder();

struct Library {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, std::shared_ptr<const Pcm>, std::less<>> made;
    std::set<std::string, std::less<>> making;  // under way on some thread
    std::set<std::string, std::less<>> handedOut;  // under way in another program
    std::deque<std::string_view> wanted;        // asked for before they were made: the worker's next
    std::thread worker;
    bool stopping = false;
    bool sliced = false;  // no worker: prepareSlice makes the assets
    bool musicLeftOut = false;  // the worker's own order makes effects only
    const std::vector<std::string_view> order = backgroundOrder();  // the worker's order
    size_t next = 0;                                                 // its next asset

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

// The worker's own order: the title's music first, then the effects, then the music in
// the order it is met.
std::vector<std::string_view> backgroundOrder() {
    std::vector<std::string_view> names = {"Main1Sound"};
    for (const AssetInfo& a : assets())
        if (!a.music) names.push_back(a.name);
    for (std::string_view m : {"Main2Sound", "Main3Sound", "Main5Sound", "Main6Sound", "Main4Sound"})
        names.push_back(m);
    return names;
}

// The worker's next asset: one asked for first, then its own order; false when none is left.
bool pickNext(Library& lib, std::string_view& name) {
    if (!lib.wanted.empty()) {
        name = lib.wanted.front();
        lib.wanted.pop_front();
        return true;
    }
    while (lib.next < lib.order.size()) {
        name = lib.order[lib.next++];
        if (!lib.musicLeftOut || !findAsset(name)->music) return true;
    }
    return false;
}

// The next of those not made yet; with `idleOnly`, not under way anywhere either.
bool pickUnmade(Library& lib, std::string_view& name, bool idleOnly) {
    do {
        if (!pickNext(lib, name)) return false;
    } while (lib.made.count(name) || (idleOnly && (lib.making.count(name) || lib.handedOut.count(name))));
    return true;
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

std::shared_ptr<const Pcm> assetIfMade(std::string_view name) {
    const AssetInfo* info = findAsset(name);
    if (!info) return nullptr;
    Library& lib = library();
    {
        std::lock_guard lock(lib.mutex);
        if (auto it = lib.made.find(name); it != lib.made.end()) return it->second;
        if (!lib.making.count(name) &&
            std::find(lib.wanted.begin(), lib.wanted.end(), info->name) == lib.wanted.end())
            lib.wanted.push_back(info->name);  // the table's own view: it outlives the worker
        lib.changed.notify_all();
    }
    prepareInBackground();
    return nullptr;
}

size_t frames(std::string_view name) {
    const AssetInfo* info = findAsset(name);
    if (!info) return 0;
    if (!info->music) return info->effectFrames;
    const size_t n = recipes::musicSamples(name);
    return n + std::min(n, samplesOf(info->loopStartMs / 1000.0));
}

void prepareInBackground() {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    if (lib.sliced || lib.worker.joinable()) return;
    lib.worker = std::thread([&lib] {
        for (;;) {
            std::string_view name;
            {
                std::lock_guard pick(lib.mutex);
                if (lib.stopping || !pickNext(lib, name)) return;
            }
            asset(name);
        }
    });
}

void leaveMusicOut() {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    lib.musicLeftOut = true;
}

void prepareInSlices() {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    lib.sliced = true;
}

bool prepareSlice() {
    Library& lib = library();
    std::string_view name;
    {
        std::lock_guard pick(lib.mutex);
        if (!pickUnmade(lib, name, false)) return false;
    }
    asset(name);
    return true;
}

bool handOut(std::string_view& name) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    if (!pickUnmade(lib, name, true)) return false;
    lib.handedOut.emplace(name);
    return true;
}

void provide(std::string_view name, Pcm pcm) {
    const AssetInfo* info = findAsset(name);
    if (!info) return;
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    if (auto it = lib.handedOut.find(name); it != lib.handedOut.end()) lib.handedOut.erase(it);
    if (!lib.made.count(name)) lib.made.emplace(std::string(info->name), std::make_shared<const Pcm>(std::move(pcm)));
    lib.changed.notify_all();
}

}  // namespace content::sound
