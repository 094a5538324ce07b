// Grip points, the whip swing, the rappel and breakable walls.
#include <cmath>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/level/GripPointComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/player/PlayerMovementStartup.h"
#include "game/components/objects/collision/ScenarioCollisionComponent.h"
#include "game/components/script/WalkingEntityScriptComponent.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/script/ScriptState.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/GUIManager.h"
#include "tests/game/components/movement/player/PlayerTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The grip's arc points, set by hand (a grip with arc points never computes its own).
void SetArc(CGripPointComponent* pGrip, std::initializer_list<CVector3D> points) {
    // Emptying the list first lets a test call this again on the same grip: the new points replace
    // the old ones instead of joining them.
    pGrip->GetArcPoints().Clear();
    for (const CVector3D& v : points) pGrip->GetArcPoints().PushBack(v);
}

// What the GUI and the scenario collision heard.

const char* const kGripClass = R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim fall 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim fallinit 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim hang 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Hanging" b 1
anim swingend 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim swinginit 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Swinging" b 1
anim swinginitfloor 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Swinging" b 1
anim swing0 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Swinging" b 1
anim swing1 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Swinging" b 1
anim swing2 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Swinging" b 1
anim swing3 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Swinging" b 1
anim swing4 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Swinging" b 1
anim swing5 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Swinging" b 1
anim swingrelax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Swinging" b 1
anim swingupinit 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Swinging" b 1
anim swingdowninit 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Swinging" b 1
anim rappelinitright 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Swinging" b 1
anim rappelrelaxright 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Swinging" b 1
anim rappelbreakwall 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim slowfallinit 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim swingpush 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Swinging" b 1
track "Swing Impulse"
range 0 59
prop "Impulse" f 600
anim hangrappelinit 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Swinging" b 1
anim rappelup 60 "" 0 1 1 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Swinging" b 1
anim swingstart 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Swinging" b 1
)";

// The action rappelbreakwall is what sets this class apart from kPlainClass: StartAtWall picks one
// of the two, and the movement takes the wall as breakable only with this one.
const char* const kWallClass =
    "class BreakWall\nanim idle 30 \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n"
    "anim rappelbreakwall 30 \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n";
// Without a rappelbreakwall action this class serves as the unbreakable wall, and also as the
// holder entity of the grips that MakeGrip builds.
const char* const kPlainClass = "class Post\nanim idle 30 \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n";

// A wide floor at y 0, and a wall at x 300 (normal -x) from y 1000 to 3000 named sWallName.
std::string WallRoom(const char* pWallName) {
    // Polygons refer to vertices by their order in the whole text: the floor takes 0 to 3 and the
    // wall 4 to 7. Text added after this room must therefore count on from 8, as the ledge in the
    // slow fall test does.
    std::string s =
        "vertex -3000 0 -1000\nvertex -3000 0 1000\nvertex 3000 0 -1000\nvertex 3000 0 1000\n"
        "polygon 0 1 2 Ground \"\"\npolygon 2 1 3 Ground \"\"\n"
        "vertex 300 1000 -1000\nvertex 300 1000 1000\nvertex 300 3000 -1000\nvertex 300 3000 1000\n";
    // Both triangles carry the same name because they share the edge 5-6 and together make one
    // wall; naming only one would leave half of the wall without it.
    s += std::string("polygon 4 5 6 ") + pWallName + " \"\"\npolygon 6 5 7 " + pWallName + " \"\"\n";
    return s;
}

// The rappel room's collision source (scenarios/RappelRoom.collision.txt), written by the level tool.
std::string RappelRoom() {
    // Opened as binary so that the text reaches the scenario with the line ends it has on disk.
    std::ifstream in(std::string(PLAYER_SCENARIO_DIR) + "/RappelRoom.collision.txt", std::ios::binary);
    // An EXPECT is used because an ASSERT returns without a value and so can't stand in a function
    // that returns a string. If the file can't be opened, the failure is recorded and the room
    // comes back empty.
    EXPECT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The floor and a slab at y 2000 over x -500..500 (facing down).
const char* const kSlabRoom = R"(
vertex -3000 0 -1000
vertex -3000 0 1000
vertex 3000 0 -1000
vertex 3000 0 1000
polygon 0 1 2 Ground ""
polygon 2 1 3 Ground ""
vertex -500 2000 -1000
vertex -500 2000 1000
vertex 500 2000 -1000
vertex 500 2000 1000
polygon 4 6 5 Slab ""
polygon 6 7 5 Slab ""
)";

// The fixture adds the GUI, the inventory and grip entities to the movement world. A test first
// calls Start, then MakeGrip, and then either takes the grip through the input or uses Hold to put
// the movement straight into a swing phase.
class PlayerGrip : public PlayerMovementWorld {
protected:
    void SetUp() override {
        // The base world is set up first and torn down last, so the GUI lives wholly within its
        // lifetime.
        PlayerMovementWorld::SetUp();
        // The real GUI with the HUD's break message, hidden.
        GUI::CGUIManager::GetInstance()->Init();
        // The names HUD and RappelBreakMsg and the nesting matter: BreakMessageShown looks the
        // message up by the path HUD.RappelBreakMsg.
        auto* pHUD = base::mem::New<GUI::CDisplayObjectContainer>(base::mem::E_ALLOC_GUI);
        pHUD->Init(CRntString("HUD"), nullptr);
        GUI::CGUIManager::GetInstance()->GetRoot()->AddChild(pHUD);
        auto* pMessage = base::mem::New<GUI::CDisplayObjectContainer>(base::mem::E_ALLOC_GUI);
        pMessage->Init(CRntString("RappelBreakMsg"), nullptr);
        // Starting disabled means that a message that shows later was switched on by the movement.
        pMessage->SetEnabled(false);
        pHUD->AddChild(pMessage);
    }

