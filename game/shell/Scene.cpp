/*
 * Copies Main's metrics once, so later changes there do not reach the scene; without Main the
 * defaults stay.
 */
#include "game/shell/Scene.h"

#include "game/shell/Main.h"

Scene::Scene(int no) : sceneNo(no), parentMC(Main::getInstance()) {
    if (!parentMC) return;
    stageWidth = parentMC->stageWidth;
    stageHeight = parentMC->stageHeight;
    displayWidth = parentMC->displayWidth;
    displaynHeight = parentMC->displaynHeight;
    stdX = parentMC->stdX;
    stdY = parentMC->stdY;
}
