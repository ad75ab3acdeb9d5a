// The tools around a battle, through the real program: replays recorded and checked,
// --battle, save show / set, the battle trace and the hit-box view.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <regex>
#include <vector>

#include "game/dungeon/HitboxOverlay.h"
#include "game/home/GamePro.h"
#include "tests/app/ToolRun.h"

using toolrun::slurp;
namespace fs = std::filesystem;

namespace {

// The fixed seed and epoch make runs with the same input comparable, and the empty config keeps
// the settings of whoever runs the tests out.
const char* kCommon = "--headless --config /dev/null --seed 5 --epoch 1800000000000";
constexpr int kStartFrame = 40;  // the runner frame the scripts close the start page on

// from_chars ignores the locale and rounds to the nearest double, so a real written with enough
// digits comes back bit for bit. Text that is no number leaves the 0.
double num(const std::string& s) {
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// The members of one list of a trace line ("bullets", "pibuBullets"): slot → fields.
std::map<int, std::map<std::string, double>> listOf(const std::string& line, const std::string& name) {
    std::map<int, std::map<std::string, double>> out;
    // The quotes make the name match whole. A line without the list gives an empty map, which the
    // callers treat as no bullets in that frame.
    size_t at = line.find("\"" + name + "\":[");
    if (at == std::string::npos) return out;
    // The cut ends at the first ']' after the name, so the members must hold no arrays of their
    // own, just as the object pattern below allows no nested braces.
    std::string list = line.substr(at, line.find(']', at) - at);
    static const std::regex object("\\{([^}]*)\\}"), field("\"(\\w+)\":(-?[0-9.e+-]+)");
    for (std::sregex_iterator o(list.begin(), list.end(), object), end; o != end; ++o) {
        // The field matches point into this string, so it has to be a named copy that lives
        // through the inner loop.
        std::string body = (*o)[1];
        std::map<std::string, double> f;
        // The field pattern takes numbers alone; a member with a text value is left out.
        // {"slot":3,"x":12.5} ends up as out[3] with slot 3 and x 12.5.
        for (std::sregex_iterator m(body.begin(), body.end(), field); m != end; ++m) f[(*m)[1]] = num((*m)[2]);
        // A member without a slot would be filed under 0, and of two with the same slot the later
        // one stays.
        out[int(f["slot"])] = f;
    }
    return out;
}

// A newline at the end adds no empty element: "a\nb\n" gives two lines, so the size of the result
// is the number of trace lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Every file of a directory, with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    // Keyed by full path, so an added, removed or renamed file makes two snapshots differ just as
    // a changed byte does. Empty directories do not show.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out[e.path().string()] = slurp(e.path());
    return out;
}

struct BattleToolsTest : toolrun::ScratchTest {
    // A save where stage `stage`'s opening chapter has been read, so the battle's start
    // page shows at once.
    std::string save(const std::string& name, int stage, const std::string& more = "") {
        // Stage 1 needs chapterNo 1, stage 3 needs 5. Further key and value pairs in `more` go
        // into the same command.
        toolrun::Result r = run("save set chapterNo " + std::to_string(2 * stage - 1) + " " + more + " --data-dir " + path(name));
        // ASSERT cannot be used in a function that returns a value, so a failed save is reported
        // here and the test runs on.
        EXPECT_EQ(r.code, 0) << r.err;
        return path(name);
    }
    std::string script(const std::string& name, const std::string& text) {
        // Every script first closes the start page at frame 40. The lines in `text` must not name
        // an earlier frame, since the runner refuses a script whose frames go back. The stream is
        // a temporary, so the file is closed and complete before the program reads it.
        std::ofstream(dir / name) << kStartFrame << " press start_pop.window.close_btn\n" << text;
        return path(name);
    }
};

// A battle with touches, drags, the w-key, the pause button and Escape, a trip to the
// background and a clock jump: recorded, replayed, then replayed with one thing changed.
TEST_F(BattleToolsTest, AReplayEndsInItsRecordedStateAndTellsWhereItParts) {
    // Used for the script and again for the tick looked up in the recording, so the two cannot
    // drift apart.
    const int pauseAt = 150;
    std::string in = script("in.txt",
                            "60 tap 320 300\n"
                            "70 down 200 250\n72 move 260 200\n74 up 300 180\n"
                            "90 keydown W\n91 keyup W\n" +
                                std::to_string(pauseAt) + " press pause_btn\n" + std::to_string(pauseAt + 12) +
                                " press pause_pop.window.restart_btn\n"
                                "200 keydown Escape\n206 keydown Escape\n"
                                "230 deactivate\n236 activate\n240 clock +60000\n245 keydown Escape\n"
                                "260 tap 100 150\n300 tap 500 200\n");
    toolrun::Result r = run(std::string(kCommon) + " --data-dir " + save("data", 1) + " --battle 1,0 --frames 400 --input " +
                            in + " --record " + path("r.replay") + " --events " + path("e.jsonl"));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_NE(slurp(dir / "e.jsonl").find("\"type\":\"battle\",\"state\":\"start\""), std::string::npos);
    const std::string recorded = slurp(dir / "r.replay");
    // rfind from position 0 can match at the very start alone, which makes this a test of the
    // prefix. The pair 1,0 of --battle comes back as stage 1 and creature 0.
    ASSERT_EQ(recorded.rfind("tovra-replay 1\nbattles 1\nbattle\nstage 1\ncreature 0\n", 0), 0u) << recorded;

    r = run("--replay " + path("r.replay"));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("the state matches"), std::string::npos) << r.out;
    // A session of two battles replays each from its own start.
    const std::string block = recorded.substr(recorded.find("battle\n"));
    // The search for "battle\n" passes over "battles 1", so the block starts at the battle's own
    // line and runs to the end of the file. Written twice under a count of 2, it makes a
    // well-formed session.
    std::ofstream(dir / "two.replay") << "tovra-replay 1\nbattles 2\n" << block << block;
    r = run("--replay " + path("two.replay"));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("battle 2: stage 1"), std::string::npos) << r.out;

    // The recorded touch on the pause button, its tick counted from the battle's start.
    std::regex pausePress("input " + std::to_string(pauseAt - kStartFrame) + " \\d+ down [0-9.]+ [0-9.]+\n");
    // The start page closes at frame 40, so the press at frame 150 must be recorded at tick 150 -
    // 40 = 110.
    std::smatch press;
    ASSERT_TRUE(std::regex_search(recorded, press, pausePress)) << recorded;
    std::regex seedLine("seed (\\d+)\n");
    std::smatch seed;
    ASSERT_TRUE(std::regex_search(recorded, seed, seedLine));
    // Each case swaps one line for another of the same form, so the file still parses and it is
    // the battle that comes out differently. The "." in "down .*" stops at the line's end, which
    // keeps the newline in place.
    struct Tamper {
        const char* what;
        std::string from, to;
    } tampers[] = {
        {"the pause button missed", press.str(), std::regex_replace(press.str(), std::regex("down .*"), "down 320 620")},
        {"another seed", seed.str(), "seed " + std::to_string(std::stoull(seed[1]) + 1) + "\n"},
    };
    for (const Tamper& t : tampers) {
        std::string text = recorded;
        // Both texts were cut out of this recording, so the find has a match.
        text.replace(text.find(t.from), t.from.size(), t.to);
        std::ofstream(dir / "t.replay") << text;
        r = run("--replay " + path("t.replay"));
        // Code 3 tells a replay that ran and parted from its record, apart from 2 for a file that
        // cannot be used. The pattern below wants a battle frame of at least 1.
        EXPECT_EQ(r.code, 3) << t.what << ": " << r.err;
        // One line tells it (the save store also logs its opening), naming the file quoted.
        EXPECT_TRUE(std::regex_search(r.err, std::regex("tovra: '[^\n]*t\\.rep[^\n]*': [^\n]*battle frame [1-9]\\d*")))
            << t.what << ": " << r.err;
    }

    // Files that are no good replay.
    std::string v2 = recorded;
    // "tovra-replay 1" is 14 characters long, so the version digit changes and the rest of the
    // file stays as recorded.
    v2.replace(0, 14, "tovra-replay 2");
    // Losing just the last byte must already count as truncated, and so must a count of 2 with a
    // single block behind it.
    struct Bad {
        std::string text;
        const char* mentions;
    } bads[] = {
        {recorded.substr(0, recorded.size() / 2), "truncated"},
        {recorded.substr(0, recorded.size() - 1), "truncated"},
        {v2, "version 2"},
        {"hello\nworld\n", "not a tovra replay"},
        {"tovra-replay 1\nbattles 2\n" + block, "truncated"},
    };
    for (const Bad& b : bads) {
        std::ofstream(dir / "bad.replay", std::ios::trunc) << b.text;
        r = run("--replay " + path("bad.replay"));
        EXPECT_EQ(r.code, 2) << b.mentions;
        EXPECT_TRUE(r.oneLine()) << r.err;
        EXPECT_NE(r.err.find(b.mentions), std::string::npos) << r.err;
    }
}

