#pragma once
// The save store's writer: the disk writes of the save store (the data syncs of its
// files, the commits of the key-value store), made where they do not hold up the frame.
//
// A Channel is one kind of write of one store (its primary copy, its secondary copy). The
// store hands a channel the newest image of what it wants written with put(); the writer
// writes it with the channel's write() and the store hears the outcome in the channel's
// written(), on the frame's thread, when it calls deliver() (or settle()).
//
// - One write at a time: channels are written one after another in the order they were
//   put. A channel that is put again while its image is still waiting keeps its place in
//   line and the newer image takes the place of the older one, which is never written
//   (many flushes, one sync): the write of the newer image stands for both.
// - An image is a byte buffer handed over by swapping: put() gives the caller back a
//   buffer of its own (the image it replaced, or the one written before), so a store that
//   flushes every frame allocates nothing once its buffers have grown.
// - write() runs on the writer: it may touch only its channel, the image and the files
//   and key-value store it was made with. written() runs on the caller of deliver(), once
//   for every image written, in the order they were written.
// - settle(ms) waits until nothing is waiting or being written (at most ms; a negative
//   limit waits as long as it takes), then delivers. True when nothing is left.
// - stepped(): every outcome is to be observed at the end of the frame that asked for the
//   write (a headless run, a test: what the store does then repeats itself run after
//   run); the store settles after each put. Otherwise outcomes are taken when they come.
//
// The desktop's writer is a thread of its own (platform/sdl/ThreadSaveWriter.h); a
// platform without one writes every image inside put() (InlineSaveWriter), as a browser
// does, whose storage never waits for a disk.
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class SaveWriter {
public:
    // What a write was asked to do and what it found, in the channel's own terms.
    struct Note {
        int64_t a = 0, b = 0, c = 0, d = 0;
    };

    class Channel {
    public:
        virtual ~Channel() = default;
        // On the writer: writes `image` as `asked` says; returns what it found.
        virtual Note write(std::vector<uint8_t>& image, const Note& asked) = 0;
        // On the frame's thread: the write of one image finished with `found`.
        virtual void written(const Note& asked, const Note& found) = 0;

    private:
        friend class SaveWriter;
        std::vector<uint8_t> waiting_, running_;
        Note waitingAsk_, runningAsk_;
        bool queued_ = false;
        // Finished writes not yet delivered (kept by the writer) and being delivered.
        std::vector<Note> done_, doneAsk_, delivering_, deliveringAsk_;
    };

    virtual ~SaveWriter() = default;
    // Puts `image` (swapped out: the caller gets a buffer of its own back) to be written
    // by `channel` as `asked` says.
    virtual void put(const std::shared_ptr<Channel>& channel, std::vector<uint8_t>& image, const Note& asked) = 0;
    // Runs written() for every write finished since the last delivery.
    virtual void deliver() = 0;
    virtual bool settle(int limitMs) = 0;
    virtual bool stepped() const = 0;

protected:
    // For implementations: the channel's own buffers, handled under the writer's lock.
    static void takeImage(Channel& c, std::vector<uint8_t>& image, const Note& asked) {
        c.waiting_.swap(image);
        c.waitingAsk_ = asked;
    }
    static bool queued(const Channel& c) { return c.queued_; }
    static void setQueued(Channel& c, bool q) { c.queued_ = q; }
    // The waiting image becomes the one being written.
    static void startWrite(Channel& c) {
        c.running_.swap(c.waiting_);
        c.runningAsk_ = c.waitingAsk_;
        c.queued_ = false;
    }
    static Note runWrite(Channel& c) { return c.write(c.running_, c.runningAsk_); }
    static void finishWrite(Channel& c, const Note& found) {
        c.done_.push_back(found);
        c.doneAsk_.push_back(c.runningAsk_);
    }
    static bool hasDone(const Channel& c) { return !c.done_.empty(); }
    // Under the lock: the finished writes move to the delivery buffers.
    static void takeDone(Channel& c) {
        c.delivering_.swap(c.done_);
        c.deliveringAsk_.swap(c.doneAsk_);
    }
    // Without the lock, on the frame's thread.
    static void deliverDone(Channel& c) {
        for (size_t i = 0; i < c.delivering_.size(); ++i) c.written(c.deliveringAsk_[i], c.delivering_[i]);
        c.delivering_.clear();
        c.deliveringAsk_.clear();
    }
    static void reserve(Channel& c) {
        for (auto* v : {&c.done_, &c.doneAsk_, &c.delivering_, &c.deliveringAsk_}) v->reserve(8);
    }
};

// Writes every image inside put(); the outcomes wait for deliver() like the writer's.
class InlineSaveWriter : public SaveWriter {
public:
    InlineSaveWriter() { finished_.reserve(8), delivering_.reserve(8); }
    void put(const std::shared_ptr<Channel>& channel, std::vector<uint8_t>& image, const Note& asked) override;
    void deliver() override;
    bool settle(int) override {
        deliver();
        return true;
    }
    bool stepped() const override { return true; }

private:
    std::vector<std::shared_ptr<Channel>> finished_, delivering_;
};

}  // namespace platform
