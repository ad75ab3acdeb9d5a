/*
 * Reads and changes the save record from the command line, going through a GameHost so that the
 * storage is opened the way the host opens it. For a set command, each pair is parsed and checked
 * into a pending record before the settings are resolved or the store is opened. The checked
 * values are then copied into the live record, which is flushed once in the foreground and once
 * during a deactivate event. A show command prints that same live record as JSON.
 */
#include "app/SaveTool.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <vector>

#include "app/GameHost.h"
#include "app/Numbers.h"
#include "app/Options.h"
#include "app/RecordRules.h"
#include "app/Settings.h"
#include "engine/Clock.h"
#include "engine/EventLog.h"
#include "app/TextInput.h"
#include "content/text/HomeGuide.h"
#include "game/enemy/TekiMaker.h"
#include "game/enemy/WaveTables.h"
#include "game/home/GamePro.h"
#include "game/save/MyFileObject.h"

namespace {

constexpr const char* kStoreName = "tovra";

// The form of the text alone picks the type: quotes at both ends give a text, otherwise a point
// anywhere gives a double, and anything else must parse as an int64. So 12 becomes an integer and
// 12.0 a real.
bool parseValue(const std::string& text, save::Value& out) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        std::string s;
        for (size_t i = 1; i + 1 < text.size(); ++i) {
            char c = text[i];
            if (c == '\\') {
                // A backslash may escape only a quote or another backslash, and the escaped
                // character must come before the closing quote. In the five characters "ab\" the
                // backslash is at index 3, 3 + 2 reaches the size, and the text is refused.
                if (i + 2 >= text.size() || (text[i + 1] != '"' && text[i + 1] != '\\')) return false;
                c = text[++i];
            } else if (c == '"') {
                return false;
            }
            s += c;
        }
        out = s;
        return true;
    }
    if (text.find('.') != std::string::npos) {
        double d = 0;
        if (!textnum::parse(text, d)) return false;
        out = d;
        return true;
    }
    int64_t i = 0;
    if (!textnum::parse(text, i)) return false;
    out = i;
    return true;
}

// One key and value of the command line, checked against the key's rule.
bool checkPair(const std::string& key, const std::string& text, save::Value& out, std::string& error) {
    // These keys are turned away before the rule lookup, so the user learns that the key exists
    // but cannot be set.
    for (const char* own : {MyFileObject::KEY_ITERATOR, MyFileObject::KEY_VERSION, MyFileObject::KEY_CONVERTED,
                            MyFileObject::KEY_CREATE_NUM})
        if (key == own) {
            error = quoteText(key) + " is kept by the save store itself";
            return false;
        }
    auto it = recordKeyRules().find(key);
    if (it == recordKeyRules().end()) {
        error = quoteText(key) + " is not a key of the save record";
        return false;
    }
    // The value is parsed straight into out, so after a range failure out still holds the refused
    // value and the caller must drop it.
    if (!parseValue(text, out) || !withinRule(it->second, out)) {
        error = key + " takes " + describeRule(it->second) + ", got " + quoteText(text);
        return false;
    }
    return true;
}

void appendJson(std::string& out, const save::Value& v) {
    using K = save::Value::Kind;
    switch (v.kind()) {
        case K::Int: out += std::to_string(*v.asInt()); break;
        case K::Real: {
            // A result of 5 is printed as 5.0, while one that already has a point, an e or an n is
            // left as it is.
            std::string r = textnum::real(*v.asReal());
            // A real keeps its point so a reader tells it from an integer.
            if (r.find_first_of(".en") == std::string::npos) r += ".0";
            out += r;
            break;
        }
        case K::Text: out += engine::EventLog::jsonString(*v.asText()); break;
        case K::Bool: out += *v.asBool() ? "true" : "false"; break;
        case K::Null:
        // Null and undefined print alike, so the JSON cannot tell them apart.
        case K::Undefined: out += "null"; break;
        case K::Array: {
            out += "[";
            // The separator is empty for the first element and a comma from then on, so an empty
            // array gives [] and no comma trails.
            const char* sep = "";
            for (const save::Value& e : *v.asArray()) {
                out += sep;
                appendJson(out, e);
                sep = ",";
            }
            out += "]";
            break;
        }
        case K::Object: {
            out += "{";
            const char* sep = "";
            for (const auto& [k, e] : *v.asObject()) {
                out += sep + engine::EventLog::jsonString(k) + ":";
                appendJson(out, e);
                sep = ",";
            }
            out += "}";
            break;
        }
        // Only the size of a picture is shown, not its bytes.
        case K::Picture: out += "{\"pictureBytes\":" + std::to_string(v.asPicture()->bytes.size()) + "}"; break;
    }
}

