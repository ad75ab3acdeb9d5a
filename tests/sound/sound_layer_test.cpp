// The sound layer's state machine, on the fake audio output.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "tests/sound/SoundFixtures.h"

using namespace soundtest;
using Channel = platform::fake::FakeAudio::Channel;

TEST(SoundMaster, RegistersTheGamesSoundsAtTheirVolumesAndOffsets) {
    Layer l;
    auto& sm = l.master->sm;
    EXPECT_EQ(sm.mySoundSEArr.size(), 20u);
    EXPECT_EQ(sm.mySoundBGMArr.size(), 6u);
    // Effects play once from their beginning. The findBGM check keeps the two registries apart: an
    // effect's id must not name a track as well.
    for (auto& [id, s] : sm.mySoundSEArr) {
        EXPECT_EQ(s->loops, 1) << id;
        EXPECT_EQ(s->startTime, 0) << id;
        EXPECT_FALSE(sm.findBGM(id)) << id;
    }
    // Tracks are registered for 30000 passes at half volume, and just main5Sound and main6Sound
    // skip their first 100 ms.
    for (auto& [id, s] : sm.mySoundBGMArr) {
        EXPECT_EQ(s->loops, 30000) << id;
        EXPECT_DOUBLE_EQ(s->defVol, 0.5) << id;
        EXPECT_EQ(s->startTime, id == "main5Sound" || id == "main6Sound" ? 100 : 0) << id;
    }
    const std::pair<const char*, double> volumes[] = {
        {"alarmSound", 0.7}, {"countSound", 0.3}, {"mshotSound", 0.3}, {"shotSound", 0.3},
        {"shibouSound", 0.5}, {"shibouSound2", 1.5}, {"clickSound", 1.0}, {"pageSound", 1.0},
    };
    for (auto [id, vol] : volumes) EXPECT_DOUBLE_EQ(l.se(id).defVol, vol) << id;
    // Every id plays its own library asset.
    std::set<std::string> assets;
    for (auto& [id, s] : sm.mySoundSEArr) assets.insert(s->asset.name);
    for (auto& [id, s] : sm.mySoundBGMArr) assets.insert(s->asset.name);
    // 20 effects and 6 tracks make 26. The set drops duplicates, so two ids sharing an asset name
    // would give a smaller count.
    EXPECT_EQ(assets.size(), 26u);
    EXPECT_EQ(l.bgm("main5Sound").asset.name, "Main5Sound");
}

TEST(MySoundManager, RegistrationRules) {
    Layer l;
    auto& sm = l.master->sm;
    auto asset = [](int64_t ms) { return SoundAsset{"x", [ms] { return lengthMs(ms); }}; };
    // An empty id is refused, so the registry keeps the 20 effects it had from the start.
    sm.addSE("", asset(1), 0, 1, 1.0);
    EXPECT_EQ(sm.mySoundSEArr.size(), 20u);
    sm.addSE("clickSound", asset(1), 0, 1, 0.1);  // repeated: the first registration stands
    EXPECT_DOUBLE_EQ(l.se("clickSound").defVol, 1.0);
    // Values out of range are brought back to a limit: volume 7.0 becomes 2.5 and a pass count of
    // -4 becomes 1. The count of 0 given to "track" below also becomes 1.
    sm.addSE("loud", asset(1), 0, -4, 7.0);
    EXPECT_DOUBLE_EQ(l.se("loud").defVol, 2.5);
    EXPECT_EQ(l.se("loud").loops, 1);
    EXPECT_FALSE(l.se("loud").sound);  // nothing is decoded before the first play
    sm.addBGM("track", asset(1), 250, 0, 0.4);
    EXPECT_EQ(l.bgm("track").loops, 1);
    EXPECT_EQ(l.bgm("track").startTime, 250);
}

