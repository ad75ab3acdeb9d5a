#include "game/sound/SoundMaster.h"

#include "content/sound/SoundLibrary.h"
#include "engine/Log.h"
#include "platform/MixerOutput.h"
#include "platform/Platform.h"

namespace {

platform::AudioOutput* chooseOutput(platform::AudioOutput* given, std::unique_ptr<platform::AudioOutput>& own) {
    if (given) return given;
    if (platform::current().audio) return platform::current().audio;
    engine::logOnce("sound.no-output", "sound: no audio output installed; the game runs silent");
    own = std::make_unique<platform::SilentAudio>();
    return own.get();
}

struct Entry {
    const char* id;
    const char* asset;
    double vol;
    double startTime = 0;
};

using M = MySoundManager;
constexpr int kTrackPasses = 30000;

const Entry kEffects[] = {
    {"alarmSound", "AlarmSound", M::VOLME_70},      // the warning before the boss
    {"chSlSound", "ChSlSound", M::VOLME_100},       // leaving home for the dungeon
    {"clickSound", "ClickSound", M::VOLME_100},     // every ordinary button
    {"clickSound2", "ClickSound2", M::VOLME_100},   // pages and tabs, the title's start
    {"closeSound", "CloseSound", M::VOLME_100},
    {"countSound", "CountSound", M::VOLME_30},      // w-key seconds 1 to 5
    {"countSound2", "CountSound2", M::VOLME_100},   // w-key seconds after 5
    {"eatSound", "EatSound", M::VOLME_100},
    {"getSound", "GetSound", M::VOLME_100},         // the key item
    {"lvUpSound", "LvUpSound", M::VOLME_100},
    {"mailSound", "MailSound", M::VOLME_100},
    {"msgSound", "MsgSound", M::VOLME_100},         // the fever is ready
    {"mshotSound", "MShotSound", M::VOLME_30},      // the creature fires
    {"openSound", "OpenSound", M::VOLME_100},
    {"pageSound", "PageSound", M::VOLME_100},
    {"shibouSound", "ShibouSound", M::VOLME_50},    // an enemy is destroyed
    {"shibouSound2", "ShibouSound2", M::VOLME_150}, // the creature falls
    {"shibouSound3", "ShibouSound3", M::VOLME_100}, // the boss is destroyed
    {"shotSound", "ShotSound", M::VOLME_30},        // enemy and boss shots
    {"voiceSound", "VoiceSound", M::VOLME_100},     // a creature is tapped
};

const Entry kTracks[] = {
    {"main1Sound", "Main1Sound", M::VOLME_50},        // title and home
    {"main2Sound", "Main2Sound", M::VOLME_50},        // dungeon, programs 1-5
    {"main3Sound", "Main3Sound", M::VOLME_50},        // dungeon, programs 6-10
    {"main4Sound", "Main4Sound", M::VOLME_50},        // the fever
    {"main5Sound", "Main5Sound", M::VOLME_50, 100},   // boss, programs 1-5: every pass 100 ms in
    {"main6Sound", "Main6Sound", M::VOLME_50, 100},   // boss, programs 6-10
};

}  // namespace

SoundAsset SoundMaster::libraryAsset(const std::string& assetName, bool audible) {
    namespace lib = content::sound;
    const lib::AssetInfo* info = lib::findAsset(assetName);
    if (!audible && info && info->music) {
        auto kept = std::make_shared<platform::Sound>();  // made on the first start, then shared
        return SoundAsset{assetName,
                          [assetName, kept] {
                              if (!*kept) kept->pcm = std::make_shared<const lib::Pcm>(2 * lib::frames(assetName));
                              return *kept;
                          },
                          {}};
    }
    return SoundAsset{assetName, [assetName] { return platform::Sound{lib::asset(assetName)}; },
                      [assetName] { return platform::Sound{lib::assetIfMade(assetName)}; }};
}

namespace {
// Every effect and track a battle can play.
const char* const kBattle[] = {
    "alarmSound", "clickSound",  "countSound",   "countSound2", "eatSound",   "getSound",   "mailSound",
    "msgSound",   "mshotSound",  "shibouSound",  "shibouSound2", "shibouSound3", "shotSound", "voiceSound",
    "openSound",  "closeSound",  "main2Sound",   "main3Sound",  "main4Sound", "main5Sound", "main6Sound"};
}  // namespace

void SoundMaster::prepareBattle() {
    for (const char* id : kBattle) sm.prepare(id);
}

std::vector<std::string_view> SoundMaster::battleEffectAssets() {
    std::vector<std::string_view> out;
    for (const char* id : kBattle)
        for (const Entry& e : kEffects)
            if (std::string_view(e.id) == id) out.push_back(e.asset);
    return out;
}

SoundMaster::SoundMaster(SoundHost& main, platform::AudioOutput* output)
    : output_(chooseOutput(output, ownOutput_)), sm(main, *output_) {
    const bool audible = output_->audible();
    for (const Entry& e : kEffects) sm.addSE(e.id, libraryAsset(e.asset, audible), e.startTime, 1, e.vol);
    for (const Entry& e : kTracks) sm.addBGM(e.id, libraryAsset(e.asset, audible), e.startTime, kTrackPasses, e.vol);
    if (main.storedSoundNg() == 1) {
        sm.volOffBGM();
        sm.volOffSE();
    } else {
        sm.volOnBGM();
        sm.volOnSE();
    }
}