    // The hero in the room at the position, airborne, with the grip item, playing the action.
    void Start(const std::string& sCollision, const CVector3D& vAt, const char* pAction) {
        // The order counts: the room and the hero must exist before the inventory is added to the
        // hero, and the siblings are bound after that so the movement can find the inventory.
        MakeScenario(sCollision);
        MakePlayer(kGripClass);
        m_pInventory = CInventoryComponent::From(AddComponent(m_pHero, "CInventoryComponent", "INVENTORY"));
        m_pInventory->SetItemAmount(CRntString("ITEM_GRIP"), 1.0f, false);
        m_pMovement->BindSiblings();
        m_pHero->SetPosition(false, vAt);
        // With the previous position equal to the present one, the first update sees no movement
        // from wherever the hero was created.
        m_pMovement->m_vPreviousPosition = vAt;
        m_pMovement->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
        m_pMovement->SetAirborne(true);
        // One second is well past the wait that blocks Use just after a placement, which is over
        // at 0.25, so a test can press Use at once.
        m_pMovement->m_fTimeSincePlacement = 1.0f;
        m_pMovement->m_fJumpImpulseScale = CPlayerMovement::kJumpImpulseScale;
        Play(m_pHero, pAction);
    }
    // A grip point entity at the position: a swing grip with rope lengths 100 to 800, reach 2000
    // and an angle window of everything above the level of the grip's sides.
    CGripPointComponent* MakeGrip(const char* pName, const CVector3D& vAt) {
        // Start must have run before this, because the grip is entered into m_pScenario, which
        // Restart sets to null. The holder gets its position before the grip component is added
        // and its box computed.
        CTestPlayerEntity* pHolder = MakeEntity(pName, kPlainClass);
        pHolder->SetPosition(false, vAt);
        auto* pGrip = static_cast<CGripPointComponent*>(AddComponent(pHolder, "CGripPointComponent", "GRIP"));
        pGrip->SetDistances(100.0f, 800.0f, 2000.0f);
        // The box is computed from the values set so far. A test that changes the distances or the
        // side afterwards has to compute it again, as StartAtWall does.
        pGrip->ComputeApproachBox();
        pGrip->OnEnterScenario(m_pScenario);
        return pGrip;
    }
    // The player holds the grip in the phase with the rope and swing velocity.
    void Hold(CGripPointComponent* pGrip, int32_t iPhase, float fRope, const CVector3D& vVelocity) {
        // Sets the state directly, without the steps of a real take: no action is played, input
        // isn't blocked and the whip isn't overridden. In these tests phase 0 is the approach, 1
        // the pendulum, 2 the brake, 3 the hang on the rope, 4 the entry to the rappel and 5 the
        // rappel.
        m_pMovement->m_GripPoint.Assign(pGrip->GetWeakRefTarget());
        m_pMovement->m_iSwingPhase = iPhase;
        m_pMovement->m_fRopeLength = fRope;
        m_pMovement->m_vSwingVelocity = vVelocity;
        // A drive of 1 multiplies the velocity by one, so nothing is damped unless a test lowers
        // it.
        m_pMovement->m_fSwingDrive = 1.0f;
        m_pMovement->m_fSwingSettleTime = 0.0f;
    }
    void TearDown() override {
        // The GUI goes before the world, the reverse of SetUp. Restart comes through here too, so
        // each SetUp is matched by one teardown.
        GUI::CGUIManager::DestroyInstance();
        PlayerMovementWorld::TearDown();
    }
    // Whether the HUD's break message shows.
    static bool BreakMessageShown() {
        // The result is false both when the message is disabled and when the path finds nothing.
        const GUI::CDisplayObject* pMessage =
            GUI::CGUIManager::GetInstance()->GetRoot()->FindDescendant(CRntString("HUD.RappelBreakMsg"));
        return pMessage != nullptr && pMessage->GetLocal().m_bEnabled;
    }
    // A fresh world for the next case of a table.
    void Restart() {
        // The teardown comes before the lists are cleared and SetUp runs last, so the test
        // framework's own final TearDown again meets a complete world. Pointers to the hero, grips
        // or walls from before this call are stale; each case has to call Start and build its
        // grips again.
        TearDown();
        m_Entities.clear();
        m_Classes.clear();
        m_Registry.m_Entities.clear();
        m_pScenario = nullptr;
        SetUp();
    }
    CVector3D Position() const { return m_pHero->GetPosition(); }
    const char* Action() const { return m_pAnim->GetCurrentActionName().CStr(); }

    // Set by Start and not reset by Restart, so it is valid only from one Start to the next
    // teardown.
    CInventoryComponent* m_pInventory = nullptr;
};

// ---- Finding and taking grip points

TEST_F(PlayerGrip, AnAttachPointCountsOnTheGripsSideAndCloserThan700) {
    Start(kPlayerFloor, CVector3D(-1000.0f, 500.0f, 0.0f), "fall");
    CGripPointComponent* pGrip = MakeGrip("GripA", CVector3D(0.0f, 1500.0f, 0.0f));
    // The expected value is the distance to the point, or -1 for none. The hero is at x -1000 and
    // the grip at x 0, all at the points' height: -301 is 699 away and counts, -299 is 701 away
    // and doesn't, and -1300 is only 300 away but lies on the side turned from the grip.
    struct SCase {
        float fPointX;
        float fExpected;
    };
    for (const SCase& c : {SCase{-301.0f, 699.0f}, SCase{-299.0f, -1.0f}, SCase{-1300.0f, -1.0f}}) {
        // The trace names the case in a failure message, since all the cases share the same lines.
        SCOPED_TRACE(c.fPointX);
        SetArc(pGrip, {CVector3D(c.fPointX, 500.0f, 0.0f)});
        CVector3D vOut;
        EXPECT_NEAR(m_pMovement->FindSwingAttachPoint(pGrip, vOut, false), c.fExpected, 0.01f);
    }
    // The nearest of two on the side wins, and the facing turns to the grip.
    SetArc(pGrip, {CVector3D(-600.0f, 500.0f, 0.0f), CVector3D(-800.0f, 500.0f, 0.0f)});
    // The hero is turned away from the grip first, so that the facing of +1 at the end can only
    // come from the search. Of the two points, -800 wins at a distance of 200 against 400 for
    // -600, although it is listed second.
    m_pMovement->SetFacingDirection(CVector3D(-1.0f, 0.0f, 0.0f));
    CVector3D vOut;
    EXPECT_NEAR(m_pMovement->FindSwingAttachPoint(pGrip, vOut, true), 200.0f, 0.01f);
    EXPECT_EQ(vOut, CVector3D(-800.0f, 500.0f, 0.0f));
    EXPECT_EQ(m_pMovement->GetFacingDirection().x, 1.0f);
}

TEST_F(PlayerGrip, AGripPointIsFoundOnlyWithTheItemEnabledInArcAndInSight) {
    // The hero and the first grip are both below the slab at y 2000, so the first search has a
    // clear line of sight and succeeds. Each later check takes away one condition and restores it
    // before the next, which ties every failed search to its own cause.
    Start(kSlabRoom, CVector3D(-1000.0f, 500.0f, 0.0f), "fall");
    CGripPointComponent* pGrip = MakeGrip("GripA", CVector3D(-800.0f, 1500.0f, 0.0f));
    CEntity* pEntity = pGrip->GetOwner();
    EXPECT_EQ(m_pMovement->FindGripPoint(), pEntity);

    m_pInventory->SetItemAmount(CRntString("ITEM_GRIP"), 0.0f, false);
    EXPECT_EQ(m_pMovement->FindGripPoint(), nullptr) << "without ITEM_GRIP";
    m_pInventory->SetItemAmount(CRntString("ITEM_GRIP"), 1.0f, false);
    pGrip->SetEnabled(false);
    EXPECT_EQ(m_pMovement->FindGripPoint(), nullptr) << "disabled";
    pGrip->SetEnabled(true);
    // A cosine of 0 leaves an empty window.
    pGrip->SetAngleCosines(0.0f, 0.0f);
    EXPECT_EQ(m_pMovement->FindGripPoint(), nullptr) << "outside its arc";
    // The window is opened again before the grip moves, or the next check would still fail because
    // of the arc.
    pGrip->SetAngleCosines(1.0f, 1.0f);
    pEntity->SetPosition(false, CVector3D(-200.0f, 2500.0f, 0.0f));
    EXPECT_EQ(m_pMovement->FindGripPoint(), nullptr) << "behind the slab";
}

