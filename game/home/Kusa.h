#pragma once
// One "ｗ" tuft of the lawn. Made once by the field's pool; an inactive tuft is hidden
// and parked at x = 5000. Its picture is centred on its position: the ordinary tuft for
// kind 1, the fever tuft for kind 2 (any other kind keeps the picture it had).
#include <memory>

#include "engine/Bitmap.h"
#include "engine/DisplayObject.h"

class Kusa : public engine::Sprite {
public:
    Kusa();

    int stat = 0;        // 0 inactive, 1 active
    int point = 0;       // experience it is worth
    int kusaShurui = 0;  // its kind, 1 ordinary or 2 fever
    int cell = -1;       // row * columns + column of the cell holding it, -1 when inactive

    void _on(int points, int kind);
    void _off();
    bool isActive() const { return stat == 1; }

private:
    std::shared_ptr<engine::Bitmap> pic_;
};