TEST(MySoundManager, AnEffectRestartsItselfButOverlapsOthers) {
    Layer l;
    l.master->playSE("clickSound");
    Channel* first = l.channel(l.se("clickSound"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->request.offsetMs, 0);
    EXPECT_DOUBLE_EQ(first->gain(), 1.0);
    EXPECT_LT(first->request.thenFromMs, 0);  // one pass only
    l.playFor(200);
    l.master->playSE("eatSound");
    l.master->playSE("clickSound");
    Channel* second = l.channel(l.se("clickSound"));
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->live);  // cut off
    EXPECT_EQ(second->position, 0);
    EXPECT_TRUE(l.channel(l.se("eatSound"))->live);
    // The second clickSound and eatSound are live, while started holds three because it still
    // counts the one cut off. The unknown id then adds neither a start nor an event.
    EXPECT_EQ(l.audio.live().size(), 2u);
    l.master->playSE("noSuchSound");
    EXPECT_EQ(l.audio.started.size(), 3u);
    ASSERT_EQ(l.events.size(), 3u);
    EXPECT_NE(l.events[0].find("\"type\":\"sound\",\"id\":\"clickSound\""), std::string::npos);
}

TEST(MySoundManager, AnEffectThatEndsKeepsItsDecodedSound) {
    Layer l;
    l.master->playSE("getSound");
    MySound& s = l.se("getSound");
    l.playFor(500);
    // The end of an effect clears playFlg and lets the channel go, but the decoded sound stays and
    // the id keeps its place in cacheSEArray.
    EXPECT_EQ(s.playFlg, 0);
    EXPECT_FALSE(s.channel);
    EXPECT_TRUE(s.sound);
    EXPECT_EQ(l.master->sm.cacheSEArray.count("getSound"), 1u);
}

// cacheSEArray holds at most five effects, aged by their latest start. clickSound starts at 0 ms
// and again at 50 ms, so eatSound, started at 10 ms, is the oldest when closeSound needs a place.
TEST(MySoundManager, ASixthEffectPushesOutTheOneStartedLongestAgo) {
    Layer l;
    const char* ids[] = {"clickSound", "eatSound", "getSound", "voiceSound", "openSound"};
    for (const char* id : ids) {
        l.master->playSE(id);
        // The clock moves between starts so that no two effects share a start time and the oldest
        // one is unambiguous.
        l.clock.advanceMs(10);
    }
    l.master->playSE("clickSound");  // replaying a retained one evicts nothing, and makes it young
    l.clock.advanceMs(10);
    EXPECT_EQ(l.master->sm.cacheSEArray.size(), 5u);
    // The channel is fetched before the eviction so that its state can still be read once the
    // effect has been pushed out.
    Channel* eat = l.channel(l.se("eatSound"));
    l.master->playSE("closeSound");
    auto& retained = l.master->sm.cacheSEArray;
    EXPECT_EQ(retained.size(), 5u);
    EXPECT_EQ(retained.count("eatSound"), 0u);
    EXPECT_EQ(retained.count("clickSound"), 1u);
    EXPECT_EQ(retained.count("closeSound"), 1u);
    EXPECT_FALSE(eat->live);  // still sounding, cut off
    EXPECT_FALSE(l.se("eatSound").sound);
    EXPECT_EQ(l.se("eatSound").playFlg, 0);
}

TEST(MySoundManager, TheCurrentTrackIsNotRestartedAndAStoppedOneStartsAgain) {
    Layer l;
    l.master->playBGM("main1Sound");
    Channel* c = l.channel(l.bgm("main1Sound"));
    EXPECT_DOUBLE_EQ(c->gain(), 0.5);
    EXPECT_EQ(c->request.thenFromMs, 0);  // passes follow one another without a gap
    l.playFor(3000);
    // Asking for the track that is already current does nothing: started stays at 1 and the
    // position stays at 3000 instead of going back to 0.
    l.master->playBGM("main1Sound");
    l.master->playBGM("main1Sound");
    EXPECT_EQ(l.audio.started.size(), 1u);
    EXPECT_EQ(c->position, 3000);
    l.master->playBGM("main4Sound");
    EXPECT_FALSE(c->live);
    EXPECT_EQ(l.master->sm.nowBGM, "main4Sound");
    // Stopping empties nowBGM and releases the decoded sound. With no current track, the same id
    // is accepted again below and starts from its offset.
    l.master->stopBGM();
    EXPECT_EQ(l.master->sm.nowBGM, "");
    EXPECT_FALSE(l.bgm("main4Sound").sound);
    l.master->playBGM("main4Sound");
    EXPECT_EQ(l.channel(l.bgm("main4Sound"))->request.offsetMs, 0);
    std::vector<std::string> music;
    // Each music event is cut from its "id" key onwards, leaving the order of track changes. The
    // two repeated requests add no entry, and stopBGM is reported as an empty id.
    for (auto& e : l.events)
        if (e.find("\"music\"") != std::string::npos) music.push_back(e.substr(e.find("\"id\"")));
    EXPECT_EQ(music, (std::vector<std::string>{"\"id\":\"main1Sound\"}", "\"id\":\"main4Sound\"}", "\"id\":\"\"}",
                                               "\"id\":\"main4Sound\"}"}));
}

