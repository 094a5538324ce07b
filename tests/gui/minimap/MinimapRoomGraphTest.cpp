// The room graph built from level definitions made in code: next steps and
// directions, blocked and missing edges, cost overrides, clearing, and the
// nodes' costs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/mem/Memory.h"
#include "game/world/scenario/AStar.h"
#include "gui/minimap/MapNode.h"
#include "gui/minimap/MinimapDef.h"
#include "gui/minimap/MinimapRoomGraph.h"
#include "gui/minimap/MinimapScenarioDef.h"
#include "gui/minimap/MinimapSectionDef.h"

using base::global::CRntString;

namespace {

// One way of a scenario: its index (0 Left ... 3 Down), target and cost.
struct SWay {
    // Used directly as the index into the scenario's transitions, so it must stay within 0 to 3.
    int32_t iIndex;
    const char* szTarget;
    float fCost;
};

class MinimapRoomGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before the first base::mem::New, here and in AddScenario.
        base::mem::InstallGlobalAllocator();
        m_pSection = base::mem::New<CMinimapSectionDef>(base::mem::E_ALLOC_GUI);
        m_Def.m_Sections.PushBack(m_pSection);
    }
    // The graph and the path search are singletons that outlive a test; destroying them keeps one
    // level's rooms out of the next test.
    void TearDown() override {
        CMinimapRoomGraph::DestroyInstance();
        CAStar::DestroyInstance();
    }

    // The ways are stored by direction, so a second way with the same index would replace the
    // first. A target is only a name here and may belong to a room added later or to none.
    void AddScenario(const char* szName, std::vector<SWay> ways = {}) {
        auto* pScenario = base::mem::New<CMinimapScenarioDef>(base::mem::E_ALLOC_GUI, m_pSection, CRntString(szName));
        for (const SWay& way : ways) {
            pScenario->m_aTransitions[way.iIndex].m_sTarget = way.szTarget;
            pScenario->m_aTransitions[way.iIndex].m_fCost = way.fCost;
        }
        m_pSection->m_Scenarios.PushBack(pScenario);
    }
    // Builds the graph anew from all scenarios added so far. One added after this call is not in
    // the graph until the next build.
    CMinimapRoomGraph& Built() {
        CMinimapRoomGraph* pGraph = CMinimapRoomGraph::GetInstance();
        pGraph->BuildFrom(&m_Def);
        return *pGraph;
    }
    // An empty string means that there is no way.
    std::string Next(const char* szFrom, const char* szTo) {
        return CMinimapRoomGraph::GetInstance()->GetNextStep(CRntString(szFrom), CRntString(szTo)).CStr();
    }

    CMinimapDef m_Def;
    CMinimapSectionDef* m_pSection = nullptr;
};

TEST_F(MinimapRoomGraphTest, OneScenarioLeadsToItself) {
    AddScenario("a");
    Built();
    EXPECT_EQ(Next("a", "a"), "a");
}

