// The desktop output on SDL's dummy device (a real audio thread with no sound card), and
// with no device at all.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "platform/sdl/SdlAudio.h"
#include "tests/sound/SoundFixtures.h"

using namespace soundtest;

namespace {
// SDL reads SDL_AUDIODRIVER when its audio starts, so a Driver must be declared before the
// SdlAudio it steers. Its destructor removes the variable and does not restore an earlier value.
struct Driver {
    explicit Driver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
    ~Driver() { unsetenv("SDL_AUDIODRIVER"); }
};
}  // namespace

TEST(SdlAudio, MixesOnTheDeviceThreadAndCompletesOnPoll) {
    Driver dummy("dummy");
    platform::sdl::SdlAudio audio(512);
    ASSERT_TRUE(audio.deviceOpen());
    EXPECT_FALSE(audio.silent());
    int completions = 0;
    auto channel = audio.play(lengthMs(60), {}, [&] { ++completions; });
    // Up to 300 waits of 10 ms give the 60 ms sound about 3 s to finish. Each turn polls, because
    // the callback is delivered there.
    for (int i = 0; i < 300 && completions == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        audio.poll();
    }
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(channel->positionMs(), 60);
    EXPECT_FALSE(channel->playing());
    audio.poll();
    EXPECT_EQ(completions, 1);
}

TEST(SdlAudio, WithoutADeviceRunsSilentOnTheAppClockAndSaysSoOnce) {
    Driver none("no-such-driver");
    std::vector<std::string> lines;
    engine::setLogSink([&](std::string_view line) { lines.emplace_back(line); });
    engine::SteppedClock clock(0);
    engine::Runtime rt(clock);
    {
        platform::sdl::SdlAudio first, second;
        EXPECT_FALSE(first.deviceOpen());
        EXPECT_TRUE(first.silent());
        bool done = false;
        auto channel = first.play(lengthMs(100), {}, [&] { done = true; });
        clock.advanceMs(40);
        EXPECT_EQ(channel->positionMs(), 40);
        // 40 + 70 = 110 ms takes the clock past the sound's 100 ms, and the poll that follows
        // reports the end.
        clock.advanceMs(70);
        first.poll();
        EXPECT_TRUE(done);
    }
    engine::setLogSink(nullptr);
    int silentLines = 0;
    // Two outputs were built without a device, so a count of one shows that the message is not
    // repeated for each instance.
    for (const auto& l : lines) silentLines += l.find("runs silent") != std::string::npos;
    EXPECT_EQ(silentLines, 1);
}
