/*
 * Caches pointers from a non-null field whose pibu and boss are already set.
 */
#include "game/enemy/FieldBinding.h"

#include "game/dungeon/CharaField.h"

void FieldBinding::_setField(CharaField* field) {
    charaField = field;
    pibu = field->pibu;
    boss = field->boss;
    tekiArray = &field->tekiArray;
}