TEST_F(MinimapRoomGraphTest, NextStepsAndDirectionsAlongTheWays) {
    AddScenario("a", {{SMinimapTransitionDef::kRight, "b", 1.0f}});
    AddScenario("b", {{SMinimapTransitionDef::kLeft, "a", 1.0f}, {SMinimapTransitionDef::kDown, "c", 1.0f}});
    AddScenario("c", {{SMinimapTransitionDef::kUp, "b", 1.0f}, {SMinimapTransitionDef::kRight, "Outside", 1.0f}});
    CMinimapRoomGraph& graph = Built();
    EXPECT_EQ(graph.GetNodeCount(), 3);
    // The next step comes from a route search and the direction from a single edge, so the two can
    // differ. From a to c the step is b but the direction is -1, and from c to Outside there is a
    // direction but no step.
    struct SCase {
        const char* szFrom;
        const char* szTo;
        const char* szNext;
        int32_t iDirection;
    } const cases[] = {
        {"a", "b", "b", SMinimapTransitionDef::kRight},
        {"b", "a", "a", SMinimapTransitionDef::kLeft},
        {"a", "c", "b", -1},                                  // two rooms away: through b; no edge a to c
        {"C", "A", "b", -1},                                  // names compare without letter case
        {"c", "Outside", "", SMinimapTransitionDef::kRight},  // an edge to no room: no way there
        {"a", "nowhere", "", -1},
        {"nowhere", "a", "", -1},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(Next(c.szFrom, c.szTo), c.szNext) << c.szFrom << " to " << c.szTo;
        EXPECT_EQ(graph.GetDirection(CRntString(c.szFrom), CRntString(c.szTo)), c.iDirection)
            << c.szFrom << " to " << c.szTo;
    }
    CMinimapRoomGraph::TPath path;
    EXPECT_TRUE(graph.FindRoute(CRntString("a"), CRntString("c"), path));
    // The path counts both ends: a, b and c.
    EXPECT_EQ(path.GetCount(), 3);
    // The path still holds the three rooms from the search above, so this also shows that a failed
    // search empties it.
    EXPECT_FALSE(graph.FindRoute(CRntString("a"), CRntString("Outside"), path));
    EXPECT_TRUE(path.IsEmpty());
}

TEST_F(MinimapRoomGraphTest, ANegativeCostBlocksTheWayUntilItIsOverridden) {
    AddScenario("a", {{SMinimapTransitionDef::kRight, "b", -1.0f}});
    AddScenario("b", {{SMinimapTransitionDef::kLeft, "a", 1.0f}});
    CMinimapRoomGraph& graph = Built();
    EXPECT_EQ(Next("a", "b"), "");
    EXPECT_EQ(Next("b", "a"), "a");
    // A blocked way keeps its edge, so its direction can still be asked for.
    EXPECT_EQ(graph.GetDirection(CRntString("a"), CRntString("b")), SMinimapTransitionDef::kRight);

    // Points to the graph's own edge: a cost written through it counts in the very next search,
    // without a rebuild.
    CMinimapRoomGraph::SCostAndDirection* pEdge = graph.FindEdge(CRntString("A"), CRntString("B"));
    ASSERT_NE(pEdge, nullptr);
    pEdge->m_fCost = 0.0f;
    EXPECT_EQ(Next("a", "b"), "b") << "a cost of 0 is a way";
    graph.FindEdge(CRntString("b"), CRntString("a"))->m_fCost = -0.5f;
    EXPECT_EQ(Next("b", "a"), "");
    EXPECT_EQ(graph.FindEdge(CRntString("a"), CRntString("c")), nullptr);
}

TEST_F(MinimapRoomGraphTest, TheNodesCostsComeFromTheEdges) {
    AddScenario("a", {{SMinimapTransitionDef::kRight, "b", 3.0f}, {SMinimapTransitionDef::kLeft, "c", -2.0f}});
    AddScenario("b");
    AddScenario("c");
    CMinimapRoomGraph& graph = Built();
    CMapNode* pA = graph.FindNode(CRntString("a"));
    CMapNode* pB = graph.FindNode(CRntString("b"));
    CMapNode* pC = graph.FindNode(CRntString("c"));
    ASSERT_TRUE(pA && pB && pC);
    EXPECT_FLOAT_EQ(pA->EstimateCost(pB), 3.0f);
    EXPECT_FLOAT_EQ(pB->EstimateCost(pA), CMapNode::kNoEdgeCost) << "a missing edge";
    EXPECT_FLOAT_EQ(pA->EstimateCost(pC), CMapNode::kNoEdgeCost) << "a negative edge counts as none";
    // The argument is the node one comes from: b can be entered from a because the edge a to b
    // exists. The reverse fails for want of an edge, and c fails because its edge from a is
    // negative. With no node before it, a room can always be entered.
    EXPECT_TRUE(pB->CanConnect(pA));
    EXPECT_FALSE(pA->CanConnect(pB));
    EXPECT_FALSE(pC->CanConnect(pA));
    EXPECT_TRUE(pA->CanConnect(nullptr));
    // The neighbours: the targets that are rooms, in transition order.
    ASSERT_EQ(pA->m_Neighbours.GetCount(), 2);
    // Left has index 0 and so comes before Right. The blocked room c is in the list all the same;
    // its cost is what keeps a route out.
    EXPECT_EQ(pA->m_Neighbours.GetHead()->m_value, pC);

    // AddEdge overwrites an edge and makes the tables it lacks.
    EXPECT_TRUE(graph.AddEdge(CRntString("a"), CRntString("B"), 7.0f, 2));
    EXPECT_FLOAT_EQ(pA->EstimateCost(pB), 7.0f);
    EXPECT_EQ(graph.GetDirection(CRntString("a"), CRntString("b")), 2);
    EXPECT_TRUE(graph.AddEdge(CRntString("b"), CRntString("a"), 1.0f, 0));
    EXPECT_TRUE(pA->CanConnect(pB));
}

