/*
 * Copies a stage's wave entries into a fixed table, then turns the entries due at a given count
 * into enemies in free slots or the key item. _start has to run first, as it supplies both the
 * table and the slots. _remove empties the entries but leaves tekiOrderMax and the field pointers
 * standing, so the loops still test each entry.
 */
#include "game/enemy/TekiMaker.h"

#include "engine/Runtime.h"
#include "game/dungeon/CharaField.h"
#include "game/enemy/WaveTables.h"

const std::array<int, TekiMaker::TEKI_SHURUI_NUM> TekiMaker::tekiHpArray{
    1,  1,  1,    // stage 1
    1,  1,  7,    // stage 2
    1,  1,  5,    // stage 3
    2,  4,  50,   // stage 4
    2,  4,  80,   // stage 5
    1,  1,  160,  // stage 6
    5,  25, 240,  // stage 7
    12, 80, 280,  // stage 8
    20, 50, 280,  // stage 9
    15, 50, 350,  // stage 10
};

TekiMaker::TekiMaker() { enemy::stageWaves(1); }

void TekiMaker::_start(CharaField* field, std::array<Teki*, 20>& tekis, int stage) {
    charaField = field;
    tekiArray = &tekis;
    stageNo = stage;
    const std::vector<TekiOrder>& waves = enemy::stageWaves(stage);
    // Slots past the stage's last entry are reset too, so nothing stays from a longer earlier
    // stage.
    for (size_t i = 0; i < tekiOrderArray.size(); ++i)
        tekiOrderArray[i] = i < waves.size() ? std::optional<TekiOrder>(waves[i]) : std::nullopt;
    tekiOrderMax = int(waves.size());
}

void TekiMaker::makeTeki(int count) {
    for (int i = 0; i < tekiOrderMax; ++i) {
        const std::optional<TekiOrder>& order = tekiOrderArray[size_t(i)];
        // Entries are not used up: a count passed twice releases them twice, and a skipped count
        // releases nothing later.
        if (order && order->startCnt == count) setTeki(*order, i);
    }
}

void TekiMaker::setTeki(const TekiOrder& order, int entry) {
    if (!charaField || !tekiArray) return;
    auto record = [&](auto slot) {
        engine::Runtime::get().events().record("wave", {{"stage", stageNo}, {"entry", entry}, {"slot", slot}});
    };
    // Tested before the range check, which would otherwise reject the key item's number as an
    // unknown kind.
    if (order.shurui == enemy::kKeyItem) {
        // The field drops a key entry that comes while a key item is still on the field.
        bool lost = charaField->keyItemFlg == 1;
        charaField->setKeyItem(order.posX, order.posY);
        record(lost ? "lost" : "key");
        return;
    }
    if (order.shurui < 0 || order.shurui >= TEKI_SHURUI_NUM) {
        record("lost");  // not a kind of enemy: nothing can come in
        return;
    }
    for (size_t n = 0; n < tekiArray->size(); ++n) {
        Teki* teki = (*tekiArray)[n];
        if (teki->isActive()) continue;
        // The position is written before _set, so code run there already sees the new place.
        teki->x = order.posX;
        teki->y = order.posY;
        teki->_set(order.shurui, order.ugokiNo, order.shotNo, tekiHpArray[size_t(order.shurui)]);
        record(int(n));
        return;
    }
    record("lost");
}

void TekiMaker::_remove() {
    for (auto& order : tekiOrderArray) order.reset();
}