TEST_F(BattleToolsTest, FlagsThatCannotWorkAreOneLineExitTwoAndTouchNothing) {
    const std::string data = path("data");
    const std::string replay = path("r.replay");
    // The file exists so that the two --replay cases are not turned down merely because it is
    // missing.
    std::ofstream(replay) << "tovra-replay 1\n";
    // Stage 0 and 11 and creature -1 and 10 must be refused. The other cases are malformed pairs,
    // paths in a directory that is not there, and flags that exclude each other.
    const std::string cases[] = {
        "--battle 0,1",  "--battle 11,0", "--battle 1,10", "--battle 1,-1", "--battle 1", "--battle a,b",
        "--battle 1,2,3", "--battle ,", "--battle-trace /nonexistent-dir/t.jsonl", "--record /nonexistent-dir/r.replay",
        "--battle 1,0 --replay " + replay, "--replay " + replay + " --input x.txt",
    };
    for (const std::string& c : cases) {
        toolrun::Result r = run(std::string(kCommon) + " --frames 5 --data-dir " + data + " " + c);
        EXPECT_EQ(r.code, 2) << c;
        EXPECT_TRUE(r.oneLine()) << c << ": " << r.err;
        // All cases share one data path that nothing has created, so the first run to open a save
        // there would be caught here.
        EXPECT_FALSE(fs::exists(data)) << c;
    }
}

