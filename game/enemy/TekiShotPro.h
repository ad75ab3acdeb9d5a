#pragma once
// The 33 ways an enemy fires, by number; nothing while the creature is dead.
// One instance for the process (getInstance); bound to each new battle field.
class CharaField;

class TekiShotPro {
public:
    static TekiShotPro& getInstance();
    // Any other construction is refused ("Should not be instantiated!!").
    TekiShotPro();

    void _setField(CharaField* charaField);
    void tekiShot(int shotNo, int tekiNo, int cnt);
};
