#pragma once
// The home scene's popups: the UI kit's popup base bound to the home scene.
#include "game/ui/PopupKit.h"

class GameScene1;

namespace uikit {
using HomePop = PopOf<GameScene1>;
}  // namespace uikit
