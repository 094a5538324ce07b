// The pushable movement: pushed off a ledge, the drop that calls the script,
// the kept depth on a railed floor, easing, and what it ignores.
#include <gtest/gtest.h>

#include <string>

#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/movers/PushableMovement.h"
#include "game/components/script/ScriptComponent.h"
#include "tests/game/components/movement/movers/MoversTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

const char* const kCrateClass = R"(
class Crate
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim walk 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

// Counts the landings the crate reports.
const char* const kCrateScript = R"(
Crate = {}
Landings = {}
function Crate.OnFloorCollision(name)
  Landings[#Landings + 1] = name
end
)";

// A ledge whose top is at the height for x up to 0, and the ground at y 0 beyond it.
std::string LedgeSource(int iHeight) {
    const std::string h = std::to_string(iHeight);
    return "vertex -1000 " + h + " -1000\n" + "vertex -1000 " + h + " 1000\n" + "vertex 0 " + h + " -1000\n" +
           "vertex 0 " + h + " 1000\n" +
           "vertex 0 0 -1000\n"
           "vertex 0 0 1000\n"
           "vertex 1000 0 -1000\n"
           "vertex 1000 0 1000\n"
           "polygon 0 1 2 Ledge \"\"\n"
           "polygon 2 1 3 Ledge \"\"\n"
           "polygon 4 5 6 Ground \"\"\n"
           "polygon 6 5 7 Ground \"\"\n";
}

// A crate whose origin sits 20 above its floor (the model's floor offset).
class CRaisedCrateMovement : public CPushableMovement {
    DECLARE_TYPE(CRaisedCrateMovement, CPushableMovement)
public:
    float GetFloorOffset() const override { return GetSibling(E_SIBLING_MODEL_UPDATER) ? 20.0f : 0.0f; }
};
DEFINE_TYPE(CRaisedCrateMovement) {}

class Pushable : public MoversWorld {
protected:
    CPushableMovement* MakeCrate(const CVector3D& vAt, bool bModel = true, const char* szClass = "CPushableMovement") {
        SParts parts;
        parts.m_pClassSource = kCrateClass;
        parts.m_bModel = bModel;
        m_pCrate = MakeMover("CrateA", szClass, parts);
        AddScript(m_pCrate, "Crate", kCrateScript);
        m_pCrate->StorePosition(vAt);
        auto* p = CPushableMovement::From(m_pCrate->GetComponent<CComponent>(CRntString("MOVEMENT")));
        EXPECT_NE(p, nullptr);
        return p;
    }
    // Pushes the crate along +X at the speed for the frames.
    void Push(CPushableMovement* p, float fSpeed, int iFrames) {
        const CVector3D vRight(1, 0, 0);
        p->SetLocomotion(&vRight, &vRight, &fSpeed);
        for (int i = 0; i < iFrames; ++i) p->Update(kFrame);
    }
    CTestEntity* m_pCrate = nullptr;
};

TEST_F(Pushable, PushedOffALedgeTheCrateTellsItsScriptOnlyAfterADropOfMoreThanTen) {
    struct SCase {
        int m_iHeight;
        const char* m_pClass;
        float m_fFloorOffset;
        const char* m_pLandings;
    };
    // The drop is measured to the resting height, so a raised origin changes nothing.
    const SCase kCases[] = {{10, "CPushableMovement", 0.0f, "0"},
                            {11, "CPushableMovement", 0.0f, "1"},
                            {60, "CPushableMovement", 0.0f, "1"},
                            {10, "CRaisedCrateMovement", 20.0f, "0"},
                            {11, "CRaisedCrateMovement", 20.0f, "1"}};
    for (const SCase& c : kCases) {
        SCOPED_TRACE(std::to_string(c.m_iHeight) + " " + c.m_pClass);
        MakeScenario(LedgeSource(c.m_iHeight));
        ASSERT_EQ(Eval("(function() Landings = {} return 0 end)()"), "0");
        const float fTop = float(c.m_iHeight) + c.m_fFloorOffset;
        CPushableMovement* p = MakeCrate(CVector3D(-40, fTop, 0), true, c.m_pClass);
        // Resting on the ledge: no call.
        for (int i = 0; i < 5; ++i) p->Update(kFrame);
        EXPECT_FLOAT_EQ(m_pCrate->GetPosition().y, fTop);
        EXPECT_EQ(Eval("#Landings"), "0");
        Push(p, 300.0f, 8);
        EXPECT_GT(m_pCrate->GetPosition().x, 30.0f);
        Push(p, 0.0f, 60);
        EXPECT_FLOAT_EQ(m_pCrate->GetPosition().y, c.m_fFloorOffset);
        EXPECT_FALSE(p->IsAirborne());
        EXPECT_EQ(p->GetImpulseVelocity(), CVector3D());
        EXPECT_EQ(Eval("#Landings"), c.m_pLandings);
        if (std::string(c.m_pLandings) == "1") {
            EXPECT_EQ(Eval("Landings[1]"), "CrateA");
        }
    }
}

