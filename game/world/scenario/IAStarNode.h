// IAStarNode: a node of a graph the A* search walks. The search keeps its
// bookkeeping (costs, parent) in the nodes; the neighbour list names nodes
// that the graph's owner builds and frees (the list never owns them).
#pragma once

#include "base/global/RntDList.h"

class IAStarNode {
public:
    IAStarNode() = default;
    IAStarNode(const IAStarNode&) = delete;
    IAStarNode& operator=(const IAStarNode&) = delete;
    // Frees the neighbour list's links, never the neighbours.
    virtual ~IAStarNode() = default;

    // Cost of going from this node to the other (step cost and estimate alike); 0 here.
    virtual float EstimateCost(const IAStarNode* /*pOther*/) const { return 0.0f; }
    // Whether the search may step from the node into this one; always here.
    virtual bool CanConnect(const IAStarNode* /*pFrom*/) const { return true; }

    float m_fTotal = 0.0f;          // f = g + h of the current search
    float m_fCostFromStart = 0.0f;  // g
    float m_fEstimate = 0.0f;       // h
    IAStarNode* m_pParent = nullptr;
    base::global::CRntDList<IAStarNode*> m_Neighbours;
};