TEST_F(PlayerGrip, UseTakesTheGripAndLetsGoOfIt) {
    // The arc point is about 283 from the hero, well under the limit of 700, so the grip can be
    // taken from here.
    Start(kPlayerFloor, CVector3D(-500.0f, 500.0f, 0.0f), "fall");
    CGripPointComponent* pGrip = MakeGrip("GripA", CVector3D(0.0f, 1200.0f, 0.0f));
    SetArc(pGrip, {CVector3D(-300.0f, 700.0f, 0.0f)});
    // The fall speed of -50 is there to be dropped: the swing starts with the horizontal 200
    // alone.
    m_pMovement->m_vImpulseVelocity = CVector3D(200.0f, -50.0f, 0.0f);

    // The press goes through the input queue, so the test also covers the way from the event to
    // OnUsePressed, which later tests call directly.
    Queue(E_INPUT_USE, 1);
    m_pMovement->ProcessInputEvents();
    EXPECT_EQ(m_pMovement->GetGripComponent(), pGrip);
    EXPECT_STREQ(Action(), "swinginit");
    EXPECT_TRUE(pGrip->WasGripped());
    EXPECT_EQ(m_pMovement->m_iSwingPhase, 0);
    EXPECT_FLOAT_EQ(m_pMovement->m_fSwingingTime, 0.0f);
    // The swing's own action turning "Is Swinging" on keeps the fresh clock.
    EXPECT_TRUE(m_pMovement->IsAnimSwinging());
    EXPECT_FLOAT_EQ(m_pMovement->m_fSwingingTime, 0.0f);
    EXPECT_EQ(m_pMovement->m_vSwingVelocity, CVector3D(200.0f, 0.0f, 0.0f));
    // The rope runs from the grip to the arc point, not to the hero: the offset (-300, -500) gives
    // about 583, while the hero himself is about 860 from the grip.
    EXPECT_NEAR(m_pMovement->m_fRopeLength,
                (CVector3D(-300.0f, 700.0f, 0.0f) - CVector3D(0.0f, 1200.0f, 0.0f)).Length(), 0.01f);
    EXPECT_FALSE(m_pMovement->IsAirborne());
    EXPECT_TRUE(m_pMovement->IsWhipOverridden());
    // A take blocks the input for half a second. The tests after this one use that time as a sign
    // that a grip was taken.
    EXPECT_NEAR(m_pInput->GetBlockTime(), 0.5f, 1e-5f);

    // Use while swinging lets go with the ungrip impulse and plays the swing's end.
    m_pMovement->OnUsePressed();
    EXPECT_EQ(m_pMovement->GetGripComponent(), nullptr);
    EXPECT_TRUE(pGrip->WasUngripped());
    EXPECT_EQ(m_pMovement->GetLastGripEntity(), pGrip->GetOwner());
    EXPECT_STREQ(Action(), "swingend");
    EXPECT_TRUE(m_pMovement->IsAirborne());
    // A swinging time of -1 means that no swing runs, while 0 is a swing that has just begun.
    EXPECT_FLOAT_EQ(m_pMovement->m_fSwingingTime, -1.0f);
    // The ghost time stays 0 on a plain release; only the jump-off sets it to 0.2.
    EXPECT_FLOAT_EQ(m_pMovement->m_fGhostTime, 0.0f);
}

TEST_F(PlayerGrip, AnUngripDoesNotRetakeItsGripButASecondOneInReach) {
    Start(kPlayerFloor, CVector3D(-500.0f, 500.0f, 0.0f), "swing0");
    CGripPointComponent* pA = MakeGrip("GripA", CVector3D(-400.0f, 1200.0f, 0.0f));
    // This point is only about 112 from the hero and on the grip's side, so the grip would qualify
    // again if it weren't the one just released.
    SetArc(pA, {CVector3D(-450.0f, 600.0f, 0.0f)});
    Hold(pA, 1, 600.0f, CVector3D());

    m_pMovement->Ungrip(false);
    EXPECT_EQ(m_pMovement->GetGripComponent(), nullptr) << "the released grip is not retaken";
    // Taking a grip would have set a block time of 0.5, so 0 confirms that no new take happened.
    EXPECT_EQ(m_pInput->GetBlockTime(), 0.0f);

    CGripPointComponent* pB = MakeGrip("GripB", CVector3D(0.0f, 1200.0f, 0.0f));
    // This point is about 283 away, farther than the 112 of GripA's. GripB is still the one taken,
    // because the released grip is left out of the search.
    SetArc(pB, {CVector3D(-300.0f, 700.0f, 0.0f)});
    // The first release changed the action and the state of the swing, so action, position and
    // hold are all put back before the second release.
    Play(m_pHero, "swing0");
    m_pHero->SetPosition(false, CVector3D(-500.0f, 500.0f, 0.0f));
    Hold(pA, 1, 600.0f, CVector3D());
    m_pMovement->Ungrip(false);
    EXPECT_EQ(m_pMovement->GetGripComponent(), pB) << "the second grip in reach is taken";
    EXPECT_TRUE(pA->WasUngripped());
    EXPECT_NEAR(m_pInput->GetBlockTime(), 0.5f, 1e-5f);
}

TEST_F(PlayerGrip, TheUngripImpulseAndTheJumpOff) {
    // Each case gives the kind of release, whether the hero is inside the grip's arc, and the
    // rope, followed by the impulse and the ghost time they should leave.
    struct SCase {
        bool bJumpOff;
        bool bInArc;
        float fRope;
        float fImpulseX;
        float fImpulseY;
        float fGhost;
    };
    const float fScale = CPlayerMovement::kJumpImpulseScale;
    // Out of the arc: 550 x away (-1) x 1.25, up 14 x scale; the jump-off doubles and turns x, halves y.
    // In the arc at rest: no rise, 0 up; a short rope halves x.
    for (const SCase& c :
         {SCase{false, false, 500.0f, -687.5f, 14.0f * fScale, 0.0f},
          SCase{true, false, 500.0f, 1375.0f, 7.0f * fScale, 0.2f},
          SCase{false, false, 300.0f, -343.75f, 14.0f * fScale, 0.0f}, SCase{false, true, 500.0f, 0.0f, 0.0f, 0.0f}}) {
        SCOPED_TRACE(std::to_string(c.bJumpOff) + " " + std::to_string(c.bInArc) + " " + std::to_string(c.fRope));
        // A release leaves velocity, facing and ghost time behind, and these are just what the
        // next case measures, so each case needs a new world.
        Restart();
        Start(kPlayerFloor, CVector3D(-100.0f, 500.0f, 0.0f), "swing0");
        CGripPointComponent* pGrip = MakeGrip("GripA", CVector3D(0.0f, 1000.0f, 0.0f));
        // Cosines of 0 leave an empty window, which puts the hero outside the arc wherever he
        // hangs; cosines of 1 open it wide enough to hold him.
        pGrip->SetAngleCosines(c.bInArc ? 1.0f : 0.0f, c.bInArc ? 1.0f : 0.0f);
        Hold(pGrip, 1, c.fRope, CVector3D());
        // The tangent is set by hand because no pendulum step has run that could have computed it.
        m_pMovement->m_vSwingTangent = CVector3D(1.0f, 0.0f, 0.0f);
        m_pMovement->Ungrip(c.bJumpOff);
        EXPECT_NEAR(m_pMovement->GetImpulseVelocity().x, c.fImpulseX, 0.01f);
        EXPECT_NEAR(m_pMovement->GetImpulseVelocity().y, c.fImpulseY, 0.01f);
        EXPECT_FLOAT_EQ(m_pMovement->m_fGhostTime, c.fGhost);
        // The jump-off leaves the playing action alone, so that its caller can show another one:
        // breaking a wall ends in rappelbreakwall, not in swingend.
        EXPECT_STREQ(Action(), c.bJumpOff ? "swing0" : "swingend");
        // Start leaves the facing at +1, so the plain release has turned the hero round, while
        // after the jump-off he faces the way of his impulse of 1375.
        EXPECT_EQ(m_pMovement->GetFacingDirection().x, c.bJumpOff ? 1.0f : -1.0f);
    }
}