TEST(MySoundManager, EveryPassStartsFromTheTracksOffset) {
    Layer l;
    l.master->playBGM("main5Sound");
    MySound& t = l.bgm("main5Sound");
    EXPECT_EQ(l.channel(t)->request.offsetMs, 100);
    for (int pass = 1; pass <= 3; ++pass) {
        // A pass lasts the track's length less its offset: 10000 - 100 = 9900 ms. Each turn of the
        // loop therefore ends exactly one pass and raises loop_cnt by one.
        l.playFor(9900);
        EXPECT_EQ(t.loop_cnt, pass);
        Channel* c = l.channel(t);
        EXPECT_TRUE(c->live);
        EXPECT_EQ(c->request.offsetMs, 100);
        EXPECT_EQ(c->request.thenFromMs, 100);
    }
    // The first start and one more after each of three finished passes make four. Every pass is a
    // start of its own on the output, though nowBGM does not change.
    EXPECT_EQ(l.audio.started.size(), 4u);
    EXPECT_EQ(l.master->sm.nowBGM, "main5Sound");
}

TEST(MySoundManager, ASoundWithAllItsPassesDoneIsFinished) {
    Layer l;
    auto& sm = l.master->sm;
    sm.addBGM("twice", SoundAsset{"t", [] { return lengthMs(1000); }}, 200, 2, 0.5);
    sm.playBGM("twice");
    MySound& t = l.bgm("twice");
    // From offset 200 a 1000 ms sound leaves 800 ms a pass. The first of the two passes names 200
    // as the place to go on from; the second gives -1, since nothing follows it.
    EXPECT_EQ(l.channel(t)->request.thenFromMs, 200);
    l.playFor(800);
    EXPECT_EQ(l.channel(t)->request.thenFromMs, -1);  // the last pass
    l.playFor(800);
    EXPECT_EQ(t.playFlg, 0);
    EXPECT_FALSE(t.channel);
    EXPECT_TRUE(t.sound);
    // Finishing by itself does not empty nowBGM; the id stays current until a stop. stopFadeBGM
    // then has no channel to ramp down, so it does not take its 1000 ms.
    EXPECT_EQ(sm.nowBGM, "twice");
    sm.stopFadeBGM(1000);  // nothing is sounding: stopped at once
    EXPECT_EQ(sm.nowBGM, "");
}

