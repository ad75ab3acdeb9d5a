#include "engine/Timer.h"

#include <algorithm>

#include "engine/Runtime.h"

namespace engine {

Timer::Timer(double delayMs, int repeatCount) : delayMs_(delayMs), repeatCount_(repeatCount) {}

Timer::~Timer() {
    if (registered_ && Runtime::has()) Runtime::get().timers().remove(this);
}

void Timer::start() {
    if (!Runtime::has()) return;
    dueMs_ = static_cast<double>(Runtime::get().clock().appMs()) + delayMs_;
    running_ = true;
    if (!registered_) {
        registered_ = true;
        Runtime::get().timers().add(this);
    }
}

void Timer::stop() {
    running_ = false;
    if (registered_ && Runtime::has()) Runtime::get().timers().remove(this);
    registered_ = false;
}

void Timer::reset() {
    stop();
    count_ = 0;
}

void TimerQueue::add(Timer* t) { timers_.push_back(t); }

void TimerQueue::remove(Timer* t) {
    for (auto& slot : timers_)
        if (slot == t) slot = nullptr;
    if (!firing_) timers_.erase(std::remove(timers_.begin(), timers_.end(), nullptr), timers_.end());
}

void TimerQueue::fire(double nowMs) {
    firing_ = true;
    // Only the timers already queued fire in this pass: a timer started (or restarted)
    // by a handler is appended and waits for the next tick, even with a delay of 0, so
    // no timer fires twice in a tick and a handler cannot keep the pass going for ever.
    for (size_t i = 0, n = timers_.size(); i < n; ++i) {
        Timer* t = timers_[i];
        if (!t || !t->running_ || t->dueMs_ > nowMs) continue;
        ++t->count_;
        double next = t->dueMs_ + t->delayMs_;
        t->dueMs_ = next > nowMs ? next : nowMs + t->delayMs_;
        bool last = t->repeatCount_ > 0 && t->count_ >= t->repeatCount_;
        if (last) t->running_ = false;
        if (t->onTimer) {
            auto handler = t->onTimer;  // the handler may destroy the timer
            handler();
        }
        // The slot still holding t proves t is alive and was not restarted.
        if (timers_[i] != t) continue;
        if (last && !t->running_) {
            timers_[i] = nullptr;
            t->registered_ = false;
            if (t->onComplete) {
                auto done = t->onComplete;
                done();
            }
        }
    }
    firing_ = false;
    timers_.erase(std::remove(timers_.begin(), timers_.end(), nullptr), timers_.end());
}

size_t TimerQueue::activeCount() const {
    return static_cast<size_t>(std::count_if(timers_.begin(), timers_.end(), [](Timer* t) { return t != nullptr; }));
}

}  // namespace engine
