#pragma once
// Scene 1, the title: the title picture, the start area and four small controls (sound,
// recommended apps, privacy policy, LINE friend). It reacts to nothing until the start
// gate has passed and `_start` has wired the controls.
#include "engine/MovieClip.h"
#include "game/shell/Scene.h"

class Main;
class LinePop;

class StartScene : public Scene {
public:
    explicit StartScene(int no);
    void _start() override;
    void _remove() override;


    engine::DisplayObject* startTap = nullptr;
    engine::MovieClip* sound_btn = nullptr;  // frame 1 sound on, frame 2 muted
    engine::DisplayObject* osusume_btn = nullptr;
    engine::DisplayObject* p_btn = nullptr;
    engine::DisplayObject* lineBtn = nullptr;
    engine::DisplayObject* loading = nullptr;
    engine::DisplayObject* title_mc = nullptr;  // the title picture with its creature
    std::shared_ptr<LinePop> line_pop;          // the LINE friend popup, once made

private:
    engine::DisplayObject* prompt_ = nullptr;
    void buildArt();
    void onStart();
    void onSound();
    void onOsusume();
    void onPrivacy();
    void onLine();
};