TEST(MySoundManager, PauseAndResumeContinueFromTheSavedPositions) {
    Layer l;
    l.master->playBGM("main2Sound");
    l.master->playSE("alarmSound");
    l.master->playSE("eatSound");
    l.playFor(200);
    // Positions are written straight into the fake channels to make them recognisable. 4321
    // belongs to a run that the track change ends, so the pause must save 1234 from the newer run.
    l.channel(l.bgm("main2Sound"))->position = 4321;
    l.playFor(0);
    l.master->sm.playBGM("main3Sound");  // main2 is no longer current...
    l.master->sm.playBGM("main2Sound");  // ...and is current again, from the start
    l.channel(l.bgm("main2Sound"))->position = 1234;
    // eatSound is ended by hand so that the pause meets both kinds of effect: alarmSound, still
    // sounding, gets a saved position, while eatSound gets no chudanFlg and must not come back on
    // the resume.
    l.audio.finish(*l.channel(l.se("eatSound")));
    l.frame();  // eatSound has finished by itself
    l.host.paused = 1;
    l.master->chudanBGM();
    l.master->chudanSEAll();
    EXPECT_TRUE(l.audio.live().empty());
    MySound& track = l.bgm("main2Sound");
    MySound& alarm = l.se("alarmSound");
    EXPECT_EQ(track.chudanFlg, 1);
    EXPECT_EQ(track.chudan_position, 1234);
    EXPECT_FALSE(track.sound);
    EXPECT_EQ(alarm.chudan_position, 200);
    EXPECT_EQ(l.se("eatSound").chudanFlg, 0);  // not playing: simply stopped
    EXPECT_FALSE(l.se("eatSound").sound);
    // The pause empties the effect cache too, so a resume has to work from the saved flag and
    // position and not from a channel that was kept.
    EXPECT_TRUE(l.master->sm.cacheSEArray.empty());
    // A second pause keeps the first positions; resuming while the app is paused does nothing.
    l.master->chudanBGM();
    l.master->rePlayBGM();
    l.master->rePlaySEAll();
    EXPECT_EQ(track.chudan_position, 1234);
    EXPECT_TRUE(l.audio.live().empty());
    l.host.paused = 0;
    l.master->rePlayBGM();
    l.master->rePlaySEAll();
    auto live = l.audio.live();
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(l.channel(track)->request.offsetMs, 1234);
    EXPECT_EQ(l.channel(alarm)->request.offsetMs, 200);
    EXPECT_EQ(track.chudanFlg, 0);
    EXPECT_EQ(track.rePlayFlg, 0);
    EXPECT_FALSE(l.bgm("main3Sound").channel);  // a track that was not current stays silent
    EXPECT_FALSE(l.se("eatSound").channel);
    // The resumed run's next pass starts from the offset again.
    l.audio.finish(*l.channel(track));
    l.frame();
    EXPECT_EQ(l.channel(track)->request.offsetMs, 0);
    // The run split by the pause counts as a single pass: loop_cnt reaches 1 when that run ends,
    // and the resume itself adds nothing.
    EXPECT_EQ(track.loop_cnt, 1);
}

TEST(MySoundManager, MutedSoundsRunSilentlyAndUnmuteWhereTheyAre) {
    Layer l(/*soundNg=*/1);
    l.master->playBGM("main1Sound");
    Channel* track = l.channel(l.bgm("main1Sound"));
    // Muting sets the gain to 0 and leaves the channel running, so the position goes on counting.
    // Unmuting therefore needs no new start, just the track's own volume put back on the same
    // channel.
    EXPECT_DOUBLE_EQ(track->gain(), 0.0);
    l.playFor(2500);
    l.master->playSE("voiceSound");
    l.master->volOnBGM();
    EXPECT_EQ(l.channel(l.bgm("main1Sound")), track);  // same run, same place
    EXPECT_EQ(track->position, 2500);
    EXPECT_DOUBLE_EQ(track->gain(), 0.5);
    EXPECT_DOUBLE_EQ(l.channel(l.se("voiceSound"))->gain(), 0.0);  // effects still muted
    l.master->volOffBGM();
    EXPECT_DOUBLE_EQ(track->gain(), 0.0);
    l.master->volOnSE();
    // An effect started after volOnSE takes its registered volume, which for shibouSound2 is 1.5
    // and so above full gain.
    l.master->playSE("shibouSound2");
    EXPECT_DOUBLE_EQ(l.channel(l.se("shibouSound2"))->gain(), 1.5);
}

