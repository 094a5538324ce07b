// The reaction registry and its walk cursors.
#include "game/components/life/reactions/ReactionRegistry.h"

#include "base/log/Assert.h"

namespace {

using TNode = CReactionRegistry::TList::SNode;

// A running walk: the node it visits next. Walks nest on the C++ stack.
struct SWalk {
    TNode* m_pNext = nullptr;
    SWalk* m_pOuter = nullptr;
};

CReactionRegistry::TList& List() {
    static CReactionRegistry::TList s_List;
    return s_List;
}

SWalk* s_pWalks = nullptr;

TNode* FindNode(const CReactionComponent* pReaction) {
    for (TNode* pNode = List().GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (pNode->m_value == pReaction) return pNode;
    }
    return nullptr;
}

}  // namespace

void CReactionRegistry::Add(CReactionComponent* pReaction) {
    PROJECT_ASSERT(pReaction != nullptr);
    // Listed once.
    if (FindNode(pReaction) != nullptr) return;
    TNode* pNode = List().PushBack(pReaction);
    // A walk that had reached the end goes on with the new entry.
    for (SWalk* pWalk = s_pWalks; pWalk != nullptr; pWalk = pWalk->m_pOuter) {
        if (pWalk->m_pNext == nullptr && pNode != nullptr) pWalk->m_pNext = pNode;
    }
}

void CReactionRegistry::Remove(CReactionComponent* pReaction) {
    TNode* pNode = FindNode(pReaction);
    // Not listed (never added, or removed already).
    if (pNode == nullptr) return;
    for (SWalk* pWalk = s_pWalks; pWalk != nullptr; pWalk = pWalk->m_pOuter) {
        if (pWalk->m_pNext == pNode) pWalk->m_pNext = pNode->m_pNext;
    }
    List().RemoveNode(pNode);
}

bool CReactionRegistry::Contains(const CReactionComponent* pReaction) { return FindNode(pReaction) != nullptr; }

int32_t CReactionRegistry::GetCount() { return List().GetCount(); }

const CReactionRegistry::TList& CReactionRegistry::GetList() { return List(); }

void CReactionRegistry::Walk(TVisit pVisit, void* pContext) {
    PROJECT_ASSERT(pVisit != nullptr);
    SWalk walk;
    walk.m_pNext = List().GetHead();
    walk.m_pOuter = s_pWalks;
    s_pWalks = &walk;
    while (walk.m_pNext != nullptr) {
        TNode* pNode = walk.m_pNext;
        // Step first: the visit may unlink this node and free it.
        walk.m_pNext = pNode->m_pNext;
        pVisit(pNode->m_value, pContext);
    }
    s_pWalks = walk.m_pOuter;
}

void CReactionRegistry::Clear() {
    for (SWalk* pWalk = s_pWalks; pWalk != nullptr; pWalk = pWalk->m_pOuter) pWalk->m_pNext = nullptr;
    List().Clear();
}
