#include "game/home/GameScene1.h"

#include "content/art/Palette.h"
#include "engine/Shape.h"
#include "game/shell/Main.h"

GameScene1::GameScene1(int no) : Scene(no) {
    name = "gameScene1";
    Main* m = Main::getInstance();
    auto lawn = engine::Shape::rect(m ? m->displayWidth : 640, m ? m->displaynHeight : 960, content::palette::kGrass,
                                    m ? m->stdX : 0, m ? m->stdY : 0);
    lawn->name = "haikei";
    addChild(lawn);
}

void GameScene1::_start() { started_ = true; }

void GameScene1::_remove() { started_ = false; }

GameScene1::~GameScene1() = default;