// The save store set up as the game sets it up, with no game on top.
class SaveAccess {
public:
    SaveAccess(const Options& o, const ResolvedSettings& s)
        : host_(o, s, clock_, 1, GameHost::describeSystem(o, 640, 960), nullptr, nullptr, nullptr, nullptr) {}
    // Must succeed before data() or flushBoth() is called, since both go through so_, which is
    // null until then.
    bool open(std::string& error) {
        if (!host_.openStorage(error)) return false;
        so_ = MyFileObject::getLocal(kStoreName);
        return true;
    }
    save::Record& data() { return so_->data; }
    // A flush while the app runs writes the primary file; the one made while the app
    // goes to the background writes the secondary entry.
    bool flushBoth() {
        bool primary = so_->flush();
        bool secondary = false;
        auto& life = host_.runtime().lifecycle();
        // The listener sets a local that starts as false, so the result is a failure unless a
        // flush succeeds during the dispatch below.
        auto token = life.add(engine::AppEvent::Deactivate, [&] { secondary = so_->flush(); });
        life.dispatch(engine::AppEvent::Deactivate);
        // Brings the lifecycle back to the foreground after the background flush, so the host is
        // not left deactivated.
        life.dispatch(engine::AppEvent::Activate);
        return primary && secondary;
    }

private:
    // Declared before host_, whose constructor takes it. Members are destroyed in reverse order,
    // so the clock outlives the host, and so_ is released before both.
    engine::SteppedClock clock_;
    GameHost host_;
    std::shared_ptr<MyFileObject> so_;
};

// Returns the exit code so that a caller can report and leave in one statement; the default 2
// stands for bad input.
int fail(const std::string& message, int code = 2) {
    std::fprintf(stderr, "tovra: save: %s\n", message.c_str());
    return code;
}

}  // namespace

std::string saveRecordJson(const save::Record& record) {
    std::string out = "{";
    const char* sep = "\n";
    for (const auto& [k, v] : record) {
        out += sep;
        out += "  " + engine::EventLog::jsonString(k) + ": ";
        appendJson(out, v);
        sep = ",\n";
    }
    // Entries end without a newline, so the closing brace brings its own; an empty record becomes
    // {} on a single line.
    out += record.empty() ? "}\n" : "\n}\n";
    return out;
}

// Builds default options and fills in only the data directory, so no environment or config file is
// consulted. Keys and values are not checked against the record rules here, and keys absent from
// values keep what they hold.
bool writeSaveValues(const std::string& dataDir, const save::Record& values, std::string& error) {
    Options o;
    ResolvedSettings s;
    s.dataDir = dataDir;
    SaveAccess access(o, s);
    if (!access.open(error)) return false;
    for (const auto& [k, v] : values) access.data()[k] = v;
    if (!access.flushBoth()) {
        error = "the save in " + quoteText(dataDir) + " could not be written";
        return false;
    }
    return true;
}

int runSaveTool(int argc, char** argv) {
    // Skips the program name and the word save, so argc must be at least 2.
    std::vector<std::string> args(argv + 2, argv + argc);
    if (args.empty() || (args[0] != "show" && args[0] != "set"))
        return fail("expected 'save show' or 'save set KEY VALUE...' (see --help)");
    const bool show = args[0] == "show";
    Options o;
    std::vector<std::string> rest;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--data-dir" || args[i] == "--config") {
            if (i + 1 >= args.size() || args[i + 1].empty()) return fail(args[i] + " needs a value");
            (args[i] == "--data-dir" ? o.dataDir : o.configPath) = args[i + 1];
            ++i;
        } else if (args[i].rfind("--", 0) == 0) {
            // Only two leading dashes make an option, so a negative number such as -5 passes
            // through as a value.
            return fail("unknown option " + quoteText(args[i]));
        } else {
            rest.push_back(args[i]);
        }
    }
    std::string error;
    save::Record changes;
    if (show && !rest.empty()) return fail("save show takes no keys, got " + quoteText(rest[0]));
    if (!show) {
        if (rest.empty() || rest.size() % 2 != 0) return fail("save set needs KEY VALUE pairs");
        for (size_t i = 0; i < rest.size(); i += 2) {
            save::Value v;
            if (!checkPair(rest[i], rest[i + 1], v, error)) return fail(error);
            // When a key is given twice, the later value replaces the earlier one.
            changes[rest[i]] = std::move(v);
        }
    }
    ResolvedSettings settings;
    if (!resolveSettings(o, settings, error)) return fail(error);
    std::error_code ec;
    // Checked before the store is opened, so that show reports an empty directory instead of
    // printing a fresh record. For a missing directory is_empty returns false and sets ec, which
    // the next line reports.
    if (show && std::filesystem::is_empty(settings.dataDir, ec)) return fail("no save in " + quoteText(settings.dataDir));
    if (show && ec) return fail("no save in " + quoteText(settings.dataDir) + ": " + ec.message());

    // A data directory that cannot be opened (a file, one another tovra holds) is bad
    // input, as for a run: exit 2. A save that cannot be written is a failure: 1.
    SaveAccess access(o, settings);
    if (!access.open(error)) return fail(error, 2);
    if (show) {
        std::fputs(saveRecordJson(access.data()).c_str(), stdout);
        return 0;
    }
    for (const auto& [k, v] : changes) access.data()[k] = v;
    if (!access.flushBoth()) return fail("the save in " + quoteText(settings.dataDir) + " could not be written", 1);
    return 0;
}
