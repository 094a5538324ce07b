// The entity-owned scenario collision: masks and surface types, the parameter
// record and the two file formats, placement, the slack rule of the leaves,
// the projection to a box, the switches, and the scenario's deletion.
//
// The room is a floor of 80 tall triangles along x from -4000 to 4000 (y from
// -1000 to 1000), cut into four leaves of 2000 along x. The entity's own
// collision is a cube of side 100 around its origin.
#include <gtest/gtest.h>

#include <string>

#include "base/file/RntFile.h"
#include "base/math/Vector3D.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/objects/collision/ScenarioCollisionComponent.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/Props.h"
#include "game/world/scenario/Quad.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "tests/game/components/movement/motion/MovementTestWorld.h"
#include "tests/support/files/ScratchFiles.h"
#include "tools/level/CollisionSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

using TCollision = CScenarioCollisionComponent;

// The room's floor.
std::string FloorSource() {
    std::string s;
    for (int i = 0; i < 80; ++i) {
        const int x = -4000 + i * 100;
        s += "vertex " + std::to_string(x) + " -1000 0\n";
        s += "vertex " + std::to_string(x + 100) + " -1000 0\n";
        s += "vertex " + std::to_string(x) + " 1000 0\n";
        s += "polygon " + std::to_string(i * 3) + " " + std::to_string(i * 3 + 1) + " " + std::to_string(i * 3 + 2) +
             " Ground Floor\n";
    }
    return s;
}

// The cube's corners and its twelve triangles (1-based, as ".obj" counts).
constexpr const char* kCubeVertices =
    "-50 -50 -50\n50 -50 -50\n50 50 -50\n-50 50 -50\n-50 -50 50\n50 -50 50\n50 50 50\n-50 50 50\n";
constexpr int kCubeFaces[12][3] = {{1, 2, 3}, {1, 3, 4}, {5, 7, 6}, {5, 8, 7}, {1, 5, 6}, {1, 6, 2},
                                   {4, 3, 7}, {4, 7, 8}, {1, 4, 8}, {1, 8, 5}, {2, 6, 7}, {2, 7, 3}};

std::string CubeObj() {
    std::string s;
    std::string sVertices = kCubeVertices;
    for (size_t start = 0; start < sVertices.size();) {
        const size_t end = sVertices.find('\n', start);
        s += "v " + sVertices.substr(start, end - start) + "\n";
        start = end + 1;
    }
    for (const auto& f : kCubeFaces)
        s += "f " + std::to_string(f[0]) + " " + std::to_string(f[1]) + " " + std::to_string(f[2]) + "\n";
    return s;
}

std::vector<uint8_t> CubeCollision() {
    std::string s;
    std::string sVertices = kCubeVertices;
    for (size_t start = 0; start < sVertices.size();) {
        const size_t end = sVertices.find('\n', start);
        s += "vertex " + sVertices.substr(start, end - start) + "\n";
        start = end + 1;
    }
    for (const auto& f : kCubeFaces) {
        s += "polygon " + std::to_string(f[0] - 1) + " " + std::to_string(f[1] - 1) + " " + std::to_string(f[2] - 1) +
             " Wall Door\n";
    }
    tools::level::SCollisionSource parsed;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tools::level::ParseCollisionSource(s, &parsed, &error)) << error;
    EXPECT_TRUE(tools::level::WriteCollisionFile(parsed, &bytes, &error)) << error;
    return bytes;
}

// The smallest and largest corner of the polygons.
void Extent(const TCollision& c, CVector3D& vMin, CVector3D& vMax) {
    vMin = CVector3D(1e30f, 1e30f, 1e30f);
    vMax = CVector3D(-1e30f, -1e30f, -1e30f);
    for (const CScenarioPoly* p : c.GetPolygons()) {
        vMin = CVector3D::Min(vMin, p->GetBoundsMin());
        vMax = CVector3D::Max(vMax, p->GetBoundsMax());
    }
}

class ScenarioCollision : public MovementWorld {
protected:
    void SetUp() override {
        MovementWorld::SetUp();
        m_Files.Put("props/Cube.bqvcd", CubeCollision());
        m_Files.Put("props/Cube.obj", CubeObj());
        MakeScenario(FloorSource());
    }