TEST(MySoundManager, WhileTheAppIsPausedOnlyPauseAndClearingWork) {
    using Op = std::function<void(SoundMaster&)>;
    const std::pair<const char*, Op> ignored[] = {
        {"playSE", [](SoundMaster& m) { m.playSE("clickSound"); }},
        {"playBGM", [](SoundMaster& m) { m.playBGM("main4Sound"); }},
        {"playFadeBGM", [](SoundMaster& m) { m.playFadeBGM("main4Sound"); }},
        {"stopBGM", [](SoundMaster& m) { m.stopBGM(); }},
        {"stopFadeBGM", [](SoundMaster& m) { m.stopFadeBGM(); }},
        {"stopSE", [](SoundMaster& m) { m.stopSE("eatSound"); }},
        {"stopSEAll", [](SoundMaster& m) { m.stopSEAll(); }},
        {"volOffBGM", [](SoundMaster& m) { m.volOffBGM(); }},
        {"volOffSE", [](SoundMaster& m) { m.volOffSE(); }},
        {"rePlayBGM", [](SoundMaster& m) { m.rePlayBGM(); }},
    };
    for (const auto& [name, op] : ignored) {
        // Every operation gets a fresh Layer with one track and one effect sounding, so none sees
        // what an earlier entry did. The pause flag is set after both starts, because a start
        // would be ignored under it.
        Layer l;
        l.master->playBGM("main1Sound");
        l.master->playSE("eatSound");
        // Both counts are taken after the two starts, so the comparisons show only what the
        // operation itself added.
        const size_t started = l.audio.started.size();
        const size_t events = l.events.size();
        l.host.paused = 1;
        op(*l.master);
        EXPECT_EQ(l.audio.started.size(), started) << name;
        EXPECT_EQ(l.audio.live().size(), 2u) << name;
        EXPECT_EQ(l.master->sm.nowBGM, "main1Sound") << name;
        EXPECT_DOUBLE_EQ(l.channel(l.bgm("main1Sound"))->gain(), 0.5) << name;
        EXPECT_EQ(l.events.size(), events) << name;
    }
    Layer l;
    l.master->playBGM("main1Sound");
    l.host.paused = 1;
    // The pause flag does not hold this call back: it ends the current track, releases its decoded
    // sound and empties nowBGM.
    l.master->clearBGM("main1Sound");
    EXPECT_EQ(l.master->sm.nowBGM, "");
    EXPECT_FALSE(l.bgm("main1Sound").sound);
    EXPECT_TRUE(l.audio.live().empty());
}

TEST(MySoundManager, AFadeInTakesTenStepsOfPlayback) {
    Layer l;
    // The 1000 ms fade runs in ten steps of 100 ms, each adding 0.5 / 10 = 0.05. Steps follow the
    // playback position and not the number of frames; fadeFlg is 2 while the fade-in runs and 0
    // once it is over.
    l.master->playFadeBGM("main3Sound", 1000);
    MySound& t = l.bgm("main3Sound");
    Channel* c = l.channel(t);
    EXPECT_DOUBLE_EQ(c->gain(), 0.0);
    EXPECT_EQ(t.fadeFlg, 2);
    l.frame();
    l.frame();  // no playback yet: no step
    EXPECT_TRUE(c->gains.empty());
    for (int step = 1; step <= 10; ++step) {
        l.playFor(40);
        l.playFor(40);
        l.playFor(20);  // three frames within one 100 ms step: one change
        ASSERT_EQ(c->gains.size(), static_cast<size_t>(step));
        EXPECT_NEAR(c->gains.back(), 0.05 * step, 1e-9) << step;
    }
    EXPECT_EQ(t.fadeFlg, 0);
    EXPECT_DOUBLE_EQ(c->gain(), 0.5);
    // The fade is over after the tenth step, so another 300 ms of playback must not write the gain
    // again.
    l.playFor(300);
    EXPECT_EQ(c->gains.size(), 10u);
}

