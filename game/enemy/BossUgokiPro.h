#pragma once
// The 14 routes of the stage bosses, by number.
// One instance for the process (getInstance); bound to each new battle field.
class CharaField;

class BossUgokiPro {
public:
    static BossUgokiPro& getInstance();
    // Any other construction is refused ("Should not be instantiated!!").
    BossUgokiPro();

    void _setField(CharaField* charaField);
    void bossUgoki(int ugokiNo, int cnt);
};
