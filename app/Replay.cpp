#include "app/Replay.h"

#include <signal.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/Headless.h"
#include "app/RecordRules.h"
#include "app/Runner.h"
#include "app/Numbers.h"
#include "app/Options.h"
#include "app/SaveTool.h"
#include "app/Settings.h"
#include "app/TextInput.h"

namespace {

// A signal ends the run after its frame, and then ends the program as it would have.
void stopOnSignal(int signal) { requestRunnerStop(signal); }

struct SignalGuard {
    struct sigaction oldInt {}, oldTerm {};
    SignalGuard() {
        struct sigaction sa {};
        sa.sa_handler = stopOnSignal;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, &oldInt);
        sigaction(SIGTERM, &sa, &oldTerm);
    }
    ~SignalGuard() {
        sigaction(SIGINT, &oldInt, nullptr);
        sigaction(SIGTERM, &oldTerm, nullptr);
    }
};

}  // namespace

int runReplay(const Options& o, const ResolvedSettings& settings) {
    auto fail = [](const std::string& message, int code) {
        std::fprintf(stderr, "tovra: %s\n", message.c_str());
        return code;
    };
    const std::string name = quoteText(o.replayPath);
    std::string text, error;
    if (!readTextFile(o.replayPath, "replay", text, error)) return fail(error, 2);
    std::vector<BattleReplay> battles;
    if (!parseReplay(text, battles, error)) return fail(name + ": " + error, 2);
    text.clear();
    if (battles.size() > 1 && (!o.eventsPath.empty() || !o.screenshots.empty() || !o.battleTracePath.empty() ||
                               !o.audioOutPath.empty()))
        return fail("--events, --screenshot, --battle-trace and --audio-out need a replay of one battle; " + name +
                        " holds " + std::to_string(battles.size()),
                    2);
    // The record values each battle starts on, within what `save set` takes.
    std::vector<save::Record> records;
    if (!battleRecords(battles, name, records, error)) return fail(error, 2);

    // Each battle plays on a save of its own in memory, holding the record it started
    // on: nothing of a replay reads or writes the disk but its output files.
    SignalGuard signals;
    for (size_t n = 0; n < battles.size(); ++n) {
        const BattleReplay& b = battles[n];
        Options run = battleRun(o, b);
        run.replayPath.clear();
        ResolvedSettings s = settings;
        s.dataDir.clear();
        ReplayVerdict verdict;
        HeadlessHost host;
        host.keepSaveInMemory(records[n]);
        int code = runGame(host, run, s, &b, &verdict);
        std::string where = name + (battles.size() > 1 ? " battle " + std::to_string(n + 1) : "");
        if (runnerStopSignal() != 0) {
            // Ended by the signal, as the signal would have ended it.
            int sig = runnerStopSignal();
            std::signal(sig, SIG_DFL);
            std::raise(sig);
            return 128 + sig;
        }
        if (code == 0 && verdict.result == ReplayVerdict::Result::Differs) {
            code = fail(where + ": " + verdict.why, 3);
        } else if (code == 0 && verdict.result != ReplayVerdict::Result::Matches) {
            code = fail(where + ": " + (verdict.why.empty() ? "the replay did not reach its end" : verdict.why), 1);
        } else if (code == 0) {
            std::printf("%s: stage %d, %lld battle frames, the state matches\n", where.c_str(), b.stage,
                        static_cast<long long>(b.endFrame));
        }
        if (code != 0) return code;
    }
    return 0;
}
