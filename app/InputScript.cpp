/*
 * Turns the text of an input script into InputCommand values, a line at a time. Each line is cut
 * at its comment, split into words and checked for its frame, its order, its verb and that verb's
 * arguments; only a line that passes is appended to the output list. The first bad line ends the
 * parse with a message, and the commands read before it stay in the list.
 */
#include "app/InputScript.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "app/Options.h"
#include "app/TextInput.h"

namespace {

bool toInt(const std::string& s, int64_t& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool toNum(const std::string& s, double& v) {
    // Plain decimal only: no leading space or plus sign, no hexadecimal form.
    if (s.empty() || s[0] == '+' || std::isspace(static_cast<unsigned char>(s[0])) ||
        s.find_first_of("xX") != std::string::npos)
        return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    // strtod stops at the first character it cannot use, so the end check refuses "12px". It also
    // reads "inf" and "nan" whole, which only isfinite turns away.
    return end == s.c_str() + s.size() && std::isfinite(v) && std::fabs(v) <= kFarthestTouch;
}

}  // namespace

bool parseInputScript(const std::string& text, std::vector<InputCommand>& out, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    using V = InputCommand::Verb;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the script as written.
        ++lineNo;
        std::string line = raw.substr(0, raw.find('#'));
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string t; words >> t;) w.push_back(t);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why + ": " + quoteText(raw);
            return false;
        };
        InputCommand c;
        c.line = lineNo;
        if (!toInt(w[0], c.frame) || c.frame < 0 || c.frame > kMostFrames)
            return fail("FRAME must be a whole number from 0 to " + std::to_string(kMostFrames));
        // Equal frames pass, so several commands can share a tick: 5, 5, 9 is accepted, and an 8
        // after that is refused.
        if (!out.empty() && c.frame < out.back().frame)
            return fail("frame " + std::to_string(c.frame) + " comes before frame " + std::to_string(out.back().frame) +
                        " of line " + std::to_string(out.back().line));
        if (w.size() < 2) return fail("missing verb");
        const std::string& verb = w[1];
        // The count is unsigned: the check for a missing verb above keeps it from wrapping below
        // zero.
        size_t nargs = w.size() - 2;
        auto point = [&](V v) {
            if (nargs != 2 || !toNum(w[2], c.x) || !toNum(w[3], c.y)) return fail(verb + " needs X Y (each within ±1000000)");
            c.verb = v;
            return true;
        };
        bool ok = true;
        if (verb == "down") ok = point(V::Down);
        else if (verb == "up") ok = point(V::Up);
        else if (verb == "move") ok = point(V::Move);
        else if (verb == "tap") ok = point(V::Tap);
        else if (verb == "press" || verb == "keydown" || verb == "keyup") {
            if (nargs != 1) return fail(verb + " needs one argument");
            c.verb = verb == "press" ? V::Press : verb == "keydown" ? V::KeyDown : V::KeyUp;
            c.arg = w[2];
        } else if (verb == "deactivate" || verb == "activate" || verb == "quit") {
            if (nargs != 0) return fail(verb + " takes no arguments");
            c.verb = verb == "deactivate" ? V::Deactivate : verb == "activate" ? V::Activate : V::Quit;
        } else if (verb == "clock") {
            // "+250" gives 250 ms. A lone "+" fails on its length, and "+-5" parses as -5 and is
            // stopped by the sign check.
            if (nargs != 1 || w[2].size() < 2 || w[2][0] != '+' || !toInt(w[2].substr(1), c.ms) || c.ms < 0 ||
                c.ms > kLatestWallMs)
                return fail("clock needs +MS (at most " + std::to_string(kLatestWallMs) + ")");
            c.verb = V::Clock;
        } else {
            return fail("unknown verb " + quoteText(verb));
        }
        if (!ok) return false;
        out.push_back(c);
    }
    return true;
}
