// CMinimapRoomGraph: the directed graph of a level's scenarios that the
// minimap asks which neighbouring scenario leads towards a target and in
// which direction it lies. One node per scenario definition; one edge per
// transition with a target, keyed by both scenario names (letter case
// ignored). Built from the in-game mode's minimap at each level load, emptied
// whenever a minimap goes, destroyed at shut-down. Made on first use (tag 4);
// the search is the A* search's, limited to 100 expansions.
#pragma once

#include <cstdint>

#include "base/global/ISingleton.h"
#include "base/global/RntDList.h"
#include "base/global/RntHash.h"
#include "base/global/RntString.h"

class CMapNode;
class CMinimapDef;
class IAStarNode;

class CMinimapRoomGraph : public base::global::ISingleton<CMinimapRoomGraph> {
public:
    // One edge: its cost (negative: blocked) and the transition's direction (0 Left, 1 Right, 2 Up, 3 Down).
    struct SCostAndDirection {
        float m_fCost = 0.0f;
        int32_t m_iDirection = 0;
    };
    using TEdgeTable = base::global::CRntHash<SCostAndDirection>;
    using TPath = base::global::CRntDList<IAStarNode*>;
    // The expansion limit of a route search.
    static constexpr int32_t kMaxExpansions = 100;

    // Empties the graph and builds it from the level definition of the in-game
    // mode's minimap; without one the graph stays empty.
    void Build();
    // Empties the graph and builds it from the level definition (none: left empty).
    void BuildFrom(const CMinimapDef* pDefinition);
    // Deletes every node and edge table.
    void Clear();
    // Sets the cost and direction of the edge from one scenario to another, made when
    // missing; false when no edge table could be made.
    bool AddEdge(const base::global::CRntString& sFrom, const base::global::CRntString& sTo, float fCost,
                 int32_t iDirection);
    // The direction of the edge between the scenarios, or -1 without one.
    int32_t GetDirection(const base::global::CRntString& sFrom, const base::global::CRntString& sTo) const;
    // Searches a route between the scenarios' nodes; true when one reached the goal.
    bool FindRoute(const base::global::CRntString& sFrom, const base::global::CRntString& sTo, TPath& path);
    // The first scenario to enter on the way (the scenario itself when both are one);
    // empty without a route.
    base::global::CRntString GetNextStep(const base::global::CRntString& sFrom, const base::global::CRntString& sTo);
    // The edge between the scenarios, for a cost written in place; null without one.
    SCostAndDirection* FindEdge(const base::global::CRntString& sFrom, const base::global::CRntString& sTo) const;
    // The node of the scenario (the last made of that name); null when none.
    CMapNode* FindNode(const base::global::CRntString& sName) const;

    // Number of nodes.
    int32_t GetNodeCount() const { return m_Nodes.GetCount(); }

private:
    friend class base::global::ISingleton<CMinimapRoomGraph>;
    CMinimapRoomGraph();
    ~CMinimapRoomGraph();

    // The level definition of the in-game mode's minimap.
    static const CMinimapDef* FindIngameMinimapDefinition();

    base::global::CRntHash<TEdgeTable*> m_EdgeTables;
    base::global::CRntHash<CMapNode*> m_Nodes;
};
