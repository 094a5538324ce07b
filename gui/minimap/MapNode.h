// CMapNode: one scenario (room) of the minimap's room graph, a node of the A*
// search. Its costs come from the room graph's edges: an edge of a cost of 0
// or more is a way, a missing or negative one is none. Made and freed by the
// room graph (tag 6).
#pragma once

#include "base/global/RntString.h"
#include "game/world/scenario/IAStarNode.h"

class CMapNode : public IAStarNode {
public:
    // The cost of an edge that does not exist (also the estimate to a room not next to this one).
    static constexpr float kNoEdgeCost = 1000000.0f;

    explicit CMapNode(const base::global::CRntString& sName) : m_sName(sName) {}

    // The cost of the edge from this room to the other, or kNoEdgeCost without a usable one.
    float EstimateCost(const IAStarNode* pOther) const override;
    // True without a room to come from, else whether its edge to this room is usable.
    bool CanConnect(const IAStarNode* pFrom) const override;

    base::global::CRntString m_sName;
};
