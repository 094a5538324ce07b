// The A* search.
#include "game/world/scenario/AStar.h"

// Runs a best-first search whose bookkeeping stays in the graph's own nodes, so each search
// overwrites what an earlier one left there. FindPath takes the head of the open list, updates its
// neighbours, moves it to the closed list and at the end follows the parent links back to build
// the path. The open list orders through HasLowerTotal, a static predicate that has to be set
// before the first insertion.
CAStar::CAStar() : m_OpenList(&m_OrderByTotal) { TOrderByTotal::s_pfnPredicate = &CAStar::HasLowerTotal; }

bool CAStar::HasLowerTotal(IAStarNode* const& pEntry, IAStarNode* const& pNew) {
    return pEntry->m_fTotal < pNew->m_fTotal;
}

bool CAStar::FindPath(IAStarNode* pStart, IAStarNode* pGoal, TNodeList& path, int32_t iMaxExpansions) {
    path.Clear();
    if (pStart == nullptr || pGoal == nullptr) return false;
    m_OpenList.Clear();
    m_ClosedList.Clear();
    int32_t iExpansions = 0;

    pStart->m_fCostFromStart = 0.0f;
    pStart->m_fEstimate = pStart->EstimateCost(pGoal);
    pStart->m_pParent = nullptr;
    pStart->m_fTotal = pStart->m_fCostFromStart + pStart->m_fEstimate;
    m_OpenList.Insert(pStart);

    IAStarNode* pLast = nullptr;
    bool bFound = false;
    while (!m_OpenList.IsEmpty()) {
        IAStarNode* pNode = m_OpenList.GetHead()->m_value;
        m_OpenList.PopFront();
        // Tested after the pop, so the node in hand still ends the path. With a limit of 2, two
        // nodes are expanded and the third one taken becomes the path's end, with the result
        // false.
        const bool bLimitReached = iMaxExpansions > 0 && iExpansions == iMaxExpansions;
        if (pNode == pGoal || bLimitReached) {
            pLast = pNode;
            bFound = pNode == pGoal && !bLimitReached;
            break;
        }
        for (IAStarNode* pNext : pNode->m_Neighbours) {
            // A step to itself never shortens a path, and would make the node its own parent.
            if (pNext == pNode || !pNext->CanConnect(pNode)) continue;
            const float fCost = pNode->EstimateCost(pNext) + pNode->m_fCostFromStart;
            TOpenList::SNode* pOpen = m_OpenList.Find(pNext);
            TNodeList::SNode* pClosed = m_ClosedList.Find(pNext);
            // A node in neither list is accepted whatever cost an earlier search left in it. A
            // listed one must get cheaper: 7 is replaced by 5, but not by 7.
            if ((pOpen == nullptr && pClosed == nullptr) || pNext->m_fCostFromStart > fCost) {
                pNext->m_fCostFromStart = fCost;
                pNext->m_pParent = pNode;
                pNext->m_fEstimate = pNext->EstimateCost(pGoal);
                pNext->m_fTotal = pNext->m_fCostFromStart + pNext->m_fEstimate;
                // A closed node reached more cheaply is opened again, because the paths through it
                // get cheaper too.
                if (pClosed != nullptr) m_ClosedList.RemoveNode(pClosed);
                // An entry already open keeps its place although its f dropped.
                if (pOpen == nullptr) m_OpenList.Insert(pNext);
            }
        }
        ++iExpansions;
        m_ClosedList.PushFront(pNode);
    }
    if (pLast == nullptr) return false;  // the open list ran empty

    // The start's null parent ends the walk.
    for (IAStarNode* pNode = pLast; pNode != nullptr; pNode = pNode->m_pParent) path.PushFront(pNode);
    return bFound;
}
