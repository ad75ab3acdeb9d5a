/*
 * Keeps effects and tracks in two registries by id and drives them from the frame: one callback
 * polls the output and starts waiting sounds, the other advances track fades. A play call finds
 * its MySound, lets it do the playback, then records an event. Around that, effects keep the
 * retained list and tracks keep nowBGM. Both that list and the waiting list hold plain pointers
 * into the registries, which own the sounds.
 */
#include "game/sound/MySoundManager.h"

#include <algorithm>

#include "engine/Runtime.h"

MySoundManager::MySoundManager(SoundHost& host, platform::AudioOutput& output) : host_(host), output_(output) {
    auto& stage = engine::Runtime::get().stage();
    pollToken_ = stage.addEventSource([this] {
        output_.poll();
        if (!waiting_.empty()) startWaiting();
    });
    tickToken_ = stage.addEnterFrame([this] { fadeTick(); });
}

MySoundManager::~MySoundManager() {
    // The frame callbacks go first, so none runs on a half-cleared manager. The registries are
    // emptied here, not left to member destruction, because waiting_ would be destroyed before
    // them and a stopping sound may still call _stopWaiting.
    pollToken_.reset();
    tickToken_.reset();
    cacheSEArray.clear();
    mySoundSEArr.clear();  // each sound stops its own channel
    mySoundBGMArr.clear();
}

namespace {
void add(std::map<std::string, std::unique_ptr<MySound>>& registry, MySoundManager& owner, const std::string& id,
         SoundAsset asset, double startTime, int loops, double vol) {
    if (id.empty() || registry.count(id)) return;
    registry.emplace(id, std::make_unique<MySound>(owner, id, std::move(asset), startTime, std::max(loops, 1),
                                                   std::min(vol, MySoundManager::VOLME_250)));
}

// The operation must not add or remove registry entries, as the loop is walking the map.
void eachSound(const std::map<std::string, std::unique_ptr<MySound>>& registry, void (MySound::*op)()) {
    for (auto& [id, sound] : registry) (sound.get()->*op)();
}
}  // namespace

void MySoundManager::addSE(const std::string& id, SoundAsset asset, double startTime, int loops, double vol) {
    add(mySoundSEArr, *this, id, std::move(asset), startTime, loops, vol);
    cacheSEArray.reserve(mySoundSEArr.size());
}

void MySoundManager::addBGM(const std::string& id, SoundAsset asset, double startTime, int loops, double vol) {
    add(mySoundBGMArr, *this, id, std::move(asset), startTime, loops, vol);
}

void MySoundManager::prepare(const std::string& id) {
    MySound* s = findSE(id);
    if (!s) s = findBGM(id);
    if (!s || s->sound) return;
    // Only the making matters here, so the returned sound is dropped. On a real-time output ifMade
    // asks without waiting; otherwise instantiate may block until the sound is there.
    if (output().realTime() && s->asset.ifMade) s->asset.ifMade();
    else if (s->asset.instantiate) s->asset.instantiate();
}

MySound* MySoundManager::findSE(const std::string& name) const {
    auto it = mySoundSEArr.find(name);
    return it == mySoundSEArr.end() ? nullptr : it->second.get();
}

MySound* MySoundManager::findBGM(const std::string& name) const {
    auto it = mySoundBGMArr.find(name);
    return it == mySoundBGMArr.end() ? nullptr : it->second.get();
}

void MySoundManager::_forgetRetained(const MySound& sound) { cacheSEArray.erase(&sound); }

MySound* RetainedEffects::find(std::string_view id) const {
    for (MySound* s : list_)
        if (s->namae == id) return s;
    return nullptr;
}

MySound* RetainedEffects::oldest() const {
    MySound* best = nullptr;
    for (MySound* s : list_)
        if (!best || s->lastPlayTime < best->lastPlayTime ||
            (s->lastPlayTime == best->lastPlayTime && s->namae < best->namae))
            best = s;
    return best;
}

void MySoundManager::_wait(MySound& sound) {
    if (waiting_.capacity() == 0) waiting_.reserve(mySoundSEArr.size() + mySoundBGMArr.size());
    waiting_.push_back(&sound);
}

void MySoundManager::_stopWaiting(const MySound& sound) { std::erase(waiting_, &sound); }

void MySoundManager::startWaiting() {
    for (size_t i = 0; i < waiting_.size();) {
        // After an erase the next sound slides into slot i, so i stays put. With A, B, C waiting
        // and B started, C moves to slot 1 and is tried next.
        if (waiting_[i]->_startIfMade()) waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
        else ++i;
    }
}

// ---- effects ----

