/*
 * Turns recorded battles into lines of text and back, and plays them again headless to see whether
 * they reach the same state. formatReplay and parseReplay handle the same lines in the same order,
 * so a change to one needs its counterpart in the other. runReplay reads the whole file and parses
 * every battle before it plays the first. Each battle then gets a temporary data directory, a save
 * written there by writeSaveValues and a runHeadless call, whose verdict becomes the exit code.
 * The first battle that fails ends the run.
 */
#include "app/Replay.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Headless.h"
#include "app/Numbers.h"
#include "app/Options.h"
#include "app/SaveTool.h"
#include "app/Settings.h"

namespace {

// These words are part of the file format: parseReplay compares against the same spellings, so a
// changed word here makes new files unreadable. The empty string is reached only by a value
// outside the enum.
const char* kindName(BattleInput::Kind k) {
    using K = BattleInput::Kind;
    switch (k) {
        case K::Down: return "down";
        case K::Up: return "up";
        case K::Move: return "move";
        case K::KeyDown: return "keydown";
        case K::KeyUp: return "keyup";
        case K::Deactivate: return "deactivate";
        case K::Activate: return "activate";
        case K::Clock: return "clock";
    }
    return "";
}

// Splits at runs of whitespace, so a key name with a space in it counts as several words. That is
// why the key events below test for a least word count and take the name from the line itself.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string t; in >> t;) w.push_back(t);
    return w;
}

// The rest of `line` after its first `n` words (a key name may hold spaces).
std::string restAfter(const std::string& line, int n) {
    // Each round steps over leading spaces to a word and then to the space after it; the result
    // starts just past that space. With n = 4, "input 41 39 keyup Left Shift" gives "Left Shift".
    // A line that has no space after its nth word gives an empty string.
    size_t i = 0;
    for (int k = 0; k < n; ++k) {
        i = line.find_first_not_of(' ', i);
        i = line.find(' ', i);
        if (i == std::string::npos) return "";
    }
    return line.substr(i + 1);
}

// Hands out the text line by line without the line breaks. It keeps a reference, so the text must
// outlive the reader. next() returns false both at a clean end and at an unfinished last line;
// only truncated() tells the two apart.
class Reader {
public:
    explicit Reader(const std::string& text) : text_(text) {}
    bool next(std::string& line) {
        if (pos_ >= text_.size()) return false;
        size_t nl = text_.find('\n', pos_);
        if (nl == std::string::npos) {
            // Every line ends with a line break; a last line without one was cut short.
            truncated_ = true;
            return false;
        }
        line = text_.substr(pos_, nl - pos_);
        pos_ = nl + 1;
        // Counts only the lines handed out, so an error names the line just read, and a truncation
        // names the last whole line.
        ++lineNo_;
        return true;
    }
    bool truncated() const { return truncated_; }
    int lineNo() const { return lineNo_; }

private:
    const std::string& text_;
    size_t pos_ = 0;
    int lineNo_ = 0;
    bool truncated_ = false;
};

}  // namespace

