// The names of the effect parameters.
#include "engine/render/effects/EffectParamNames.h"

#include "graphics/models/MaterialColorName.h"

namespace engine::render {

const SEffectParamNames EffectParamNames = {"LifeTime", "BSphereRadius", qvapi::geom::MaterialColorName};

}  // namespace engine::render