TEST_F(PlayerGrip, ScriptsForceTheUngripAndReadTheRappel) {
    Start(kPlayerFloor, CVector3D(-100.0f, 500.0f, 0.0f), "swing0");
    StartPlayerMovement();
    CGripPointComponent* pGrip = MakeGrip("GripA", CVector3D(0.0f, 1000.0f, 0.0f));
    // The empty window puts the hero outside the arc. With a rope of 500 this is the first case of
    // the impulse table, hence the -687.5 below.
    pGrip->SetAngleCosines(0.0f, 0.0f);
    auto* pScript =
        static_cast<CWalkingEntityScriptComponent*>(AddComponent(m_pHero, "CWalkingEntityScriptComponent", "SCRIPT"));
    ASSERT_NE(pScript, nullptr);
    pScript->BindSiblings();
    Hold(pGrip, 5, 500.0f, CVector3D());
    // Starting from false, the first read has to write true for the check to pass; the second read
    // has to write false over it.
    bool bRappel = false;
    EXPECT_TRUE(pScript->AccessBoolProperty("IsRappeling", bRappel, false));
    EXPECT_TRUE(bRappel);
    // Only the phase changes while the grip stays held, so the property follows the phase and not
    // the mere holding of a grip.
    m_pMovement->m_iSwingPhase = 1;
    EXPECT_TRUE(pScript->AccessBoolProperty("IsRappeling", bRappel, false));
    EXPECT_FALSE(bRappel);

    SScriptCallArgs none;
    pScript->CallMethod("ForceUngripFromSwingPoint", &none, g_pScriptState);
    EXPECT_EQ(m_pMovement->GetGripComponent(), nullptr);
    EXPECT_STREQ(Action(), "swingend");
    EXPECT_FLOAT_EQ(m_pMovement->m_fGhostTime, 0.0f) << "no jump-off";
    EXPECT_NEAR(m_pMovement->GetImpulseVelocity().x, -687.5f, 0.01f);
    StopPlayerMovement();
}

TEST_F(PlayerGrip, TheUseButtonWaitsAfterAPlacement) {
    Start(kPlayerFloor, CVector3D(-500.0f, 500.0f, 0.0f), "fall");
    CGripPointComponent* pGrip = MakeGrip("GripA", CVector3D(0.0f, 1200.0f, 0.0f));
    SetArc(pGrip, {CVector3D(-300.0f, 700.0f, 0.0f)});
    // The two values close in on the limit: 0.2 is still too early and 0.25 is already enough, so
    // the comparison includes 0.25.
    m_pMovement->m_fTimeSincePlacement = 0.2f;
    m_pMovement->OnUsePressed();
    EXPECT_EQ(m_pMovement->GetGripComponent(), nullptr);
    m_pMovement->m_fTimeSincePlacement = 0.25f;
    m_pMovement->OnUsePressed();
    EXPECT_EQ(m_pMovement->GetGripComponent(), pGrip);
}

TEST_F(PlayerGrip, JumpHeldUnderTheGripStartsTheSwingAndWithTheStickDownLetsGo) {
    const CVector3D vGrip(0.0f, 2500.0f, 0.0f);
    // The hero hangs exactly below the grip by the length of the rope, which is what the alignment
    // check asks for.
    Start(kPlayerFloor, vGrip - CVector3D(0.0f, 500.0f, 0.0f), "swingrelax");
    CGripPointComponent* pGrip = MakeGrip("GripA", vGrip);
    Hold(pGrip, 3, 500.0f, CVector3D());
    EXPECT_TRUE(m_pMovement->IsAlignedUnderGrip());
    m_pMovement->OnJumpHeld(kPlayerFrame);
    EXPECT_STREQ(Action(), "swingstart");
    EXPECT_EQ(m_pMovement->m_iSwingPhase, 1);
    EXPECT_NEAR(m_pInput->GetBlockTime(), 0.1f, 1e-5f);
    EXPECT_FALSE(m_pMovement->IsAlignedUnderGrip()) << "phase 1 swings";

    // Phase 2 is tried with the hero off the vertical. The offset (100, -490) is still about 500
    // long, so the rope fits and only its angle is wrong.
    m_pMovement->m_iSwingPhase = 2;
    m_pHero->SetPosition(false, vGrip + CVector3D(100.0f, -490.0f, 0.0f));
    EXPECT_FALSE(m_pMovement->IsAlignedUnderGrip()) << "the rope is not straight down";

    // With the stick down, the same held jump releases the grip instead of starting a swing.
    m_pMovement->m_fAnalogInputValueY = -1.0f;
    m_pMovement->OnJumpHeld(kPlayerFrame);
    EXPECT_EQ(m_pMovement->GetGripComponent(), nullptr);
    EXPECT_STREQ(Action(), "swingend");
    EXPECT_FLOAT_EQ(m_pMovement->GetImpulseVelocity().y, 0.0f) << "the stick down gives no rise";
}

TEST_F(PlayerGrip, AMarkedWallSlowsTheFallOnlyWithTheItemAndNoFloorNear) {
    // The first case has both the item and free air below; each of the other two lacks one of
    // them.
    struct SCase {
        float fItem;
        float fY;
        bool bSlows;
    };
    for (const SCase& c : {SCase{1.0f, 1500.0f, true}, SCase{0.0f, 1500.0f, false}, SCase{1.0f, 1100.0f, false}}) {
        SCOPED_TRACE(std::to_string(c.fItem) + " " + std::to_string(c.fY));
        Restart();
        Start(WallRoom("SLOWFALL#300"), CVector3D(285.0f, c.fY, 0.0f), "fall");
        // Only the case at y 1100 gets the ledge. The second MakeScenario call replaces the room
        // around the hero, and the ledge's vertices are numbered from 8 because the room already
        // uses 0 to 7. The ledge ends at x 299, just short of the wall at 300.
        if (c.fY < 1200.0f) {
            // A ledge 100 below.
            MakeScenario(WallRoom("SLOWFALL#300") +
                         "vertex -500 1000 -1000\nvertex -500 1000 1000\nvertex 299 1000 -1000\nvertex 299 1000 1000\n"
                         "polygon 8 9 10 Ledge \"\"\npolygon 10 9 11 Ledge \"\"\n");
        }
        m_pInventory->SetItemAmount(CRntString("ITEM_SLOW_FALL"), c.fItem, false);
        m_pMovement->m_vImpulseVelocity = CVector3D(0.0f, -200.0f, 0.0f);
        // The cap starts at its default, so a changed value must come from the wall check.
        m_pMovement->m_fFallSpeedCap = CPlayerMovement::kDefaultFallSpeedCap;
        CVector3D vOut;
        m_pMovement->CheckWallSlowFall(Position(), vOut, true);
        EXPECT_STREQ(Action(), c.bSlows ? "slowfallinit" : "fall");
        // The wall is at x 300 and the hero is kept 10 away from it, hence 290. When the fall
        // isn't slowed, the output still holds the position that was passed in, 285.
        EXPECT_FLOAT_EQ(vOut.x, c.bSlows ? 290.0f : 285.0f) << "put against the wall";
        // The cap depends on the item alone: near the ledge it still becomes 300, the number in
        // the wall's name, although the slow fall doesn't start.
        EXPECT_FLOAT_EQ(m_pMovement->m_fFallSpeedCap, c.fItem > 0.0f ? 300.0f : CPlayerMovement::kDefaultFallSpeedCap);
    }
}