// Writes the count first and then one block per battle. The order of the header lines is fixed,
// because parseReplay asks for each by name in turn.
std::string formatReplay(const std::vector<BattleReplay>& battles) {
    using textnum::real;
    std::string out = "tovra-replay " + std::to_string(kReplayVersion) + "\n";
    out += "battles " + std::to_string(battles.size()) + "\n";
    for (const BattleReplay& b : battles) {
        out += "battle\n";
        out += "stage " + std::to_string(b.stage) + "\n";
        out += "creature " + std::to_string(b.creature) + "\n";
        out += "seed " + std::to_string(b.seed) + "\n";
        out += "lv " + std::to_string(b.lv) + "\n";
        out += "stageNo " + std::to_string(b.stageNo) + "\n";
        out += "chapterNo " + std::to_string(b.chapterNo) + "\n";
        out += "hiscore " + std::to_string(b.hiscore) + "\n";
        out += "soundNg " + std::to_string(b.soundNg) + "\n";
        // An empty device stands for the desktop and drops the size, so the size fields come back
        // as 0 after parsing.
        out += b.device.empty() ? std::string("screen desktop\n")
                                : "screen " + b.device + " " + std::to_string(b.screenWidth) + "x" +
                                      std::to_string(b.screenHeight) + "\n";
        out += std::string("finger ") + (b.finger ? "1" : "0") + "\n";
        out += "leadin " + std::to_string(b.leadIn) + "\n";
        // The count goes first, so the parser can work out how many words the line must have: 2 +
        // 3 * N.
        out += "backdrop " + std::to_string(b.backdrop.size());
        for (const auto& d : b.backdrop) out += " " + real(d.x) + " " + real(d.y) + " " + std::to_string(d.yMax);
        out += "\n";
        for (const BattleInput& e : b.inputs) {
            out += "input " + std::to_string(e.tick) + " " + std::to_string(e.frame) + " " + kindName(e.kind);
            using K = BattleInput::Kind;
            switch (e.kind) {
                case K::Down:
                case K::Up:
                case K::Move: out += " " + real(e.x) + " " + real(e.y); break;
                // The key name comes last because it may hold spaces: everything after the repeat
                // flag belongs to it.
                case K::KeyDown: out += std::string(" ") + (e.repeat ? "1" : "0") + " " + e.key; break;
                case K::KeyUp: out += " " + e.key; break;
                case K::Clock: out += " " + std::to_string(e.ms); break;
                case K::Deactivate:
                case K::Activate: break;
            }
            out += "\n";
        }
        for (const auto& c : b.checks) out += "check " + std::to_string(c.frame) + " " + textnum::hex64(c.checksum) + "\n";
        out += "end " + std::to_string(b.endTick) + " " + std::to_string(b.endFrame) + " " +
               textnum::hex64(b.endChecksum) + "\n";
    }
    return out;
}