void MySoundManager::playSE(const std::string& name) {
    if (paused()) return;
    MySound* se = findSE(name);
    if (!se) return;
    se->_play();
    engine::Runtime::get().events().record("sound", {{"id", name}});
    if (cacheSEArray.count(name)) return;
    // The new effect is not in the list yet, so it cannot be picked as the oldest. With five
    // retained and a limit of five, stopping the oldest leaves four and the put makes five again.
    if (static_cast<int>(cacheSEArray.size()) >= cacheSEMax)
        if (MySound* oldest = cacheSEArray.oldest()) oldest->_stop();  // also takes it out of the list
    cacheSEArray.put(se);
}

void MySoundManager::stopSE(const std::string& name) {
    if (paused()) return;
    if (MySound* se = findSE(name)) se->_stop();
}

void MySoundManager::stopSEAll() {
    if (!paused()) eachSound(mySoundSEArr, &MySound::_stop);
}

void MySoundManager::chudanSEAll() { eachSound(mySoundSEArr, &MySound::_chudan); }

void MySoundManager::rePlaySEAll() {
    if (!paused()) eachSound(mySoundSEArr, &MySound::_rePlay);
}

void MySoundManager::volOffSE() {
    if (!paused()) eachSound(mySoundSEArr, &MySound::_volOff);
}

void MySoundManager::volOnSE() {
    if (!paused()) eachSound(mySoundSEArr, &MySound::_volOn);
}

// ---- tracks ----

void MySoundManager::startBGM(const std::string& name, int fadeInMsec) {
    if (paused() || name == nowBGM) return;
    MySound* track = findBGM(name);
    // Checked before the current track is stopped, so an unknown id leaves the music playing.
    if (!track) return;
    if (!nowBGM.empty())
        if (MySound* current = findBGM(nowBGM)) current->_stop();
    nowBGM = name;
    track->_play(fadeInMsec);
    engine::Runtime::get().events().record("music", {{"id", name}});
}

void MySoundManager::playBGM(const std::string& name) { startBGM(name, -1); }

// A negative time would mean "no fade-in" to _play, so it is raised to 0.
void MySoundManager::playFadeBGM(const std::string& name, int msec) { startBGM(name, std::max(msec, 0)); }

// Has no pause check, because the clearing operations must work while paused; stopBGM adds the
// check for ordinary callers.
void MySoundManager::endCurrentBGM() {
    if (nowBGM.empty()) return;
    if (MySound* current = findBGM(nowBGM)) current->_stop();
    nowBGM.clear();
    engine::Runtime::get().events().record("music", {{"id", ""}});
}

void MySoundManager::stopBGM() {
    if (!paused()) endCurrentBGM();
}

void MySoundManager::stopFadeBGM(int msec) {
    if (paused() || nowBGM.empty()) return;
    MySound* current = findBGM(nowBGM);
    // A track whose passes are all done, or a fade shorter than one step, stops at once.
    if (!current || !current->channel || msec / 100 < 1) {
        // The division is by whole numbers: 99 ms gives 0 steps and stops here, 250 ms gives 2 and
        // fades. A track still waiting for its sound has no channel either, so it stops here too.
        stopBGM();
        return;
    }
    current->_fadeOut(msec);
}

void MySoundManager::chudanBGM() { eachSound(mySoundBGMArr, &MySound::_chudan); }

// chudanBGM pauses every track but leaves nowBGM alone, so the name still tells which single track
// to resume.
void MySoundManager::rePlayBGM() {
    if (paused() || nowBGM.empty()) return;
    if (MySound* current = findBGM(nowBGM)) current->_rePlay();
}

void MySoundManager::volOffBGM() {
    if (!paused()) eachSound(mySoundBGMArr, &MySound::_volOff);
}

void MySoundManager::volOnBGM() {
    if (!paused()) eachSound(mySoundBGMArr, &MySound::_volOn);
}

void MySoundManager::fadeTick() {
    if (paused()) return;
    std::string done;
    for (auto& [id, track] : mySoundBGMArr)
        if (track->_fadeStep()) done = id;
    // The current track ends through stopBGM, which also empties nowBGM and records the change.
    // Another track is only stopped, so nowBGM keeps naming the music that replaced it.
    if (!done.empty() && done == nowBGM) stopBGM();
    else if (!done.empty()) findBGM(done)->_stop();  // a fade-out of a track no longer current
}

// ---- clearing (works while paused) ----

void MySoundManager::clearSE(const std::string& name) {
    if (MySound* se = findSE(name)) se->_clear();
}

void MySoundManager::clearBGM(const std::string& name) {
    // Looked up before endCurrentBGM, which empties nowBGM: if the caller passed nowBGM itself,
    // name would be empty by then.
    MySound* track = findBGM(name);
    if (!track) return;
    if (name == nowBGM) endCurrentBGM();
    track->_clear();
}

void MySoundManager::clearSEAll() { eachSound(mySoundSEArr, &MySound::_clear); }

void MySoundManager::clearBGMAll() {
    // Ends the current track first, so nowBGM does not go on naming a cleared one. The ids stay
    // registered.
    endCurrentBGM();
    eachSound(mySoundBGMArr, &MySound::_clear);
}