TEST_F(PlayerGrip, ThePushOutOfTheScenarioClearsAWall) {
    Start(WallRoom("Wall01"), CVector3D(295.0f, 1500.0f, 0.0f), "fall");
    m_pMovement->PushOutOfScenario();
    // From 5 in front of the wall the hero is moved to the radius of 10 plus a margin of 0.1. The
    // same margin shows in y, although no floor is near.
    EXPECT_NEAR(Position().x, 290.1f, 0.01f);
    EXPECT_NEAR(Position().y, 1500.1f, 0.01f);
    m_pHero->SetPosition(false, CVector3D(0.0f, 1500.0f, 0.0f));
    m_pMovement->PushOutOfScenario();
    // The exact comparison shows that the margin of 0.1 is added only when something was touched.
    EXPECT_EQ(Position(), CVector3D(0.0f, 1500.0f, 0.0f)) << "nothing touched";
}

// ---- The swing

TEST_F(PlayerGrip, TheApproachRunsAtThreeQuartersOfTheSwingTimeAndEndsWithin50) {
    Start(kPlayerFloor, CVector3D(-1200.0f, 500.0f, 0.0f), "swinginit");
    CGripPointComponent* pGrip = MakeGrip("GripA", CVector3D(0.0f, 1200.0f, 0.0f));
    // The rope starts at 0, so the length checked after the arrival must have been set by the
    // approach.
    Hold(pGrip, 0, 0.0f, CVector3D());
    m_pMovement->m_vSwingStart = CVector3D(-1200.0f, 500.0f, 0.0f);
    m_pMovement->m_vAttachPosition = CVector3D(0.0f, 500.0f, 0.0f);

    // After 0.4 seconds the path is at 0.75 x 0.4 = 0.3 of its 1200, which puts the player at x
    // -840.
    m_pMovement->m_fSwingingTime = 0.4f;
    CVector3D v = m_pMovement->UpdateSwingApproach(Position(), kPlayerFrame);
    EXPECT_NEAR(v.x, -1200.0f + 0.75f * 0.4f * 1200.0f, 0.01f);
    EXPECT_EQ(m_pMovement->m_iSwingPhase, 0);

    // t 0.96 leaves 48 to go: arrived.
    m_pMovement->m_fSwingingTime = 1.28f;
    // The hero was never moved and is still at x -1200, yet the result is -48: the place on the
    // path comes from the swing's start, the attach position and the time, not from the position
    // passed in.
    v = m_pMovement->UpdateSwingApproach(Position(), kPlayerFrame);
    EXPECT_NEAR(v.x, -48.0f, 0.01f);
    EXPECT_EQ(m_pMovement->m_iSwingPhase, 1);
    EXPECT_STREQ(Action(), "swing0");
    EXPECT_NEAR(m_pMovement->m_fRopeLength, (v - CVector3D(0.0f, 1200.0f, 0.0f)).Length(), 0.01f);
    EXPECT_EQ(m_pMovement->m_vSwingVelocity, CVector3D(1200.0f, 0.0f, 0.0f));

    // A rappel grip goes on to the entry swing.
    pGrip->SetRappel(true);
    // The phase goes back to 0 while the time stays at 1.28, so the same call arrives a second
    // time, now with a rappel grip.
    m_pMovement->m_iSwingPhase = 0;
    m_pMovement->UpdateSwingApproach(Position(), kPlayerFrame);
    EXPECT_EQ(m_pMovement->m_iSwingPhase, 4);
    EXPECT_STREQ(Action(), "swing5");
}

TEST_F(PlayerGrip, ThePendulumSpeedIsThreeRopesAtMost3000OrTheGripsOwn) {
    // An own speed of 0 means that the grip sets none. A rope of 1200 would give 3600 and is held
    // at 3000, a rope of 500 gives 1500, and an own speed of 4000 is used even though it is above
    // the 3000.
    struct SCase {
        float fRope;
        float fOwn;
        float fExpected;
    };
    for (const SCase& c :
         {SCase{1200.0f, 0.0f, 3000.0f}, SCase{500.0f, 0.0f, 1500.0f}, SCase{1200.0f, 4000.0f, 4000.0f}}) {
        SCOPED_TRACE(std::to_string(c.fRope) + " " + std::to_string(c.fOwn));
        Restart();
        const CVector3D vGrip(0.0f, 2500.0f, 0.0f);
        Start(kPlayerFloor, vGrip - CVector3D(0.0f, c.fRope, 0.0f), "swing0");
        CGripPointComponent* pGrip = MakeGrip("GripA", vGrip);
        pGrip->SetSwingSpeed(c.fOwn);
        // The starting speed of 9000 is above each expected limit, so the speed after one step
        // shows the limit itself.
        Hold(pGrip, 1, c.fRope, CVector3D(9000.0f, 0.0f, 0.0f));
        const CVector3D v = m_pMovement->UpdateSwingPendulum(Position(), kPlayerFrame);
        EXPECT_NEAR(m_pMovement->m_vSwingVelocity.Length(), c.fExpected, 0.5f);
        EXPECT_NEAR((v - vGrip).Length(), c.fRope, 0.5f) << "the rope stays taut";
        EXPECT_EQ(m_pMovement->GetGripComponent(), pGrip);
    }
}

TEST_F(PlayerGrip, ASwingImpulseKeyPushesAlongTheFacingInXAndY) {
    const CVector3D vGrip(0.0f, 2500.0f, 0.0f);
    Start(kPlayerFloor, vGrip - CVector3D(0.0f, 600.0f, 0.0f), "swingpush");
    CGripPointComponent* pGrip = MakeGrip("GripA", vGrip);
    Hold(pGrip, 1, 600.0f, CVector3D());
    // Hold has just set the drive to 1; it is lowered here so that the impulse key has something
    // to raise.
    m_pMovement->m_fSwingDrive = 0.5f;
    m_pMovement->SetFacingDirection(CVector3D(-1.0f, 0.0f, 0.0f));
    m_pMovement->UpdateSwingPendulum(Position(), kPlayerFrame);
    // The drive becomes 1 (no damping) and the key replaces the rope's pull and the fall.
    EXPECT_NEAR(m_pMovement->m_vSwingVelocity.x, -600.0f * kPlayerFrame, 1e-3f);
    // The y push has the same sign as the facing, so facing -x it points down. A fall of 980 a
    // second on top of it would break the tolerance.
    EXPECT_NEAR(m_pMovement->m_vSwingVelocity.y, -600.0f * kPlayerFrame, 1e-3f);
    EXPECT_FLOAT_EQ(m_pMovement->m_vSwingVelocity.z, 0.0f);
}

