#pragma once
// What the sound layer needs of its owner (the application object implements it): the
// app's pause flag, read at the start of every guarded operation and every tick, and the
// stored mute setting, read once when the facade is made.
class SoundHost {
public:
    virtual ~SoundHost() = default;
    virtual int chudanFlg() const = 0;      // 1 while the app is paused
    virtual int storedSoundNg() const = 0;  // the save record's soundNg as an integer
};
