#include "game/dungeon/GameScene2.h"

#include "engine/Shape.h"

GameScene2::GameScene2(int no) : Scene(no) {
    name = "gameScene2";
    auto back = engine::Shape::rect(displayWidth, displaynHeight, 0xFF1B1F3Au, stdX, stdY);
    back->name = "haikei_mc";
    addChild(back);
}

void GameScene2::_start() { started_ = true; }
void GameScene2::_remove() { started_ = false; }
void GameScene2::_onDeactivate() {}
void GameScene2::_onActivate() {}
GameScene2::~GameScene2() = default;
