// SLogicSubPath: one run of points of a logic path (tag 6); the nodes live in
// the vector (growth step 10, storage tag 16).
#pragma once

#include "base/global/RntVector.h"
#include "game/world/scenario/SLogicPathNode.h"

struct SLogicSubPath {
    base::global::CRntVector<SLogicPathNode> m_Nodes{0, 10};
};
