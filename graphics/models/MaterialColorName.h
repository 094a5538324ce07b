// MaterialColorName: "Constant0Color", the name of a material's colour
// property. The model picks out the material constants whose names contain
// it; the engine's effect models and the game's components read and set
// material colours by it. Interned before main, compared by identity.
#pragma once

#include "base/global/StrId.h"

namespace qvapi::geom {

extern const base::global::CStrId MaterialColorName;

}  // namespace qvapi::geom
