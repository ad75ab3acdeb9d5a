// The replay viewer (--watch) and the replays folder the game keeps: watching plays the
// battle the replay holds, a seek lands where playing would, a replay of another version
// says so and plays on, the folder keeps each stage's last and best battle and leaves
// what is not a regular file alone, and watching touches none of the player's data.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <vector>

#include "app/ReplayFolder.h"
#include "app/WatchAudio.h"
#include "app/WatchPlayer.h"
#include "engine/Log.h"
#include "game/dungeon/CharaField.h"
#include "game/dungeon/GameScene2.h"
#include "platform/fake/FakeAudio.h"
#include "tests/app/ToolRun.h"

using toolrun::slurp;
namespace fs = std::filesystem;

namespace {

const std::string kReplays = TOVRA_SOURCE_DIR "/tests/replays/";

// The lines of an events file of these types, in order.
std::vector<std::string> eventsOf(const std::string& text, const std::vector<std::string>& types) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        for (const std::string& t : types)
            if (l.find("\"type\":\"" + t + "\"") != std::string::npos) out.push_back(l);
    return out;
}

// Every file under a directory, with its bytes (and what is not a file, by its kind).
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        out[e.path().string()] = e.is_regular_file() ? slurp(e.path()) : "<not a file>";
    return out;
}

struct WatchTest : toolrun::ScratchTest {};

}  // namespace

// ---- watching ----

TEST_F(WatchTest, WatchingToTheEndGivesTheSameBattleBossAndKillEventsAsReplaying) {
    for (const char* name : {"stage01-clear", "stage04-gameover", "stage10-clear-lv99"}) {
        SCOPED_TRACE(name);
        const std::string replay = kReplays + name + ".replay";
        toolrun::Result r = run("--replay " + replay + " --events " + path("replayed.jsonl"));
        ASSERT_EQ(r.code, 0) << r.err;
        r = run("--headless --watch " + replay + " --events " + path("watched.jsonl"));
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const std::vector<std::string> types = {"battle", "boss", "kill"};
        const auto replayed = eventsOf(slurp(path("replayed.jsonl")), types);
        const auto watched = eventsOf(slurp(path("watched.jsonl")), types);
        EXPECT_EQ(watched, replayed);
        // The battle was watched to its end, not just begun.
        ASSERT_FALSE(watched.empty());
        EXPECT_TRUE(watched.back().find("\"clear\"") != std::string::npos ||
                    watched.back().find("\"gameover\"") != std::string::npos)
            << watched.back();
        EXPECT_GT(eventsOf(slurp(path("watched.jsonl")), {"kill"}).size(), 3u);
    }
}

namespace {

// A replay file's battles, watched in this process.
struct Watched {
    Options o;
    ResolvedSettings settings;
    std::vector<BattleReplay> battles;
    std::vector<save::Record> records;
    explicit Watched(const std::string& file) {
        o.watchPath = file;
        o.headless = true;
        std::string error;
        EXPECT_TRUE(loadWatchBattles(o, battles, records, error)) << error;
    }
};

// The battle's state after each of its frames, as far as it is played.
struct Frames {
    std::map<int64_t, uint64_t> sums;
    void note(const WatchPlayer& p) {
        GameScene2* s = p.battle()->scene();
        if (s && s->battleFrame() > 0) sums[s->battleFrame()] = s->chara_field->stateChecksum() ^ uint64_t(s->score) * 31 ^ uint64_t(s->hp);
    }
};

}  // namespace

