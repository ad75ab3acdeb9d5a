#pragma once
// Scene 3, the dungeon.
#include "game/shell/Scene.h"

class GameScene2 : public Scene {
public:
    explicit GameScene2(int no);
    void _start() override;
    void _remove() override;
    void _onDeactivate() override;
    void _onActivate() override;
};
