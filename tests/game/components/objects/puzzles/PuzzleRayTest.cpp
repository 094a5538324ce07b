// The electric ray: the trace against a wall, a 45-degree mirror, reflector
// boxes hit flat and steeply, empty space and the player; the sensor's calls
// while on and switching on; the state message; the roles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/math/Angles.h"
#include "tests/game/components/objects/puzzles/PuzzleTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

constexpr float kHalfPi = 1.57079632679f;
constexpr float kPi = 3.14159265359f;
// Angles are Euler angles in radians. A turn of half pi about y takes the forward axis z to +x, so
// an emitter at (0, 100, 0) with these angles meets a wall at x 300 in (300, 100, 0).
const CVector3D kFacingRight(0, kHalfPi, 0);

// A vertical quad in the plane x = X, y 0 to 400, z -100 to 100.
std::string WallAt(int iFirst, float fX, const char* szName, const char* szOwner) {
    const std::string x = std::to_string(fX);
    // Polygon indices count the vertices of the whole scene text, so iFirst must equal the number
    // of vertices written before this quad. Each quad adds four, which is why scenes built from
    // several quads pass 0, 4, 8 and so on.
    const std::string a = std::to_string(iFirst), b = std::to_string(iFirst + 1), c = std::to_string(iFirst + 2),
                      d = std::to_string(iFirst + 3);
    // The triangles a b c and c b d share the edge from b to c; naming it in the opposite order in
    // the second gives both the same winding, so the quad faces one way.
    return "vertex " + x + " 0 -100\nvertex " + x + " 400 -100\nvertex " + x + " 0 100\nvertex " + x +
           " 400 100\npolygon " + a + " " + b + " " + c + " " + szName + " \"" + szOwner + "\"\npolygon " + c + " " +
           b + " " + d + " " + szName + " \"" + szOwner + "\"\n";
}

// A horizontal quad at y = Y from x X0 to X1.
std::string SlabAt(int iFirst, float fY, float fX0, float fX1, const char* szName, const char* szOwner) {
    const std::string y = std::to_string(fY), x0 = std::to_string(fX0), x1 = std::to_string(fX1);
    // The same numbering rule as in WallAt holds: four vertices are used up from iFirst on.
    const std::string a = std::to_string(iFirst), b = std::to_string(iFirst + 1), c = std::to_string(iFirst + 2),
                      d = std::to_string(iFirst + 3);
    return "vertex " + x0 + " " + y + " -100\nvertex " + x0 + " " + y + " 100\nvertex " + x1 + " " + y +
           " -100\nvertex " + x1 + " " + y + " 100\npolygon " + a + " " + b + " " + c + " " + szName + " \"" + szOwner +
           "\"\npolygon " + c + " " + b + " " + d + " " + szName + " \"" + szOwner + "\"\n";
}

// Compares each component within 0.01, which absorbs the rounding of the rotated direction over
// long rays. gtest reports a failure at the lines in here, so szWhat has to tell which point was
// meant.
void ExpectNear(const CVector3D& actual, const CVector3D& expected, const char* szWhat) {
    EXPECT_NEAR(actual.x, expected.x, 1e-2f) << szWhat;
    EXPECT_NEAR(actual.y, expected.y, 1e-2f) << szWhat;
    EXPECT_NEAR(actual.z, expected.z, 1e-2f) << szWhat;
}

// Base of the ray tests. A test writes its collision scene as text, places emitters with MakeRay,
// and lets one Update do the trace; the nodes are then read back, the first at the emitter and the
// last where the ray ended.
class PuzzleRay : public PuzzleWorld {
protected:
    const CPuzzleRayComponent::SRayNode& Node(CPuzzleRayComponent* pRay, uint32_t i) {
        // The index must be below the node count: EXPECT_LT records a failure but does not stop
        // the read that follows. The mirror test therefore asserts the count before it looks at
        // nodes.
        EXPECT_LT(i, pRay->GetNodes().GetCount());
        return pRay->GetNodes()[i];
    }
};

