#pragma once
// Every device service the game uses, behind small interfaces. The desktop fills this
// with platform/sdl implementations, tests with platform/fake ones.
#include <functional>
#include <memory>
#include <string>

#include "platform/Audio.h"
#include "platform/Browser.h"
#include "platform/Files.h"
#include "platform/Http.h"
#include "platform/KeyValueStore.h"
#include "platform/Push.h"
#include "platform/SaveWriter.h"
#include "platform/SystemInfo.h"
#include "platform/VideoAds.h"
#include "platform/WebView.h"

namespace platform {

struct Platform {
    SystemInfo system;
    std::string dataDir;  // the app-private directory (created on demand)
    Http* http = nullptr;
    Browser* browser = nullptr;
    AudioOutput* audio = nullptr;  // sound output; none: the sound layer runs silently
    Files* files = nullptr;        // the app-private files (in dataDir)
    KeyValueStore* kv = nullptr;   // the local key-value store
    // Where the save store's writes are made (SaveWriter.h); none: inside each flush.
    SaveWriter* saveWriter = nullptr;
    WebViews* webViews = nullptr;     // embedded web views; none: no ad page shows
    VideoAdBridge* videoAds = nullptr;  // the video ad network; none: no video plays
    PushService* push = nullptr;      // remote notifications; none: no registration
    // Ends the program with this exit code after the current frame (the app's exiting event).
    std::function<void(int)> requestExit;
    // Keeps the screen awake (true) or lets it sleep; only phones do anything with it.
    std::function<void(bool)> keepAwake;
    // Puts the audio session in the ambient mode: the game's sound mixes with other audio
    // and obeys the silent switch (iOS; nothing elsewhere).
    std::function<void()> ambientAudio;
    // Hands memory the program has freed back to the system (after a scene change); none:
    // the allocator keeps it.
    std::function<void()> releaseFreedMemory;
};

// The one platform the running game uses (set by the program before the game starts).
Platform& current();
void install(Platform* p);

}  // namespace platform