TEST_F(WatchTest, ASeekThenPlayingOnEqualsPlayingFromTheStart) {
    Watched w(kReplays + "stage04-gameover.replay");
    ASSERT_EQ(w.battles.size(), 1u);
    const int64_t end = w.battles[0].endFrame;
    ASSERT_GT(end, 1200);

    Frames straight;
    {
        WatchPlayer p(w.o, w.settings, w.battles, w.records, nullptr, nullptr, nullptr);
        ASSERT_TRUE(p.open(0));
        while (p.step()) straight.note(p);
        straight.note(p);
        EXPECT_EQ(p.battle()->verdict.result, ReplayVerdict::Result::Matches);
    }
    ASSERT_EQ(straight.sums.size(), size_t(end));

    WatchPlayer p(w.o, w.settings, w.battles, w.records, nullptr, nullptr, nullptr);
    ASSERT_TRUE(p.open(0));
    // Ahead from the start, back (the battle runs again from its start), ahead again, and
    // to the very first and last frames.
    for (int64_t target : {int64_t(900), int64_t(300), int64_t(301), int64_t(1200), int64_t(1), end, int64_t(700)}) {
        SCOPED_TRACE(target);
        p.seek(target);
        ASSERT_EQ(p.battle()->frame(), target);
        Frames here;
        here.note(p);
        EXPECT_EQ(here.sums[target], straight.sums[target]);
    }
    // From the last seek, played on to the end: every frame as when played straight.
    Frames after;
    while (p.step()) after.note(p);
    after.note(p);
    ASSERT_EQ(after.sums.size(), size_t(end - 700));
    for (const auto& [frame, sum] : after.sums) ASSERT_EQ(sum, straight.sums[frame]) << "battle frame " << frame;
    EXPECT_EQ(p.battle()->verdict.result, ReplayVerdict::Result::Matches);
    EXPECT_GT(p.seekSteps(), 0);
}

TEST_F(WatchTest, AReplayOfAnotherVersionSaysSoWhereItDiffersAndPlaysOn) {
    Watched w(kReplays + "stage01-clear.replay");
    ASSERT_GT(w.battles[0].checks.size(), 20u);
    // A recording whose battle went otherwise from frame 480 on (one checksum that the
    // game no longer reaches).
    auto& checks = w.battles[0].checks;
    auto at = std::find_if(checks.begin(), checks.end(), [](const BattleReplay::Check& c) { return c.frame == 480; });
    ASSERT_NE(at, checks.end());
    at->checksum ^= 1;
    WatchPlayer p(w.o, w.settings, w.battles, w.records, nullptr, nullptr, nullptr);
    WatchView view;
    p.setView(&view);
    ASSERT_TRUE(p.open(0));
    p.seek(479);
    EXPECT_EQ(view.noteLine(), "");
    EXPECT_NE(view.infoLine().find("frame 479/"), std::string::npos) << view.infoLine();
    p.step();
    EXPECT_EQ(p.battle()->frame(), 480);
    EXPECT_EQ(p.battle()->verdict.result, ReplayVerdict::Result::Differs);
    EXPECT_EQ(view.noteLine().rfind("this replay was made by another version", 0), 0u) << view.noteLine();
    EXPECT_NE(view.noteLine().find("480"), std::string::npos);
    // It plays on to the recording's end, the note still up.
    while (p.step()) {
    }
    EXPECT_EQ(p.battle()->frame(), w.battles[0].endFrame);
    EXPECT_EQ(p.battle()->scene()->chara_field->stateChecksum(), w.battles[0].endChecksum);
    EXPECT_EQ(view.noteLine().rfind("this replay was made by another version", 0), 0u);

    // Headless, the same replay from a file: exit 0 once watched, the note on standard error.
    std::string text = slurp(kReplays + "stage01-clear.replay");
    const size_t line = text.find("check 480 ");
    ASSERT_NE(line, std::string::npos);
    text[line + 10] = text[line + 10] == '0' ? '1' : '0';
    std::ofstream(path("other.replay")) << text;
    toolrun::Result r = run("--headless --watch " + path("other.replay") + " --events " + path("e.jsonl"));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.oneLine()) << r.err;
    EXPECT_NE(r.err.find("this replay was made by another version"), std::string::npos) << r.err;
    EXPECT_FALSE(eventsOf(slurp(path("e.jsonl")), {"battle"}).empty());
    EXPECT_NE(eventsOf(slurp(path("e.jsonl")), {"battle"}).back().find("\"clear\""), std::string::npos);
}

