// A room of the minimap's room graph.
#include "gui/minimap/MapNode.h"

#include "gui/minimap/MinimapRoomGraph.h"

float CMapNode::EstimateCost(const IAStarNode* pOther) const {
    const auto* pNode = dynamic_cast<const CMapNode*>(pOther);
    if (pNode == nullptr) return kNoEdgeCost;  // a node of another graph
    const CMinimapRoomGraph::SCostAndDirection* pEdge =
        CMinimapRoomGraph::GetInstance()->FindEdge(m_sName, pNode->m_sName);
    return pEdge != nullptr && pEdge->m_fCost >= 0.0f ? pEdge->m_fCost : kNoEdgeCost;
}

bool CMapNode::CanConnect(const IAStarNode* pFrom) const {
    if (pFrom == nullptr) return true;  // the start node has no predecessor
    const auto* pNode = dynamic_cast<const CMapNode*>(pFrom);
    if (pNode == nullptr) return false;  // a node of another graph
    const CMinimapRoomGraph::SCostAndDirection* pEdge =
        CMinimapRoomGraph::GetInstance()->FindEdge(pNode->m_sName, m_sName);
    return pEdge != nullptr && pEdge->m_fCost >= 0.0f;
}
