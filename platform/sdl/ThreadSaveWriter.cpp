/*
 * One background thread takes channels from a queue and runs their writes with the lock released,
 * while the owner queues images with put() and collects outcomes with deliver() or settle(). Both
 * sides meet in one Shared block guarded by its mutex: a channel goes from line, through its
 * write, to finished, and deliver() takes it from there. The thread holds its own shared_ptr to
 * the block, so the block outlives this object when the thread is detached.
 */
#include "platform/sdl/ThreadSaveWriter.h"

#include <algorithm>
#include <chrono>

namespace platform::sdl {

ThreadSaveWriter::ThreadSaveWriter(bool stepped) : s_(std::make_shared<Shared>()), stepped_(stepped) {
    s_->line.reserve(8);
    s_->finished.reserve(8);
    delivering_.reserve(8);
    thread_ = std::thread(run, s_);
}

ThreadSaveWriter::~ThreadSaveWriter() {
    bool busy;
    {
        std::lock_guard<std::mutex> lock(s_->mutex);
        s_->stop = true;
        busy = s_->writing || !s_->line.empty();
    }
    s_->wake.notify_all();
    // A thread that still writes keeps the shared state alive and ends with the process.
    if (busy) thread_.detach();
    else thread_.join();
}

void ThreadSaveWriter::run(std::shared_ptr<Shared> s) {
    std::unique_lock<std::mutex> lock(s->mutex);
    while (true) {
        s->wake.wait(lock, [&] { return s->stop || !s->line.empty(); });
        if (s->line.empty()) return;  // stopped with nothing left to write
        std::shared_ptr<Channel> c = std::move(s->line.front());
        s->line.erase(s->line.begin());
        startWrite(*c);
        s->writing = true;
        lock.unlock();
        Note found = runWrite(*c);
        lock.lock();
        finishWrite(*c, found);
        // A channel written twice before a delivery is listed once, so one batch never holds it
        // twice.
        if (std::find(s->finished.begin(), s->finished.end(), c) == s->finished.end()) s->finished.push_back(c);
        s->writing = false;
        c.reset();
        s->idle.notify_all();
    }
}

void ThreadSaveWriter::put(const std::shared_ptr<Channel>& channel, std::vector<uint8_t>& image, const Note& asked) {
    {
        std::lock_guard<std::mutex> lock(s_->mutex);
        if (!queued(*channel)) reserve(*channel);  // once its vectors have room, no-op
        takeImage(*channel, image, asked);
        if (!queued(*channel)) {
            setQueued(*channel, true);
            s_->line.push_back(channel);
        }
    }
    s_->wake.notify_one();
}

void ThreadSaveWriter::deliver() {
    while (true) {
        {
            std::lock_guard<std::mutex> lock(s_->mutex);
            if (s_->finished.empty()) return;
            // The swap lets deliverDone() run without the lock, so the thread can start its next
            // write meanwhile; the loop then looks again for channels that finished during it.
            delivering_.swap(s_->finished);
            for (auto& c : delivering_) takeDone(*c);
        }
        for (auto& c : delivering_) deliverDone(*c);
        delivering_.clear();
    }
}

bool ThreadSaveWriter::settle(int limitMs) {
    // A limit of 0 polls and a negative one waits without bound. Either way what has finished is
    // delivered, even when false is returned.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(limitMs, 0));
    bool left;
    {
        std::unique_lock<std::mutex> lock(s_->mutex);
        auto none = [&] { return !s_->writing && s_->line.empty(); };
        if (limitMs < 0) s_->idle.wait(lock, none);
        else s_->idle.wait_until(lock, end, none);
        left = !none();
    }
    deliver();
    return !left;
}

bool ThreadSaveWriter::leftWriting() {
    std::lock_guard<std::mutex> lock(s_->mutex);
    return s_->writing || !s_->line.empty();
}

}  // namespace platform::sdl