// Reads strictly, with no skipped lines and no defaults for absent ones. On failure `error` is
// set; `out` is untouched if the fault lies before the first battle, and otherwise may hold the
// battles completed before it.
bool parseReplay(const std::string& text, std::vector<BattleReplay>& out, std::string& error) {
    Reader in(text);
    std::string line;
    // Both helpers set the error and return false, so a caller can write `return cut();` or
    // `return bad(...);`.
    auto cut = [&] {
        error = "the replay is truncated (after line " + std::to_string(in.lineNo()) + ")";
        return false;
    };
    auto bad = [&](const std::string& why) {
        error = "line " + std::to_string(in.lineNo()) + ": " + why;
        return false;
    };
    // rfind with position 0 only tests the start of the line. The prefix is 13 characters long,
    // counting its space, hence the substr(13) below.
    if (!in.next(line) || line.rfind("tovra-replay ", 0) != 0) {
        error = "not a tovra replay";
        return false;
    }
    int version = 0;
    if (!textnum::parse(line.substr(13), version)) {
        error = "not a tovra replay";
        return false;
    }
    // Checked before any further line is read, so a file of another version is reported as such
    // and not as a malformed line.
    if (version != kReplayVersion) {
        error = "a replay of version " + std::to_string(version) + "; this tovra reads version " +
                std::to_string(kReplayVersion);
        return false;
    }
    size_t count = 0;
    if (!in.next(line)) return cut();
    if (auto w = words(line); w.size() != 2 || w[0] != "battles" || !textnum::parse(w[1], count))
        return bad("expected 'battles N'");
    if (count == 0) {
        error = "the replay holds no battle (the session it was recorded in had none)";
        return false;
    }
    // From here on the caller's old contents are gone. Nothing is reserved from the count: a count
    // larger than the file holds just ends in a truncation error.
    out.clear();
    for (size_t n = 0; n < count; ++n) {
        if (!in.next(line)) return cut();
        if (line != "battle") return bad("expected 'battle'");
        BattleReplay b;
        // The header lines, in their order: "NAME N" with N from lo to hi.
        auto number = [&]<class T>(const char* name, T& out, T lo, T hi) {
            // T is deduced from the field and from both bounds, so all three must have the same
            // type; hence the bounds spelled int64_t{0} and uint64_t{0} below. The field is
            // assigned only once the value is in range: "creature 12" is refused and the field
            // keeps its default.
            if (!in.next(line)) return cut();
            auto w = words(line);
            T v{};
            if (w.size() != 2 || w[0] != name || !textnum::parse(w[1], v) || v < lo || v > hi)
                return bad(std::string("expected '") + name + " N' with N from " + std::to_string(lo) + " to " +
                           std::to_string(hi));
            out = v;
            return true;
        };
        constexpr int kMost = INT32_MAX;
        // The || chain stops at the first bad line, which keeps that line's message, and it fixes
        // the order in which the lines must come.
        if (!number("stage", b.stage, 1, 10) || !number("creature", b.creature, 0, 9) ||
            !number("seed", b.seed, uint64_t{0}, UINT64_MAX) || !number("lv", b.lv, 0, kMost) ||
            !number("stageNo", b.stageNo, 0, kMost) || !number("chapterNo", b.chapterNo, 0, kMost) ||
            !number("hiscore", b.hiscore, int64_t{0}, INT64_MAX) || !number("soundNg", b.soundNg, 0, 1))
            return false;
        if (!in.next(line)) return cut();
        {
            auto w = words(line);
            bool ok = w.size() >= 2 && w[0] == "screen";
            if (ok && w.size() == 2) ok = w[1] == "desktop";
            else if (ok) {
                // Three words are a device and its size. "1125x2436" has its x at index 4, giving
                // width 1125 and height 2436. A line with more words gets npos here and is
                // refused.
                size_t x = w.size() == 3 ? w[2].find('x') : std::string::npos;
                ok = (w[1] == "ios" || w[1] == "android") && x != std::string::npos &&
                     textnum::parse(w[2].substr(0, x), b.screenWidth) &&
                     textnum::parse(w[2].substr(x + 1), b.screenHeight) && b.screenWidth > 0 && b.screenHeight > 0;
                b.device = w[1];
            }
            if (!ok) return bad("expected 'screen desktop' or 'screen ios|android WxH'");
        }
        if (!in.next(line)) return cut();
        if (line != "finger 0" && line != "finger 1") return bad("expected 'finger 0' or 'finger 1'");
        b.finger = line == "finger 1";
        if (!number("leadin", b.leadIn, int64_t{0}, INT64_MAX)) return false;
        if (!in.next(line)) return cut();
        {
            auto w = words(line);
            size_t n = 0;
            // N is limited to 3 before 3 * N is worked out, so a huge count cannot overflow the
            // product. With N = 3 the line must have exactly 11 words.
            bool ok = w.size() >= 2 && w[0] == "backdrop" && textnum::parse(w[1], n) && n <= 3 && w.size() == 2 + 3 * n;
            for (size_t i = 0; ok && i < n; ++i) {
                BattleReplay::Drift d;
                ok = textnum::parse(w[2 + 3 * i], d.x) && textnum::parse(w[3 + 3 * i], d.y) &&
                     textnum::parse(w[4 + 3 * i], d.yMax);
                b.backdrop.push_back(d);
            }
            if (!ok) return bad("expected 'backdrop N' and N times 'X Y YMAX'");
        }
        // Inputs, then checks, then the end.
        bool ended = false;
        // The block has no count of inputs or checks; only an "end" line closes it. If the text
        // runs out first, the replay is truncated.
        while (!ended) {
            if (!in.next(line)) return cut();
            auto w = words(line);
            if (w.empty()) return bad("an empty line");
            if (w[0] == "input") {
                BattleInput e;
                if (w.size() < 4 || !textnum::parse(w[1], e.tick) || !textnum::parse(w[2], e.frame) || e.tick < 0 ||
                    e.frame < 0)
                    return bad("expected 'input TICK FRAME EVENT'");
                // Several inputs may share a tick, but the tick may not go back. Only ticks are
                // compared here, not frames.
                if (!b.inputs.empty() && e.tick < b.inputs.back().tick) return bad("inputs out of order");
                if (!b.checks.empty()) return bad("an input after the checks");
                const std::string& k = w[3];
                using K = BattleInput::Kind;
                bool ok = true;
                if (k == "down" || k == "up" || k == "move") {
                    e.kind = k == "down" ? K::Down : k == "up" ? K::Up : K::Move;
                    ok = w.size() == 6 && textnum::parse(w[4], e.x) && textnum::parse(w[5], e.y);
                } else if (k == "keydown") {
                    e.kind = K::KeyDown;
                    // At least six words, so there is a name after the repeat flag. The name is
                    // cut from the line and not from the words, which would lose its spaces.
                    ok = w.size() >= 6 && (w[4] == "0" || w[4] == "1");
                    e.repeat = ok && w[4] == "1";
                    e.key = restAfter(line, 5);
                } else if (k == "keyup") {
                    e.kind = K::KeyUp;
                    ok = w.size() >= 5;
                    e.key = restAfter(line, 4);
                } else if (k == "deactivate" || k == "activate") {
                    e.kind = k == "deactivate" ? K::Deactivate : K::Activate;
                    ok = w.size() == 4;
                } else if (k == "clock") {
                    e.kind = K::Clock;
                    ok = w.size() == 5 && textnum::parse(w[4], e.ms) && e.ms >= 0;
                } else {
                    ok = false;
                }
                // One message serves every kind of event: an unknown name, a wrong word count or a
                // number that does not parse.
                if (!ok) return bad("a malformed input '" + line + "'");
                b.inputs.push_back(std::move(e));
            } else if (w[0] == "check") {
                // Frames must be positive multiples of kReplayCheckEvery and strictly rising: 24,
                // 48, 72 passes, 24, 24 or 30 does not. A gap such as 24, 72 is accepted.
                BattleReplay::Check c{};
                if (w.size() != 3 || !textnum::parse(w[1], c.frame) || !textnum::parseHex64(w[2], c.checksum) ||
                    c.frame <= 0 || c.frame % kReplayCheckEvery != 0 ||
                    (!b.checks.empty() && c.frame <= b.checks.back().frame))
                    return bad("expected 'check FRAME CHECKSUM' every " + std::to_string(kReplayCheckEvery) + " frames");
                b.checks.push_back(c);
            } else if (w[0] == "end") {
                // A check beyond the last battle frame could never be reached, so the last one may
                // be at most endFrame.
                if (w.size() != 4 || !textnum::parse(w[1], b.endTick) || !textnum::parse(w[2], b.endFrame) ||
                    !textnum::parseHex64(w[3], b.endChecksum) || b.endTick < 0 || b.endFrame < 0 ||
                    (!b.checks.empty() && b.checks.back().frame > b.endFrame))
                    return bad("expected 'end TICK FRAME CHECKSUM'");
                ended = true;
            } else {
                return bad("unknown line '" + line + "'");
            }
        }
        out.push_back(std::move(b));
    }
    // next() catches a further whole line and truncated() a tail without a line break; either one
    // means the count and the contents disagree.
    if (in.next(line) || in.truncated()) return bad("text after the last battle");
    return true;
}

