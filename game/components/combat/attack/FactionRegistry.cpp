// The faction lists and their walk cursors.
#include "game/components/combat/attack/FactionRegistry.h"

#include "base/log/Assert.h"

// Keeps the faction lists and lets callers walk them while entries come and go. Each running walk
// is a record on the C++ stack, chained from m_pWalks, holding the node it will visit next.
// Adding, removing and clearing go through that chain and correct those records, so any new code
// that changes a list must do the same. Entries are found by a linear search, which also keeps a
// component from standing twice in one list.
CFactionRegistry::~CFactionRegistry() { Clear(); }

CFactionRegistry::TList::SNode* CFactionRegistry::FindNode(int32_t iList, const CFactionComponent* pFaction) const {
    for (TList::SNode* pNode = m_aLists[iList].GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (pNode->m_value == pFaction) return pNode;
    }
    return nullptr;
}

void CFactionRegistry::Add(int32_t iList, CFactionComponent* pFaction) {
    PROJECT_ASSERT(pFaction != nullptr);
    PROJECT_ASSERT(iList > 0 && iList < kListCount);
    if (FindNode(iList, pFaction) != nullptr) return;
    TList::SNode* pNode = m_aLists[iList].PushBack(pFaction);
    // A walk of this list that had reached its end goes on with the new entry.
    for (SWalk* pWalk = m_pWalks; pWalk != nullptr; pWalk = pWalk->m_pOuter) {
        if (pWalk->m_iList == iList && pWalk->m_pNext == nullptr) pWalk->m_pNext = pNode;
    }
}

void CFactionRegistry::Remove(int32_t iList, CFactionComponent* pFaction) {
    if (iList <= 0 || iList >= kListCount) return;
    TList::SNode* pNode = FindNode(iList, pFaction);
    // Not listed there (never added, or removed already).
    if (pNode == nullptr) return;
    for (SWalk* pWalk = m_pWalks; pWalk != nullptr; pWalk = pWalk->m_pOuter) {
        // This must come before RemoveNode, since it reads the node's successor. With entries A,
        // B, C and a visit to A in progress, the walk's next node is B; removing B moves it to C.
        if (pWalk->m_iList == iList && pWalk->m_pNext == pNode) pWalk->m_pNext = pNode->m_pNext;
    }
    m_aLists[iList].RemoveNode(pNode);
}

bool CFactionRegistry::Contains(int32_t iList, const CFactionComponent* pFaction) const {
    return iList >= 0 && iList < kListCount && FindNode(iList, pFaction) != nullptr;
}

int32_t CFactionRegistry::GetCount(int32_t iList) const {
    PROJECT_ASSERT(iList >= 0 && iList < kListCount);
    return m_aLists[iList].GetCount();
}

const CFactionRegistry::TList& CFactionRegistry::GetList(int32_t iList) const {
    PROJECT_ASSERT(iList >= 0 && iList < kListCount);
    return m_aLists[iList];
}

void CFactionRegistry::Walk(int32_t iList, TVisit pVisit, void* pContext) {
    PROJECT_ASSERT(pVisit != nullptr);
    PROJECT_ASSERT(iList >= 0 && iList < kListCount);
    SWalk walk;
    walk.m_iList = iList;
    walk.m_pNext = m_aLists[iList].GetHead();
    walk.m_pOuter = m_pWalks;
    // The newest walk heads the chain, so a visitor may start another walk, even of the same list.
    // The inner one takes itself off before the outer one continues.
    m_pWalks = &walk;
    while (walk.m_pNext != nullptr) {
        TList::SNode* pNode = walk.m_pNext;
        // Step first: the visit may unlink this node and free it.
        walk.m_pNext = pNode->m_pNext;
        pVisit(pNode->m_value, pContext);
    }
    m_pWalks = walk.m_pOuter;
}

void CFactionRegistry::Clear() {
    // With no next node, each running walk stops after its current visit instead of following a
    // node that the next line frees.
    for (SWalk* pWalk = m_pWalks; pWalk != nullptr; pWalk = pWalk->m_pOuter) pWalk->m_pNext = nullptr;
    for (TList& list : m_aLists) list.Clear();
}
