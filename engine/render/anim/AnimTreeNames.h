// AnimTreeNames: the names of the render model's pose-tree nodes and of the
// values the nodes take by name. Interned before main, compared by identity.
// "anim" names both the main animation node and the node's animation value.
#pragma once

#include "base/global/StrId.h"

namespace engine::render::anim {

struct SAnimTreeNames {
    // Nodes: the main tree, in the order it is built, then the secondary part.
    base::global::CStrId override_;     // "override"
    base::global::CStrId overridePose;  // "overridepose"
    base::global::CStrId blend;         // "blend"
    base::global::CStrId blendPose;     // "blendpose"
    base::global::CStrId anim;          // "anim" (also the animation value)
    base::global::CStrId secBlend;      // "secblend"
    base::global::CStrId secBlendPose;  // "secblendpose"
    base::global::CStrId secAnim;       // "secanim"
    // Values.
    base::global::CStrId value;         // "value"
    base::global::CStrId blendFactor;   // "blendfactor"
    base::global::CStrId sampling;      // "sampling"
    base::global::CStrId frame;         // "frame"
    base::global::CStrId frameStep;     // "framestep"
    base::global::CStrId frameEpsilon;  // "frameepsilon"
};

extern const SAnimTreeNames AnimTreeNames;

}  // namespace engine::render::anim
