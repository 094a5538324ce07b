// The names of the post-process options.
#include "engine/render/services/PostprocessParamNames.h"

namespace engine::render::services {

// The initialisers are positional, so their order must match the member order of the struct; a
// swapped pair would attach an option's values to the wrong setting.
const SPostprocessParamNames PostprocessParamNames = {
    "MOTION_BLUR_ENABLED", "MOTION_BLUR_LEVEL",        "MLAA_ENABLED", "DOF_CFG",
    "COLOR_FACTOR",        "ENABLE_SCENE_POSTPROCESS", "BLUR_LEVEL",   "COLOR_LEVEL",
    "BEVEL_FACTOR",        "SATURATE_LEVEL",           "SCENE_BLEND",
};

}  // namespace engine::render::services
