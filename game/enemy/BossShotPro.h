#pragma once
// The 30 bullet patterns of the stage bosses, by number; nothing while the creature is dead.
// One instance for the process (getInstance); bound to each new battle field.
class CharaField;

class BossShotPro {
public:
    static BossShotPro& getInstance();
    // Any other construction is refused ("Should not be instantiated!!").
    BossShotPro();

    void _setField(CharaField* charaField);
    void bossShot(int shotNo, int cnt);
};
