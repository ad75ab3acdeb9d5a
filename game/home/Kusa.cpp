/*
 * A pooled tuft that _on and _off switch between active and hidden without creating a new object.
 */
#include "game/home/Kusa.h"

#include "content/art/Kusa.h"

namespace art = content::art;

Kusa::Kusa() {
    name = "kusa";
    mouseEnabled = false;  // tufts take no touches: taps fall through to what lies below
    mouseChildren = false;
    pic_ = std::make_shared<engine::Bitmap>(art::kusaBD1());
    pic_->x = -art::kKusaWidth / 2.0;
    pic_->y = -art::kKusaHeight / 2.0;
    addChild(pic_);
    visible = false;
    x = 5000;
}

void Kusa::_on(int points, int kind) {
    stat = 1;
    point = points;
    kusaShurui = kind;
    if (kind == 1) pic_->setImage(art::kusaBD1());
    else if (kind == 2) pic_->setImage(art::kusaBD2());
    visible = true;
}

// Leaves x and y alone; KusaField::deleteKusa does the parking at x = 5000.
void Kusa::_off() {
    stat = 0;
    cell = -1;
    visible = false;
}
