// EffectParamNames: the parameters the effect models read by name from their
// render effects: the scene effect model its life time, bounding-sphere
// radius and colour, the particle effect its bounding-sphere radius. The
// colour is the material colour property. Interned before main, compared by
// identity.
#pragma once

#include "base/global/StrId.h"

namespace engine::render {

struct SEffectParamNames {
    base::global::CStrId lifeTime;       // "LifeTime"
    base::global::CStrId bSphereRadius;  // "BSphereRadius"
    const base::global::CStrId& color;   // "Constant0Color"
};

extern const SEffectParamNames EffectParamNames;

}  // namespace engine::render