TEST(MySoundManager, AFadeOutStartsFromThePresentVolumeAndStopsTheTrack) {
    Layer l;
    l.master->playBGM("main2Sound");
    l.playFor(5000);
    Channel* c = l.channel(l.bgm("main2Sound"));
    // 0.3 differs from the track's own 0.5, so the ramp shows where it began. Its steps are 0.3 /
    // 10 = 0.03: 0.27 after the first, 0.03 after the ninth.
    c->setGain(0.3);
    // Emptied here so that the count at the end covers just the changes made by the fade.
    c->gains.clear();
    l.master->stopFadeBGM(1000);
    for (int step = 1; step <= 9; ++step) {
        l.playFor(100);
        EXPECT_NEAR(c->gain(), 0.3 - 0.03 * step, 1e-9);
    }
    EXPECT_EQ(l.master->sm.nowBGM, "main2Sound");
    l.playFor(100);
    EXPECT_EQ(l.master->sm.nowBGM, "");
    EXPECT_FALSE(c->live);
    // The tenth step stops the track instead of writing a gain of 0, so nine changes are recorded
    // for a ten-step fade.
    EXPECT_EQ(c->gains.size(), 9u);
}

TEST(MySoundManager, FadesStandStillWhileMutedAndRunOnAcrossAPause) {
    Layer l;
    l.master->playFadeBGM("main1Sound", 1000);
    MySound& t = l.bgm("main1Sound");
    for (int i = 0; i < 4; ++i) l.playFor(100);
    EXPECT_NEAR(l.channel(t)->gain(), 0.2, 1e-9);
    l.master->volOffBGM();
    // Playback runs on for 500 ms while muted, yet fadeCnt stays at the 4 steps already taken, so
    // the fade is not used up unheard.
    for (int i = 0; i < 5; ++i) l.playFor(100);
    EXPECT_EQ(t.fadeCnt, 4);
    l.master->volOnBGM();  // straight to the track's volume; the fade goes on from there
    EXPECT_DOUBLE_EQ(l.channel(t)->gain(), 0.5);
    // The fifth step gives 5 * 0.05 = 0.25, so the gain drops from 0.5 back to the ramp. The value
    // comes from fadeCnt and not from the gain in force.
    l.playFor(100);
    EXPECT_NEAR(l.channel(t)->gain(), 0.25, 1e-9);
    // The pause keeps fadeFlg and fadeCnt. That lets the resumed run start at 5 * 0.05 = 0.25 and
    // reach 0.5 with the five steps that remain.
    l.master->chudanBGM();
    EXPECT_EQ(t.fadeFlg, 2);
    EXPECT_EQ(t.fadeCnt, 5);
    l.master->rePlayBGM();
    EXPECT_NEAR(l.channel(t)->gain(), 0.25, 1e-9);  // resumes at the ramp's value
    for (int i = 0; i < 5; ++i) l.playFor(100);
    EXPECT_EQ(t.fadeFlg, 0);
    EXPECT_DOUBLE_EQ(l.channel(t)->gain(), 0.5);
}

TEST(MySoundManager, FadesShorterThanAStepDoNotWait) {
    Layer l;
    // 50 ms and 99 ms are both below the 100 ms step, so there is no ramp: the fade-in starts at
    // the track's full 0.5 and the fade-out stops it at once.
    l.master->playFadeBGM("main1Sound", 50);
    EXPECT_DOUBLE_EQ(l.channel(l.bgm("main1Sound"))->gain(), 0.5);
    EXPECT_EQ(l.bgm("main1Sound").fadeFlg, 0);
    l.master->stopFadeBGM(99);
    EXPECT_EQ(l.master->sm.nowBGM, "");
}

TEST(MySoundManager, ClearingReleasesDecodedSounds) {
    Layer l;
    l.master->playSE("clickSound");
    l.playFor(500);
    EXPECT_TRUE(l.se("clickSound").sound);
    l.master->clearSE("clickSound");
    EXPECT_FALSE(l.se("clickSound").sound);
    EXPECT_TRUE(l.master->sm.cacheSEArray.empty());
    l.master->playBGM("main6Sound");
    l.master->playSE("shotSound");
    // Clearing also applies to sounds that are still playing: both channels end, and the current
    // track is forgotten along with its sound.
    l.master->clearSEAll();
    l.master->clearBGMAll();
    EXPECT_TRUE(l.audio.live().empty());
    EXPECT_EQ(l.master->sm.nowBGM, "");
    // An id that was never registered has nothing to release; the call just has to return
    // normally.
    l.master->clearSE("noSuchSound");
}