TEST_F(BattleToolsTest, SaveSetChangesWhatTheGameReadsAndShowPrintsItSorted) {
    // unic_id is given as a JSON string, its quotes and the escaped one inside included, and show
    // must print it the same way. The half in lastFeverTime shows that fractions survive.
    toolrun::Result r = run("save set lv 42 chapterNo 5 lastFeverTime 1700000000000.5 unic_id '\"a\\\"b\"' kabegamiNo 3 "
                            "--data-dir " + path("data"));
    ASSERT_EQ(r.code, 0) << r.err;
    r = run("save show --data-dir " + path("data"));
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* member : {"\"lv\": 42", "\"chapterNo\": 5", "\"lastFeverTime\": 1700000000000.5",
                               "\"unic_id\": \"a\\\"b\"", "\"kabegamiNo\": 3"})
        EXPECT_NE(r.out.find(member), std::string::npos) << member << " in " << r.out;
    std::vector<std::string> keys;
    // Exactly two spaces of indent, so members nested deeper stay out of the order check.
    static const std::regex key("^  \"(\\w+)\": ");
    for (const std::string& l : lines(r.out))
        if (std::smatch m; std::regex_search(l, m, key)) keys.push_back(m[1]);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    // An empty list would count as sorted; the five keys set above must at least be there.
    EXPECT_GE(keys.size(), 5u);

    // The dungeon reads the level that was set: the creature starts with its HP.
    std::string in = script("in.txt", "");
    // Stage 3 goes with the chapterNo 5 set above (2 * 3 - 1), so the start page shows at once and
    // the script can close it. Fifty frames leave ten or so for the trace, of which the first line
    // is enough.
    r = run(std::string(kCommon) + " --data-dir " + path("data") + " --battle 3,1 --frames 50 --input " + in +
            " --battle-trace " + path("t.jsonl"));
    ASSERT_EQ(r.code, 0) << r.err;
    std::string first = slurp(dir / "t.jsonl").substr(0, slurp(dir / "t.jsonl").find('\n'));
    // The closing brace ends the number, so an HP that merely begins with the same digits does not
    // match.
    EXPECT_NE(first.find("\"hp\":" + std::to_string(GamePro::getLvHp(42)) + "}"), std::string::npos) << first;

    // Bad keys and values change nothing.
    const auto before = snapshot(dir / "data");
    // The last case starts with a good pair: the key without a value after it must keep lv 5 from
    // being saved too.
    const char* bad[] = {"lv 100", "lv -1", "lv 1.5", "lv abc", "lv '\"3\"'", "soundNg 2", "lastFeverTime 5",
                         "unic_id abc", "unic_id '\"abc'", "nokey 1", "savelastIterator 9", "lv", "lv 5 stageNo"};
    for (const char* b : bad) {
        r = run(std::string("save set ") + b + " --data-dir " + path("data"));
        EXPECT_EQ(r.code, 2) << b;
        EXPECT_TRUE(r.oneLine()) << b << ": " << r.err;
    }
    // One comparison after all the cases is enough, as a write by any of them would still show.
    EXPECT_EQ(snapshot(dir / "data"), before);
    r = run("save show --data-dir " + path("nothing-here"));
    EXPECT_EQ(r.code, 2);
    // Showing a save that does not exist must not create its directory.
    EXPECT_FALSE(fs::exists(dir / "nothing-here"));
}