TEST_F(PlayerGrip, TheBrakeMultipliesByTheDriveFromAThirtiethOfASecond) {
    const CVector3D vGrip(0.0f, 2500.0f, 0.0f);
    // The offset (-300, -400) makes a rope of exactly 500 and a direction to the grip of (0.6,
    // 0.8), the numbers used for the expected pull below.
    Start(kPlayerFloor, vGrip + CVector3D(-300.0f, -400.0f, 0.0f), "swing0");
    CGripPointComponent* pGrip = MakeGrip("GripA", vGrip);
    Hold(pGrip, 2, 500.0f, CVector3D(-100.0f, 0.0f, 0.0f));
    m_pMovement->m_fSwingDrive = 0.86f;
    // A step of 0.05 is longer than a thirtieth of a second, so the drive is applied in this one
    // call.
    const float fStep = 0.05f;
    // From rest the pull toward the grip and the fall add dt x a; then the drive itself multiplies.
    const CVector3D vAcceleration = CVector3D(0.6f, 0.8f, 0.0f) * 1250.0f + CVector3D(0.0f, -980.0f, 0.0f);
    // The acceleration is (750, 20), which over 0.05 seconds turns (-100, 0) into (-62.5, 1). The
    // drive of 0.86 then gives (-53.75, 0.86). Multiplying before adding the acceleration would
    // give another result.
    const CVector3D vExpected = (CVector3D(-100.0f, 0.0f, 0.0f) + vAcceleration * fStep) * 0.86f;
    m_pMovement->UpdateSwingBrake(Position(), fStep);
    EXPECT_NEAR(m_pMovement->m_vSwingVelocity.x, vExpected.x, 0.01f);
    EXPECT_NEAR(m_pMovement->m_vSwingVelocity.y, vExpected.y, 0.01f);
    // Moving away from the lowest point (left of the grip, going left): the next drive brakes.
    EXPECT_FLOAT_EQ(m_pMovement->m_fSwingDrive, 0.86f);
}

TEST_F(PlayerGrip, ClimbingTheWhipStopsAtTheRopeLimitsAndMarksTheBottomOnce) {
    const CVector3D vGrip(0.0f, 2500.0f, 0.0f);
    Start(kPlayerFloor, vGrip - CVector3D(0.0f, 150.0f, 0.0f), "swingrelax");
    CGripPointComponent* pGrip = MakeGrip("GripA", vGrip);
    Hold(pGrip, 3, 150.0f, CVector3D());

    m_pMovement->m_fAnalogInputValueY = 1.0f;
    CVector3D v = Position();
    // The update returns the new position and doesn't move the hero, so each result is passed to
    // the next step. Ten steps are more than the climb from 150 to 100 needs, which shows that the
    // rope stops at its limit.
    for (int i = 0; i < 10; ++i) v = m_pMovement->UpdateSwingHang(v, kPlayerFrame);
    EXPECT_FLOAT_EQ(v.y, vGrip.y - 100.0f) << "the minimum rope length";
    EXPECT_FLOAT_EQ(m_pMovement->m_fRopeLength, 100.0f);
    EXPECT_STREQ(Action(), "swingupinit");
    EXPECT_FALSE(m_pMovement->m_bSwingDownMark);

    m_pMovement->m_fAnalogInputValueY = -1.0f;
    int32_t iMarks = 0;
    bool bWasMarked = false;
    for (int i = 0; i < 60; ++i) {
        v = m_pMovement->UpdateSwingHang(v, kPlayerFrame);
        // Only a change from unmarked to marked is counted, so a mark that stays on at the bottom
        // counts once and one that flickers would count more often.
        if (m_pMovement->m_bSwingDownMark && !bWasMarked) ++iMarks;
        bWasMarked = m_pMovement->m_bSwingDownMark;
    }
    EXPECT_FLOAT_EQ(v.y, vGrip.y - 800.0f) << "the maximum rope length";
    EXPECT_EQ(iMarks, 1);
    EXPECT_TRUE(m_pMovement->m_bSwingDownMark);
}

TEST_F(PlayerGrip, ARopeCutByGeometryDropsThePlayer) {
    const CVector3D vGrip(0.0f, 2500.0f, 0.0f);
    // The slab at y 2000 lies between the grip at 2500 and the hero at 1300, so the rope is cut
    // from the very first step.
    Start(kSlabRoom, vGrip - CVector3D(0.0f, 1200.0f, 0.0f), "swing0");
    CGripPointComponent* pGrip = MakeGrip("GripA", vGrip);
    Hold(pGrip, 1, 1200.0f, CVector3D(800.0f, 0.0f, 0.0f));
    const CVector3D vBefore = Position();
    const CVector3D v = m_pMovement->UpdateSwingPendulum(vBefore, kPlayerFrame);
    // The step is given up as a whole: the position comes back unchanged instead of moved along
    // the arc.
    EXPECT_EQ(v, vBefore);
    EXPECT_EQ(m_pMovement->GetGripComponent(), nullptr);
    EXPECT_STREQ(Action(), "swingend");
    // The swing ran at 800 in x, and 200 is what the release leaves. The rise is the plain jump
    // impulse, not the 14 x scale of a release outside the arc.
    EXPECT_NEAR(m_pMovement->GetImpulseVelocity().x, 200.0f, 0.01f);
    EXPECT_FLOAT_EQ(m_pMovement->GetImpulseVelocity().y, m_pMovement->m_fJumpImpulseY);
}

TEST_F(PlayerGrip, TheUpdateSwingsTheHeldPlayerAndDrawsTheWhip) {
    const CVector3D vGrip(0.0f, 2500.0f, 0.0f);
    Start(kPlayerFloor, vGrip - CVector3D(0.0f, 600.0f, 0.0f), "swing0");
    CGripPointComponent* pGrip = MakeGrip("GripA", vGrip);
    Hold(pGrip, 1, 600.0f, CVector3D(600.0f, 0.0f, 0.0f));
    m_pModel->m_Animated.clear();
    // Hold doesn't override the whip as a real take does, so the test does it before running the
    // frame.
    m_pMovement->SetWhipOverride(true, true);
    // A whole frame runs here instead of a single swing method, so this covers the update's choice
    // of the pendulum from the phase and its move of the hero.
    Frame(kPlayerFrame);
    EXPECT_GT(Position().x, 0.0f) << "the pendulum moved the player";
    EXPECT_NEAR((Position() - vGrip).Length(), 600.0f, 0.5f);
    EXPECT_GT(m_pMovement->m_fWhipWavePhase, 0.0f);
    EXPECT_NE(m_pMovement->m_vWhipAnchor, CVector3D());
}