TEST_F(PuzzleRay, AnEmitterFacingAWallHasTwoNodesAndShowsTwoSegments) {
    MakeScenario(WallAt(0, 300, "Wall", ""));
    // The role is written in lower case here and as "Emitter" in the tests below; both spellings
    // have to give an emitter.
    CPuzzleRayComponent* pRay = MakeRay("EmitterA", "emitter", CVector3D(0, 100, 0), kFacingRight);
    ASSERT_NE(pRay, nullptr);
    EXPECT_EQ(pRay->GetRole(), CPuzzleRayComponent::E_ROLE_EMITTER);
    // An emitter is on from the start, without any state message, so a single Update is enough to
    // trace.
    EXPECT_EQ(pRay->GetEmitterState(), CPuzzleRayComponent::E_EMITTER_ON);
    pRay->Update(1.0f / 30.0f);
    ASSERT_EQ(pRay->GetNodes().GetCount(), 2u);
    // The shown count goes by nodes and not by the gaps between them: two nodes show 2, although
    // only one stretch lies between them.
    EXPECT_EQ(pRay->GetShownSegments(), 2);
    ExpectNear(Node(pRay, 0).m_vArrival, CVector3D(0, 100, 0), "the point at the emitter");
    ExpectNear(Node(pRay, 1).m_vArrival, CVector3D(300, 100, 0), "the wall");
    ExpectNear(Node(pRay, 1).m_vDeparture, CVector3D(300, 100, 0), "the wall");
    // -1 is the timer's value while no switching runs; the sensor test sees 0.2 once switching on
    // has begun.
    EXPECT_EQ(pRay->GetStepTimer(), -1.0f);
}

TEST_F(PuzzleRay, AFortyFiveDegreeMirrorTurnsTheRayAtItsCentre) {
    // The mirror from (250, 50) to (350, 150): its centre (300, 100); a ceiling at y 500.
    const std::string sMirror = R"(
vertex 250 50 -100
vertex 350 150 -100
vertex 250 50 100
vertex 350 150 100
polygon 0 1 2 REFLECT_ELECTRICITY_RAY ""
polygon 2 1 3 REFLECT_ELECTRICITY_RAY ""
)";
    // The mirror has used vertices 0 to 3, so the ceiling's numbering starts at 4.
    MakeScenario(sMirror + SlabAt(4, 500, -1000, 1000, "Ceiling", ""));
    CPuzzleRayComponent* pRay = MakeRay("EmitterA", "Emitter", CVector3D(0, 90, 0), kFacingRight);
    pRay->Update(1.0f / 30.0f);
    ASSERT_EQ(pRay->GetNodes().GetCount(), 3u);
    // The ray arrived at (290, 90); the incoming segment is moved to meet the centre square.
    ExpectNear(Node(pRay, 0).m_vArrival, CVector3D(0, 90, 0), "the emitter");
    // The mirror's surface is y = x - 200, so a ray at height 90 meets it at x 290. The turn is
    // placed at the centre (300, 100) instead, and the start of the segment moves by the same 100
    // - 90 = 10 along the outgoing direction: arrival y 90, departure y 100.
    ExpectNear(Node(pRay, 0).m_vDeparture, CVector3D(0, 100, 0), "moved along the new direction");
    ExpectNear(Node(pRay, 1).m_vArrival, CVector3D(300, 100, 0), "the mirror's centre");
    ExpectNear(Node(pRay, 1).m_vDeparture, CVector3D(300, 100, 0), "the mirror's centre");
    ExpectNear(Node(pRay, 2).m_vArrival, CVector3D(300, 500, 0), "straight up to the ceiling");
}