TEST_F(WatchTest, TheViewersKeysAndSeekBar) {
    Watched w(kReplays + "stage01-clear.replay");
    WatchView view;
    WatchPlayer p(w.o, w.settings, w.battles, w.records, nullptr, nullptr, nullptr);
    p.setView(&view);
    ASSERT_TRUE(p.open(0));
    using A = WatchView::Action;
    EXPECT_EQ(view.speed(), 1);
    struct Case {
        const char* key;
        A action;
        double speed;
        bool paused;
    } cases[] = {
        {"Up", A::None, 2, false},     {"Up", A::None, 4, false},    {"Up", A::None, 8, false},
        {"Up", A::None, 8, false},     {"Down", A::None, 4, false},  {"Down", A::None, 2, false},
        {"Down", A::None, 1, false},   {"Down", A::None, 0.5, false}, {"Down", A::None, 0.25, false},
        {"Down", A::None, 0.25, false}, {"Right", A::None, 0.25, false}, {"Space", A::None, 0.25, true},
        {"Right", A::Step, 0.25, true}, {"Home", A::Start, 0.25, true}, {"F3", A::Hitboxes, 0.25, true},
        {"N", A::None, 0.25, true},     {"Space", A::None, 0.25, false}, {"Escape", A::Quit, 0.25, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(view.key(c.key, false), c.action);
        EXPECT_EQ(view.speed(), c.speed);
        EXPECT_EQ(view.paused(), c.paused);
    }
    EXPECT_NE(view.infoLine().find("1/4x"), std::string::npos) << view.infoLine();
    // The bar: a press on it seeks to the frame under the pointer; a drag follows it; a
    // press elsewhere is not the viewer's.
    const int64_t end = w.battles[0].endFrame;
    EXPECT_EQ(view.pointer(0, 320, 400), A::None);
    EXPECT_EQ(view.pointer(0, 320, 935), A::Seek);
    EXPECT_NEAR(double(view.seekTarget()), double(end) / 2, double(end) / 50);
    EXPECT_EQ(view.pointer(1, 24, 935), A::Seek);
    EXPECT_EQ(view.seekTarget(), 0);
    EXPECT_EQ(view.pointer(1, 700, 935), A::Seek);
    EXPECT_EQ(view.seekTarget(), end);
    EXPECT_EQ(view.pointer(2, 700, 935), A::Seek);
    EXPECT_FALSE(view.dragging());
    EXPECT_EQ(view.pointer(1, 300, 935), A::None);
    // Each button above the bar does what its key does (a phone has no keys).
    for (int i = 0; i < WatchView::kButtons; ++i) {
        SCOPED_TRACE(WatchView::buttonKey(i));
        WatchView byKey, byButton;
        byKey.key("Space", false);  // paused, so that the frame step is one
        byButton.key("Space", false);
        const engine::Rect b = byButton.buttonRect(i);
        EXPECT_GT(b.width, 40);
        EXPECT_LE(b.y + b.height, view.buttonRect(0).y + 44.5);
        EXPECT_EQ(byButton.pointer(0, b.x + b.width / 2, b.y + b.height / 2), byKey.key(WatchView::buttonKey(i), false));
        EXPECT_EQ(byButton.speed(), byKey.speed());
        EXPECT_EQ(byButton.paused(), byKey.paused());
        EXPECT_EQ(byButton.hitboxes(), byKey.hitboxes());
        EXPECT_FALSE(byButton.dragging());
    }
    EXPECT_EQ(std::string(WatchView::buttonKey(2)), "Space");
    // The info line says where the battle is.
    p.seek(250);
    for (const char* part : {"stage 1 ", "creature 0 ", "frame 250/", "score ", "HP "})
        EXPECT_NE(view.infoLine().find(part), std::string::npos) << part << " in " << view.infoLine();
}

// ---- the replays folder ----

namespace {

BattleReplay battleOf(int stage, int64_t hiscore, int64_t endFrame) {
    BattleReplay b;
    b.stage = stage;
    b.hiscore = hiscore;
    b.seed = 42;
    b.endTick = endFrame + 3;
    b.endFrame = endFrame;
    b.endChecksum = 0x1234;
    return b;
}

std::string logged;

}  // namespace

TEST_F(WatchTest, TheFolderKeepsEachStagesLastBattleAndItsBest) {
    const fs::path replays = dir / "replays";
    const std::string last = (replays / "stage03-last.replay").string(), best = (replays / "stage03-best.replay").string();
    struct Case {
        int64_t hiscore, score;
        bool bestWritten;
    } cases[] = {
        {0, 500, true},       // the first battle with a score
        {500, 400, false},    // lower: the older best stays
        {500, 500, false},    // a tie keeps the older
        {500, 501, true},     // higher
        {0, 0, false},        // no score at all is no best
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // What lies there before: the older battle's files (or a damaged one: it is simply replaced).
        fs::create_directories(replays);
        std::ofstream(last) << "older last";
        std::ofstream(best) << (n == 3 ? "tovra-replay 1\nbattles 9\ngarbage" : "older best");
        ++n;
        const BattleReplay b = battleOf(3, c.hiscore, 100 + n);
        {
            ReplayFolder folder(dir.string());
            folder.battleEnded(b, c.score);
        }  // written by the time the folder is gone
        EXPECT_EQ(slurp(last), formatReplay({b}));
        EXPECT_EQ(slurp(best) == formatReplay({b}), c.bestWritten);
        if (!c.bestWritten) {
            EXPECT_EQ(slurp(best), "older best");
        }
        std::vector<BattleReplay> back;
        std::string error;
        EXPECT_TRUE(parseReplay(slurp(last), back, error)) << error;
        // Nothing is left beside them.
        EXPECT_FALSE(fs::exists(replays / ".stage03-last.replay.tmp"));
    }
    EXPECT_EQ(ReplayFolder::fileName(1, false), "stage01-last.replay");
    EXPECT_EQ(ReplayFolder::fileName(10, true), "stage10-best.replay");
}

TEST_F(WatchTest, TheFolderLeavesWhatIsNotARegularFileAloneAndSaysSo) {
    logged.clear();
    engine::setLogSink([](std::string_view line) { logged += std::string(line) + "\n"; });
    const fs::path replays = dir / "replays", outside = dir / "outside";
    fs::create_directories(replays);
    fs::create_directories(outside);
    std::ofstream(outside / "target") << "not yours";
    // A directory in the last's place of stage 1, a link in the best's place of stage 2,
    // a FIFO in the last's place of stage 4.
    fs::create_directories(replays / "stage01-last.replay");
    fs::create_symlink(outside / "target", replays / "stage02-best.replay");
    ASSERT_EQ(::mkfifo((replays / "stage04-last.replay").c_str(), 0600), 0);
    {
        ReplayFolder folder(dir.string());
        folder.battleEnded(battleOf(1, 0, 10), 100);
        folder.battleEnded(battleOf(2, 0, 10), 100);
        folder.battleEnded(battleOf(4, 0, 10), 0);
        folder.drain();
    }
    EXPECT_TRUE(fs::is_directory(replays / "stage01-last.replay"));
    EXPECT_EQ(slurp(replays / "stage01-best.replay"), formatReplay({battleOf(1, 0, 10)}));
    EXPECT_TRUE(fs::is_symlink(replays / "stage02-best.replay"));
    EXPECT_EQ(slurp(outside / "target"), "not yours");
    EXPECT_EQ(slurp(replays / "stage02-last.replay"), formatReplay({battleOf(2, 0, 10)}));
    EXPECT_TRUE(fs::is_fifo(replays / "stage04-last.replay"));
    // One line for each file left alone, naming it.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 3) << logged;
    for (const char* name : {"'stage01-last.replay'", "'stage02-best.replay'", "'stage04-last.replay'"})
        EXPECT_NE(logged.find(name), std::string::npos) << name << " in " << logged;

    // A link in the folder's own place: nothing is written through it.
    fs::remove_all(replays);
    fs::create_directories(outside / "elsewhere");
    fs::create_directory_symlink(outside / "elsewhere", replays);
    logged.clear();
    {
        ReplayFolder folder(dir.string());
        folder.battleEnded(battleOf(5, 0, 10), 100);
    }
    EXPECT_TRUE(fs::is_empty(outside / "elsewhere"));
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 2) << logged;  // the last and the best
    engine::setLogSink(nullptr);
}