// The trace holds the game's own numbers: a bullet's next place is worked out from the
// trace alone exactly as the field works it out (heading and speed after the step).
TEST_F(BattleToolsTest, TheTraceStartsAtFrameOneAndItsRealsReadBackExactly) {
    std::string in = script("in.txt", "");
    toolrun::Result r = run(std::string(kCommon) + " --data-dir " + save("data", 1, "lv 30") +
                            " --battle 1,0 --frames 400 --input " + in + " --battle-trace " + path("t.jsonl"));
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> trace = lines(slurp(dir / "t.jsonl"));
    // The start page takes the first 40 of the 400 frames, which leaves about 360 lines.
    ASSERT_GT(trace.size(), 300u);
    EXPECT_EQ(trace[0].rfind("{\"frame\":1,\"count\":1,\"creature\":{\"x\":", 0), 0u) << trace[0];
    EXPECT_TRUE(std::regex_search(trace[0], std::regex("\"creature\":\\{\"x\":[-0-9.e]+,\"y\":[-0-9.e]+,\"stat\":1,\"hp\":\\d+\\}")))
        << trace[0];
    EXPECT_EQ(trace[1].rfind("{\"frame\":2,\"count\":2,", 0), 0u) << trace[1];

    struct Kind {
        const char* list;
        bool ownSpeed;  // enemy bullets carry their speed; the creature's fly at 40
    } kinds[] = {{"bullets", true}, {"pibuBullets", false}};
    for (const Kind& k : kinds) {
        // Counts the comparisons really made, since the loop below skips many bullets.
        int pairs = 0;
        for (size_t i = 0; i + 1 < trace.size(); ++i) {
            auto now = listOf(trace[i], k.list), next = listOf(trace[i + 1], k.list);
            for (auto& [slot, b] : now) {
                auto it = next.find(slot);
                if (it == next.end()) continue;
                auto& n = it->second;
                double speed = k.ownSpeed ? n["speed"] : 40;
                // One step from the old place along the new heading: x 100, heading 0 and speed 40
                // give 140. The heading and speed come from the later line because the field
                // updates them before it moves the bullet.
                double x = b["x"] + std::cos(n["radians"]) * speed, y = b["y"] + std::sin(n["radians"]) * speed;
                if (std::abs(x - n["x"]) > 1 || std::abs(y - n["y"]) > 1) continue;  // the slot was fired again
                ++pairs;
                // Exact equality is the point: a trace that rounded its reals would still pass the
                // tolerance above and fail here. trace[i] is frame i + 1, so the later line is
                // frame i + 2.
                EXPECT_EQ(x, n["x"]) << k.list << " slot " << slot << " at frame " << i + 2;
                EXPECT_EQ(y, n["y"]) << k.list << " slot " << slot << " at frame " << i + 2;
            }
        }
        // With a wrong formula the tolerance would skip nearly every bullet and nothing would be
        // compared; this minimum makes that a failure.
        EXPECT_GT(pairs, 20) << k.list;
    }
}

