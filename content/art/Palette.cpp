#include "content/art/Palette.h"
