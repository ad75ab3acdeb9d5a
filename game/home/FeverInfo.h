#pragma once
// The fever panel: the countdown to the next fever, the button that starts a fever once
// it is due, and the seconds left of a running fever. Its three looks follow the home
// scene's fever state: counting down (the countdown only), due (the start button over
// it, the countdown frozen) and running (the fever notice with the seconds left).
#include <string>

#include "engine/MovieClip.h"
#include "engine/TextField.h"

class GameScene1;

class FeverInfo : public engine::MovieClip {
public:
    FeverInfo();

    static constexpr int kWidth = 220, kHeight = 84;  // the panel's size, from its top-left

    GameScene1* parentMC = nullptr;
    engine::TextField* time_text = nullptr;   // 00:MM:SS
    engine::MovieClip* start_btn = nullptr;   // shown only while a fever is due
    engine::MovieClip* fever_mc = nullptr;    // shown while a fever runs; its time_text: seconds left

    void _start(GameScene1* scene);
    void _remove();
    void dispTime(double ms);
    void dispFeverTime(int s);
    void setFeverMode();
    void setNormalMode();

    // "00:MM:SS" for a remaining time in milliseconds; 00:00:00 for zero or less.
    static std::string countdownText(double ms);

private:
    engine::TextField* feverSeconds_ = nullptr;
};
