#include "game/dungeon/GameScene2.h"

#include "engine/Shape.h"
#include "game/shell/Main.h"

GameScene2::GameScene2(int no) : Scene(no) {
    name = "gameScene2";
    Main* m = Main::getInstance();
    auto back = engine::Shape::rect(m ? m->displayWidth : 640, m ? m->displaynHeight : 960, 0xFF1B1F3Au,
                                    m ? m->stdX : 0, m ? m->stdY : 0);
    back->name = "haikei_mc";
    addChild(back);
}

void GameScene2::_start() { started_ = true; }
void GameScene2::_remove() { started_ = false; }
void GameScene2::_onDeactivate() {}
void GameScene2::_onActivate() {}
