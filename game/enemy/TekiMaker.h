#pragma once
// The wave maker: holds the current stage's time table and releases each entry on the
// exact frame count it names, filling the first free enemy slot (or dropping the key
// item). One instance for the app's lifetime.
#include <array>
#include <optional>
#include <vector>

#include "game/enemy/TekiOrder.h"

class CharaField;
class Teki;

class TekiMaker {
public:
    static constexpr int TEKI_ORDER_MAX = 200;
    static constexpr int TEKI_SHURUI_NUM = 30;
    static const std::array<int, TEKI_SHURUI_NUM> tekiHpArray;

    static TekiMaker& getInstance();
    // Any other construction is refused ("Should not be instantiated!!").
    TekiMaker();

    void _start(CharaField* charaField, std::array<Teki*, 20>& tekiArray, int stageNo);
    void makeTeki(int count);
    void setTeki(const TekiOrder& order);
    void _remove();

    std::array<std::optional<TekiOrder>, TEKI_ORDER_MAX> tekiOrderArray{};
    int tekiOrderMax = 0;
    int stageNo = 1;
    CharaField* charaField = nullptr;
    std::array<Teki*, 20>* tekiArray = nullptr;
};