TEST_F(PuzzleRay, AReflectorBoxSendsAFlatRayUpAndASteepOneAlongItsXAxis) {
    struct SCase {
        const char* szWhat;
        CVector3D vEmitter;
        CVector3D vEmitterAngles;
        CVector3D vReflectorAngles;
        CVector3D vTurn;  // where the ray leaves the box
        CVector3D vEnd;
    };
    // The box stands on (300, 0, 0). A flat ray leaves through the middle of its top at y 100 and
    // ends at the ceiling, y 600. A steep one leaves sideways at y 75, at x 300 + 50; with the box
    // turned by pi its x axis points the other way, giving x 300 - 50 and the wall at -600.
    const SCase aCases[] = {
        {"flat", CVector3D(0, 50, 0), kFacingRight, CVector3D(), CVector3D(300, 100, 0), CVector3D(300, 600, 0)},
        {"steep", CVector3D(300, -200, 0), CVector3D(-kHalfPi, 0, 0), CVector3D(), CVector3D(350, 75, 0),
         CVector3D(600, 75, 0)},
        {"steep, turned", CVector3D(300, -200, 0), CVector3D(-kHalfPi, 0, 0), CVector3D(0, kPi, 0),
         CVector3D(250, 75, 0), CVector3D(-600, 75, 0)},
    };
    // The steep cases rest on a pitch of minus half pi turning forward to straight up. With the
    // opposite sign those rays would start below the box and go down, so the test stops here
    // first.
    ASSERT_NEAR(base::math::RotateByEulerAngles(CVector3D(0, 0, 1), CVector3D(-kHalfPi, 0, 0)).y, 1.0f, 1e-5f);
    // The box spans x 250 to 350 and y 0 to 100; its left and bottom faces reflect and are its own.
    const std::string sScene = WallAt(0, 250, "REFLECT_ELECTRICITY_RAY", "Reflector01") +
                               SlabAt(4, 0, 250, 350, "REFLECT_ELECTRICITY_RAY", "Reflector01") +
                               SlabAt(8, 600, -1000, 1000, "Ceiling", "") + WallAt(12, 600, "Wall", "") +
                               WallAt(16, -600, "Wall", "");
    MakeScenario(sScene);
    // The name must equal the owner written on the left and bottom faces, as this is what ties
    // those polygons to the reflector.
    CPuzzleRayComponent* pReflector = MakeRay("Reflector01", "ReflectorBox", CVector3D(300, 0, 0), CVector3D());
    CEntity* pBox = pReflector->GetOwner();
    static_cast<CTestEntity*>(pBox)->SetSize(50, 50, 50);
    // These are full extents: 100 wide about x 300 and 100 up from the base, which matches the
    // faces at x 250 and y 0.
    pBox->SetDimensions(CVector3D(100, 100, 100));
    int i = 0;
    for (const SCase& c : aCases) {
        pBox->StoreTransform(CVector3D(300, 0, 0), c.vReflectorAngles);
        // Emitters of earlier cases stay in the world, so each case needs a name of its own.
        const std::string sName = "Emitter" + std::to_string(i++);
        CPuzzleRayComponent* pRay = MakeRay(sName.c_str(), "Emitter", c.vEmitter, c.vEmitterAngles);
        pRay->Update(1.0f / 30.0f);
        ASSERT_EQ(pRay->GetNodes().GetCount(), 3u) << c.szWhat;
        ExpectNear(Node(pRay, 1).m_vDeparture, c.vTurn, c.szWhat);
        ExpectNear(Node(pRay, 2).m_vArrival, c.vEnd, c.szWhat);
        pRay->SetEnabled(false);
    }
}

