#pragma once
// Battle replays, the file (ReplayFile.cpp reads and writes it; Replay.cpp verifies one
// through the runner, BattleTools records and drives one). A battle is a pure function of the seed it starts from, the record it
// starts on and its input, so a replay keeps exactly those, and the battle state's
// checksum every 24 battle frames and at its end:
//
//   tovra-replay 1                       the format and its version
//   battles 1                            how many battles follow
//   battle                               one block a battle
//   stage 4                              stage and creature played
//   creature 2
//   seed 12345678901234567               the generator's seed at the first frame step
//   lv 30                                the record values the battle starts on
//   stageNo 5
//   chapterNo 8
//   hiscore 1200                         the stage's best score
//   soundNg 0
//   screen desktop                       or "screen ios 1125x2436", "screen android WxH"
//   finger 0                             1: a finger was on the screen at the first step
//   leadin 16                            frames from the dungeon scene's making to the start
//   backdrop 3 12 -303 1500 ...           the backdrop's drifting effects: x y yMax each
//   input 12 10 down 320 480             tick since the start, battle frame, the event:
//   input 13 11 up 320 480                 down/up/move X Y, keydown REPEAT NAME,
//   input 40 38 keydown 0 W                keyup NAME, deactivate, activate, clock MS
//   check 24 0123456789abcdef            the checksum after battle frame 24
//   end 1500 1441 0123456789abcdef       the end: tick, battle frame, checksum
//
// Version changes, one line each:
//   1: the first format.
#include <cstdint>
#include <string>
#include <vector>

struct Options;

constexpr int kReplayVersion = 1;
constexpr int kReplayCheckEvery = 24;  // battle frames between two stored checksums
// A replayed battle may take this many runner frames to reach its start (the title, the
// dungeon's start gate, the dive movie), and is given up when it has stalled this many
// ticks past its recorded end.
constexpr int64_t kReplayLeadInFrames = 24 * 60;
constexpr int64_t kReplayStallTicks = 240;

// One input event of a battle, as the runner delivered it.
struct BattleInput {
    enum class Kind { Down, Up, Move, KeyDown, KeyUp, Deactivate, Activate, Clock };
    Kind kind = Kind::Down;
    int64_t tick = 0;   // runner ticks since the tick the battle started in
    int64_t frame = 0;  // battle frame steps done when it arrived
    double x = 0, y = 0;
    std::string key;
    bool repeat = false;
    int64_t ms = 0;
};

struct BattleReplay {
    int stage = 1, creature = 0;
    uint64_t seed = 0;
    int lv = 1, stageNo = 1, chapterNo = 0;
    int64_t hiscore = 0;
    int soundNg = 0;
    std::string device;  // "" desktop, "ios", "android"
    int screenWidth = 0, screenHeight = 0;
    bool finger = false;
    // Frames the dungeon scene's clips had run when the battle started: the backdrop's
    // drifting effects take their random turns on their own timeline.
    int64_t leadIn = 0;
    // Where the backdrop's drifting effects are and how far each drifts before it comes
    // back at a random place: they draw from the battle's generator.
    struct Drift {
        double x = 0, y = 0;
        int yMax = 0;
    };
    std::vector<Drift> backdrop;
    std::vector<BattleInput> inputs;
    struct Check {
        int64_t frame;
        uint64_t checksum;
    };
    std::vector<Check> checks;
    int64_t endTick = 0, endFrame = 0;
    uint64_t endChecksum = 0;
};

// A replayed battle's wall clock starts here (ms since 1970).
constexpr int64_t kReplayEpochMs = 1800000000000;
// The runner frames a replayed battle is given: the way to its start, its lead-in, its
// ticks and a stall.
inline int64_t replayFrames(const BattleReplay& b) { return kReplayLeadInFrames + b.leadIn + b.endTick + kReplayStallTicks; }

// The run a battle plays again in: the run's own options, headless, in the battle's stage,
// creature, device and screen, on the replay's clock, for as many frames as it needs.
Options battleRun(const Options& o, const BattleReplay& b);

std::string formatReplay(const std::vector<BattleReplay>& battles);
// False with a one-line reason for a file that is not a replay, of another version,
// truncated, or holding a number outside its range: ticks and battle frames 0 … 10^12
// (kMostFrames), touches and the backdrop within ±10^6 points, a screen as --screen
// takes, clock jumps that keep the replayed clock within the year 9999.
bool parseReplay(const std::string& text, std::vector<BattleReplay>& out, std::string& error);

// What a replayed battle came to.
struct ReplayVerdict {
    enum class Result { Running, Matches, Differs } result = Result::Running;
    int64_t frame = 0;  // Differs: the first battle frame known to differ
    std::string why;
};