TEST_F(PlayerGrip, AfterTheSwingTheWhipReturnsFromTheGripToTheHand) {
    Start(kPlayerFloor, CVector3D(0.0f, 500.0f, 0.0f), "swingend");
    CGripPointComponent* pGrip = MakeGrip("GripA", CVector3D(0.0f, 1500.0f, 0.0f));
    // No grip is held in this test. The returning whip starts from the last grip's entity, which a
    // release would normally have recorded.
    m_pMovement->m_LastGripEntity.Assign(pGrip->GetOwner()->GetWeakRefTarget());
    m_pMovement->m_fSwingingTime = -1.0f;
    m_pMovement->UpdateWhipAfterSwing(0.0f);
    EXPECT_TRUE(m_pMovement->IsWhipOverridden());
    EXPECT_EQ(m_pMovement->m_vChainTip, CVector3D(0.0f, 1500.0f, 0.0f)) << "at the start the tip is at the grip";
    // Half-way through the action the whip is back in the hand.
    m_pAnim->SetActionTime(1.0f, false);
    m_pMovement->UpdateWhipAfterSwing(kPlayerFrame);
    EXPECT_NE(m_pMovement->m_vChainTip, CVector3D(0.0f, 1500.0f, 0.0f));
    // The wave runs at 20 a second. The first call passed a time of 0 and added nothing, so the
    // phase is that of a single frame.
    EXPECT_NEAR(m_pMovement->m_fWhipWavePhase, 20.0f * kPlayerFrame, 1e-5f);
}

// ---- The rappel and breakable walls

class PlayerRappel : public PlayerGrip {
protected:
    // The hero on the rope of a rappel grip at (290, 2000) beside the wall "Wall01"
    // (a breakable one when the wall entity has its action).
    void StartAtWall(const CVector3D& vAt, const char* pAction, bool bBreakable) {
        // The room and hero come first, since the wall's polygons are looked up in the scenario
        // and the grip is entered into it.
        Start(RappelRoom(), vAt, pAction);
        m_pWall = MakeEntity("Wall01", bBreakable ? kWallClass : kPlainClass);
        m_pCollision = CScenarioCollisionComponent::From(
            AddComponent(m_pWall, "CScenarioCollisionComponent", "SCENARIOCOLLISION"));
        // The flag is added with an OR so that the polygon's other kind bits stay, and it is set
        // on each polygon named Wall01, so both triangles are treated alike.
        for (CScenarioPoly* pPolygon : m_pScenario->GetPolygons()) {
            if (pPolygon->GetName() == "Wall01") pPolygon->SetKind(pPolygon->GetKind() | 32);
        }
        m_pGrip = MakeGrip("RappelGrip", CVector3D(290.0f, 2000.0f, 0.0f));
        // Both members point to the same grip; the second name sets it apart in the test that adds
        // a swing grip of its own.
        m_pRappelGrip = m_pGrip;
        // Rappel side -1: the rope hangs on the -x side of the grip.
        m_pGrip->SetRappel(true);
        m_pGrip->SetAngleCosines(-0.7f, -0.7f);
        // A maximum of 1500 replaces MakeGrip's 800, so that ropes reaching well down the wall
        // stay within the limits. Distances and side both changed, so the approach box is computed
        // again afterwards.
        m_pGrip->SetDistances(100.0f, 1500.0f, 2000.0f);
        m_pGrip->ComputeApproachBox();
    }
    // These four pointers are set by StartAtWall and are stale after a Restart until it is called
    // again.
    CEntity* m_pWall = nullptr;
    CScenarioCollisionComponent* m_pCollision = nullptr;
    CGripPointComponent* m_pGrip = nullptr;
    CGripPointComponent* m_pRappelGrip = nullptr;
};

TEST_F(PlayerRappel, InTheRappelRoomUseFliesToTheGripSwingsAndTheWallCutsTheRope) {
    StartAtWall(CVector3D(-500.0f, 500.0f, 0.0f), "fall", true);
    CGripPointComponent* pGrip = MakeGrip("SwingGrip", CVector3D(0.0f, 1200.0f, 0.0f));
    SetArc(pGrip, {CVector3D(-300.0f, 700.0f, 0.0f)});
    // With the rappel grip disabled, Use can take only the swing grip.
    m_pRappelGrip->SetEnabled(false);
    Queue(E_INPUT_USE, 1);
    Frame(kPlayerFrame);
    // The loops below rely on a held grip, so the test stops here if none was taken.
    ASSERT_EQ(m_pMovement->GetGripComponent(), pGrip);
    int32_t iFrame = 0;
    // The limit of 60 frames ends the loop even if the approach never arrives; the check after it
    // then reports the failure.
    for (; iFrame < 60 && m_pMovement->m_iSwingPhase == 0; ++iFrame) Frame(kPlayerFrame);
    ASSERT_EQ(m_pMovement->m_iSwingPhase, 1) << "arrived";
    // The approach counts as arrived within 50 of the attach position; the extra 1 is tolerance.
    EXPECT_LT((Position() - CVector3D(-300.0f, 700.0f, 0.0f)).Length(), 51.0f);
    for (int i = 0; i < 10; ++i) {
        Frame(kPlayerFrame);
        ASSERT_EQ(m_pMovement->GetGripComponent(), pGrip);
        EXPECT_NEAR((Position() - CVector3D(0.0f, 1200.0f, 0.0f)).Length(), m_pMovement->m_fRopeLength, 1.0f);
    }
    // The pendulum carries the player under the wall's foot (y 1000): the wall cuts the rope.
    for (iFrame = 0; iFrame < 120 && m_pMovement->GetGripComponent() != nullptr; ++iFrame) Frame(kPlayerFrame);
    EXPECT_EQ(m_pMovement->GetGripComponent(), nullptr);
    EXPECT_STREQ(Action(), "swingend");
    EXPECT_GT(Position().x, 300.0f);
    EXPECT_LT(Position().y, 1000.0f);
    EXPECT_GT(m_pMovement->GetImpulseVelocity().x, 0.0f);
}