// A real battle: the game writes its replays beside the save, and they replay.
TEST_F(WatchTest, ABattleLeavesItsReplaysBesideTheSaveADamagedOneIsReplaced) {
    const std::string data = path("data");
    const std::string flags = "--headless --config /dev/null --seed 11 --epoch 1800000000000 --data-dir " + data +
                              " --battle 1,0 --input " + kReplays + "stage01-clear.input";
    toolrun::Result r = run("save set lv 20 stageNo 2 chapterNo 1 --data-dir " + data);
    ASSERT_EQ(r.code, 0) << r.err;
    fs::create_directories(dir / "data" / "replays");
    std::ofstream(dir / "data" / "replays" / "stage01-best.replay") << "\x01\x02 not a replay";
    std::ofstream(dir / "data" / "replays" / "stage07-last.replay") << "foreign";
    r = run(flags + " --record " + path("recorded.replay"));
    ASSERT_EQ(r.code, 0) << r.err;
    const fs::path replays = dir / "data" / "replays";
    const std::string recorded = slurp(path("recorded.replay"));
    EXPECT_EQ(slurp(replays / "stage01-last.replay"), recorded);
    EXPECT_EQ(slurp(replays / "stage01-best.replay"), recorded);  // beat the high score of 0
    EXPECT_EQ(slurp(replays / "stage07-last.replay"), "foreign");  // another stage's file is not this battle's
    r = run("--replay " + (replays / "stage01-last.replay").string());
    EXPECT_EQ(r.code, 0) << r.err;

    // Again, on a high score the battle does not reach: the best stays, the last is new.
    r = run("save set hiscore1 6700 --data-dir " + data);
    ASSERT_EQ(r.code, 0) << r.err;
    r = run(flags);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(slurp(replays / "stage01-best.replay"), recorded);
    const std::string last = slurp(replays / "stage01-last.replay");
    EXPECT_NE(last, recorded);
    EXPECT_NE(last.find("\nhiscore 6700\n"), std::string::npos);
}

