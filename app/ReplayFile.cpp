/*
 * Turns recorded battles into a line-based text and back, and sets up the options for running one
 * again. The text opens with a version line and a battle count; a battle is then a block of header
 * lines in fixed order, its inputs, its checks and an end line. The writer and the reader each
 * spell out that order, so a change to one needs the same change in the other. Reading goes
 * forward line by line and stops at the first line that breaks a rule, leaving a one-line reason
 * that names the line once the version and count are past. The ranges enforced while reading are
 * what the runner can then rely on.
 */
#include "app/ReplayFile.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "app/Numbers.h"
#include "app/Options.h"
#include "app/TextInput.h"

namespace {

// These words are the file format: parseReplay compares against the same spellings, so a new kind
// needs a word here and a branch there.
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
    // Reached only by a value outside the enumerators; with no default case, a compiler can warn
    // when a new kind is left out.
    return "";
}

// Runs of white space count as one cut, so a blank line gives an empty vector; callers must test
// the size before reading w[0].
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string t; in >> t;) w.push_back(t);
    return w;
}

// The rest of `line` after its first `n` words (a key name may hold spaces), without the
// white space around it: words are cut at the same white space as words() cuts them.
std::string restAfter(const std::string& line, int n) {
    // The cast matters for key names outside ASCII: isspace on a negative char is undefined.
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    // For "input 5 3 keydown 0 Left Shift" and n = 5 the loop steps over the five words up to "0",
    // and "Left Shift" is returned. On a line with fewer words i stops at the end and the result
    // is empty.
    size_t i = 0;
    for (int k = 0; k < n; ++k) {
        while (i < line.size() && space(line[i])) ++i;
        while (i < line.size() && !space(line[i])) ++i;
    }
    while (i < line.size() && space(line[i])) ++i;
    size_t end = line.size();
    while (end > i && space(line[end - 1])) --end;
    return line.substr(i, end - i);
}

