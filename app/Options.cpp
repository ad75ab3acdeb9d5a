/*
 * Reads the command line into Options and refuses values and combinations the program cannot run
 * with. parseOptions works in two passes: a loop takes the arguments left to right and checks each
 * value alone, then the checks after the loop compare options with one another, which makes their
 * order on the command line irrelevant. Those later checks have an order of their own, since
 * --replay switches headless on before the headless-only options are judged. Values go into the
 * Options as they are read, so after a failure it is partly filled and only the error message is
 * of use.
 */
#include "app/Options.h"

#include <charconv>
#include <cstring>

#include "app/TextInput.h"
#include "game/shell/DisplayFit.h"

namespace {

bool toInt(const std::string& s, int64_t& v) {
    if (s.empty()) return false;
    // from_chars takes no leading space or plus sign and stops at the first non-digit, so
    // comparing the end pointer is what refuses "12x". Negative numbers do pass: the callers check
    // the range.
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool toU64(const std::string& s, uint64_t& v) {
    if (s.empty() || s[0] == '-') return false;
    // Covers the full 64 bits: 18446744073709551615 is read, and one more than that comes back as
    // out of range in ec and fails.
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// "STAGE,CREATURE": stage 1 … 10, creature 0 … 9.
bool parseBattle(const std::string& s, int& stage, int& creature) {
    size_t comma = s.find(',');
    int64_t a = 0, b = 0;
    // Splits at the first comma: "3,7" gives stage 3 and creature 7, while "3,7,1" leaves "7,1"
    // for the second number and fails. The caller's stage and creature are written only once both
    // numbers are in range.
    if (comma == std::string::npos || !toInt(s.substr(0, comma), a) || !toInt(s.substr(comma + 1), b)) return false;
    if (a < 1 || a > 10 || b < 0 || b > 9) return false;
    stage = static_cast<int>(a);
    creature = static_cast<int>(b);
    return true;
}

// Checks the form only: "1125x2436" gives 1125 and 2436, and "0x-5" passes too. The sides stay
// 64-bit so that checkScreen can judge and print an oversized number before it is narrowed to int.
// On failure the width may already be written.
bool parseScreen(const std::string& s, int64_t& w, int64_t& h) {
    size_t x = s.find('x');
    return x != std::string::npos && toInt(s.substr(0, x), w) && toInt(s.substr(x + 1), h);
}

}  // namespace

bool checkScreen(int64_t w, int64_t h, std::string& error) {
    if (w < 1 || h < 1 || w > kLongestScreenSide || h > kLongestScreenSide) {
        error = "a screen needs WIDTHxHEIGHT of 1 … " + std::to_string(kLongestScreenSide) + " pixels each, got " +
                std::to_string(w) + "x" + std::to_string(h);
        return false;
    }
    DisplayMetrics m = fitDisplay(int(w), int(h), false);
    // A second limit, on the width in points that fitDisplay works out and not on pixels, so a
    // screen whose sides both passed the check above can still be refused here.
    if (m.displayWidth > kWidestVisibleArea) {
        error = "a screen of " + std::to_string(w) + "x" + std::to_string(h) + " would show " +
                std::to_string(m.displayWidth) + " x " + std::to_string(m.displaynHeight) + " points; at most " +
                std::to_string(kWidestVisibleArea) + " points wide can be drawn";
        return false;
    }
    return true;
}

std::string usageText() {
    // Written by hand apart from the parser: a new option has to be added both here and in the
    // chain of parseOptions.
    return "usage: tovra [--headless] [--frames N] [--seed S] [--epoch MS] [--input FILE]\n"
           "             [--screenshot FRAME:FILE.png]... [--events FILE] [--audio-out FILE.wav]\n"
           "             [--data-dir DIR] [--device ios|android --screen WxH] [--mute] [--lang CODE]\n"
           "             [--config FILE] [--ad-host URL] [--push-host URL] [--web-host URL]\n"
           "             [--video-load-ms MS]\n"
           "             [--dump-waves STAGE] [--verbose] [--pause-on-focus-loss]\n"
           "             [--battle STAGE,CREATURE] [--record FILE] [--hitboxes] [--battle-trace FILE]\n"
           "       tovra --replay FILE [--events FILE] [--screenshot FRAME:FILE.png]... [--hitboxes]\n"
           "             [--battle-trace FILE]\n"
           "       tovra [--headless] --watch FILE [--events FILE] [--screenshot FRAME:FILE.png]...\n"
           "             [--hitboxes] [--battle-trace FILE] [--audio-out FILE.wav]\n"
           "       tovra save show [--data-dir DIR]\n"
           "       tovra save set KEY VALUE [KEY VALUE]... [--data-dir DIR]\n";
}

bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& v) {
            // Steps the loop's own index past the value, so the value is not read again as an
            // option. An empty argument counts as missing, but one that begins with dashes is
            // taken as it stands: in "--seed --mute" the seed is "--mute", which then fails as a
            // number.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                error = "option " + quoteText(a) + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--mute") o.mute = true;
        else if (a == "--verbose") o.verbose = true;
        else if (a == "--pause-on-focus-loss") o.pauseOnFocusLoss = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--frames") {
            if (!value(v)) return false;
            // Refusing negative counts lets the checks after the loop read frames >= 0 as
            // "--frames was given". The return uses a comma expression: it sets the message, then
            // yields false.
            if (!toInt(v, o.frames) || o.frames < 0 || o.frames > kMostFrames)
                return error = "--frames needs a whole number from 0 to " + std::to_string(kMostFrames) + ", got " +
                               quoteText(v),
                       false;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            uint64_t s = 0;
            if (!toU64(v, s))
                return error = "--seed needs a whole number from 0 to 18446744073709551615, got " + quoteText(v), false;
            o.seed = s;
        } else if (a == "--epoch") {
            if (!value(v)) return false;
            int64_t e = 0;
            if (!toInt(v, e) || e < 0 || e > kLatestWallMs)
                return error = "--epoch needs milliseconds since 1970 (up to the year 9999), got " + quoteText(v), false;
            o.epochMs = e;
        } else if (a == "--input") {
            if (!value(o.inputPath)) return false;
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            size_t colon = v.find(':');
            Screenshot s;
            // Only the first colon divides: "120:out/a:b.png" is frame 120 and the path
            // "out/a:b.png". "120:" fails because no path follows. The option may be repeated, and
            // each use adds a picture.
            if (colon == std::string::npos || !toInt(v.substr(0, colon), s.frame) || s.frame < 0 ||
                colon + 1 >= v.size())
                return error = "--screenshot needs FRAME:FILE.png, got " + quoteText(v), false;
            s.path = v.substr(colon + 1);
            o.screenshots.push_back(s);
        } else if (a == "--events") {
            if (!value(o.eventsPath)) return false;
        } else if (a == "--audio-out") {
            if (!value(o.audioOutPath)) return false;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
            if (o.dataDir.empty()) return error = "--data-dir needs a directory", false;
        } else if (a == "--device") {
            if (!value(o.device)) return false;
            if (o.device != "ios" && o.device != "android")
                return error = "--device must be ios or android, got " + quoteText(o.device), false;
        } else if (a == "--screen") {
            if (!value(v)) return false;
            int64_t w = 0, h = 0;
            if (!parseScreen(v, w, h))
                return error = "--screen needs WIDTHxHEIGHT in pixels (e.g. 1125x2436), got " + quoteText(v), false;
            // The form was right but the size may not be: checkScreen's own reason is passed on
            // behind the option's name. The narrowing to int below relies on this check having
            // passed.
            if (std::string why; !checkScreen(w, h, why)) return error = "--screen: " + why, false;
            o.screenWidth = int(w);
            o.screenHeight = int(h);
        } else if (a == "--lang") {
            if (!value(o.lang)) return false;
        } else if (a == "--config") {
            if (!value(o.configPath)) return false;
        } else if (a == "--ad-host") {
            if (!value(o.adHost)) return false;
        } else if (a == "--push-host") {
            if (!value(o.pushHost)) return false;
        } else if (a == "--web-host") {
            if (!value(o.webHost)) return false;
        } else if (a == "--video-load-ms") {
            if (!value(v)) return false;
            int64_t ms = 0;
            // The upper bound is one hour, which also fits the int it is stored in.
            if (!toInt(v, ms) || ms < 0 || ms > 3600000)
                return error = "--video-load-ms needs 0 … 3600000 milliseconds, got " + quoteText(v), false;
            o.videoLoadMs = static_cast<int>(ms);
        } else if (a == "--dump-waves") {
            if (!value(v)) return false;
            int64_t stage = 0;
            if (!toInt(v, stage) || stage < 1 || stage > 10)
                return error = "--dump-waves needs a stage number from 1 to 10, got " + quoteText(v), false;
            o.dumpWaves = stage;
        } else if (a == "--battle") {
            if (!value(v)) return false;
            // A valid stage is at least 1, which is why the checks below can take a non-zero
            // battleStage to mean that --battle was given.
            if (!parseBattle(v, o.battleStage, o.battleCreature))
                return error = "--battle needs STAGE,CREATURE (stage 1-10, creature 0-9), got " + quoteText(v), false;
        } else if (a == "--record") {
            if (!value(o.recordPath)) return false;
        } else if (a == "--replay") {
            if (!value(o.replayPath)) return false;
        } else if (a == "--watch") {
            if (!value(o.watchPath)) return false;
        } else if (a == "--hitboxes") {
            o.hitboxes = true;
        } else if (a == "--battle-trace") {
            if (!value(o.battleTracePath)) return false;
        } else {
            error = "unknown option " + quoteText(a) + " (see --help)";
            return false;
        }
    }
    // Comes before the --replay block, so giving both options is reported as a conflict of
    // --watch. Unlike a replay, watching does not switch headless on: a windowed watch still has
    // to pass the headless-only check further down.
    if (!o.watchPath.empty()) {
        // Watching brings its seed, record, screen and input from the file like a replay,
        // and touches no save.
        if (!o.replayPath.empty() || o.battleStage || !o.recordPath.empty() || !o.inputPath.empty() || o.seed ||
            o.frames >= 0 || o.epochMs || !o.dataDir.empty() || !o.device.empty() || o.screenWidth > 0)
            return error = "--watch takes its seed, record, screen and input from the file: it cannot go with "
                           "--replay, --battle, --record, --input, --seed, --frames, --epoch, --data-dir, --device or "
                           "--screen",
                   false;
        if (!o.adHost.empty() || !o.pushHost.empty() || !o.webHost.empty() || o.pauseOnFocusLoss)
            return error = "--watch runs offline in a window of its own: it cannot go with --ad-host, --push-host, "
                           "--web-host or --pause-on-focus-loss",
                   false;
        // A seek plays the battle again from its start: a trace would be written twice.
        if (!o.headless && !o.battleTracePath.empty())
            return error = "--battle-trace needs --headless with --watch", false;
    }
    if (!o.replayPath.empty()) {
        // A replay brings its own seed, record, screen and input, and runs headless.
        if (o.battleStage || !o.recordPath.empty() || !o.inputPath.empty() || o.seed || o.frames >= 0 ||
            o.epochMs || !o.dataDir.empty() || !o.device.empty() || o.screenWidth > 0)
            return error = "--replay takes its seed, record, screen and input from the file: it cannot go with "
                           "--battle, --record, --input, --seed, --frames, --epoch, --data-dir, --device or --screen",
                   false;
        // Has to be set before the next check: "--replay FILE --events FILE" is valid without
        // --headless only because the replay has already turned it on here.
        o.headless = true;
    }
    if (!o.headless) {
        // Options missing from this list, such as --seed, --battle and --record, are accepted in a
        // window as well.
        if (o.frames >= 0 || !o.inputPath.empty() || !o.screenshots.empty() || !o.eventsPath.empty() ||
            !o.audioOutPath.empty() || o.epochMs)
            return error = "--frames, --input, --screenshot, --events, --audio-out and --epoch need --headless", false;
    }
    // True when exactly one of the two was given. checkScreen lets no width below 1 through, so a
    // width above 0 means --screen was used. This has to wait until the loop is done, because
    // either option may come first.
    if ((o.screenWidth > 0) != !o.device.empty())
        return error = "--device and --screen go together", false;
    return true;
}