// Returns 2 for a file that cannot be read or parsed, or that does not suit the options, and 3 for
// a battle that differs. A battle that cannot be set up or does not reach its end gives 1, and a
// failure code of runHeadless is passed on as it is.
int runReplay(const Options& o, const ResolvedSettings& settings) {
    auto fail = [](const std::string& message, int code) {
        std::fprintf(stderr, "tovra: %s\n", message.c_str());
        return code;
    };
    std::ifstream file(o.replayPath, std::ios::binary);
    if (!file) return fail("cannot read the replay '" + o.replayPath + "'", 2);
    std::stringstream text;
    text << file.rdbuf();
    std::vector<BattleReplay> battles;
    std::string error;
    if (!parseReplay(text.str(), battles, error)) return fail(o.replayPath + ": " + error, 2);
    // Each battle runs with a copy of the same options, so several battles would all be given the
    // same output paths.
    if (battles.size() > 1 && (!o.eventsPath.empty() || !o.screenshots.empty() || !o.battleTracePath.empty() ||
                               !o.audioOutPath.empty()))
        return fail("--events, --screenshot, --battle-trace and --audio-out need a replay of one battle; " +
                        o.replayPath + " holds " + std::to_string(battles.size()),
                    2);

    namespace fs = std::filesystem;
    for (size_t n = 0; n < battles.size(); ++n) {
        const BattleReplay& b = battles[n];
        std::string base = (fs::temp_directory_path() / "tovra-replay-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place and makes the directory, so `base` holds the real
        // name only after this call.
        if (!mkdtemp(base.data())) return fail("cannot make a data directory for the replay", 1);
        fs::path dir = base;
        // The record the battle started on, in a save of its own.
        save::Record values;
        // Only the score of the stage played is set: stage 4 with a best score of 1200 becomes
        // hiscore4 = 1200.
        values["lv"] = b.lv;
        values["stageNo"] = b.stageNo;
        values["chapterNo"] = b.chapterNo;
        values["hiscore" + std::to_string(b.stage)] = b.hiscore;
        values["soundNg"] = b.soundNg;
        int code = 0;
        if (!writeSaveValues(dir.string(), values, error)) {
            code = fail(error, 1);
        } else {
            // The caller's options are copied, and what the replay fixes is overwritten. The
            // battle itself goes to runHeadless by pointer, so the path is cleared. For an endTick
            // of 1500 the frame limit below comes to 1440 + 1500 + 240 = 3180.
            Options run = o;
            run.replayPath.clear();
            run.headless = true;
            run.battleStage = b.stage;
            run.battleCreature = b.creature;
            run.device = b.device;
            run.screenWidth = b.screenWidth;
            run.screenHeight = b.screenHeight;
            // The same start time for every replay, whatever the caller's options say.
            run.epochMs = 1800000000000;
            // Long enough for the story owed before the battle and for the battle, stalls included.
            run.frames = kReplayLeadInFrames + b.endTick + kReplayStallTicks;
            ResolvedSettings s = settings;
            s.dataDir = dir.string();
            ReplayVerdict verdict;
            code = runHeadless(run, s, &b, &verdict);
            std::string where = o.replayPath + (battles.size() > 1 ? " battle " + std::to_string(n + 1) : "");
            // The verdict counts only when the run itself returned 0. It starts as Running, so a
            // run that stops before the battle is decided lands in the second branch, not in the
            // success message.
            if (code == 0 && verdict.result == ReplayVerdict::Result::Differs) {
                code = fail(where + ": " + verdict.why, 3);
            } else if (code == 0 && verdict.result != ReplayVerdict::Result::Matches) {
                code = fail(where + ": " + (verdict.why.empty() ? "the replay did not reach its end" : verdict.why), 1);
            } else if (code == 0) {
                std::printf("%s: stage %d, %lld battle frames, the state matches\n", where.c_str(), b.stage,
                            static_cast<long long>(b.endFrame));
            }
        }
        // Removed before the return below, so a failed battle is cleaned up too. The error_code
        // form does not throw over a file that cannot be deleted, and such a failure does not
        // change the exit code.
        std::error_code ec;
        fs::remove_all(dir, ec);
        if (code != 0) return code;
    }
    // parseReplay refuses a file without battles, so 0 means that at least one was played and all
    // of them matched.
    return 0;
}
