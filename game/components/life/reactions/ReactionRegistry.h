// CReactionRegistry: the one process-wide list of the enabled reaction
// components, in insertion order, each listed once (nodes tag E_ALLOC_RNTDLIST).
// An attack walks it to warn every possible target before its hit lands.
// A walk survives its callback unlisting or destroying any entry, the current
// one and the next one included: removal moves every running walk past the
// removed node. Main thread only; no lock.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"

class CReactionComponent;

class CReactionRegistry {
public:
    using TList = base::global::CRntList<CReactionComponent*>;
    using TVisit = void (*)(CReactionComponent* pReaction, void* pContext);

    // Appends the reaction unless it is listed; null changes nothing.
    static void Add(CReactionComponent* pReaction);
    // Unlinks the reaction when it is listed.
    static void Remove(CReactionComponent* pReaction);
    static bool Contains(const CReactionComponent* pReaction);
    static int32_t GetCount();
    static const TList& GetList();
    // Calls the visitor on each listed reaction in order; entries added during
    // the walk are visited too, entries removed before their turn are not.
    static void Walk(TVisit pVisit, void* pContext);
    // As Walk with any callable.
    template <class F>
    static void ForEach(F&& visit) {
        Walk([](CReactionComponent* pReaction, void* pContext) { (*static_cast<F*>(pContext))(pReaction); },
             static_cast<void*>(&visit));
    }
    // Unlinks every reaction (shut-down and tests).
    static void Clear();
};