    // An entity at the place with the collision read from the record ("sfff" path and
    // offset, then "b" static when given); it joins the scenario afterwards.
    TCollision* MakeDoor(const char* szName, const CVector3D& vAt, const char* szFile = "props/Cube.bqvcd",
                         int iStatic = -1, const CVector3D& vOffset = CVector3D()) {
        SParts parts;
        parts.m_bAnimation = false;
        parts.m_bModel = false;
        CTestEntity* pDoor = MakeEntity(szName, parts);
        pDoor->SetScenario(nullptr);
        auto* pCollision = TCollision::From(AddComponent(pDoor, "CScenarioCollisionComponent", "SCENARIOCOLLISION"));
        EXPECT_NE(pCollision, nullptr);
        base::file::CRntFile record(base::mem::E_ALLOC_LOGIC);
        record.WriteFormat("sfff", szFile, vOffset.x, vOffset.y, vOffset.z);
        if (iStatic >= 0) record.WriteFormat("b", static_cast<uint8_t>(iStatic));
        pCollision->SetParams(record);
        pDoor->StorePosition(vAt);
        m_pScenario->AddEntity(pDoor);
        return pCollision;
    }
    static int32_t Send(TCollision* p, const char* szName, bool bValue) {
        SComponentMessage message(CRntString("SCENARIOCOLLISION"), CRntString(szName), E_MESSAGE_SET);
        message.m_Parameters.WriteFormat("b", static_cast<uint8_t>(bValue ? 1 : 0));
        return p->OnMessage(message);
    }
    // The leaves that list the polygon.
    int LeavesHolding(const CScenarioPoly* pPolygon) const {
        int n = 0;
        for (CQuad* pQuad : m_pScenario->GetLeaves())
            n += pQuad->GetPolygons().Contains(const_cast<CScenarioPoly*>(pPolygon));
        return n;
    }

    test_support::CScratchFiles m_Files;
};

TEST(ScenarioCollisionNames, MasksAndSurfaceTypes) {
    struct SMask {
        const char* szText;
        int32_t iMask;
    };
    for (const SMask& c : {SMask{"PLAYER|AI", 10}, SMask{"NONE|generic", 1}, SMask{"FOO", 0},
                           SMask{"GENERIC|ELECTRIC_RAY|RAPPEL_BREAKABLE|ILVARO_TRESSPASSABLE", 53}, SMask{"", 0}})
        EXPECT_EQ(TCollision::ParseCollisionMask(c.szText), c.iMask) << c.szText;
}

TEST_F(ScenarioCollision, MessagesSetTheMaskAndTheSurfaceTypeOfEveryPolygon) {
    TCollision* p = MakeDoor("Door01", CVector3D(-1000, 0, 0));
    ASSERT_EQ(p->GetPolygons().GetCount(), 12);
    SComponentMessage mask(CRntString("SCENARIOCOLLISION"), CRntString("SetCollisionMask"), E_MESSAGE_SET);
    mask.m_Parameters.WriteFormat("s", "PLAYER|AI");
    EXPECT_EQ(p->OnMessage(mask), E_MESSAGE_HANDLED);
    for (const CScenarioPoly* poly : p->GetPolygons()) EXPECT_EQ(poly->GetKind(), 10);

    struct SSurface {
        const char* szType;
        int32_t iFlags;
    };
    for (const SSurface& c :
         {SSurface{"xDAMAGEx", 14}, SSurface{"nohang", 2}, SSurface{"Mud", 2}, SSurface{"SLOWFALL", 65}}) {
        p->SetSurfaceType(CRntString(c.szType));
        for (const CScenarioPoly* poly : p->GetPolygons()) {
            EXPECT_EQ(poly->GetFlags(), c.iFlags) << c.szType;
            EXPECT_TRUE(poly->GetName() == c.szType);
        }
    }
    // Anything else goes to the base handler.
    SComponentMessage other(CRntString("SCENARIOCOLLISION"), CRntString("Nonsense"), E_MESSAGE_SET);
    EXPECT_NE(p->OnMessage(other), E_MESSAGE_HANDLED);
}

