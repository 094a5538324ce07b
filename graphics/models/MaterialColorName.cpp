// The name of the material colour property.
#include "graphics/models/MaterialColorName.h"

namespace qvapi::geom {

const base::global::CStrId MaterialColorName("Constant0Color");

}  // namespace qvapi::geom
