// PostprocessParamNames: the names of the options the post-process draw
// services take (the 3D service all but "SCENE_BLEND", the 2D service
// "SCENE_BLEND" and "COLOR_FACTOR"). Interned before main, compared by
// identity; callers name an option by these ids.
#pragma once

#include "base/global/StrId.h"

namespace engine::render::services {

struct SPostprocessParamNames {
    base::global::CStrId motionBlurEnabled;       // "MOTION_BLUR_ENABLED": on above 0.1
    base::global::CStrId motionBlurLevel;         // "MOTION_BLUR_LEVEL": 0..1
    base::global::CStrId mlaaEnabled;             // "MLAA_ENABLED": on above 0.1
    base::global::CStrId dofConfig;               // "DOF_CFG": near, far, amount 0..1
    base::global::CStrId colorFactor;             // "COLOR_FACTOR": four floats
    base::global::CStrId enableScenePostprocess;  // "ENABLE_SCENE_POSTPROCESS": on above 0
    base::global::CStrId blurLevel;               // "BLUR_LEVEL": 0..1
    base::global::CStrId colorLevel;              // "COLOR_LEVEL": three floats
    base::global::CStrId bevelFactor;             // "BEVEL_FACTOR": 0..1
    base::global::CStrId saturateLevel;           // "SATURATE_LEVEL": 0..1
    base::global::CStrId sceneBlend;              // "SCENE_BLEND": 0..1, the 2D service's
};

extern const SPostprocessParamNames PostprocessParamNames;

}  // namespace engine::render::services