TEST_F(ScenarioCollision, RecordsAndFiles) {
    // "sfff" alone: movable, no interpolation follow; the polygons carry the owner and stay out of the leaf build.
    TCollision* pDoor = MakeDoor("Door01", CVector3D(-1000, 0, 0));
    EXPECT_FALSE(pDoor->IsStatic());
    EXPECT_FALSE(pDoor->IsFollowingInterpolation());
    ASSERT_EQ(pDoor->GetPolygons().GetCount(), 12);
    for (const CScenarioPoly* poly : pDoor->GetPolygons()) {
        EXPECT_TRUE(poly->GetCollisionID() == "Door01");
        EXPECT_FALSE(poly->IsInLeaves());
    }
    // The Wavefront cube gives the same twelve triangles; a static one is marked for the leaves.
    TCollision* pCrate = MakeDoor("Crate01", CVector3D(1000, 0, 0), "props/Cube.obj", 1);
    EXPECT_TRUE(pCrate->IsStatic());
    ASSERT_EQ(pCrate->GetPolygons().GetCount(), 12);
    EXPECT_TRUE(pCrate->GetPolygons().GetHead()->m_value->IsInLeaves());
    // Neither extension, or a missing file: nothing, and the component still answers.
    for (const char* szFile : {"props/Cube.txt", "props/Missing.bqvcd", ""}) {
        TCollision* pNone = MakeDoor((std::string("None_") + szFile).c_str(), CVector3D(0, 0, 0), szFile);
        EXPECT_TRUE(pNone->GetPolygons().IsEmpty()) << szFile;
        EXPECT_FALSE(pNone->IsInScenario());
        pNone->SetPosition(CVector3D(10, 0, 0), true);
        EXPECT_EQ(Send(pNone, "SetCollisionEnabled", false), E_MESSAGE_HANDLED);
    }
    // A later file is not loaded over the polygons held.
    pDoor->LoadCollision(CRntString("props/Cube.obj"));
    EXPECT_EQ(pDoor->GetPolygons().GetCount(), 12);
}

TEST_F(ScenarioCollision, EntryPlacesAtTheEntityAndAStaticOneStaysThere) {
    TCollision* p = MakeDoor("Gate01", CVector3D(-1000, 200, 0), "props/Cube.bqvcd", 1, CVector3D(0, 50, 0));
    ASSERT_TRUE(p->IsInScenario());
    CVector3D vMin, vMax;
    Extent(*p, vMin, vMax);
    EXPECT_EQ(vMin, CVector3D(-1050, 200, -50));
    EXPECT_EQ(vMax, CVector3D(-950, 300, 50));
    // In the scenario's list and in the leaf around it.
    for (CScenarioPoly* poly : p->GetPolygons()) {
        EXPECT_TRUE(m_pScenario->GetPolygons().Contains(poly));
        EXPECT_EQ(LeavesHolding(poly), 1);
    }
    // Transforms change nothing once it is in.
    p->GetOwner()->StorePosition(CVector3D(500, 0, 0));
    p->SetPosition(CVector3D(500, 0, 0), true);
    p->SetRotation(CVector3D(0, 1, 0));
    Extent(*p, vMin, vMax);
    EXPECT_EQ(vMin, CVector3D(-1050, 200, -50));
}

TEST_F(ScenarioCollision, MovesUnderTheSlackKeepTheLeavesAndALongerOneRegistersOnce) {
    TCollision* p = MakeDoor("Door01", CVector3D(-1000, 0, 0));
    CEntity* pDoor = p->GetOwner();
    ASSERT_EQ(p->GetQuads().GetCount(), 1);
    CQuad* pLeaf = p->GetQuads().GetHead()->m_value;
    EXPECT_FLOAT_EQ(p->GetSlackX(), 900.0f);  // 1000 to either side of the 2000-wide leaf, less the box
    EXPECT_FLOAT_EQ(p->GetSlackY(), 900.0f);
    EXPECT_EQ(p->GetMovedX(), 0.0f);

    for (const CVector3D& v : {CVector3D(-900, 0, 0), CVector3D(-900, -300, 0), CVector3D(-500, -300, 0)}) {
        pDoor->StorePosition(v);
        p->SetPosition(v, false);
    }
    EXPECT_FLOAT_EQ(p->GetMovedX(), 500.0f);
    EXPECT_FLOAT_EQ(p->GetMovedY(), 300.0f);
    ASSERT_EQ(p->GetQuads().GetCount(), 1);
    EXPECT_EQ(p->GetQuads().GetHead()->m_value, pLeaf);
    CVector3D vMin, vMax;
    Extent(*p, vMin, vMax);
    EXPECT_EQ(vMin, CVector3D(-550, -350, -50));

    // Past the slack: one new registration, the sums zeroed, the box now touching the next leaf.
    pDoor->StorePosition(CVector3D(-50, -300, 0));
    p->SetPosition(CVector3D(-50, -300, 0), false);
    EXPECT_EQ(p->GetMovedX(), 0.0f);
    EXPECT_EQ(p->GetMovedY(), 0.0f);
    EXPECT_EQ(p->GetQuads().GetCount(), 2);
    for (const CScenarioPoly* poly : p->GetPolygons()) EXPECT_EQ(LeavesHolding(poly), 2);
    // A forced move registers again even under the slack.
    p->SetPosition(CVector3D(-50, -300, 0), true);
    EXPECT_EQ(p->GetQuads().GetCount(), 2);
    for (const CScenarioPoly* poly : p->GetPolygons()) EXPECT_EQ(LeavesHolding(poly), 2);
}

