#pragma once
// Command-line options of the tovra program. Parsing never touches the data directory.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Screenshot {
    int64_t frame = 0;
    std::string path;
};

struct Options {
    bool headless = false;
    int64_t frames = -1;             // headless: run this many frames (-1 = until quit)
    std::optional<uint64_t> seed;    // random seed (default: time based, or 1 headless)
    std::optional<int64_t> epochMs;  // headless wall clock start (default: real time)
    std::string inputPath;           // headless input script
    std::vector<Screenshot> screenshots;
    std::string eventsPath;
    std::string audioOutPath;
    std::string dataDir;             // "" = $XDG_DATA_HOME/tovra
    std::string device;              // "", "ios" or "android"
    int screenWidth = 0, screenHeight = 0;  // --screen WxH
    bool mute = false;
    bool verbose = false;            // --verbose: information lines on standard error too
    bool pauseOnFocusLoss = false;   // desktop: losing focus pauses like minimising
    std::string lang;                // --lang CODE overrides the system language
    std::string configPath;          // --config FILE
    std::string adHost, pushHost, webHost;  // --ad-host, --push-host, --web-host
    int videoLoadMs = 3000;          // --video-load-ms: the simulated video network's load time
    bool help = false;
    std::optional<int64_t> dumpWaves;  // --dump-waves STAGE: print that stage's wave table and stop
    // The tools around a battle.
    int battleStage = 0, battleCreature = 0;  // --battle STAGE,CREATURE (stage 0: not given)
    std::string recordPath;       // --record FILE: a replay of each battle of the session
    std::string replayPath;       // --replay FILE: replay it headless and check its state
    bool hitboxes = false;        // --hitboxes: draw every hit area (F3 toggles it)
    std::string battleTracePath;  // --battle-trace FILE: one JSON object per battle frame
    std::string watchPath;        // --watch FILE: play a replay's battles again to be watched
};

// The latest wall clock a run may reach (the end of the year 9999), in ms since 1970.
constexpr int64_t kLatestWallMs = 253402300799999;
// The widest visible area a fitted --screen may give, in points.
constexpr int kWidestVisibleArea = 4096;
// The longest side a --screen (or a replay's screen) may have, in pixels.
constexpr int kLongestScreenSide = 20000;
// The most frames a run may have (--frames, an input script's frame numbers, a replay's
// ticks and battle frames): 10^12, over a thousand years at 24 frames a second.
constexpr int64_t kMostFrames = 1000000000000;
// How far from the stage's origin a touch may be given (input scripts, replays), in points.
constexpr double kFarthestTouch = 1000000;

// A screen of w x h pixels: each side 1 … kLongestScreenSide, and fitted no wider than
// kWidestVisibleArea points. False with a one-line reason.
bool checkScreen(int64_t w, int64_t h, std::string& error);

// Parses argv; on error returns false with a one-line message in `error`.
bool parseOptions(int argc, char** argv, Options& out, std::string& error);
std::string usageText();
