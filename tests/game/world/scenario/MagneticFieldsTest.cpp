// Magnetic polygons linked across shared edges, grouped into fields, and the
// nearest magnetic polygon of another surface.
#include <gtest/gtest.h>

#include "base/mem/Memory.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/MagneticFields.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "tests/game/world/scenario/ScenarioTestSupport.h"

using base::global::CRntString;
using base::math::CVector3D;
using scenario_test::AddPolygon;

namespace {

class MagneticFields : public ::testing::Test {
protected:
    void SetUp() override {
        base::mem::InstallGlobalAllocator();
        m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
    }
    void TearDown() override {
        base::mem::Delete(m_pScenario);
        CGameManager::DestroyInstance();
    }
    CScenarioPoly* Magnetic(const CVector3D& a, const CVector3D& b, const CVector3D& c) {
        return AddPolygon(m_pScenario, a, b, c, "MAGNETIC_STOP");
    }
    CScenario* m_pScenario = nullptr;
};

TEST_F(MagneticFields, EdgesJoinFieldsAndCornersDoNot) {
    // p and q share the edge (10,0)-(0,10) to within 0.99; r touches q at one corner only.
    CScenarioPoly* p = Magnetic({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
    CScenarioPoly* q = Magnetic({10.99f, 0, 0}, {0, 10, 0}, {10, 10, 0});
    CScenarioPoly* r = Magnetic({10, 10, 0}, {20, 10, 0}, {20, 20, 0});
    // s shares with r two corners each 1.0 away: not shared.
    CScenarioPoly* s = Magnetic({21, 10, 0}, {21, 20, 0}, {30, 30, 0});
    m_pScenario->BuildMagneticFields();

    EXPECT_EQ(p->GetLinkedPolygons().GetCount(), 2);
    EXPECT_TRUE(p->GetLinkedPolygons().Contains(p) && p->GetLinkedPolygons().Contains(q));
    EXPECT_TRUE(q->GetLinkedPolygons().Contains(q) && q->GetLinkedPolygons().Contains(p));
    EXPECT_EQ(r->GetLinkedPolygons().GetCount(), 1);
    EXPECT_EQ(s->GetLinkedPolygons().GetCount(), 1);

    auto& fields = m_pScenario->GetMagneticFields();
    ASSERT_EQ(fields.GetCount(), 3);
    const CScenario::SMagneticFieldInfo& first = fields.GetHead()->m_value;
    EXPECT_EQ(first.m_Polygons.GetCount(), 2);
    EXPECT_EQ(first.m_vMin, CVector3D(0, 0, 0));
    EXPECT_EQ(first.m_vMax, CVector3D(10.99f, 10, 0));
    EXPECT_TRUE(fields.GetNodeAt(1)->m_value.m_Polygons.Contains(r));
    EXPECT_TRUE(fields.GetNodeAt(2)->m_value.m_Polygons.Contains(s));
    EXPECT_EQ(fields.GetNodeAt(1)->m_value.m_vMin, CVector3D(10, 10, 0));
    EXPECT_EQ(fields.GetNodeAt(1)->m_value.m_vMax, CVector3D(20, 20, 0));
}

TEST_F(MagneticFields, ARingIsOneFieldAndOutsidersAreNotReached) {
    // Six triangles around the centre, each sharing an edge with the next, the last with the first.
    CScenarioPoly* apRing[6];
    const CVector3D vCentre(0, 0, 0);
    const CVector3D aRim[6] = {{10, 0, 0}, {5, 9, 0}, {-5, 9, 0}, {-10, 0, 0}, {-5, -9, 0}, {5, -9, 0}};
    for (int i = 0; i < 6; ++i) apRing[i] = Magnetic(vCentre, aRim[i], aRim[(i + 1) % 6]);
    CScenarioPoly* pOutside = Magnetic({100, 0, 0}, {110, 0, 0}, {100, 10, 0});
    m_pScenario->BuildMagneticFields();

    ASSERT_EQ(m_pScenario->GetMagneticFields().GetCount(), 2);
    EXPECT_EQ(m_pScenario->GetMagneticFields().GetHead()->m_value.m_Polygons.GetCount(), 6);
    // The opposite triangle is reached through the others; the outsider never is.
    EXPECT_TRUE(apRing[0]->IsLinkedTo(apRing[3], nullptr));
    EXPECT_FALSE(apRing[0]->IsLinkedTo(pOutside, nullptr));
    EXPECT_FALSE(apRing[0]->IsLinkedTo(nullptr, nullptr));
    EXPECT_TRUE(apRing[0]->IsLinkedTo(apRing[0], nullptr));
    // Excluding one neighbour still leaves the way round the other side.
    EXPECT_TRUE(apRing[0]->IsLinkedTo(apRing[3], apRing[1]));
}

TEST_F(MagneticFields, NearestOfAnotherSurfaceWithinItsLimit) {
    // Centroids: a at x = 1, b at x = 1999 (in y 0), c far at x = 2000.
    CScenarioPoly* a = Magnetic({0, 0, 0}, {3, 0, 0}, {0, 0, 3});
    CScenarioPoly* b = Magnetic({1998, 0, 50}, {2001, 0, 0}, {1998, 0, -50});
    CScenarioPoly* c = Magnetic({3999, 0, 0}, {4002, 0, 0}, {3999, 0, 3});
    m_pScenario->BuildMagneticFields();

    // With no current polygon the limit is 2000 and z is ignored.
    EXPECT_EQ(m_pScenario->FindNearestMagneticPolygon(CVector3D(0, 0, 900), nullptr), a);
    EXPECT_EQ(m_pScenario->FindNearestMagneticPolygon(CVector3D(2000, 0, 0), nullptr), b);
    a->SetEnabled(false);
    EXPECT_EQ(m_pScenario->FindNearestMagneticPolygon(CVector3D(0, 0, 0), nullptr), b);
    EXPECT_EQ(m_pScenario->FindNearestMagneticPolygon(CVector3D(-1, 0, 0), nullptr), nullptr);
    // A disabled polygon still belongs to its field.
    EXPECT_TRUE(m_pScenario->GetMagneticFields().GetHead()->m_value.m_Polygons.Contains(a));
    a->SetEnabled(true);
    // With a current polygon the limit is 800 and its own surface is skipped.
    EXPECT_EQ(m_pScenario->FindNearestMagneticPolygon(CVector3D(0, 0, 0), a), nullptr);
    EXPECT_EQ(m_pScenario->FindNearestMagneticPolygon(CVector3D(1300, 0, 0), a), b);
    EXPECT_EQ(m_pScenario->FindNearestMagneticPolygon(CVector3D(1000, 0, 0), a), nullptr);
    EXPECT_EQ(m_pScenario->FindNearestMagneticPolygon(CVector3D(3500, 0, 0), b), c);
}

}  // namespace
