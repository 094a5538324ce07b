// The A* search over small graphs of test nodes whose step costs and estimates
// come from tables, and over navigation points read by the navigation reader.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/AStar.h"
#include "game/world/scenario/NavigationPoint.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/world/scenario/ScenarioTestSupport.h"

using base::global::CRntString;

namespace {

class CTestNode;

// A graph of named nodes: the cost from one node to another is their step's
// when one links them, else the node's estimate (0 when none is given); and
// steps that may not be taken.
struct STestGraph {
    std::map<std::string, CTestNode*> nodes;
    std::map<std::pair<std::string, std::string>, float> costs;
    std::map<std::string, float> estimates;
    std::vector<std::pair<std::string, std::string>> blocked;

    ~STestGraph();
    CTestNode* operator[](const std::string& name);
    // A step from one node to another of that cost (appended to the neighbours).
    void Link(const std::string& from, const std::string& to, float fCost);
};

class CTestNode : public IAStarNode {
public:
    CTestNode(STestGraph& graph, std::string name) : m_Graph(graph), m_Name(std::move(name)) {}

    float EstimateCost(const IAStarNode* pOther) const override {
        const auto* pNode = static_cast<const CTestNode*>(pOther);
        const auto step = m_Graph.costs.find({m_Name, pNode->m_Name});
        if (step != m_Graph.costs.end()) return step->second;
        const auto estimate = m_Graph.estimates.find(m_Name);
        return estimate != m_Graph.estimates.end() ? estimate->second : 0.0f;
    }
    bool CanConnect(const IAStarNode* pFrom) const override {
        const auto* pNode = static_cast<const CTestNode*>(pFrom);
        for (const auto& step : m_Graph.blocked) {
            if (step.first == pNode->m_Name && step.second == m_Name) return false;
        }
        return true;
    }

    STestGraph& m_Graph;
    std::string m_Name;
};

STestGraph::~STestGraph() {
    for (auto& entry : nodes) delete entry.second;
}

CTestNode* STestGraph::operator[](const std::string& name) {
    CTestNode*& pNode = nodes[name];
    if (pNode == nullptr) pNode = new CTestNode(*this, name);
    return pNode;
}

void STestGraph::Link(const std::string& from, const std::string& to, float fCost) {
    (*this)[from]->m_Neighbours.PushBack((*this)[to]);
    costs[{from, to}] = fCost;
}

// The names along a path, joined by spaces.
std::string Names(const CAStar::TNodeList& path) {
    std::string out;
    for (IAStarNode* pNode : path) {
        if (!out.empty()) out += ' ';
        out += static_cast<CTestNode*>(pNode)->m_Name;
    }
    return out;
}

// A chain n0 -> n1 -> ... of unit steps.
void Chain(STestGraph& graph, int iLength) {
    for (int i = 0; i + 1 < iLength; ++i) graph.Link("n" + std::to_string(i), "n" + std::to_string(i + 1), 1.0f);
}

class AStarTest : public ::testing::Test {
protected:
    void SetUp() override { base::mem::InstallGlobalAllocator(); }
    void TearDown() override { CAStar::DestroyInstance(); }

    bool Find(IAStarNode* pStart, IAStarNode* pGoal, int32_t iLimit = -1) {
        return CAStar::GetInstance()->FindPath(pStart, pGoal, m_Path, iLimit);
    }

