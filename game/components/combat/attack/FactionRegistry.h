// CFactionRegistry: the eight lists of faction components, one per faction
// value 0 to 7; list 7 holds every listed component and list 0 stays empty.
// Attack volumes, shock waves and thrown weapons walk them to find what they
// may hit. Made at start-up, destroyed at shut-down (tests destroy it to start
// afresh); list nodes tag E_ALLOC_RNTDLIST.
// A walk survives its visit unlisting or destroying any entry, the visited one
// and the next one included: removal moves every running walk of that list
// past the removed node. Main thread only; no lock.
#pragma once

#include <cstdint>

#include "base/global/ISingleton.h"
#include "base/global/RntList.h"

class CFactionComponent;

class CFactionRegistry : public base::global::ISingleton<CFactionRegistry> {
public:
    using TList = base::global::CRntList<CFactionComponent*>;
    using TVisit = void (*)(CFactionComponent* pFaction, void* pContext);

    // Number of lists, and the list of every faction.
    static constexpr int32_t kListCount = 8;
    static constexpr int32_t kAllFactions = 7;

    CFactionRegistry() = default;
    CFactionRegistry(const CFactionRegistry&) = delete;
    CFactionRegistry& operator=(const CFactionRegistry&) = delete;
    // Ends the running walks and empties every list.
    ~CFactionRegistry();

    // Appends the component to list iList unless it stands there; lists 1 to 7 only.
    void Add(int32_t iList, CFactionComponent* pFaction);
    // Unlinks the component from list iList when it stands there.
    void Remove(int32_t iList, CFactionComponent* pFaction);
    bool Contains(int32_t iList, const CFactionComponent* pFaction) const;
    int32_t GetCount(int32_t iList) const;
    const TList& GetList(int32_t iList) const;
    // Calls the visitor on each component of list iList in order; entries added
    // during the walk are visited too, entries removed before their turn are not.
    void Walk(int32_t iList, TVisit pVisit, void* pContext);
    // As Walk with any callable.
    template <class F>
    void ForEach(int32_t iList, F&& visit) {
        Walk(
            iList, [](CFactionComponent* pFaction, void* pContext) { (*static_cast<F*>(pContext))(pFaction); },
            static_cast<void*>(&visit));
    }
    // Unlinks every component of every list.
    void Clear();

private:
    // A running walk: its list and the node it visits next. Walks nest on the C++ stack.
    struct SWalk {
        int32_t m_iList = 0;
        TList::SNode* m_pNext = nullptr;
        SWalk* m_pOuter = nullptr;
    };

    TList::SNode* FindNode(int32_t iList, const CFactionComponent* pFaction) const;

    TList m_aLists[kListCount];
    SWalk* m_pWalks = nullptr;
};