TEST_F(ScenarioCollision, ProjectionToTheBoxReplacesThePolygonsInTheScenario) {
    TCollision* p = MakeDoor("Door01", CVector3D(-1000, 0, 0));
    const TCollision::TPolyList old = p->GetPolygons();
    EXPECT_EQ(Send(p, "ProjectToAABB", true), E_MESSAGE_HANDLED);
    ASSERT_EQ(p->GetPolygons().GetCount(), 8);
    CVector3D vMin, vMax;
    Extent(*p, vMin, vMax);
    EXPECT_EQ(vMin, CVector3D(-1050, -50, -550));
    EXPECT_EQ(vMax, CVector3D(-950, 50, 550));
    for (CScenarioPoly* poly : p->GetPolygons()) {
        EXPECT_EQ(poly->GetFlags(), 2);
        EXPECT_TRUE(poly->GetName() == "NOHANG");
        EXPECT_TRUE(poly->GetCollisionID() == "Door01");
        EXPECT_TRUE(m_pScenario->GetPolygons().Contains(poly));
        EXPECT_GE(LeavesHolding(poly), 1);
    }
    // No list of the scenario keeps an old (freed) polygon.
    for (CScenarioPoly* poly : m_pScenario->GetPolygons())
        EXPECT_TRUE(poly->GetName() == "Ground" || p->OwnsPolygon(poly));
    for (CQuad* pQuad : m_pScenario->GetLeaves()) {
        for (CScenarioPoly* poly : pQuad->GetPolygons())
            EXPECT_TRUE(poly->GetName() == "Ground" || p->OwnsPolygon(poly));
    }
    // A ray through the door hits a new side.
    CScenarioPoly* pHit =
        m_pScenario->SegmentTest(CVector3D(-1200, 0, 0), CVector3D(-800, 0, 0), 1, true, nullptr, nullptr);
    EXPECT_TRUE(p->OwnsPolygon(pHit));
    // From now on transforms only translate.
    p->GetOwner()->StorePosition(CVector3D(-900, 0, 0));
    p->SetRotation(CVector3D(0, 1.0f, 0));
    p->SetPosition(CVector3D(-900, 0, 0), false);
    Extent(*p, vMin, vMax);
    EXPECT_TRUE(vMin.IsNearlyEqual(CVector3D(-950, -50, -550), 0.01f));
    EXPECT_TRUE(vMax.IsNearlyEqual(CVector3D(-850, 50, 550), 0.01f));
}

TEST_F(ScenarioCollision, ProjectionOfAFlatSetKeepsItFlat) {
    m_Files.Put("props/Plate.obj", "v -50 -20 0\nv 50 -20 0\nv 50 20 0\nf 1 2 3\n");
    TCollision* p = MakeDoor("Plate01", CVector3D(-1000, 0, 0), "props/Plate.obj");
    p->ProjectToAABB();
    ASSERT_EQ(p->GetPolygons().GetCount(), 8);
    CVector3D vMin, vMax;
    Extent(*p, vMin, vMax);
    EXPECT_EQ(vMin, CVector3D(-1050, -20, 0));
    EXPECT_EQ(vMax, CVector3D(-950, 20, 0));
    for (const CScenarioPoly* poly : p->GetPolygons()) EXPECT_EQ(poly->GetFlags(), 2);
}