// ---- nothing of the player's ----

TEST_F(WatchTest, WatchingTouchesNoneOfThePlayersDataAndTakesNoLock) {
    const fs::path xdg = dir / "xdg", data = xdg / "tovra";
    toolrun::Result r = run("save set lv 42 hiscore1 300 --data-dir " + data.string());
    ASSERT_EQ(r.code, 0) << r.err;
    fs::create_directories(data / "replays");
    std::ofstream(data / "replays" / "stage01-best.replay") << slurp(kReplays + "stage01-clear.replay");
    const auto before = snapshot(xdg);
    // Another tovra holds the data directory the whole time.
    int fd = ::open(data.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    r = toolrun::tovra("--headless --watch " + (data / "replays" / "stage01-best.replay").string() + " --events " +
                           path("e.jsonl"),
                       dir, "XDG_DATA_HOME=" + xdg.string() + " TOVRA_DATA_DIR=" + data.string() + " ");
    ::close(fd);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(eventsOf(slurp(path("e.jsonl")), {"kill"}).empty());
    EXPECT_EQ(snapshot(xdg), before);  // byte for byte, and nothing added
}

TEST_F(WatchTest, FlagsThatCannotGoWithWatchAreRefusedBeforeAnything) {
    const std::string replay = kReplays + "stage01-clear.replay";
    std::ofstream(path("cut.replay")) << slurp(replay).substr(0, 300);
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    const std::string cases[] = {
        "--watch " + replay + " --record " + path("r"),
        "--watch " + replay + " --input " + path("i"),
        "--watch " + replay + " --seed 1",
        "--headless --watch " + replay + " --frames 5",
        "--headless --watch " + replay + " --epoch 5",
        "--watch " + replay + " --data-dir " + path("d"),
        "--watch " + replay + " --device ios --screen 1125x2436",
        "--watch " + replay + " --battle 1,0",
        "--watch " + replay + " --replay " + replay,
        "--watch " + replay + " --ad-host http://127.0.0.1:8130",
        "--watch " + replay + " --pause-on-focus-loss",
        "--watch " + replay + " --events " + path("e"),          // headless only
        "--watch " + replay + " --screenshot 5:" + path("s.png"),  // headless only
        "--watch " + replay + " --battle-trace " + path("t"),    // a seek would write it twice
        "--headless --watch " + path("cut.replay"),
        "--headless --watch " + path("fifo"),
        "--headless --watch " + path("missing.replay"),
        "--headless --watch " + replay + " --events " + dir.string(),
        "--headless --watch " + replay + " --screenshot 999999:" + path("s.png"),
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c);
        toolrun::Result r = toolrun::tovra(c, dir, "timeout 20 ");
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_TRUE(r.oneLine()) << r.err;
        for (const char* made : {"r", "d", "e", "s.png", "t"}) EXPECT_FALSE(fs::exists(path(made))) << made;
    }
}

