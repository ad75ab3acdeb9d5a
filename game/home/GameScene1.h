#pragma once
// Scene 2, the home field.
#include "game/shell/Scene.h"

class GameScene1 : public Scene {
public:
    explicit GameScene1(int no);
    void _start() override;
    void _remove() override;
};