TEST_F(Pushable, ACrateFallsFreelyUntilItsFloorAndLandsOnce) {
    MakeScenario(kFlatFloor);
    CPushableMovement* p = MakeCrate(CVector3D(0, 300, 0));
    p->Update(kFrame);
    // Above the probe's reach: airborne, falling by the fixed gravity.
    EXPECT_TRUE(p->IsAirborne());
    EXPECT_NEAR(p->GetImpulseVelocity().y, -2200.0f * kFrame * kFrame, 1e-4f);
    int iFrames = 0;
    while (p->IsAirborne() && iFrames < 300) {
        p->Update(kFrame);
        ++iFrames;
    }
    EXPECT_FALSE(p->IsAirborne());
    EXPECT_FLOAT_EQ(m_pCrate->GetPosition().y, 0.0f);
    EXPECT_NE(p->GetFloorPolygon(), nullptr);
    for (int i = 0; i < 30; ++i) p->Update(kFrame);
    EXPECT_EQ(Eval("#Landings"), "1");
}

TEST_F(Pushable, ACrateOnARailedFloorKeepsItsDepth) {
    MakeScenario(std::string(kFlatFloor) + "segment -1000 0 40 1000 0 40 0\nsegment -1000 0 40 1000 0 40 1\n");
    CPushableMovement* p = MakeCrate(CVector3D(0, 0, 0));
    Push(p, 300.0f, 10);
    EXPECT_NEAR(m_pCrate->GetPosition().x, 100.0f, 1e-3f);
    EXPECT_EQ(m_pCrate->GetPosition().z, 0.0f);
    CVector3D v(5, 0, 7);
    p->ConstrainToRail(v);
    EXPECT_EQ(v, CVector3D(5, 0, 7));
    EXPECT_NEAR(p->GetFrameVelocity().x, 300.0f, 1e-2f);
}

TEST_F(Pushable, WithoutAModelUpdaterTheCrateNeitherFallsNorLands) {
    MakeScenario(kFlatFloor);
    CPushableMovement* p = MakeCrate(CVector3D(0, 30, 0), false);
    for (int i = 0; i < 30; ++i) p->Update(kFrame);
    EXPECT_EQ(m_pCrate->GetPosition(), CVector3D(0, 30, 0));
    EXPECT_FALSE(p->IsAirborne());
    EXPECT_EQ(Eval("#Landings"), "0");
}

TEST_F(Pushable, WallsAreIgnoredAndTheSiblingsBind) {
    CPushableMovement* p = MakeCrate(CVector3D(0, 0, 0));
    EXPECT_TRUE(p->IgnoresWallCollision());
    EXPECT_NE(p->GetScript(), nullptr);
    EXPECT_EQ(p->GetSmartObject(), nullptr);
    CComponent* pSmart = AddComponent(m_pCrate, "CSmartObjectComponent", "SMARTOBJECT");
    EXPECT_EQ(p->GetSmartObject(), pSmart);
}

TEST_F(Pushable, AnEasingTargetMovesTheCrateAndSnapsWithinTenUnits) {
    MakeScenario(kFlatFloor);
    CPushableMovement* p = MakeCrate(CVector3D(0, 0, 0));
    p->SetInterpolationTarget(CVector3D(90, 0, 0), 1.0f);
    p->Update(kFrame);
    // t = 4 x step: 0.1333 of the way.
    EXPECT_NEAR(m_pCrate->GetPosition().x, 12.0f, 1e-3f);
    // The distance shrinks by 1 - t each frame; on the 16th it is under 10 and the crate snaps.
    int iFrames = 1;
    while (m_pCrate->GetPosition().x != 90.0f && iFrames < 100) {
        p->Update(kFrame);
        ++iFrames;
    }
    EXPECT_EQ(iFrames, 16);
    EXPECT_EQ(p->m_fInterpolationTime, 0.0f);
    EXPECT_EQ(m_pCrate->GetPosition(), CVector3D(90, 0, 0));
}

}  // namespace
