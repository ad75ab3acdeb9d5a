#pragma once
// The bar along the bottom of the home field, the desktop's taskbar: the scene's start
// button sits on its left end and the clock on its right end. The clock is a two-frame
// clip: its frame 1 writes the device's local time as HH:MM, and the timeline runs on
// back to frame 1, so the time is rewritten every other frame.
#include <string>

#include "engine/MovieClip.h"
#include "engine/TextField.h"

class GameScene1;

class MenuBar : public engine::MovieClip {
public:
    MenuBar();

    static constexpr int kHeight = 56;         // from the bar's top edge
    static constexpr int kClockW = 96;         // the clock's tray, at the right end

    engine::MovieClip* time_text = nullptr;    // the clock clip; its child time_text is the text

    void _start(GameScene1* scene);
    void _remove() {}

    // "HH:MM" of a wall-clock time (ms since 1970) in the device's time zone.
    static std::string clockText(int64_t wallMs);

private:
    void writeTime();
    engine::TextField* clockField_ = nullptr;
    int64_t shownMinute_ = -1;  // the wall-clock minute the clock shows (its text changes only with it)
};