TEST_F(PuzzleRay, ARayThatHitsNothingEndsTenThousandAwayAndThePlayerStopsIt) {
    // The ground lies at y 0, parallel to the ray at y 100, so the scene has a polygon but the ray
    // never meets it.
    MakeScenario(SlabAt(0, 0, -1000, 1000, "Ground", ""));
    CPuzzleRayComponent* pRay = MakeRay("EmitterA", "Emitter", CVector3D(0, 100, 0), kFacingRight);
    pRay->Update(1.0f / 30.0f);
    ASSERT_EQ(pRay->GetNodes().GetCount(), 2u);
    ExpectNear(Node(pRay, 1).m_vArrival, CVector3D(10000, 100, 0), "nothing hit");

    SParts parts;
    parts.m_bAnimation = false;
    parts.m_bModel = false;
    parts.m_fRadius = 20.0f;
    CTestEntity* pHero = MakeEntity("Hero", parts);
    pHero->StorePosition(CVector3D(500, 100, 0));
    m_Registry.m_pPlayer = pHero;
    pRay->Update(1.0f / 30.0f);
    ASSERT_EQ(pRay->GetNodes().GetCount(), 2u);
    // The ray stops at the near side of the player's sphere: 500 - 20 = 480.
    ExpectNear(Node(pRay, 1).m_vArrival, CVector3D(480, 100, 0), "the player's sphere");
    m_Registry.m_pPlayer = nullptr;

    // Without a scenario the trace keeps the emitter's node alone.
    m_Registry.m_pScenario = nullptr;
    pRay->Update(1.0f / 30.0f);
    // Two nodes were there after the update before, so the old end point must be dropped as well.
    EXPECT_EQ(pRay->GetNodes().GetCount(), 1u);
    m_Registry.m_pScenario = m_pScenario;
}