TEST_F(WatchTest, MuteSilencesWhatIsWatchedNotTheRecordTheBattleReads) {
    const std::string replay = kReplays + "stage01-clear.replay";
    toolrun::Result r = run("--headless --watch " + replay + " --events " + path("loud.jsonl") + " --audio-out " + path("loud.wav"));
    ASSERT_EQ(r.code, 0) << r.err;
    r = run("--headless --mute --watch " + replay + " --events " + path("muted.jsonl") + " --audio-out " + path("muted.wav"));
    ASSERT_EQ(r.code, 0) << r.err;
    // The same battle, the same sounds started (the record's sound setting is the replay's)...
    EXPECT_EQ(slurp(path("muted.jsonl")), slurp(path("loud.jsonl")));
    EXPECT_FALSE(eventsOf(slurp(path("muted.jsonl")), {"sound"}).empty());
    // ... and nothing to hear.
    const std::string loud = slurp(path("loud.wav")), muted = slurp(path("muted.wav"));
    ASSERT_GT(muted.size(), 44u);
    EXPECT_EQ(muted.size(), loud.size());
    EXPECT_TRUE(std::all_of(muted.begin() + 44, muted.end(), [](char c) { return c == 0; }));
    EXPECT_FALSE(std::all_of(loud.begin() + 44, loud.end(), [](char c) { return c == 0; }));
}

// While a seek runs frames unseen, the effects they play are not heard; a looping track
// (the battle's music, started again when a seek makes the battle anew) still is.
TEST(WatchAudio, ASeeksEffectsAreNotHeardItsMusicIs) {
    platform::fake::FakeAudio device;
    GatedAudio audio(&device);
    platform::Sound sound;
    sound.pcm = std::make_shared<const std::vector<int16_t>>(std::vector<int16_t>(4800, 1));
    platform::PlayRequest once, looped;
    looped.thenFromMs = 0;
    struct Case {
        bool quiet;
        const platform::PlayRequest* request;
        bool heard;
    };
    const Case cases[] = {{false, &once, true}, {false, &looped, true}, {true, &once, false}, {true, &looped, true}};
    for (const Case& c : cases) {
        audio.quiet = c.quiet;
        const size_t before = device.started.size();
        EXPECT_NE(audio.play(sound, *c.request, [] {}), nullptr);
        EXPECT_EQ(device.started.size() - before, c.heard ? 1u : 0u)
            << "quiet " << c.quiet << ", looping " << (c.request->thenFromMs >= 0);
    }
}