TEST_F(BattleToolsTest, HitboxesShowInAHeadlessScreenshotAndF3HidesThem) {
    const int shotAt = 140;
    std::string data = save("data", 1);
    std::string plainIn = script("plain.txt", "");
    std::string f3In = script("f3.txt", "100 keydown F3\n101 keyup F3\n");
    auto shoot = [&](const std::string& name, const std::string& extra, const std::string& in) {
        // Each run gets a fresh copy of the save, so nothing one run stores reaches the next and
        // the pictures can differ through flags and script alone.
        fs::remove_all(dir / "d");
        fs::copy(data, dir / "d");
        // Frames count from 0, so a picture of frame 140 needs 141 of them.
        toolrun::Result r = run(std::string(kCommon) + " --data-dir " + path("d") + " --battle 1,0 --frames " +
                                std::to_string(shotAt + 1) + " --input " + in + " --screenshot " +
                                std::to_string(shotAt) + ":" + path(name) + " " + extra);
        EXPECT_EQ(r.code, 0) << r.err;
        return slurp(dir / name);
    };
    std::string plain = shoot("plain.png", "", plainIn);
    std::string boxes = shoot("boxes.png", "--hitboxes --battle-trace " + path("t.jsonl"), plainIn);
    std::string hidden = shoot("hidden.png", "--hitboxes", f3In);
    EXPECT_NE(plain, boxes);
    // Byte for byte the same: F3 takes every box away, and having had the view on leaves no mark
    // on the game's picture.
    EXPECT_EQ(plain, hidden);

    // The creature's box is drawn around the creature.
    std::string line = lines(slurp(dir / "t.jsonl")).at(size_t(shotAt - kStartFrame));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(line, m, std::regex("\"creature\":\\{\"x\":([-0-9.e]+),\"y\":([-0-9.e]+)")));
    double cx = num(m[1]), cy = num(m[2]);
    SDL_Surface* png = IMG_Load(path("boxes.png").c_str());
    ASSERT_TRUE(png) << IMG_GetError();
    // The loader picks a format to suit the file. After the conversion each pixel is one 32-bit
    // value that can be compared with the overlay's colour.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    // Pixels of exactly the box colour, split by whether they lie within 100 of the creature's
    // traced place. The pitch counts bytes, hence the division by 4.
    int near = 0, far = 0;
    for (int y = 0; y < argb->h; ++y)
        for (int x = 0; x < argb->w; ++x)
            if (static_cast<uint32_t*>(argb->pixels)[y * argb->pitch / 4 + x] == HitboxOverlay::CREATURE_COLOR)
                (std::hypot(x - cx, y - cy) < 100 ? near : far) += 1;
    SDL_FreeSurface(argb);
    SDL_FreeSurface(png);
    EXPECT_GT(near, 40);
    // No pixel of that colour may appear elsewhere, so the near count cannot come from other
    // artwork or a misplaced box.
    EXPECT_EQ(far, 0);
}

}  // namespace
