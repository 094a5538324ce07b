// The minimap's room graph.
#include "gui/minimap/MinimapRoomGraph.h"

#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "game/world/scenario/AStar.h"
#include "gui/minimap/MapNode.h"
#include "gui/minimap/Minimap.h"
#include "gui/minimap/MinimapDef.h"
#include "gui/minimap/MinimapScenarioDef.h"

using base::global::CRntString;

namespace {

// Builds and queries a graph of scenarios in two parallel forms: nodes with neighbour lists, which
// the A* search walks, and edge tables by source and target name, which hold cost and direction.
// BuildFrom fills both from the level definition, and Clear deletes both, since the hashes hold
// plain pointers that this class owns. GetNextStep goes through FindRoute to the search, while
// GetDirection reads only the edge tables. Costs are copied at build time, so a later change in
// the definition does not reach an existing edge.
constexpr uint32_t kBuckets = 37;
constexpr uint32_t kEdgeBuckets = 3;

}  // namespace

CMinimapRoomGraph::CMinimapRoomGraph()
    : m_EdgeTables(kBuckets, false, base::mem::E_ALLOC_RNTHASH), m_Nodes(kBuckets, false, base::mem::E_ALLOC_RNTHASH) {}

CMinimapRoomGraph::~CMinimapRoomGraph() { Clear(); }

const CMinimapDef* CMinimapRoomGraph::FindIngameMinimapDefinition() {
    const GUI::CMinimap* pMinimap = GUI::CMinimap::FindIngameMinimap();
    return pMinimap != nullptr ? pMinimap->GetLevelDefinition() : nullptr;
}

void CMinimapRoomGraph::Build() { BuildFrom(FindIngameMinimapDefinition()); }

void CMinimapRoomGraph::BuildFrom(const CMinimapDef* pDefinition) {
    // Runs before the null check, so a missing definition also removes the previous level's graph.
    Clear();
    if (pDefinition == nullptr) return;  // no map definition, no graph
    CMinimapDef::TScenarioList scenarios;
    pDefinition->CollectScenarios(scenarios);

    // One node per definition; two of one name give two nodes, the later found first.
    for (const CMinimapScenarioDef* pScenario : scenarios) {
        CMapNode* pNode = base::mem::New<CMapNode>(base::mem::E_ALLOC_LOGIC, pScenario->m_sName);
        // When the insert fails the hash does not own the node, so it is deleted below; a null
        // node skips the insert.
        if (pNode == nullptr || m_Nodes.Insert(pScenario->m_sName, pNode) == nullptr) {
            LOG_WARN("minimap", "no memory for the room graph's node '%s'", pScenario->m_sName.CStr());
            if (pNode != nullptr) base::mem::Delete(pNode);
        }
    }
    // A second pass, because a transition may name a scenario that comes later in the list; its
    // node must exist before it can become a neighbour.
    for (const CMinimapScenarioDef* pScenario : scenarios) {
        CMapNode* pNode = FindNode(pScenario->m_sName);
        for (int32_t i = 0; i < SMinimapTransitionDef::kCount; ++i) {
            const SMinimapTransitionDef& transition = pScenario->m_aTransitions[i];
            if (transition.m_sTarget.IsEmpty()) continue;
            // The edge is kept even when its target is no scenario of the level.
            AddEdge(pScenario->m_sName, transition.m_sTarget, transition.m_fCost, i);
            // Only a target with a node becomes a neighbour, so the search cannot step to a
            // scenario outside the level although the edge table knows its name.
            CMapNode* pTarget = FindNode(transition.m_sTarget);
            if (pNode != nullptr && pTarget != nullptr) pNode->m_Neighbours.PushBack(pTarget);
        }
    }
}

void CMinimapRoomGraph::Clear() {
    // The values go before the hash is emptied, as the hash holds the pointers needed to delete
    // them. The nodes' neighbour lists point at each other, so all nodes go together.
    for (auto* e = m_Nodes.GetHead(); e != nullptr; e = e->GetNext()) base::mem::Delete(e->m_value);
    m_Nodes.Clear();
    for (auto* e = m_EdgeTables.GetHead(); e != nullptr; e = e->GetNext()) base::mem::Delete(e->m_value);
    m_EdgeTables.Clear();
}

bool CMinimapRoomGraph::AddEdge(const CRntString& sFrom, const CRntString& sTo, float fCost, int32_t iDirection) {
    auto* pTableElement = m_EdgeTables.Find(sFrom);
    if (pTableElement == nullptr) {
        TEdgeTable* pTable =
            base::mem::New<TEdgeTable>(base::mem::E_ALLOC_LOGIC, kEdgeBuckets, false, base::mem::E_ALLOC_RNTHASH);
        if (pTable == nullptr) return false;  // allocation refused
        pTableElement = m_EdgeTables.Insert(sFrom, pTable);
        if (pTableElement == nullptr) {
            // The table never got into the hash, so Clear would not find it.
            base::mem::Delete(pTable);
            return false;
        }
    }
    TEdgeTable* pTable = pTableElement->m_value;
    // One edge per pair of names: a second transition to the same target overwrites the cost and
    // direction of the first.
    if (auto* pEdge = pTable->Find(sTo)) {
        pEdge->m_value.m_fCost = fCost;
        pEdge->m_value.m_iDirection = iDirection;
        return true;
    }
    return pTable->Insert(sTo, SCostAndDirection{fCost, iDirection}) != nullptr;
}

CMinimapRoomGraph::SCostAndDirection* CMinimapRoomGraph::FindEdge(const CRntString& sFrom,
                                                                  const CRntString& sTo) const {
    const auto* pTableElement = m_EdgeTables.Find(sFrom);
    if (pTableElement == nullptr) return nullptr;  // no edge from that room
    auto* pEdge = pTableElement->m_value->Find(sTo);
    // The pointer leads into a table that Clear deletes, so it must not be kept across a rebuild.
    return pEdge != nullptr ? &pEdge->m_value : nullptr;
}

int32_t CMinimapRoomGraph::GetDirection(const CRntString& sFrom, const CRntString& sTo) const {
    const SCostAndDirection* pEdge = FindEdge(sFrom, sTo);
    // -1 marks a missing edge because 0 is already a direction.
    return pEdge != nullptr ? pEdge->m_iDirection : -1;
}

CMapNode* CMinimapRoomGraph::FindNode(const CRntString& sName) const {
    const auto* pElement = m_Nodes.Find(sName);
    return pElement != nullptr ? pElement->m_value : nullptr;
}

bool CMinimapRoomGraph::FindRoute(const CRntString& sFrom, const CRntString& sTo, TPath& path) {
    CMapNode* pStart = FindNode(sFrom);
    CMapNode* pGoal = FindNode(sTo);
    if (pStart == nullptr || pGoal == nullptr) {
        // Emptied so that the caller does not read a route left from an earlier search.
        path.Clear();
        return false;
    }
    return CAStar::GetInstance()->FindPath(pStart, pGoal, path, kMaxExpansions);
}

CRntString CMinimapRoomGraph::GetNextStep(const CRntString& sFrom, const CRntString& sTo) {
    TPath path;
    if (!FindRoute(sFrom, sTo, path) || path.IsEmpty()) return CRntString("");
    // The path begins with the start node, so the next scenario is at index 1: for A, B, C the
    // answer is B. A path of one node means start and goal are the same, and the head is returned.
    const IAStarNode* pStep = path.GetCount() == 1 ? path.GetHead()->m_value : path.GetNodeAt(1)->m_value;
    return static_cast<const CMapNode*>(pStep)->m_sName;
}