// Hands out the text line by line and tells a text that ends after a line break from one that ends
// inside a line. It keeps a reference, so the text must outlive it.
class Reader {
public:
    explicit Reader(const std::string& text) : text_(text) {}
    bool next(std::string& line) {
        if (pos_ >= text_.size()) return false;
        size_t nl = text_.find('\n', pos_);
        if (nl == std::string::npos) {
            // Every line ends with a line break; a last line without one was cut short.
            truncated_ = true;
            // pos_ and `line` stay as they were, so lineNo() still counts the last whole line.
            return false;
        }
        line = text_.substr(pos_, nl - pos_);
        pos_ = nl + 1;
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

// Writes the values as they are, without the range checks of parseReplay: a battle holding a value
// out of range gives a text that parseReplay refuses.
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
        // An empty device stands for the desktop, whose line carries no size; reading it back
        // leaves width and height 0.
        out += b.device.empty() ? std::string("screen desktop\n")
                                : "screen " + b.device + " " + std::to_string(b.screenWidth) + "x" +
                                      std::to_string(b.screenHeight) + "\n";
        out += std::string("finger ") + (b.finger ? "1" : "0") + "\n";
        out += "leadin " + std::to_string(b.leadIn) + "\n";
        out += "backdrop " + std::to_string(b.backdrop.size());
        for (const auto& d : b.backdrop) out += " " + real(d.x) + " " + real(d.y) + " " + std::to_string(d.yMax);
        out += "\n";
        for (const BattleInput& e : b.inputs) {
            out += "input " + std::to_string(e.tick) + " " + std::to_string(e.frame) + " " + kindName(e.kind);
            using K = BattleInput::Kind;
            // The key goes last on its line because it may hold spaces: the reader takes
            // everything after the fixed words as the key.
            switch (e.kind) {
                case K::Down:
                case K::Up:
                case K::Move: out += " " + real(e.x) + " " + real(e.y); break;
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

// `out` is replaced once the version and count lines are accepted. A failure in a later battle
// leaves the earlier ones in it, so use it only when the result is true.
bool parseReplay(const std::string& text, std::vector<BattleReplay>& out, std::string& error) {
    Reader in(text);
    std::string line;
    // Serves both a last line without its break and a text that stops cleanly where another line
    // is due.
    auto cut = [&] {
        error = "the replay is truncated (after line " + std::to_string(in.lineNo()) + ")";
        return false;
    };
    // The line is quoted unless the reason quotes it already.
    auto bad = [&](const std::string& why) {
        error = "line " + std::to_string(in.lineNo()) + ": " + why;
        if (why.find(quoteText(line)) == std::string::npos) error += ", got " + quoteText(line);
        return false;
    };
    if (!in.next(line) || line.rfind("tovra-replay ", 0) != 0) {
        error = "not a tovra replay (its first line is not 'tovra-replay VERSION')";
        return false;
    }
    int version = 0;
    // 13 is the length of "tovra-replay " with its space.
    if (!textnum::parse(line.substr(13), version)) {
        error = "not a tovra replay";
        return false;
    }
    // Older versions are refused as well as newer ones, so a change to the format needs a new
    // kReplayVersion.
    if (version != kReplayVersion) {
        error = "a replay of version " + std::to_string(version) + "; this tovra reads version " +
                std::to_string(kReplayVersion);
        return false;
    }
    // The count reserves no memory. One that is too high ends in cut() when the lines run out, one
    // that is too low in the "text after the last battle" error.
    size_t count = 0;
    if (!in.next(line)) return cut();
    if (auto w = words(line); w.size() != 2 || w[0] != "battles" || !textnum::parse(w[1], count))
        return bad("expected 'battles N'");
    if (count == 0) {
        error = "the replay holds no battle (the session it was recorded in had none)";
        return false;
    }
    out.clear();
    for (size_t n = 0; n < count; ++n) {
        if (!in.next(line)) return cut();
        // Compared as a whole line, so extra spaces are refused here, unlike in lines split by
        // words().
        if (line != "battle") return bad("expected 'battle'");
        BattleReplay b;
        // The header lines, in their order: "NAME N" with N from lo to hi.
        auto number = [&]<class T>(const char* name, T& out, T lo, T hi) {
            // T is deduced from the field and both bounds together, so all three must have the
            // same type; hence the uint64_t{0} and int64_t{kMost} in the calls below.
            if (!in.next(line)) return cut();
            auto w = words(line);
            T v{};
            if (w.size() != 2 || w[0] != name || !textnum::parse(w[1], v) || v < lo || v > hi)
                return bad(std::string("expected '") + name + " N' with N from " + std::to_string(lo) + " to " +
                           std::to_string(hi));
            out = v;
            return true;
        };
        // The record values are checked against the save tool's ranges by the runner; here
        // they only need to be numbers a record can hold.
        constexpr int kMost = INT32_MAX;
        // The || chain runs left to right and each call consumes one line, so the order of the
        // calls is the order of the lines in the file. The first failure stops the chain with its
        // message already in `error`.
        if (!number("stage", b.stage, 1, 10) || !number("creature", b.creature, 0, 9) ||
            !number("seed", b.seed, uint64_t{0}, UINT64_MAX) || !number("lv", b.lv, 0, kMost) ||
            !number("stageNo", b.stageNo, 0, kMost) || !number("chapterNo", b.chapterNo, 0, kMost) ||
            !number("hiscore", b.hiscore, int64_t{0}, int64_t{kMost}) || !number("soundNg", b.soundNg, 0, 1))
            return false;
        if (!in.next(line)) return cut();
        {
            auto w = words(line);
            bool ok = w.size() >= 2 && w[0] == "screen";
            int64_t width = 0, height = 0;
            if (ok && w.size() == 2) ok = w[1] == "desktop";
            else if (ok) {
                // "1170x2532" is cut at index 4 into 1170 and 2532. With more than three words x
                // is npos, and the && below stops before w[2] is cut.
                size_t x = w.size() == 3 ? w[2].find('x') : std::string::npos;
                ok = (w[1] == "ios" || w[1] == "android") && x != std::string::npos &&
                     textnum::parse(w[2].substr(0, x), width) && textnum::parse(w[2].substr(x + 1), height);
                b.device = w[1];
            }
            if (!ok) return bad("expected 'screen desktop' or 'screen ios|android WxH'");
            // The same screens as --screen.
            if (std::string why; !b.device.empty() && !checkScreen(width, height, why)) return bad(why);
            // The sides were parsed in 64 bits and bounded by checkScreen first, so the casts lose
            // nothing; for the desktop both are 0.
            b.screenWidth = int(width);
            b.screenHeight = int(height);
        }
        if (!in.next(line)) return cut();
        if (line != "finger 0" && line != "finger 1") return bad("expected 'finger 0' or 'finger 1'");
        b.finger = line == "finger 1";
        if (!number("leadin", b.leadIn, int64_t{0}, kMostFrames)) return false;
        if (!in.next(line)) return cut();
        {
            auto w = words(line);
            size_t n = 0;
            // n is bounded to 3 before it is multiplied. Two drifts need 2 + 3 * 2 = 8 words, the
            // second one being w[5], w[6] and w[7].
            bool ok = w.size() >= 2 && w[0] == "backdrop" && textnum::parse(w[1], n) && n <= 3 && w.size() == 2 + 3 * n;
            for (size_t i = 0; ok && i < n; ++i) {
                BattleReplay::Drift d;
                ok = textnum::parse(w[2 + 3 * i], d.x) && textnum::parse(w[3 + 3 * i], d.y) &&
                     textnum::parse(w[4 + 3 * i], d.yMax) && std::fabs(d.x) <= kFarthestTouch &&
                     std::fabs(d.y) <= kFarthestTouch && std::abs(d.yMax) <= int(kFarthestTouch);
                b.backdrop.push_back(d);
            }
            if (!ok) return bad("expected 'backdrop N' and N times 'X Y YMAX' (each within ±1000000)");
        }
        // Inputs, then checks, then the end.
        bool ended = false;
        while (!ended) {
            if (!in.next(line)) return cut();
            auto w = words(line);
            if (w.empty()) return bad("an empty line");
            if (w[0] == "input") {
                BattleInput e;
                // The size test comes first, so w[1] to w[3] exist by the time they are read.
                if (w.size() < 4 || !textnum::parse(w[1], e.tick) || !textnum::parse(w[2], e.frame) || e.tick < 0 ||
                    e.frame < 0 || e.tick > kMostFrames || e.frame > kMostFrames)
                    return bad("expected 'input TICK FRAME EVENT' (TICK and FRAME 0 … " + std::to_string(kMostFrames) +
                               ")");
                // Several inputs may share a tick and keep their order in the file; only a step
                // backwards is refused.
                if (!b.inputs.empty() && e.tick < b.inputs.back().tick) return bad("inputs out of order");
                if (!b.checks.empty()) return bad("an input after the checks");
                const std::string& k = w[3];
                using K = BattleInput::Kind;
                bool ok = true;
                if (k == "down" || k == "up" || k == "move") {
                    e.kind = k == "down" ? K::Down : k == "up" ? K::Up : K::Move;
                    // A NaN compares false with <=, so it fails here like a coordinate out of
                    // range.
                    ok = w.size() == 6 && textnum::parse(w[4], e.x) && textnum::parse(w[5], e.y) &&
                         std::fabs(e.x) <= kFarthestTouch && std::fabs(e.y) <= kFarthestTouch;
                } else if (k == "keydown") {
                    e.kind = K::KeyDown;
                    ok = w.size() >= 6 && (w[4] == "0" || w[4] == "1");
                    // `ok` guards w[4], which a short line does not have.
                    e.repeat = ok && w[4] == "1";
                    e.key = restAfter(line, 5);
                } else if (k == "keyup") {
                    e.kind = K::KeyUp;
                    ok = w.size() >= 5;
                    // The key starts one word earlier than for keydown, as there is no repeat
                    // flag.
                    e.key = restAfter(line, 4);
                } else if (k == "deactivate" || k == "activate") {
                    e.kind = k == "deactivate" ? K::Deactivate : K::Activate;
                    ok = w.size() == 4;
                } else if (k == "clock") {
                    e.kind = K::Clock;
                    // A jump is an amount added to the clock and cannot be negative, so replayed
                    // time never goes back.
                    ok = w.size() == 5 && textnum::parse(w[4], e.ms) && e.ms >= 0 && e.ms <= kLatestWallMs;
                } else {
                    ok = false;
                }
                if (!ok) return bad("a malformed input " + quoteText(line));
                b.inputs.push_back(std::move(e));
            } else if (w[0] == "check") {
                BattleReplay::Check c{};
                // Check frames must be positive multiples of kReplayCheckEvery and strictly
                // rising; a skipped multiple is accepted.
                if (w.size() != 3 || !textnum::parse(w[1], c.frame) || !textnum::parseHex64(w[2], c.checksum) ||
                    c.frame <= 0 || c.frame > kMostFrames || c.frame % kReplayCheckEvery != 0 ||
                    (!b.checks.empty() && c.frame <= b.checks.back().frame))
                    return bad("expected 'check FRAME CHECKSUM' every " + std::to_string(kReplayCheckEvery) + " frames");
                b.checks.push_back(c);
            } else if (w[0] == "end") {
                // The last check may fall on the end frame itself but not after it.
                if (w.size() != 4 || !textnum::parse(w[1], b.endTick) || !textnum::parse(w[2], b.endFrame) ||
                    !textnum::parseHex64(w[3], b.endChecksum) || b.endTick < 0 || b.endFrame < 0 ||
                    b.endTick > kMostFrames || b.endFrame > kMostFrames ||
                    (!b.checks.empty() && b.checks.back().frame > b.endFrame))
                    return bad("expected 'end TICK FRAME CHECKSUM'");
                ended = true;
            } else {
                return bad("unknown line " + quoteText(line));
            }
        }
        // The replayed run's wall clock, with every jump, stays within the year 9999.
        int64_t wall = kReplayEpochMs + (replayFrames(b) / 24 + 1) * 1000;
        // `wall` begins at the run's length rounded up past a whole second: 100 frames give 100 /
        // 24 + 1 = 5, so 5000 ms after the epoch. Jumps are added to that end time, so it does not
        // matter when in the battle they happen. Testing after each addition, with each jump at
        // most kLatestWallMs, keeps the sum far from overflowing.
        for (const BattleInput& e : b.inputs)
            if (e.kind == BattleInput::Kind::Clock && (wall += e.ms) > kLatestWallMs)
                return bad("the clock jumps run the replayed clock past the year 9999");
        out.push_back(std::move(b));
    }
    // truncated() catches a leftover piece without a line break, for which next() returns false
    // just as it does at a clean end.
    if (in.next(line) || in.truncated()) return bad("text after the last battle");
    return true;
}


// The battle's own screen replaces the one from the command line, even when it is the desktop's
// empty device. Other options, such as the output paths and replayPath, pass through; runReplay
// clears replayPath itself. The seed is not copied: runReplay gives the battle to runGame
// alongside these options.
Options battleRun(const Options& o, const BattleReplay& b) {
    Options run = o;
    run.headless = true;
    run.battleStage = b.stage;
    run.battleCreature = b.creature;
    run.device = b.device;
    run.screenWidth = b.screenWidth;
    run.screenHeight = b.screenHeight;
    // The same epoch and frame count that parseReplay used for its year 9999 test, so that test
    // holds for this run; change them together.
    run.epochMs = kReplayEpochMs;
    run.frames = replayFrames(b);
    return run;
}
