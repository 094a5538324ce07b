// Interned keys shared by the model-based effects.
#pragma once

#include "base/global/StrId.h"

namespace engine::scene::sceneItems {

// The material property whose alpha the model effects fade.
const base::global::CStrId& GetConstantColorKey();

}  // namespace engine::scene::sceneItems
