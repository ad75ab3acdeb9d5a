#pragma once
// One wave entry: at frame count `startCnt`, enemy kind `shurui` (or 100, the key item)
// enters at (posX, posY) with movement pattern `ugokiNo` and shot pattern `shotNo`.
struct TekiOrder {
    int startCnt = 0, shurui = 0, posX = 0, posY = 0, ugokiNo = 0, shotNo = 0;
    TekiOrder() = default;
    TekiOrder(int startCnt, int shurui, int posX, int posY, int ugokiNo, int shotNo)
        : startCnt(startCnt), shurui(shurui), posX(posX), posY(posY), ugokiNo(ugokiNo), shotNo(shotNo) {}
    bool operator==(const TekiOrder&) const = default;
};