TEST_F(PlayerRappel, UseFromAHangBesideARappelGripStartsTheRappel) {
    StartAtWall(CVector3D(100.0f, 1800.0f, 0.0f), "hang", true);
    // Start leaves the hero airborne, which doesn't fit a hang, so it is switched off before Use
    // is pressed.
    m_pMovement->SetAirborne(false);
    m_pMovement->OnUsePressed();
    ASSERT_EQ(m_pMovement->GetGripComponent(), m_pGrip);
    EXPECT_STREQ(Action(), "hangrappelinit");
    EXPECT_EQ(m_pMovement->m_iSwingPhase, 5);
    EXPECT_FLOAT_EQ(m_pMovement->m_fHangTimer, 0.5f);
    EXPECT_EQ(m_pMovement->GetMoveDirection(), CVector3D(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(m_pMovement->m_vWhipAnchor, CVector3D(290.0f, 2000.0f, 0.0f));
    // The rope is the plain distance from the hang to the grip, about 276 for the offset (190,
    // 200).
    EXPECT_NEAR(m_pMovement->m_fRopeLength, (CVector3D(190.0f, 200.0f, 0.0f)).Length(), 0.01f);
    EXPECT_EQ(m_pMovement->GetLastGripEntity(), nullptr);

    // Outside the grip's area box nothing is taken: the hang drops.
    Restart();
    StartAtWall(CVector3D(100.0f, 1800.0f, 0.0f), "hang", true);
    // Side +1 turns the approach box to the wall's other side.
    m_pGrip->SetAngleCosines(0.7f, 0.7f);
    // The box follows the side only when it is computed again; without this call the hero would
    // still be inside the old one.
    m_pGrip->ComputeApproachBox();
    m_pMovement->OnUsePressed();
    EXPECT_EQ(m_pMovement->GetGripComponent(), nullptr);
    EXPECT_STREQ(Action(), "fallinit");
}

TEST_F(PlayerRappel, TheBreakableWallIsFoundAndTheHUDTold) {
    StartAtWall(CVector3D(280.0f, 1500.0f, 0.0f), "rappelrelaxright", true);
    Hold(m_pGrip, 5, 500.0f, CVector3D());
    m_pMovement->UpdateRappelBreakMessage();
    EXPECT_EQ(m_pMovement->GetBreakableWall(), m_pWall);
    EXPECT_TRUE(BreakMessageShown());

    // A rope at its minimum finds none.
    m_pMovement->m_fRopeLength = 100.0f;
    m_pMovement->UpdateRappelBreakMessage();
    EXPECT_EQ(m_pMovement->GetBreakableWall(), nullptr);
    EXPECT_FALSE(BreakMessageShown());
}

TEST_F(PlayerRappel, AWallWithoutTheBreakActionOrPartlyAnothersIsNotBreakable) {
    // The wall has the same polygons and collision component as a breakable one; only its class
    // lacks the action.
    StartAtWall(CVector3D(280.0f, 1500.0f, 0.0f), "rappelrelaxright", false);
    Hold(m_pGrip, 5, 500.0f, CVector3D());
    m_pMovement->UpdateRappelBreakMessage();
    EXPECT_EQ(m_pMovement->GetBreakableWall(), nullptr);
    EXPECT_FALSE(BreakMessageShown());

    // The top probe meets a polygon of another entity: the wall is of two entities.
    Restart();
    StartAtWall(CVector3D(280.0f, 1960.0f, 0.0f), "rappelrelaxright", true);
    // The hero is only about 41 from the grip here, but the rope is set to 500: a length at or
    // below the minimum of 100 would find no wall whatever its polygons say.
    Hold(m_pGrip, 5, 500.0f, CVector3D());
    m_pMovement->UpdateRappelBreakMessage();
    // This is checked before the polygon changes, so that the null further down can be put down to
    // the second entity.
    ASSERT_EQ(m_pMovement->GetBreakableWall(), m_pWall) << "one entity's wall";
    MakeEntity("Other", kWallClass);
    // Counts only the polygons named Wall01, so that exactly the second of them is handed to the
    // other entity. That entity has the break action too, so the mix of two owners is what rules
    // the wall out.
    int32_t iSeen = 0;
    for (CScenarioPoly* pPolygon : m_pScenario->GetPolygons()) {
        // The wall's second triangle holds the top probe (above y 2000 at depth 0).
        if (pPolygon->GetName() == "Wall01" && ++iSeen == 2) pPolygon->ApplyNameFlags(CRntString("Other"));
    }
    m_pMovement->UpdateRappelBreakMessage();
    EXPECT_EQ(m_pMovement->GetBreakableWall(), nullptr);
    EXPECT_FALSE(BreakMessageShown());
}

TEST_F(PlayerRappel, ASlowSwingIntoTheWallEntersTheRappelAFastOneBreaksIt) {
    // The speed that breaks the wall lies between the two cases: 250 enters the rappel and 400
    // goes through.
    struct SCase {
        float fSpeed;
        bool bBreaks;
    };
    for (const SCase& c : {SCase{250.0f, false}, SCase{400.0f, true}}) {
        SCOPED_TRACE(c.fSpeed);
        Restart();
        StartAtWall(CVector3D(285.0f, 1500.0f, 0.0f), "swing5", true);
        Hold(m_pGrip, 4, 500.0f, CVector3D(c.fSpeed, 0.0f, 0.0f));
        // The wall is assigned by hand, as UpdateRappelBreakMessage hasn't run. Both cases have
        // it, so the speed alone decides between them.
        m_pMovement->m_BreakableWall.Assign(m_pWall->GetWeakRefTarget());
        const CVector3D v = m_pMovement->UpdateRappelEntry(Position(), kPlayerFrame);
        if (c.bBreaks) {
            EXPECT_EQ(m_pMovement->GetGripComponent(), nullptr);
            EXPECT_STREQ(Action(), "rappelbreakwall");
            // The wall entity plays its own action of the same name, which is why a breakable wall
            // needs that action in its class.
            EXPECT_STREQ(AnimationOf(m_pWall)->GetCurrentActionName().CStr(), "rappelbreakwall");
            ASSERT_NE(m_pCollision, nullptr);
            // The wall's collision is switched off on the break, so it no longer stands in the
            // hero's way.
            EXPECT_FALSE(m_pCollision->IsActive());
            EXPECT_FLOAT_EQ(m_pMovement->m_fGhostTime, 0.2f) << "the jump-off";
            EXPECT_TRUE(m_pMovement->IsAirborne());
        } else {
            EXPECT_EQ(m_pMovement->GetGripComponent(), m_pGrip);
            EXPECT_EQ(m_pMovement->m_iSwingPhase, 5);
            EXPECT_STREQ(Action(), "rappelinitright");
            // The swing's speed is taken away on entering the rappel, so none of it is carried
            // into phase 5.
            EXPECT_EQ(m_pMovement->m_vSwingVelocity, CVector3D());
            EXPECT_LT(v.x, 300.0f - 10.0f);
            EXPECT_TRUE(m_pCollision->IsActive());
        }
    }
}

TEST_F(PlayerRappel, ClimbingTheRappelToTheGripStaysWithoutAnEdge) {
    // No edge or quick-hang point at the grip's height: the player stays where it was.
    StartAtWall(CVector3D(280.0f, 1990.0f, 0.0f), "rappelup", true);
    // The hero is 10 below the grip and the stick is up, so this step would reach the grip's
    // height.
    Hold(m_pGrip, 5, 10.0f, CVector3D());
    m_pMovement->m_fAnalogInputValueY = 1.0f;
    const CVector3D v = m_pMovement->UpdateRappel(Position(), kPlayerFrame);
    EXPECT_FLOAT_EQ(v.y, 1990.0f);
    EXPECT_FLOAT_EQ(v.x, 280.0f) << "one radius off the grip on the wall's side";
    EXPECT_EQ(m_pMovement->GetGripComponent(), m_pGrip);
}

TEST_F(PlayerRappel, TheRappelEndsWhereTheWallEnds) {
    // The wall's foot is at y 1000: at 1500 the hero has wall beside him, at 900 he is already
    // below it.
    struct SCase {
        float fY;
        bool bHeld;
    };
    for (const SCase& c : {SCase{1500.0f, true}, SCase{900.0f, false}}) {
        SCOPED_TRACE(c.fY);
        Restart();
        StartAtWall(CVector3D(280.0f, c.fY, 0.0f), "rappelrelaxright", true);
        // The rope matches the height, 500 and 1100. Both are within the grip's 100 to 1500, so
        // the release at 900 comes from the end of the wall and not from a rope limit.
        Hold(m_pGrip, 5, 2000.0f - c.fY, CVector3D());
        m_pMovement->UpdateRappel(Position(), kPlayerFrame);
        EXPECT_EQ(m_pMovement->GetGripComponent() != nullptr, c.bHeld);
        EXPECT_STREQ(Action(), c.bHeld ? "rappelrelaxright" : "swingend");
    }
}

}  // namespace