TEST_F(ScenarioCollision, WholeScenarioAndTheSwitches) {
    TCollision* p = MakeDoor("Door01", CVector3D(-1000, 0, 0));
    const CScenarioPoly* pFirst = p->GetPolygons().GetHead()->m_value;
    const int iLeaves = m_pScenario->GetLeaves().GetCount();
    ASSERT_GE(iLeaves, 4);
    // The current value: nothing happens.
    Send(p, "AddToWholeScenario", false);
    EXPECT_EQ(LeavesHolding(pFirst), 1);
    Send(p, "AddToWholeScenario", true);
    EXPECT_EQ(LeavesHolding(pFirst), iLeaves);
    Send(p, "AddToWholeScenario", true);
    EXPECT_EQ(LeavesHolding(pFirst), iLeaves);
    // Switched off: in no leaf until the next transform.
    Send(p, "AddToWholeScenario", false);
    EXPECT_EQ(LeavesHolding(pFirst), 0);
    p->SetPosition(CVector3D(-1000, 0, 0), false);
    EXPECT_EQ(LeavesHolding(pFirst), 1);

    // The enabled flags: message, SetEnabled, SetActive and event 38.
    Send(p, "SetCollisionEnabled", false);
    EXPECT_FALSE(pFirst->IsEnabled());
    p->SetActive(true);
    EXPECT_TRUE(pFirst->IsEnabled());
    p->SetEnabled(false);
    EXPECT_FALSE(p->IsEnabled());
    EXPECT_FALSE(pFirst->IsEnabled());
    CProps on;
    on.AddBool(CRntString("Enabled"), true);
    p->OnCallback(TCollision::kEventCollisionEnabled, on);
    EXPECT_TRUE(pFirst->IsEnabled());
    CProps other;
    p->OnCallback(TCollision::kEventCollisionEnabled + 1, other);
    EXPECT_TRUE(pFirst->IsEnabled());
    other.AddInt(CRntString("Enabled"), 1);  // not a boolean: false
    p->OnCallback(TCollision::kEventCollisionEnabled, other);
    EXPECT_FALSE(pFirst->IsEnabled());
    EXPECT_FALSE(p->IsActive());
}

TEST_F(ScenarioCollision, AWalkingEntityCarriesItsPolygons) {
    TCollision* p = MakeDoor("Golem01", CVector3D(-1000, 0, 0));
    // Its own walls and the room's would stop its wall sweep: they collide with nothing.
    SComponentMessage none(CRntString("SCENARIOCOLLISION"), CRntString("SetCollisionMask"), E_MESSAGE_SET);
    none.m_Parameters.WriteFormat("s", "NONE");
    p->OnMessage(none);
    for (CScenarioPoly* poly : m_pScenario->GetPolygons()) poly->SetKind(0);
    CMovementComponent* pMovement = MovementOf(p->GetOwner());
    ASSERT_EQ(pMovement->GetSibling(CMovementComponent::E_SIBLING_SCENARIO_COLLISION), p);
    pMovement->SetSpeed(900.0f);
    for (int i = 0; i < 30; ++i) pMovement->Update(kFrame);
    const CVector3D vAt = p->GetOwner()->GetPosition();
    EXPECT_NEAR(vAt.x, -100.0f, 1.0f);
    CVector3D vMin, vMax;
    Extent(*p, vMin, vMax);
    EXPECT_NEAR(vMin.x, vAt.x - 50.0f, 0.01f);
    EXPECT_NEAR(vMax.x, vAt.x + 50.0f, 0.01f);
    // The leaves follow by the slack rule: the polygons sit in a leaf the box overlaps.
    for (const CScenarioPoly* poly : p->GetPolygons()) EXPECT_GE(LeavesHolding(poly), 1);
}

TEST_F(ScenarioCollision, DeletingTheScenarioTakesThePolygonsOutFirst) {
    TCollision* p = MakeDoor("Door01", CVector3D(-1000, 0, 0));
    TCollision* pStatic = MakeDoor("Gate01", CVector3D(1000, 0, 0), "props/Cube.bqvcd", 1);
    ASSERT_TRUE(p->IsInScenario() && pStatic->IsInScenario());
    base::mem::Delete(m_pScenario);
    m_pScenario = nullptr;
    m_Registry.m_pScenario = nullptr;
    // Their own polygons survive; nothing of the scenario points at them any more.
    for (TCollision* c : {p, pStatic}) {
        EXPECT_FALSE(c->IsInScenario());
        EXPECT_EQ(c->GetPolygons().GetCount(), 12);
        EXPECT_TRUE(c->GetQuads().IsEmpty());
        EXPECT_EQ(c->GetOwner()->GetScenario(), nullptr);
    }
    // A new room: they join it again and are placed where the entity stands (no second offset).
    MakeScenario(FloorSource());
    for (CEntity* pEntity : {p->GetOwner(), pStatic->GetOwner()}) {
        pEntity->SetScenario(nullptr);
        m_pScenario->AddEntity(pEntity);
    }
    CVector3D vMin, vMax;
    Extent(*p, vMin, vMax);
    EXPECT_EQ(vMin, CVector3D(-1050, -50, -50));
    EXPECT_EQ(p->GetQuads().GetCount(), 1);
}

}  // namespace
