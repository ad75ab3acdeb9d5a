#pragma once
// The wave maker: holds the current stage's time table and releases each entry on the
// exact frame count it names, filling the first free enemy slot (or dropping the key
// item). One instance for the app's lifetime; the field hands it the stage at each
// battle's start and empties it when the battle's field goes.
#include <array>
#include <optional>

#include "game/enemy/OneInstance.h"
#include "game/enemy/TekiOrder.h"

class CharaField;
class Teki;

class TekiMaker : public OneInstance<TekiMaker> {
public:
    static constexpr int TEKI_ORDER_MAX = 200;
    static constexpr int TEKI_SHURUI_NUM = 30;
    // HP of each enemy kind; stage N uses kinds 3N − 3 … 3N − 1, the last its strong one.
    static const std::array<int, TEKI_SHURUI_NUM> tekiHpArray;

    // Any construction but getInstance's is refused ("Should not be instantiated!!").
    // The first one reads the ten stages' tables.
    TekiMaker();

    // Keeps the field, its slots and the stage; fills the table with the stage's entries
    // (none for a stage outside 1 … 10).
    void _start(CharaField* charaField, std::array<Teki*, 20>& tekiArray, int stageNo);
    // Releases, in index order, every entry whose startCnt is exactly count.
    void makeTeki(int count);
    // Releases one entry (table index `entry`, for the event log): the key item, or the
    // first free enemy slot; with all 20 busy the entry is lost.
    void setTeki(const TekiOrder& order, int entry = -1);
    // Empties all 200 entries.
    void _remove();

    std::array<std::optional<TekiOrder>, TEKI_ORDER_MAX> tekiOrderArray{};
    int tekiOrderMax = 0;
    int stageNo = 1;
    CharaField* charaField = nullptr;
    std::array<Teki*, 20>* tekiArray = nullptr;
};
