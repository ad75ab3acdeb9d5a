#include "app/GameHost.h"

#include <sys/utsname.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstdlib>
#include <filesystem>

#include "app/RecordRules.h"
#include "app/ReplayFolder.h"
#include "app/TextInput.h"
#include "engine/Log.h"
#include "game/save/MyFileObject.h"
#include "content/app/AppDescriptor.h"
#include "game/shell/Main.h"
#include "platform/sdl/CardWebView.h"
#include "platform/sdl/CurlHttp.h"
#include "platform/sdl/SimulatedPush.h"
#include "platform/sdl/SimulatedVideoAds.h"
#include "platform/sdl/PosixFiles.h"
#include "platform/sdl/SqliteKeyValueStore.h"
#include "platform/fake/FakeFiles.h"
#include "platform/fake/FakeKeyValueStore.h"
#include "platform/sdl/ThreadSaveWriter.h"

GameHost::GameHost(const Options& options, const ResolvedSettings& settings, engine::Clock& clock, uint64_t seed,
                   platform::SystemInfo system, std::unique_ptr<platform::Http> network,
                   std::unique_ptr<platform::Browser> browser, engine::TextRasterizer* text,
                   platform::AudioOutput* audio)
    : options_(options),
      settings_(settings),
      runtime_(clock, seed),
      network_(std::move(network)),
      browser_(std::move(browser)) {
    engine::setVerbose(options.verbose);
    runtime_.setText(text);
    http_ = std::make_unique<platform::OfflineHttp>(network_.get());
    platform_.system = std::move(system);
    platform_.dataDir = settings_.dataDir;
    platform_.http = http_.get();
    platform_.browser = browser_.get();
    // Web views, the video ad network and (on an emulated iPhone) remote notifications:
    // our own desktop stand-ins for what a phone provides.
    webViews_ = std::make_unique<platform::sdl::CardWebViews>(http_.get());
    auto videoAds = std::make_unique<platform::sdl::SimulatedVideoAds>(options.videoLoadMs);
    videoAds->onPlayerReturns = [this] { sendLifecycle(engine::AppEvent::Activate); };
    videoAds_ = std::move(videoAds);
    platform_.webViews = webViews_.get();
    platform_.videoAds = videoAds_.get();
    platform_.audio = audio;
    if (platform_.system.manufacturer.find("iOS") != std::string::npos) {
        push_ = std::make_unique<platform::sdl::SimulatedPush>("tovra-desktop:" + settings_.dataDir);
        platform_.push = push_.get();
    }
    if (platform_.system.manufacturer.find("iOS") != std::string::npos)
        platform_.ambientAudio = [] { engine::info("audio: session set to ambient (mixes with other audio, obeys the silent switch)"); };
    platform_.requestExit = [this](int code) {
        exitRequested_ = true;
        exitCode_ = code;
    };
#ifdef __GLIBC__
    // Pictures and sound buffers of 256 KiB and more get pages of their own, given back
    // when they are freed. glibc would otherwise raise that bound to the largest block
    // freed so far (a synthesis buffer of megabytes) and keep every later one in its heap
    // after use: about 10 MB more for as long as the game runs.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // What a scene change freed of the smaller blocks goes back too (whole free pages).
    platform_.releaseFreedMemory = [] { malloc_trim(0); };
#endif
    platform::install(&platform_);
}

GameHost::~GameHost() {
    if (main_) {
        runtime_.stage().root().removeChild(main_.get());
        main_.reset();
    }
    // The ad stand-ins draw on the stage: they go before the runtime does.
    push_.reset();
    videoAds_.reset();
    webViews_.reset();
    MyFileObject::forgetAll();  // waits at most 2 s for the writes given to the writer
    if (saveWriter_ && saveWriter_->leftWriting()) {
        // The disk is slower than the wait: the writer's thread finishes the write it is
        // making while the process ends, with the files, the key-value store and the lock
        // on the directory kept for it (they go with the process).
        engine::log("save: exiting with a write still under way");
        (void)files_.release();
        (void)kv_.release();
    }
    saveWriter_.reset();
    replays_.reset();  // its files are written while the data directory is still locked
    platform::install(nullptr);
}

bool GameHost::start(std::string& error) {
    if (!openStorage(error)) return false;
    main_ = Main::create(settings_.servers, options_.mute);
    return true;
}

ReplayShelf* GameHost::replayShelf() { return replays_.get(); }

bool GameHost::keepSaveInMemory(const save::Record& values, std::string& error) {
    inMemory_ = true;
    files_ = std::make_unique<platform::fake::FakeFiles>();
    kv_ = std::make_unique<platform::fake::FakeKeyValueStore>();
    platform_.files = files_.get();
    platform_.kv = kv_.get();
    if (writeGameRecord(values, error)) return true;
    memoryError_ = error;
    return false;
}

bool GameHost::openStorage(std::string& error) {
    if (inMemory_) {  // made by keepSaveInMemory
        error = memoryError_;
        return memoryError_.empty();
    }
    std::error_code ec;
    std::filesystem::create_directories(settings_.dataDir, ec);
    if (ec) {
        error = "cannot make the data directory " + quoteText(settings_.dataDir) + ": " + ec.message();
        return false;
    }
    auto files = std::make_unique<platform::sdl::PosixFiles>(settings_.dataDir);
    // One game a data directory: a second one would tear the first one's save.
    if (!files->lockDirectory(error)) {
        dataDirInUse_ = true;
        return false;
    }
    files_ = std::move(files);
    kv_ = std::make_unique<platform::sdl::SqliteKeyValueStore>(settings_.dataDir);
    platform_.files = files_.get();
    platform_.kv = kv_.get();
    replays_ = std::make_unique<ReplayFolder>(settings_.dataDir);
    // A headless run hears every write's outcome at the end of the frame that asked for it,
    // so its events repeat themselves; a real-time run hears them when they come.
    saveWriter_ = std::make_unique<platform::sdl::ThreadSaveWriter>(options_.headless);
    platform_.saveWriter = saveWriter_.get();
    return true;
}

void GameHost::sendLifecycle(engine::AppEvent event) {
    runtime_.events().record("lifecycle", {{"event", engine::appEventName(event)}});
    runtime_.lifecycle().dispatch(event);
}

std::unique_ptr<platform::Http> GameHost::makeNetwork() {
    platform::sdl::CurlHttp::Options o;
    o.maxBodyBytes = 1u << 20;
    return std::make_unique<platform::sdl::CurlHttp>(o);
}

platform::SystemInfo GameHost::describeSystem(const Options& o, int desktopW, int desktopH) {
    platform::SystemInfo s;
    std::string lang = o.lang;
    if (lang.empty()) {
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* v = std::getenv(var);
            if (v && *v) {
                lang = v;
                break;
            }
        }
    }
    s.language = lang.substr(0, lang.find_first_of("_.@-"));
    if (s.language == "C" || s.language == "POSIX") s.language = "en";
    s.appDescriptor = content::appDescriptor();
    if (o.device == "ios") {
        s.osName = "iPhone OS 17.0";
        s.manufacturer = "Apple iOS";
        s.screenWidth = o.screenWidth;
        s.screenHeight = o.screenHeight;
    } else if (o.device == "android") {
        s.osName = "Android 14";
        s.manufacturer = "Android Linux";
        s.screenWidth = o.screenWidth;
        s.screenHeight = o.screenHeight;
    } else {
        struct utsname u {};
        s.osName = uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : "Linux";
        s.manufacturer = "Linux";
        s.screenWidth = desktopW;
        s.screenHeight = desktopH;
        s.desktop = true;
    }
    return s;
}