    CAStar::TNodeList m_Path;
};

TEST_F(AStarTest, StartEqualToGoalIsAPathOfTheStartAlone) {
    for (int32_t iLimit : {-1, 0, 100}) {
        STestGraph graph;
        graph.Link("a", "b", 1.0f);
        EXPECT_TRUE(Find(graph["a"], graph["a"], iLimit)) << iLimit;
        EXPECT_EQ(Names(m_Path), "a") << iLimit;
    }
}

TEST_F(AStarTest, NoPathGivesFalseAndAnEmptyPath) {
    STestGraph graph;
    graph.Link("a", "b", 1.0f);
    graph.Link("b", "a", 1.0f);
    graph.Link("b", "c", 1.0f);
    graph["island"];
    m_Path.PushBack(graph["b"]);  // the caller's old path goes
    EXPECT_FALSE(Find(graph["a"], graph["island"]));
    EXPECT_TRUE(m_Path.IsEmpty());

    // A step that may not be taken is no way.
    graph.blocked.push_back({"b", "c"});
    EXPECT_FALSE(Find(graph["a"], graph["c"]));
    EXPECT_TRUE(m_Path.IsEmpty());

    EXPECT_FALSE(Find(nullptr, graph["a"]));
    EXPECT_FALSE(Find(graph["a"], nullptr));
    EXPECT_TRUE(m_Path.IsEmpty());
}

TEST_F(AStarTest, OfTwoOpenEntriesOfEqualTotalTheLaterIsTakenFirst) {
    STestGraph graph;
    graph.Link("s", "a", 1.0f);
    graph.Link("s", "b", 1.0f);
    graph.Link("a", "g", 1.0f);
    graph.Link("b", "g", 1.0f);
    EXPECT_TRUE(Find(graph["s"], graph["g"]));
    EXPECT_EQ(Names(m_Path), "s b g");
}

TEST_F(AStarTest, TheExpansionLimitEndsTheSearchAtTheNextEntryTaken) {
    // A chain of n nodes needs n - 1 expansions before its last node is taken.
    struct SCase {
        int iLength;
        int32_t iLimit;
        bool bFound;
        int iPathLength;
    };
    const SCase cases[] = {
        {100, 100, true, 100},   // the goal taken after 99 expansions
        {101, 100, false, 101},  // the goal taken after the 100th expansion: not found
        {150, 100, false, 101},  // the path leads to the entry taken then
        {150, 0, true, 150},     // 0 is no limit
        {150, -1, true, 150},
    };
    for (const SCase& c : cases) {
        STestGraph graph;
        Chain(graph, c.iLength);
        EXPECT_EQ(Find(graph["n0"], graph["n" + std::to_string(c.iLength - 1)], c.iLimit), c.bFound) << c.iLength;
        EXPECT_EQ(m_Path.GetCount(), c.iPathLength) << c.iLength;
        EXPECT_EQ(static_cast<CTestNode*>(m_Path.GetHead()->m_value)->m_Name, "n0");
        EXPECT_EQ(static_cast<CTestNode*>(m_Path.GetTail()->m_value)->m_Name, "n" + std::to_string(c.iPathLength - 1));
    }
}

TEST_F(AStarTest, ACheaperWayToAClosedNodeReopensIt) {
    // a is taken and closed at g 10 before the way through b (g 2) is found.
    STestGraph graph;
    graph.Link("s", "a", 10.0f);
    graph.Link("s", "b", 1.0f);
    graph.Link("b", "a", 1.0f);
    graph.Link("a", "x", 1.0f);
    graph.Link("x", "g", 5.0f);
    graph.estimates = {{"a", 0.0f}, {"b", 10.0f}};
    EXPECT_TRUE(Find(graph["s"], graph["g"]));
    EXPECT_EQ(Names(m_Path), "s b a x g");
    EXPECT_FLOAT_EQ(graph["g"]->m_fCostFromStart, 8.0f);
}

TEST_F(AStarTest, AnOpenEntryMadeCheaperKeepsItsPlace) {
    // Open after s: p (f 1), r (f 8), q (f 10); p makes q cost 2, yet r is taken next.
    STestGraph graph;
    graph.Link("s", "p", 1.0f);
    graph.Link("s", "q", 10.0f);
    graph.Link("s", "r", 8.0f);
    graph.Link("p", "q", 1.0f);
    graph["g"];
    EXPECT_FALSE(Find(graph["s"], graph["g"], 2));
    EXPECT_EQ(Names(m_Path), "s r");
    EXPECT_FLOAT_EQ(graph["q"]->m_fCostFromStart, 2.0f);
    EXPECT_EQ(graph["q"]->m_pParent, graph["p"]);
}

TEST_F(AStarTest, ANodeLinkedToItselfIsNotItsOwnParent) {
    STestGraph graph;
    graph.Link("a", "a", 0.0f);
    graph.Link("a", "b", 1.0f);
    graph.Link("b", "b", 0.0f);
    EXPECT_TRUE(Find(graph["a"], graph["b"]));
    EXPECT_EQ(Names(m_Path), "a b");
}

TEST_F(AStarTest, ALaterSearchOverwritesWhatAnEarlierOneLeftInTheNodes) {
    STestGraph graph;
    graph.Link("a", "b", 1.0f);
    graph.Link("b", "c", 1.0f);
    graph.Link("c", "a", 1.0f);
    ASSERT_TRUE(Find(graph["a"], graph["c"]));
    EXPECT_EQ(Names(m_Path), "a b c");
    ASSERT_TRUE(Find(graph["c"], graph["b"]));
    EXPECT_EQ(Names(m_Path), "c a b");
    EXPECT_EQ(graph["c"]->m_pParent, nullptr);
    EXPECT_FLOAT_EQ(graph["b"]->m_fCostFromStart, 2.0f);
}

TEST_F(AStarTest, NavigationPathsPreferShortStepsByTheirSquaredLengths) {
    // a -> c directly is 20 long (cost 400); through b two steps of 10 (cost 200).
    // Point 1 also links to itself, as graphs from data may.
    CScenario scenario(CRntString("LevelA"), CRntString("RoomA"));
    const std::vector<uint8_t> bytes = scenario_test::RecordBytes(
        "i 3\n"
        "fff 0 0 0\nfff 10 0 0\nfff 20 0 0\n"
        "i 2  i 2 i 1\n"
        "i 2  i 1 i 2\n"
        "i 0\n");
    base::file::CRntFile file;
    ASSERT_TRUE(file.Allocate(uint32_t(bytes.size())));
    std::memcpy(file.GetData(), bytes.data(), bytes.size());
    ASSERT_TRUE(scenario.LoadNavigationData(file));
    auto& points = scenario.GetNavigationPoints();
    ASSERT_EQ(points.GetCount(), 3);
    CNavigationPoint* ap[3];
    for (int i = 0; i < 3; ++i) ap[i] = points.GetNodeAt(i)->m_value;

    ASSERT_TRUE(Find(ap[0], ap[2]));
    ASSERT_EQ(m_Path.GetCount(), 3);
    EXPECT_EQ(m_Path.GetNodeAt(1)->m_value, ap[1]);
    EXPECT_FLOAT_EQ(ap[2]->m_fCostFromStart, 200.0f);
    EXPECT_FALSE(Find(ap[2], ap[0])) << "the links are one-way";
}

TEST_F(AStarTest, TheGameManagersDestructionDestroysTheSearch) {
    CGameManager::GetInstance();
    ASSERT_NE(CAStar::GetInstance(), nullptr);
    CGameManager::DestroyInstance();
    EXPECT_EQ(CAStar::GetInstancePtr(), nullptr);
}

}  // namespace