// Adds a sensor that logs its calls. The entity stands at x 310, behind the wall at 300; the ray
// ends on the wall, and the wall's owner name "Sensor01" leads to the sensor. The script appends
// one "emitter>sensor" text to Hits for each call.
class Sensor : public PuzzleRay {
protected:
    void SetUp() override {
        PuzzleRay::SetUp();
        MakeScenario(WallAt(0, 300, "Wall", "Sensor01"));
        CPuzzleRayComponent* pSensor = MakeRay("Sensor01", "Sensor", CVector3D(310, 100, 0), CVector3D());
        ASSERT_NE(AddScript(pSensor->GetOwner(), "Sensor01", R"(
Sensor01 = {}
Hits = {}
function Sensor01.OnHitByPuzzleElectricRay(emitter, sensor) Hits[#Hits + 1] = emitter .. ">" .. sensor end
)"),
                  nullptr);
        // A failed ASSERT in SetUp makes gtest skip the test body, so the tests use both members
        // without null checks.
        m_pSensor = pSensor;
        m_pRay = MakeRay("EmitterA", "Emitter", CVector3D(0, 100, 0), kFacingRight);
    }
    int Hits() { return std::stoi(Eval("#Hits")); }

    CPuzzleRayComponent* m_pSensor = nullptr;
    CPuzzleRayComponent* m_pRay = nullptr;
};

TEST_F(Sensor, IsToldEveryUpdateWhileOnAndNeverWhileSwitchingOn) {
    for (int i = 0; i < 3; ++i) m_pRay->Update(1.0f / 30.0f);
    EXPECT_EQ(Hits(), 3);
    EXPECT_EQ(Eval("Hits[1]"), "EmitterA>Sensor01");

    // Off, then switching on: one segment more each 0.2 s, nobody told until on.
    EXPECT_EQ(SendFloat(m_pRay, "SetRayEmitterState", 0.0f), E_MESSAGE_HANDLED);
    m_pRay->Update(0.1f);
    EXPECT_EQ(m_pRay->GetShownSegments(), 0);
    EXPECT_EQ(SendFloat(m_pRay, "SetRayEmitterState", 2.6f), E_MESSAGE_HANDLED);
    EXPECT_EQ(m_pRay->GetEmitterState(), CPuzzleRayComponent::E_EMITTER_SWITCHING_ON);
    EXPECT_EQ(m_pRay->GetStepTimer(), 0.2f);
    // The message itself traces: both nodes are there before any Update has run in this state.
    EXPECT_EQ(m_pRay->GetNodes().GetCount(), 2u) << "traced once";
    // The updates add up to 0.15, 0.25, 0.35 and 0.45 s. The first segment appears when 0.2 is
    // passed, in the second update, and the next one when 0.4 is passed, in the fourth.
    m_pRay->Update(0.15f);
    EXPECT_EQ(m_pRay->GetShownSegments(), 0);
    m_pRay->Update(0.1f);
    EXPECT_EQ(m_pRay->GetShownSegments(), 1);
    m_pRay->Update(0.1f);
    EXPECT_EQ(m_pRay->GetShownSegments(), 1);
    m_pRay->Update(0.1f);
    EXPECT_EQ(m_pRay->GetShownSegments(), 2);
    EXPECT_EQ(m_pRay->GetEmitterState(), CPuzzleRayComponent::E_EMITTER_ON);
    // The update that completes the switch still calls nobody; the first call comes with the
    // update after it.
    EXPECT_EQ(Hits(), 3) << "not while switching on";
    m_pRay->Update(1.0f / 30.0f);
    EXPECT_EQ(Hits(), 4);

    // Switching off hides one segment each 0.2 s.
    SendFloat(m_pRay, "SetRayEmitterState", 2.0f);
    // An update of exactly 0.2 s already hides a segment, so a full step counts as soon as it is
    // reached.
    m_pRay->Update(0.2f);
    EXPECT_EQ(m_pRay->GetShownSegments(), 1);
    m_pRay->Update(0.2f);
    EXPECT_EQ(m_pRay->GetShownSegments(), 0);
    EXPECT_EQ(m_pRay->GetEmitterState(), CPuzzleRayComponent::E_EMITTER_OFF);
    EXPECT_EQ(Hits(), 4);
}

TEST_F(Sensor, TheStateMessageRoundsAndOtherRolesIgnoreIt) {
    struct SCase {
        float fValue;
        int32_t iState;
    };
    // Values go to the nearest integer: 2.6 gives 3, 1.4 gives 1 and 0.49 gives 0. 7 is stored
    // though it names no state, and 1e30, far beyond the integer range, ends at INT32_MAX.
    for (const SCase& c : {SCase{2.6f, 3}, SCase{1.4f, 1}, SCase{0.49f, 0}, SCase{7.0f, 7}, SCase{1e30f, INT32_MAX}}) {
        EXPECT_EQ(SendFloat(m_pRay, "SetRayEmitterState", c.fValue), E_MESSAGE_HANDLED);
        EXPECT_EQ(m_pRay->GetEmitterState(), c.iState) << c.fValue;
    }
    // An unknown state behaves as off.
    m_pRay->Update(1.0f / 30.0f);
    EXPECT_EQ(m_pRay->GetShownSegments(), 0);
    // State 1 was set in the loop but no Update ran while it held, so the messages alone must not
    // have told the sensor.
    EXPECT_EQ(Hits(), 0);

    EXPECT_EQ(SendFloat(m_pSensor, "SetRayEmitterState", 3.0f), E_MESSAGE_HANDLED);
    EXPECT_EQ(m_pSensor->GetEmitterState(), CPuzzleRayComponent::E_EMITTER_ON);
    // For an emitter the value 3 traces at once; here it must leave the node list empty.
    EXPECT_TRUE(m_pSensor->GetNodes().GetCount() == 0) << "a sensor traces nothing";

    // An unknown role name leaves the role.
    base::file::CRntFile params;
    params.WriteFormat("s", "Mirror");
    // Writing leaves the position at the end of the record, so it is set back to the start before
    // SetParams reads.
    params.Seek(0, 0);
    m_pSensor->SetParams(params);
    EXPECT_EQ(m_pSensor->GetRole(), CPuzzleRayComponent::E_ROLE_SENSOR);
}

TEST_F(Sensor, APlayerBetweenTheEmitterAndTheSensorTellsNobody) {
    SParts parts;
    parts.m_bAnimation = false;
    parts.m_bModel = false;
    CTestEntity* pHero = MakeEntity("Hero", parts);
    pHero->StorePosition(CVector3D(150, 100, 0));
    m_Registry.m_pPlayer = pHero;
    m_pRay->Update(1.0f / 30.0f);
    EXPECT_EQ(Hits(), 0);
    // The radius in SParts is left at its default; the end at 140 for a centre at 150 shows it to
    // be 10.
    ExpectNear(Node(m_pRay, 1).m_vArrival, CVector3D(140, 100, 0), "the player's sphere");
    m_Registry.m_pPlayer = nullptr;
}

}  // namespace
