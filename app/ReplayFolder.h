#pragma once
// The replays folder of a data directory: replays/stageNN-last.replay and
// replays/stageNN-best.replay (NN = 01 … 10), one battle each, as the battle tools hand
// them over (ReplayShelf.h). The data directory is locked by its PosixFiles while this
// lives, and this is made after the lock and gone before it is released.
//
// A file is replaced whole: written to "." + name + ".tmp" beside it, synced, renamed
// over it, the folder synced. Those syncs never happen on the frame: one writer thread
// takes the files in order, and the destructor waits for it. Only a regular file (or
// none) is replaced; a directory, FIFO, device or link in its place, or a folder that is
// a link, is left as it is with one log line. What lies in the folder is never read, so
// a damaged or foreign file there is simply replaced in its turn.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/ReplayShelf.h"

class ReplayFolder : public ReplayShelf {
public:
    // `dataDir`: the locked data directory; the folder is made in it when first needed.
    explicit ReplayFolder(std::string dataDir);
    ~ReplayFolder() override;
    ReplayFolder(const ReplayFolder&) = delete;
    ReplayFolder& operator=(const ReplayFolder&) = delete;

    void battleEnded(const BattleReplay& battle, int64_t score) override;
    // Waits until every file handed over is written (tests; the destructor does it too).
    void drain();

    // "stage01-last.replay" … "stage10-best.replay".
    static std::string fileName(int stage, bool best);

private:
    struct Job {
        std::string name, text;
    };
    void run();
    bool write(const Job& job, std::string& why);
    void logMessages();

    std::string dir_;
    std::mutex m_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    bool busy_ = false, stop_ = false;
    std::vector<std::string> messages_;  // from the writer, logged on the frame thread
    std::thread writer_;
};
