// The names of the pose tree's nodes and values.
#include "engine/render/anim/AnimTreeNames.h"

namespace engine::render::anim {

const SAnimTreeNames AnimTreeNames = {
    "override", "overridepose", "blend",       "blendpose", "anim",  "secblend",  "secblendpose",
    "secanim",  "value",        "blendfactor", "sampling",  "frame", "framestep", "frameepsilon",
};

}  // namespace engine::render::anim
