#pragma once
// The desktop's save writer (platform/SaveWriter.h): one thread of its own that writes the
// save store's images one at a time, so the frame never waits for a data sync or a
// commit of the key-value store.
//
// - put() only hands the image over (a swap of buffers under a lock): the frame goes on.
// - Outcomes wait until the frame's thread calls deliver() or settle().
// - stepped (a headless run): the store settles after every put, so each outcome is
//   observed at the end of the frame that asked, whatever the disk's speed.
// - Destroying the writer waits for nothing: when it still has writes to make, its thread
//   is left to make them for as long as the process lives (the program waits, at most its
//   own bound, with settle() before it lets go; the services the writes use must then be
//   kept alive, see leftWriting()).
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/SaveWriter.h"

namespace platform::sdl {

class ThreadSaveWriter : public SaveWriter {
public:
    explicit ThreadSaveWriter(bool stepped);
    ~ThreadSaveWriter() override;
    ThreadSaveWriter(const ThreadSaveWriter&) = delete;
    ThreadSaveWriter& operator=(const ThreadSaveWriter&) = delete;

    void put(const std::shared_ptr<Channel>& channel, std::vector<uint8_t>& image, const Note& asked) override;
    void deliver() override;
    bool settle(int limitMs) override;
    bool stepped() const override { return stepped_; }
    // True when a write is still waiting or under way (the thread outlives this object then).
    bool leftWriting();

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;  // the thread: a channel was put, or stop
        std::condition_variable idle;  // settle(): a write finished
        std::vector<std::shared_ptr<Channel>> line;      // channels waiting, in order
        std::vector<std::shared_ptr<Channel>> finished;  // channels with writes to deliver
        bool writing = false;
        bool stop = false;
    };
    static void run(std::shared_ptr<Shared> s);
    std::shared_ptr<Shared> s_;
    std::vector<std::shared_ptr<Channel>> delivering_;
    std::thread thread_;
    bool stepped_;
};

}  // namespace platform::sdl
