#pragma once
// What each pattern library is bound to at every battle's start (_setField): the battle
// field and, read from it once, its creature, its boss and its 20 enemy slots.
#include <array>

class Boss;
class CharaField;
class Pibu2;
class Teki;

struct FieldBinding {
    void _setField(CharaField* charaField);

    CharaField* charaField = nullptr;
    Pibu2* pibu = nullptr;
    Boss* boss = nullptr;
    std::array<Teki*, 20>* tekiArray = nullptr;
};