TEST(SoundMaster, WithoutAnOutputItStillKeepsTime) {
    engine::SteppedClock clock(0);
    engine::Runtime rt(clock);
    FakeHost host;
    SoundMaster master(host);  // no output given, none installed: a silent one
    // Replaced before the first play, because that is when the sound is decoded. The 100 ms length
    // is then known to the test and short enough to end within the three frames below.
    master.sm.findSE("clickSound")->asset.instantiate = [] { return lengthMs(100); };
    master.playSE("clickSound");
    MySound& s = *master.sm.findSE("clickSound");
    EXPECT_EQ(s.playFlg, 1);
    for (int i = 0; i < 3; ++i) {
        clock.stepFrame();
        rt.step();
    }
    EXPECT_EQ(s.playFlg, 0);  // completed on the app clock
}

TEST(MySoundManager, OnARealTimeOutputASoundNotMadeYetStartsOnTheFirstFrameItIs) {
    Layer l;
    l.audio.realTimeDevice = true;
    std::set<std::string> made;
    for (auto* registry : {&l.master->sm.mySoundSEArr, &l.master->sm.mySoundBGMArr})
        for (auto& [id, s] : *registry) {
            // On a real-time output a start must not wait for decoding, so instantiate is turned
            // into a test failure. Only ifMade may be asked.
            s->asset.instantiate = [] {
                ADD_FAILURE() << "a real-time start waited for a sound";
                return lengthMs(500);
            };
            // ifMade gives an empty Sound until the id is in made. The set is captured by
            // reference, so the assignments further down take effect; the id is copied, because
            // the loop variable is gone by then.
            s->asset.ifMade = [&made, id = id] { return made.count(id) ? lengthMs(10000) : platform::Sound{}; };
        }
    auto& sm = l.master->sm;
    sm.playFadeBGM("main1Sound", 1000);
    sm.playSE("lvUpSound");
    sm.playSE("eatSound");
    EXPECT_EQ(l.events.size(), 3u);  // the starts are told when asked for, as ever
    EXPECT_TRUE(l.audio.started.empty());
    // playFlg is already 1 with no channel started, so it tells that the sound was asked for and
    // not that it can be heard.
    EXPECT_EQ(l.bgm("main1Sound").playFlg, 1);
    sm.stopSE("eatSound");  // a stop before it was made: it never starts
    l.frame();
    EXPECT_TRUE(l.audio.started.empty());

    made = {"main1Sound", "lvUpSound", "eatSound"};
    l.frame();
    // All three sounds are made by now, but the stop withdrew eatSound, which leaves two starts.
    ASSERT_EQ(l.audio.started.size(), 2u);
    Channel* track = l.channel(l.bgm("main1Sound"));
    ASSERT_TRUE(track);
    EXPECT_EQ(track->request.offsetMs, 0);
    EXPECT_DOUBLE_EQ(track->gain(), 0.0);  // its fade-in begins when it does
    EXPECT_EQ(l.bgm("main1Sound").fadeFlg, 2);
    EXPECT_TRUE(l.channel(l.se("lvUpSound")));
    EXPECT_FALSE(l.se("lvUpSound").waiting);
    EXPECT_FALSE(l.channel(l.se("eatSound")));

    // Paused while waiting, it waits again on the resume; a track change drops the old one.
    made.clear();
    sm.stopBGM();
    sm.playBGM("main2Sound");
    sm.chudanBGM();
    EXPECT_FALSE(l.bgm("main2Sound").waiting);
    sm.rePlayBGM();
    EXPECT_TRUE(l.bgm("main2Sound").waiting);
    sm.playBGM("main3Sound");
    EXPECT_FALSE(l.bgm("main2Sound").waiting);
    made = {"main2Sound", "main3Sound"};
    const size_t before = l.audio.started.size();
    l.frame();
    // Both tracks are made, so exactly one new start shows that main2Sound's wait was dropped by
    // the track change and not merely put off.
    ASSERT_EQ(l.audio.started.size(), before + 1);
    EXPECT_EQ(l.channel(l.bgm("main3Sound")), l.audio.started.back().get());
    EXPECT_FALSE(l.bgm("main2Sound").channel);
}
