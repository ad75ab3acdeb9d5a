#pragma once
// The home scene on the stepped clock with a chosen story progress, for the mailbox, the
// diary and the encyclopedias; a video ad controller that always has an interstitial, so
// a close that offers one shows the loading clip.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../home/HomeFixture.h"
#include "game/shell/InterLoadMC.h"
#include "game/shell/InterstitialSource.h"

struct StoryFixture : HomeFixture {
    struct AlwaysInterstitial : InterstitialSource {
        bool isAdAvailable_Inter() override { return true; }
        bool isAdTiming_Inter() override { return true; }
        bool isVideoPlaying() override { return false; }
        void sceneChangeInterDisp() override {}
    } interstitials;

    void TearDown() override {
        if (main) main->videoRewards = nullptr;
        HomeFixture::TearDown();
    }

    // Home with stage `stageNo` reached and `chapterNo` chapters seen, nothing owed.
    GameScene1* arrive(int stageNo, int chapterNo, std::map<std::string, save::Value> more = {}) {
        more.emplace("stageNo", save::Value(stageNo));
        more.emplace("chapterNo", save::Value(chapterNo));
        GameScene1* s = enterPlaying(more);
        main->videoRewards = &interstitials;
        frames(2);
        sounds.clear();
        popups.clear();
        return s;
    }
    // Touches an object as a finger would, and lets a frame pass.
    void touch(engine::DisplayObject* o) {
        press(o);
        frames(1);
    }
    // An interstitial has been offered and taken since the scene arrived.
    bool interstitialStarted() const { return main->interLoadMC && main->interLoadMC->currentFrame() >= 2; }

    static bool shown(const engine::DisplayObject* popup) { return popup->visible && popup->x == 0; }
    static bool parked(const engine::DisplayObject* popup) { return !popup->visible && popup->x == 5000; }
};
