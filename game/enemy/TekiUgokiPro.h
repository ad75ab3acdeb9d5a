#pragma once
// The 40 ways an enemy moves, by number.
// One instance for the process (getInstance); bound to each new battle field.
class CharaField;

class TekiUgokiPro {
public:
    static TekiUgokiPro& getInstance();
    // Any other construction is refused ("Should not be instantiated!!").
    TekiUgokiPro();

    void _setField(CharaField* charaField);
    void tekiUgoki(int ugokiNo, int tekiNo, int cnt);
};
