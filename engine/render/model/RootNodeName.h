// RootNodeName: "DC_Root", the root dummy of a skeleton: the node whose motion
// the skeletal animation takes apart as the character's displacement, and the
// node the game logic places and queries characters by. Interned before main,
// compared by identity.
#pragma once

#include "base/global/StrId.h"

namespace engine::render {

extern const base::global::CStrId RootNodeName;

}  // namespace engine::render
