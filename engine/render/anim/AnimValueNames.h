// The value names the blend tree's nodes answer.
#pragma once

#include "base/global/StrId.h"

namespace engine::render::anim {

const base::global::CStrId& BlendFactorName();   // "blendfactor"
const base::global::CStrId& ValueName();         // "value"
const base::global::CStrId& AnimName();          // "anim"
const base::global::CStrId& SamplingName();      // "sampling"
const base::global::CStrId& FrameName();         // "frame"
const base::global::CStrId& FrameStepName();     // "framestep"
const base::global::CStrId& FrameEpsilonName();  // "frameepsilon"

}  // namespace engine::render::anim