TEST_F(MinimapRoomGraphTest, TwoScenariosOfOneNameGiveTwoNodesTheLaterFound) {
    AddScenario("a", {{SMinimapTransitionDef::kRight, "b", 1.0f}});
    AddScenario("b");
    AddScenario("a", {{SMinimapTransitionDef::kDown, "b", 1.0f}});
    CMinimapRoomGraph& graph = Built();
    EXPECT_EQ(graph.GetNodeCount(), 3);
    // Both definitions' ways went to the node found under the name.
    EXPECT_EQ(graph.FindNode(CRntString("a"))->m_Neighbours.GetCount(), 2);
    // Both definitions lead from a to b, and the later one's direction has replaced the earlier
    // Right.
    EXPECT_EQ(graph.GetDirection(CRntString("a"), CRntString("b")), SMinimapTransitionDef::kDown);
}

TEST_F(MinimapRoomGraphTest, ClearingAndRebuildingForgetTheOldLevel) {
    AddScenario("a", {{SMinimapTransitionDef::kRight, "b", 1.0f}});
    AddScenario("b", {{SMinimapTransitionDef::kLeft, "a", 1.0f}});
    CMinimapRoomGraph& graph = Built();
    ASSERT_EQ(Next("a", "b"), "b");
    graph.Clear();
    EXPECT_EQ(graph.GetNodeCount(), 0);
    EXPECT_EQ(Next("a", "b"), "");
    EXPECT_EQ(graph.GetDirection(CRntString("a"), CRntString("b")), -1);

    // The definition itself was not touched by Clear, so the same level can be built again.
    Built();
    ASSERT_EQ(Next("a", "b"), "b");
    // Without an in-game minimap there is no level to build from: the graph is emptied.
    graph.Build();
    EXPECT_EQ(graph.GetNodeCount(), 0);
    EXPECT_EQ(graph.GetDirection(CRntString("a"), CRntString("b")), -1);
}

TEST_F(MinimapRoomGraphTest, ARouteLongerThanTheLimitIsNotFound) {
    // A corridor r0 -> r1 -> ... -> r100: 100 expansions before the last is taken.
    const int kRooms = 101;
    // Filled completely before the loop below, which passes pointers into these strings; growing
    // the vector meanwhile could leave them dangling.
    std::vector<std::string> names;
    for (int i = 0; i < kRooms; ++i) names.push_back("r" + std::to_string(i));
    for (int i = 0; i < kRooms; ++i) {
        if (i + 1 < kRooms) {
            AddScenario(names[i].c_str(), {{SMinimapTransitionDef::kRight, names[i + 1].c_str(), 1.0f}});
        } else {
            AddScenario(names[i].c_str());
        }
    }
    Built();
    EXPECT_EQ(Next("r0", "r99"), "r1");
    EXPECT_EQ(Next("r0", "r100"), "");
    EXPECT_EQ(Next("r1", "r100"), "r2");
}

}  // namespace
