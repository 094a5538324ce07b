// CAStar: the one A* search of the game, over any graph of IAStarNode (the
// scenario's navigation points, the minimap's rooms). The costs and parents
// of a search live in the nodes; the open list (sorted by f, a new entry
// before older entries of equal f) and the closed list live here, and every
// search starts by clearing them. Made on first use (tag 4); the game
// manager's destruction destroys it. One search at a time, main thread only.
#pragma once

#include <cstdint>

#include "base/global/BinaryPredicateFunctor.h"
#include "base/global/ISingleton.h"
#include "base/global/RntDList.h"
#include "base/global/RntSortedDList.h"
#include "game/world/scenario/IAStarNode.h"

class CAStar : public base::global::ISingleton<CAStar> {
public:
    using TNodeList = base::global::CRntDList<IAStarNode*>;

    // Searches from start to goal. The path is cleared first, then holds the
    // nodes from start to the last node taken from the open list (start first),
    // or nothing when the open list ran empty. True only when that last node is
    // the goal and the limit was not reached; a limit of 0 or less is none.
    bool FindPath(IAStarNode* pStart, IAStarNode* pGoal, TNodeList& path, int32_t iMaxExpansions);

private:
    friend class base::global::ISingleton<CAStar>;
    using TOpenList = base::global::CRntSortedDList<IAStarNode*>;
    using TOrderByTotal = base::global::CBinaryPredicateFunctor_Static<IAStarNode*>;

    CAStar();
    ~CAStar() = default;

    // Walks an insertion past entries of a lower f.
    static bool HasLowerTotal(IAStarNode* const& pEntry, IAStarNode* const& pNew);

    TOrderByTotal m_OrderByTotal;
    TOpenList m_OpenList;
    TNodeList m_ClosedList;
};
