#pragma once
// Timers on the app clock, fired in step 2 of each tick (and while the frame rate is 0).
// A timer fires at most once per tick; a late timer does not catch up on the ticks it
// missed (after a jump of the clock it fires once, then keeps its period from then).
// repeatCount 0 repeats for ever; otherwise the timer stops after that many firings and
// then calls onComplete. Destroying a timer stops it. A timer started (or restarted)
// from inside a timer handler fires at the earliest in the next tick.
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Timer {
public:
    explicit Timer(double delayMs, int repeatCount = 0);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    std::function<void()> onTimer;
    std::function<void()> onComplete;

    void start();        // (re)arms the period from now; keeps the count
    void stop();
    void reset();        // stop and zero the count
    bool running() const { return running_; }
    int currentCount() const { return count_; }
    double delay() const { return delayMs_; }
    void setDelay(double ms) { delayMs_ = ms; }
    int repeatCount() const { return repeatCount_; }

private:
    friend class TimerQueue;
    double delayMs_;
    int repeatCount_;
    int count_ = 0;
    bool running_ = false;
    bool registered_ = false;  // has a slot in the queue
    double dueMs_ = 0;
};

class TimerQueue {
public:
    void add(Timer* t);
    void remove(Timer* t);
    void fire(double nowMs);
    size_t activeCount() const;

private:
    std::vector<Timer*> timers_;  // stopped slots are nulled, then compacted
    bool firing_ = false;
};

}  // namespace engine
