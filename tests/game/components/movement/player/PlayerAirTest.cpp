// The player's air moves: Move (settling, stomp, swept fall, landing, walking
// off an edge), the jump press, the double jump, the resets of an air phase,
// gravity, fall damage, the fall into the void, damaging polygons, the
// fall-end action, the head bump and the crush.
#include <cmath>
#include <string>
#include <vector>

#include "tests/game/components/movement/player/PlayerTestWorld.h"

#include "base/global/GameTime.h"
#include "base/mem/Memory.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/combat/level/GripPointComponent.h"
#include "game/components/life/PlayerLifeComponent.h"
#include "game/components/life/reactions/PlayerReactionComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/movers/ElevatorMovement.h"
#include "game/components/movement/player/PlayerMovementStartup.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "game/world/teams/TeamManager.h"
#include "window/FrameTimer.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Animation classes for the test hero, written in the class text format. The plain actions matter
// by name alone. The others carry a track that the air code reacts to: sprint, stomp, slowfall,
// heavyfall, hang, combo and tweakedfall. Each track has the range 0 to 59, and the tests pick a
// behaviour by playing the action that carries it. heavyfall has two gravity tracks, so one action
// covers both the timed value (500) and the override (100).
const char* const kAirClass = R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim walk 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim dodgefront 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim jumpinit 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim sprintjumpinit 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim doublejump 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim fallinit 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim fall 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim fallend 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim fallendhigh 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim fallpanic 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim fallpanicend 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim smashdeath 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim landA 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim quickhangdrop 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim sprint 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Sprinting" b 1
anim stomp 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Mark As Stomp Animation"
range 0 59
anim slowfall 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Slow Fall Track"
range 0 59
anim heavyfall 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Tweak Gravity"
range 0 59
prop "Gravity" f 500
prop "Min Time On Air To Apply" f 0.3
track "Tweak Gravity Override"
range 0 59
prop "Gravity" f 100
anim walljump 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim rappelrelax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim rappelimpulseright 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim rappelimpulseleft 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim hang 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Hanging" b 1
anim combo 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Air Combo"
range 0 59
prop "Gravity Factor" f 0.25
anim tweakedfall 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Tweak Fall End Action"
range 0 59
prop "Action" s landA
)";

// A floor at y 0 from x -1000 to 0 only: walking right off x 0 drops into nothing.
const char* const kLedge = R"(
vertex -1000 0 -1000
vertex -1000 0 1000
vertex 0 0 -1000
vertex 0 0 1000
polygon 0 1 2 Ground ""
polygon 2 1 3 Ground ""
)";

// What the stand-ins behind the life, input and script seams saw.
struct SAirRecord {
    float fLife = 50.0f;  // the life a placed player starts with
};
// Set back to its defaults in SetUp, so a test may change the starting life before calling Place
// without affecting the next one.
SAirRecord g_record;

// Fixture for the air tests. SetUp builds the world and a script state that logs two callbacks. A
// test then calls Place, sets the movement fields by hand and calls one method of m_pAir. Place
// has to come first, because it creates the scenario, the player and the components that the
// helpers reach.
class PlayerAir : public PlayerAirWorld {
protected:
    // The script state comes after the base world. Its CurrentScenario table stands in for a
    // scenario script: each callback appends one line to the global list "calls", such as 'double
    // Hero', and ScriptCalls reads that list back.
    void SetUp() override {
        PlayerAirWorld::SetUp();
        g_record = SAirRecord();
        CreateScriptState(false, "");
        const char* pScript =
            "calls = {}\n"
            "CurrentScenario = {\n"
            "  OnDoubleJump = function(name) calls[#calls + 1] = 'double ' .. name end,\n"
            "  OnPolyDamage = function(poly, name) calls[#calls + 1] = 'damage ' .. poly .. ' ' .. name end}\n";
        // luaL_dostring returns 0 on success. If the text failed to load there would be no "calls"
        // list, and checks on the script would fail for a misleading reason, so the load is
        // checked here.
        EXPECT_EQ(luaL_dostring(g_pScriptState, pScript), 0);
    }
    // Runs in the reverse order of SetUp: the script state goes first, then the world it was
    // created in.
    void TearDown() override {
        DestroyScriptState();
        PlayerAirWorld::TearDown();
    }

    // An unchecked cast, valid only after a Place with bLife true, which creates a CTestLife.
    // After PlaceWithPlayerLife the component has another class and PlayerLife is the accessor to
    // use.
    CTestLife* Life() { return static_cast<CTestLife*>(m_pLife); }
    // Place relies on this being null when the player has a CTestLife or no life at all: that is
    // how it picks the branch that prepares the life.
    CPlayerLifeComponent* PlayerLife() { return CPlayerLifeComponent::From(m_pLife); }
    // The life the fall took from a player life placed with kFallLife.
    float FallLoss() { return kFallLife - PlayerLife()->GetCurrentLife(); }
    // Large enough that the highest survivable fall in the tests, which costs 95, leaves the
    // player alive. A drop in life therefore shows the exact loss and not a death.
    static constexpr float kFallLife = 1000.0f;

    // Joins the logged callbacks with ';' inside Lua and reads the result back through a global.
    // With no calls the text is empty. The null check matters because building a std::string from
    // a null pointer is undefined.
    std::string ScriptCalls() {
        luaL_dostring(g_pScriptState, "joined = table.concat(calls, ';')");
        lua_getglobal(g_pScriptState, "joined");
        std::string text = lua_tostring(g_pScriptState, -1) != nullptr ? lua_tostring(g_pScriptState, -1) : "";
        // Takes the value pushed by lua_getglobal off again, so repeated calls do not grow the Lua
        // stack. The text has been copied by then.
        lua_pop(g_pScriptState, 1);
        return text;
    }

    // The player at the position on the collision (floor offset 20), settled, in play.
    void Place(const char* szCollision, const CVector3D& vPosition, bool bLife = false) {
        Place(szCollision, vPosition, bLife, "CTestLife");
    }
    // As Place, with a player life of kFallLife that the fall damage lowers.
    void PlaceWithPlayerLife(const char* szCollision, const CVector3D& vPosition) {
        Place(szCollision, vPosition, true, "CPlayerLifeComponent");
    }
    // The overload that does the work. The scenario is made first, then the player with the
    // requested life class, then the life is filled in, and last the movement fields are set to
    // those of a player who has been standing at the position for a while.
    void Place(const char* szCollision, const CVector3D& vPosition, bool bLife, const char* pLifeClass) {
        MakeScenario(szCollision);
        MakeAirPlayer(kAirClass, bLife, pLifeClass);
        // A real player life gets its maximum, its current value and the alive state. A CTestLife
        // is forced to the same kind of state and told to report hits as taken, which the polygon
        // damage test later changes to refused. Without a life component neither branch runs.
        if (CPlayerLifeComponent* pPlayerLife = PlayerLife()) {
            pPlayerLife->SetMaxLife(kFallLife);
            pPlayerLife->SetLife(kFallLife, false);
            pPlayerLife->SetLifeState(CLifeComponent::E_LIFE_ALIVE, nullptr);
        } else if (bLife) {
            Life()->ForceLife(g_record.fLife, 100.0f);
            Life()->ForceState(CLifeComponent::E_LIFE_ALIVE);
            Life()->m_iForcedResult = CLifeComponent::E_HIT_TAKEN;
        }
        // The entity, the previous position, the fall reference and the placement anchor share one
        // point, so the measured fall starts at 0 and there is no path behind the player. Tests
        // fake a long fall by raising m_vFallReference.y alone.
        m_pHero->StorePosition(vPosition);
        m_pAir->m_vPreviousPosition = vPosition;
        m_pAir->m_vFallReference = vPosition;
        m_pAir->m_vPlacementAnchor = vPosition;
        // One second lies past the 0.5 s settling time, so the first Move already applies impulse,
        // gravity and collision. The settling test winds this back.
        m_pAir->m_fTimeSincePlacement = 1.0f;
        m_pAir->m_fJumpImpulseScale = CPlayerMovement::kJumpImpulseScale;
    }
    // One Move from the entity's position with the candidate; the new candidate.
    CVector3D MoveTo(const CVector3D& vCandidate, float fStep = kPlayerFrame) {
        // Move changes the candidate in place, so it works on a copy and the caller gets the
        // result. Tests that run several frames store the result in the entity and update
        // m_vPreviousPosition themselves before the next call.
        CVector3D v = vCandidate;
        m_pAir->Move(v, fStep);
        return v;
    }
    const CRntString& Action() const { return m_pAnim->GetCurrentActionName(); }
    // A new world for the next case of a table.
    void Restart() {
        // Called inside a test body, so the same fixture object lives on and its containers and
        // scenario pointer have to be emptied by hand between TearDown and SetUp. Component
        // pointers taken before this call are stale afterwards. The next case must call Place and
        // fetch them again.
        TearDown();
        m_Entities.clear();
        m_Classes.clear();
        m_Registry.m_Entities.clear();
        m_pScenario = nullptr;
        SetUp();
    }
    // An entity of the name carrying only a component of the class under the key.
    CComponent* MakeHolder(const char* szName, const char* szClass, const char* szKey) {
        // The entity is entered in the registry under its name, which lets the movement code find
        // it from a polygon of the same name, as the platform and spike tests need.
        auto* pEntity = base::mem::New<CTestPlayerEntity>(base::mem::E_ALLOC_LOGIC, CRntString(szName));
        m_Entities.push_back(pEntity);
        m_Registry.m_Entities[szName] = pEntity;
        CComponent* pComponent = AddComponent(pEntity, szClass, szKey);
        // The scenario is attached only if there is one, so holders that need it have to be made
        // after Place.
        if (m_pScenario != nullptr) pEntity->SetScenario(m_pScenario);
        return pComponent;
    }
};

// For 0.5 s after a placement Move leaves a resting character alone, even in mid-air. The time is
// set to 0.2 s, and the candidate and the impulse must both come back untouched.
TEST_F(PlayerAir, AfterAPlacementTheCharacterSettlesUntilTheStickMoves) {
    Place(kPlayerFloor, CVector3D(0.0f, 300.0f, 0.0f));
    m_pAir->m_fTimeSincePlacement = 0.2f;
    m_pAir->SetImpulseVelocity(CVector3D(100.0f, -50.0f, 0.0f));
    // At rest: no impulse, no gravity, no collision.
    EXPECT_EQ(MoveTo(CVector3D(0.0f, 300.0f, 0.0f)), CVector3D(0.0f, 300.0f, 0.0f));
    // The y impulse is the telling part: had gravity run, it would have dropped below -50.
    EXPECT_EQ(m_pAir->GetImpulseVelocity(), CVector3D(100.0f, -50.0f, 0.0f));
    // A touch of the stick ends the settling at once.
    m_pAir->m_fAnalogInputValueX = 0.1f;
    // One frame of the stored impulse moves x by 100 times the frame time, which shows that the
    // impulse was kept during the settling and not thrown away.
    const CVector3D v = MoveTo(CVector3D(0.0f, 300.0f, 0.0f));
    EXPECT_NEAR(v.x, 100.0f * kPlayerFrame, 1e-4f);
    EXPECT_LT(m_pAir->GetImpulseVelocity().y, -50.0f);
    // After 0.5 s the stick no longer matters.
    m_pAir->m_fAnalogInputValueX = 0.0f;
    m_pAir->m_fTimeSincePlacement = 0.5f;
    // At exactly 0.5 s the character already moves, so the settling covers times strictly below
    // that limit.
    EXPECT_NE(MoveTo(CVector3D(0.0f, 300.0f, 0.0f)), CVector3D(0.0f, 300.0f, 0.0f));
}

// A ground jump replaces the x impulse by a fixed speed times the x direction: 550 * 0.8 = 440
// when running and 400 * 0.8 = 320 when walking. At speed 0.75 neither value matches and the
// earlier 123 stays. The y impulse is 14 * 60.0024, about 840, in all three cases, and the depth
// impulse of 7 is cleared.
TEST_F(PlayerAir, AGroundJumpTakesItsHorizontalImpulseFromTheExactSpeed) {
    struct SCase {
        float fSpeed;
        float fImpulseX;
    };
    // Exactly 1.0 runs, exactly 0.5 walks, any other speed keeps the impulse.
    for (const SCase& c : {SCase{1.0f, 550.0f * 0.8f}, SCase{0.5f, 400.0f * 0.8f}, SCase{0.75f, 123.0f}}) {
        SCOPED_TRACE(c.fSpeed);
        Place(kPlayerFloor, CVector3D(0.0f, 20.0f, 0.0f));
        m_pAir->SetSpeed(c.fSpeed);
        m_pAir->SetMoveDirection(CVector3D(0.8f, 0.0f, 0.0f));
        m_pAir->SetImpulseVelocity(CVector3D(123.0f, 0.0f, 7.0f));
        // These fields start with the opposite of what the jump should leave behind, so the checks
        // below fail if StartJump skips one of the resets.
        m_pAir->m_bJumpAvailable = true;
        m_pAir->m_bDoubleJumpSpent = true;
        auto* pAttack = static_cast<CTestPlayerAttack*>(m_pAttack);
        pAttack->ForceAirFlag(CPlayerAttackComponent::E_AIR_HANG_ALLOWED, false);
        pAttack->ForceAirThrows(2);
        m_pAir->StartJump();
        EXPECT_EQ(Action(), CRntString("jumpinit"));
        EXPECT_FLOAT_EQ(m_pAir->GetImpulseVelocity().x, c.fImpulseX);
        EXPECT_FLOAT_EQ(m_pAir->GetImpulseVelocity().y, 14.0f * 60.0024f);
        EXPECT_FLOAT_EQ(m_pAir->GetImpulseVelocity().z, 0.0f);
        EXPECT_TRUE(m_pAir->IsAirborne());
        EXPECT_FALSE(m_pAir->m_bJumpAvailable);
        EXPECT_FALSE(m_pAir->m_bDoubleJumpSpent);
        EXPECT_TRUE(pAttack->IsHangAllowed()) << "the attack's air state is restored";
        EXPECT_EQ(pAttack->GetSecondaryThrowCount(), 0);
        Restart();
    }
}

TEST_F(PlayerAir, ASprintJumpUsesTheSprintImpulses) {
    Place(kPlayerFloor, CVector3D(0.0f, 20.0f, 0.0f));
    Play(m_pHero, "sprint");
    m_pAir->SetMoveDirection(CVector3D(-1.0f, 0.0f, 0.0f));
    m_pAir->StartJump();
    EXPECT_EQ(Action(), CRntString("sprintjumpinit"));
    EXPECT_TRUE(m_pAir->m_bJumpFromSprint);
    EXPECT_FLOAT_EQ(m_pAir->GetImpulseVelocity().x, -2200.0f);
    EXPECT_FLOAT_EQ(m_pAir->GetImpulseVelocity().y, 22.2f * 60.0024f);
}

// A player who left the floor without jumping can still make a ground jump for a moment. 0.15 s is
// included in the window. At 0.16 s the press becomes a double jump if that is allowed, and
// otherwise does nothing.
TEST_F(PlayerAir, ALateJumpAfterWalkingOffAnEdgeHasAWindowOf015Seconds) {
    struct SCase {
        float fTimeOnAir;
        bool bDoubleJumpAllowed;
        const char* pAction;
    };
    for (const SCase& c :
         {SCase{0.15f, false, "jumpinit"}, SCase{0.16f, false, "fall"}, SCase{0.16f, true, "doublejump"}}) {
        SCOPED_TRACE(std::to_string(c.fTimeOnAir) + (c.bDoubleJumpAllowed ? " double" : ""));
        Place(kPlayerFloor, CVector3D(0.0f, 200.0f, 0.0f));
        Play(m_pHero, "fall");
        m_pAir->SetAirborne(true);
        // Marks a player who walked off an edge. A ground jump would have cleared this field, so
        // the late jump would no longer apply.
        m_pAir->m_bJumpAvailable = true;
        m_pAir->m_bDoubleJumpSpent = false;
        m_pAir->m_bDoubleJumpAllowed = c.bDoubleJumpAllowed;
        m_pAir->SetImpulseVelocity(CVector3D(0.0f, -100.0f, 0.0f));
        m_pAir->m_fTimeOnAir = c.fTimeOnAir;
        m_pAir->StartJump();
        EXPECT_EQ(Action(), CRntString(c.pAction));
        const bool bJumped = std::string(c.pAction) == "jumpinit";
        // In the double jump case the y impulse is still -100 after the press: StartJump only
        // starts the action and marks the jump as spent. The lift comes from DoDoubleJump, which
        // has its own test.
        EXPECT_FLOAT_EQ(m_pAir->GetImpulseVelocity().y, bJumped ? 14.0f * 60.0024f : -100.0f);
        // Only the third case allows a double jump and only that one spends it, so the flag of the
        // case doubles as the expected value.
        EXPECT_EQ(m_pAir->m_bDoubleJumpSpent, c.bDoubleJumpAllowed);
        Restart();
    }
}

// The limit applies to a falling player and includes 1200. A rising player (impulse 10) may double
// jump at any measured depth, here 5000, and one who is 300 above the fall start is accepted as
// well.
TEST_F(PlayerAir, ADoubleJumpIsRefusedFallingMoreThan1200BelowTheFallStart) {
    struct SCase {
        float fBelow;
        float fImpulseY;
        bool bAccepted;
    };
    for (const SCase& c : {SCase{1200.0f, -10.0f, true}, SCase{1201.0f, -10.0f, false}, SCase{5000.0f, 10.0f, true},
                           SCase{-300.0f, -10.0f, true}}) {
        SCOPED_TRACE(c.fBelow);
        Place(kPlayerFloor, CVector3D(0.0f, 3000.0f, 0.0f));
        Play(m_pHero, "fall");
        m_pAir->SetAirborne(true);
        m_pAir->m_fTimeOnAir = 1.0f;
        m_pAir->m_bDoubleJumpAllowed = true;
        // The depth is the height of the reference minus the height of the player. With the player
        // at 3000, a reference of 4201 means 1201 below the start, just past the limit.
        m_pAir->m_vFallReference.y = 3000.0f + c.fBelow;
        m_pAir->SetImpulseVelocity(CVector3D(0.0f, c.fImpulseY, 0.0f));
        m_pAir->StartJump();
        EXPECT_EQ(Action(), CRntString(c.bAccepted ? "doublejump" : "fall"));
        EXPECT_EQ(m_pAir->m_bDoubleJumpSpent, c.bAccepted);
        Restart();
    }
}

// The normal double jump sets y to 16 * 60.0024, about 960.04, whatever the fall speed was, and
// keeps the x impulse of 300. After a sprint jump the lift is 1.2 times as high, about 1152.05.
TEST_F(PlayerAir, DoubleJumpImpulseAndItsScriptCall) {
    Place(kPlayerFloor, CVector3D(0.0f, 200.0f, 0.0f));
    m_pAir->SetImpulseVelocity(CVector3D(300.0f, -40.0f, 0.0f));
    m_pAir->DoDoubleJump();
    EXPECT_NEAR(m_pAir->GetImpulseVelocity().y, 960.04f, 0.01f);
    EXPECT_FLOAT_EQ(m_pAir->GetImpulseVelocity().x, 300.0f);
    EXPECT_TRUE(m_pAir->m_bDoubleJumpSpent);
    EXPECT_TRUE(m_pAir->m_bAirDoubleJump);
    EXPECT_EQ(ScriptCalls(), "double Hero");

    // After a sprint jump: factor 12; a stick of exactly 0.3 halves the horizontal impulse.
    struct SCase {
        float fStick;
        float fImpulseX;
    };
    // The stick value of 0.3 keeps half of the old impulse, 300 / 2 = 150. The value of -0.5
    // replaces the old impulse by 550 * -0.5 * 1.5 = -412.5, so the player can turn round in the
    // air.
    for (const SCase& c : {SCase{0.3f, 150.0f}, SCase{-0.5f, 550.0f * -0.5f * 1.5f}}) {
        SCOPED_TRACE(c.fStick);
        m_pAir->m_bJumpFromSprint = true;
        m_pAir->SetMoveDirection(CVector3D(c.fStick, 0.0f, 0.0f));
        m_pAir->SetImpulseVelocity(CVector3D(300.0f, 0.0f, 0.0f));
        m_pAir->DoDoubleJump();
        EXPECT_FLOAT_EQ(m_pAir->GetImpulseVelocity().x, c.fImpulseX);
        EXPECT_NEAR(m_pAir->GetImpulseVelocity().y, 1152.05f, 0.01f);
    }
}

// ClearAirState leaves the double jump marked as spent, even with m_bDoubleJumpAllowed set. A
// player who walks off an edge therefore gets none past the late-jump window. A ground jump clears
// the mark, and so does the wall jump tested further down.
TEST_F(PlayerAir, OnlyANewGroundJumpClearsTheSpentDoubleJump) {
    Place(kPlayerFloor, CVector3D(0.0f, 200.0f, 0.0f));
    m_pAir->m_bDoubleJumpAllowed = true;
    m_pAir->SetAirborne(true);
    m_pAir->m_bPanicFall = true;
    m_pAir->m_bFromWallJump = true;
    m_pAir->ClearAirState(false);
    EXPECT_TRUE(m_pAir->m_bDoubleJumpSpent);
    EXPECT_TRUE(m_pAir->m_bJumpAvailable);
    EXPECT_FALSE(m_pAir->IsAirborne());
    EXPECT_FALSE(m_pAir->m_bPanicFall);
    EXPECT_FALSE(m_pAir->m_bFromWallJump);

    // In the air, past the late-jump window: no double jump, the mark stays.
    Play(m_pHero, "fall");
    m_pAir->SetAirborne(true);
    m_pAir->m_fTimeOnAir = 1.0f;
    m_pAir->StartJump();
    EXPECT_EQ(Action(), CRntString("fall"));
    EXPECT_TRUE(m_pAir->m_bDoubleJumpSpent);

    // A ground jump clears it; the double jump is possible again.
    m_pAir->SetAirborne(false);
    m_pAir->StartJump();
    EXPECT_EQ(Action(), CRntString("jumpinit"));
    EXPECT_FALSE(m_pAir->m_bDoubleJumpSpent);
    // Moves the clock past the late-jump window, so the second press is judged as a double jump.
    m_pAir->m_fTimeOnAir = 1.0f;
    m_pAir->StartJump();
    EXPECT_EQ(Action(), CRntString("doublejump"));
}

// The ramp reaches 0.8 after a step of 0.1 s. That step adds 0.8 * 60.0024 * 0.1, about 4.8, to x
// and 75 times as much, about 360, to y, which rises from 100 to about 460. The depth impulse is
// set to 0 while the ramp is still running.
TEST_F(PlayerAir, TheJumpBoostRampsUpAndLiftsOnlyOutsideASprint) {
    Place(kPlayerFloor, CVector3D(0.0f, 200.0f, 0.0f));
    m_pAir->SetMoveDirection(CVector3D(1.0f, 0.0f, 0.0f));
    m_pAir->SetImpulseVelocity(CVector3D(0.0f, 100.0f, 5.0f));
    m_pAir->UpdateJumpBoost(0.1f);
    EXPECT_FLOAT_EQ(m_pAir->m_fJumpBoost, 0.8f);
    EXPECT_NEAR(m_pAir->GetImpulseVelocity().x, 0.8f * 60.0024f * 0.1f, 1e-4f);
    EXPECT_NEAR(m_pAir->GetImpulseVelocity().y, 100.0f + 75.0f * 0.1f * 0.8f * 60.0024f, 1e-3f);
    EXPECT_FLOAT_EQ(m_pAir->GetImpulseVelocity().z, 0.0f);
    // At full ramp nothing changes, not even the depth impulse.
    m_pAir->UpdateJumpBoost(0.1f);
    const CVector3D vFull = m_pAir->GetImpulseVelocity();
    // The depth value of 3 is a marker: a boost that was still active would clear it, as it
    // cleared the 5 above.
    m_pAir->SetImpulseVelocity(CVector3D(vFull.x, vFull.y, 3.0f));
    m_pAir->UpdateJumpBoost(0.1f);
    EXPECT_EQ(m_pAir->GetImpulseVelocity(), CVector3D(vFull.x, vFull.y, 3.0f));
    // A sprint action moves only horizontally.
    Play(m_pHero, "sprint");
    // The ramp has to start from 0 again. Left at full, the boost would do nothing and the sprint
    // case could not show its sideways push.
    m_pAir->m_fJumpBoost = 0.0f;
    m_pAir->SetImpulseVelocity(CVector3D(0.0f, 100.0f, 0.0f));
    m_pAir->UpdateJumpBoost(0.1f);
    EXPECT_GT(m_pAir->GetImpulseVelocity().x, 0.0f);
    EXPECT_FLOAT_EQ(m_pAir->GetImpulseVelocity().y, 100.0f);
}

// When the stomp finds a floor in range, a single Move puts the player on it at y 20, the floor
// offset, clears the impulse and ends in "fallend". Exactly 300 above the floor is still too low
// for the drop.
TEST_F(PlayerAir, AStompDropsOnlyOntoAFloorStrictlyBetween300And1200Below) {
    struct SCase {
        float fHeight;
        bool bDrops;
    };
    // The floor is looked for 1000 below, so 1200 is out of reach.
    for (const SCase& c : {SCase{300.0f, false}, SCase{301.0f, true}, SCase{999.0f, true}, SCase{1200.0f, false}}) {
        SCOPED_TRACE(c.fHeight);
        Place(kPlayerFloor, CVector3D(0.0f, c.fHeight, 0.0f));
        Play(m_pHero, "stomp");
        m_pAir->SetAirborne(true);
        m_pAir->SetImpulseVelocity(CVector3D(0.0f, -10.0f, 0.0f));
        const CVector3D v = MoveTo(CVector3D(0.0f, c.fHeight, 0.0f));
        if (c.bDrops) {
            EXPECT_FLOAT_EQ(v.y, 20.0f);
            EXPECT_TRUE(m_pAir->m_bLandedByStomp);
            EXPECT_FALSE(m_pAir->IsAirborne());
            EXPECT_EQ(m_pAir->GetImpulseVelocity(), CVector3D());
            EXPECT_EQ(Action(), CRntString("fallend"));
        } else {
            // Without the drop the player falls normally. One frame from an impulse of -10 covers
            // less than 10 units, so a result above that line cannot be a jump to the floor.
            EXPECT_GT(v.y, c.fHeight - 10.0f);
            EXPECT_FALSE(m_pAir->m_bLandedByStomp);
        }
        Restart();
    }
}

// The flag makes the floor lookup come back empty although kPlayerFloor lies below. The stomp then
// gives up its horizontal speed of 50 and falls straight down at 1000.
TEST_F(PlayerAir, AStompWithNothingBelowFallsIntoTheVoid) {
    Place(kPlayerFloor, CVector3D(0.0f, 500.0f, 0.0f));
    Play(m_pHero, "stomp");
    m_pAir->m_bProjectionMisses = true;
    m_pAir->SetAirborne(true);
    m_pAir->SetImpulseVelocity(CVector3D(50.0f, -10.0f, 0.0f));
    MoveTo(CVector3D(0.0f, 500.0f, 0.0f));
    EXPECT_EQ(m_pAir->GetImpulseVelocity(), CVector3D(0.0f, -1000.0f, 0.0f));
    EXPECT_TRUE(m_pAir->m_bForcedVoidFall);
    // The reference is lifted to 500 + 4000 = 4500, so the measured fall is at once 4000, twice
    // the panic distance of 2000.
    EXPECT_FLOAT_EQ(m_pAir->m_vFallReference.y, 500.0f + 2.0f * 2000.0f);
}

// Above 2000 per second Move tests the whole path and not just the end point. At -2100 the floor
// between 60 and -100 stops the player, while at -1500 the same step passes through it.
TEST_F(PlayerAir, AFallFasterThan2000PerSecondCannotPassAThinFloor) {
    struct SCase {
        float fImpulseY;
        bool bLands;
    };
    // Both steps end more than 100 below the floor, beyond the reach of the floor probe.
    for (const SCase& c : {SCase{-2100.0f, true}, SCase{-1500.0f, false}}) {
        SCOPED_TRACE(c.fImpulseY);
        Place(kPlayerFloor, CVector3D(0.0f, 60.0f, 0.0f));
        Play(m_pHero, "fall");
        m_pAir->SetAirborne(true);
        m_pAir->SetImpulseVelocity(CVector3D(0.0f, c.fImpulseY, 0.0f));
        // The candidate is already under the floor while the entity and its previous position are
        // still at 60, so the path between them crosses y 0.
        const CVector3D v = MoveTo(CVector3D(0.0f, -100.0f, 0.0f));
        if (c.bLands) {
            // The swept landing puts the player at 1.02 times the floor offset, 20.4, slightly
            // above the 20 of a normal landing.
            EXPECT_NEAR(v.y, 1.02f * 20.0f, 1e-3f);
            EXPECT_FALSE(m_pAir->IsAirborne());
            EXPECT_EQ(Action(), CRntString("fallend"));
        } else {
            EXPECT_LT(v.y, 0.0f);
            EXPECT_TRUE(m_pAir->IsAirborne());
        }
        Restart();
    }
}

// Runs a complete jump frame by frame, as the game loop would: previous position, Move, then the
// result stored in the entity. The limit of 90 frames makes a jump that never lands fail the
// checks below instead of looping for ever.
TEST_F(PlayerAir, AJumpFromTheFloorLandsBackWithFallend) {
    PlaceWithPlayerLife(kPlayerFloor, CVector3D(0.0f, 20.0f, 0.0f));
    m_pAir->StartJump();
    ASSERT_TRUE(m_pAir->IsAirborne());
    float fTop = 20.0f;
    for (int i = 0; i < 90 && m_pAir->IsAirborne(); ++i) {
        m_pAir->m_vPreviousPosition = m_pHero->GetPosition();
        m_pHero->StorePosition(MoveTo(m_pHero->GetPosition()));
        fTop = std::fmax(fTop, m_pHero->GetPosition().y);
    }
    EXPECT_FALSE(m_pAir->IsAirborne());
    // Rising at about 840 against a gravity of 2200 gives a height of 840 * 840 / 4400, about 160,
    // so the top lies near 180. The bound of 150 leaves room for the coarse frame steps.
    EXPECT_GT(fTop, 150.0f);
    EXPECT_FLOAT_EQ(m_pHero->GetPosition().y, 20.0f);
    EXPECT_EQ(Action(), CRntString("fallend"));
    EXPECT_TRUE(m_pAir->m_bJumpAvailable);
    EXPECT_EQ(FallLoss(), 0.0f);
}

// The losses fit 95 * (height / 2500) squared: 95 * 0.36 = 34.2 at 1500, 95 * 0.64 = 60.8 at 2000
// and the full 95 at 2500. LandFromHighFall returns false as long as the player survives. Below
// the minimum it also leaves the playing action alone.
TEST_F(PlayerAir, HighFallDamageFollowsTheSquareOfTheHeight) {
    struct SCase {
        float fHeight;
        float fLoss;
    };
    // Below 1500 nothing is charged; above 2500 the loss is ten times the life.
    for (const SCase& c : {SCase{1499.0f, 0.0f}, SCase{1500.0f, 34.2f}, SCase{2000.0f, 60.8f}, SCase{2500.0f, 95.0f}}) {
        SCOPED_TRACE(c.fHeight);
        PlaceWithPlayerLife(kPlayerFloor, CVector3D(0.0f, 20.0f, 0.0f));
        Play(m_pHero, "fall");
        EXPECT_FALSE(m_pAir->LandFromHighFall(CVector3D(0.0f, 20.0f, 0.0f), c.fHeight));
        EXPECT_NEAR(FallLoss(), c.fLoss, 1e-2f);
        EXPECT_EQ(Action(), CRntString(c.fLoss > 0.0f ? "fallendhigh" : "fall"));
        Restart();
    }
}

// One unit above 2500 the square law no longer applies and the fall is deadly. The return value of
// true tells the caller that the player died, and the end action is "fallpanicend" instead of
// "fallendhigh".
TEST_F(PlayerAir, AFallThatKillsEndsInFallpanicend) {
    PlaceWithPlayerLife(kPlayerFloor, CVector3D(0.0f, 20.0f, 0.0f));
    Play(m_pHero, "fall");
    EXPECT_TRUE(m_pAir->LandFromHighFall(CVector3D(0.0f, 20.0f, 0.0f), 2501.0f));
    EXPECT_EQ(Action(), CRntString("fallpanicend"));
    // Tested as at most 0, so the check holds whether the life stops at 0 or goes below it.
    EXPECT_LE(PlayerLife()->GetCurrentLife(), 0.0f);
    EXPECT_TRUE(PlayerLife()->IsDead());
}

TEST_F(PlayerAir, ProtectionWaterAndAMissingLifeCostNothing) {
    // Protected: even a deadly height costs nothing.
    PlaceWithPlayerLife(kPlayerFloor, CVector3D(0.0f, 20.0f, 0.0f));
    // Ignored hits suppress the damage but not the heavy landing: the action is still
    // "fallendhigh".
    PlayerLife()->SetHitsIgnored(true);
    EXPECT_FALSE(m_pAir->LandFromHighFall(CVector3D(0.0f, 20.0f, 0.0f), 5000.0f));
    EXPECT_EQ(FallLoss(), 0.0f);
    EXPECT_EQ(Action(), CRntString("fallendhigh"));
    Restart();

    // Without a life component: "fallendhigh", no damage.
    Place(kPlayerFloor, CVector3D(0.0f, 20.0f, 0.0f), false);
    EXPECT_FALSE(m_pAir->LandFromHighFall(CVector3D(0.0f, 20.0f, 0.0f), 5000.0f));
    EXPECT_EQ(Action(), CRntString("fallendhigh"));
    Restart();

    // Landing in water after any height.
    PlaceWithPlayerLife(kPlayerFloor, CVector3D(0.0f, 20.0f, 0.0f));
    auto* pPool = static_cast<CTriggerComponent*>(MakeHolder("Pool", "CTriggerComponent", "TRIGGER"));
    // The pool is centred on the landing point. Dimensions are full sizes, so it reaches from -30
    // to 70 in y and holds the landing height of 20.
    pPool->GetOwner()->StorePosition(CVector3D(0.0f, 20.0f, 0.0f));
    pPool->SetDimensions(CVector3D(100.0f, 100.0f, 100.0f));
    pPool->SetSwimTrigger(true);
    // Set so that the check below shows the water landing clearing the flag. Water ends the fall
    // in "relax", without any of the landing actions.
    m_pAir->SetAirborne(true);
    EXPECT_FALSE(m_pAir->LandFromHighFall(CVector3D(0.0f, 20.0f, 0.0f), 5000.0f));
    EXPECT_EQ(FallLoss(), 0.0f);
    EXPECT_FALSE(m_pAir->IsAirborne());
    EXPECT_EQ(Action(), CRntString("relax"));
}

// The two limits differ on purpose of this test: LandFromHighFall called directly charges 34.2 at
// exactly 1500, but Move does not call it at that height.
TEST_F(PlayerAir, MoveChargesOnlyAFallHigherThanTheDamageMinimum) {
    // Move calls LandFromHighFall only above the minimum; a fall of exactly 1500 is free.
    struct SCase {
        float fHeight;
        bool bCharged;
    };
    for (const SCase& c : {SCase{1500.0f, false}, SCase{1501.0f, true}}) {
        SCOPED_TRACE(c.fHeight);
        PlaceWithPlayerLife(kPlayerFloor, CVector3D(0.0f, 25.0f, 0.0f));
        Play(m_pHero, "fall");
        m_pAir->SetAirborne(true);
        // The fall is measured to the stored height of 25. Measured to the landing height of 20,
        // the first case would count as 1505 and be charged.
        m_pAir->m_vFallReference.y = 25.0f + c.fHeight;
        m_pAir->SetImpulseVelocity(CVector3D(0.0f, -100.0f, 0.0f));
        MoveTo(CVector3D(0.0f, 25.0f, 0.0f));
        EXPECT_FALSE(m_pAir->IsAirborne());
        EXPECT_EQ(FallLoss() > 0.0f, c.bCharged);
        Restart();
    }
}

// The fall speed becomes the lower of -100 and the current value: -50 and even a rising 30 turn
// into -100, while -150 is kept.
TEST_F(PlayerAir, StartFallToVoidKeepsAFasterFall) {
    struct SCase {
        float fBefore;
        float fAfter;
    };
    for (const SCase& c :
         {SCase{-50.0f, -100.0f}, SCase{30.0f, -100.0f}, SCase{-100.0f, -100.0f}, SCase{-150.0f, -150.0f}}) {
        SCOPED_TRACE(c.fBefore);
        Place(kPlayerFloor, CVector3D(0.0f, 700.0f, 0.0f), true);
        m_pAir->SetImpulseVelocity(CVector3D(0.0f, c.fBefore, 0.0f));
        m_pAir->StartFallToVoid();
        EXPECT_FLOAT_EQ(m_pAir->GetImpulseVelocity().y, c.fAfter);
        EXPECT_FLOAT_EQ(m_pAir->m_vFallReference.y, 700.0f + 4000.0f);
        EXPECT_TRUE(m_pAir->m_bForcedVoidFall);
        // The measured fall is twice the panic distance: the panic fall starts at once.
        EXPECT_TRUE(m_pAir->m_bPanicFall);
        EXPECT_EQ(Action(), CRntString("fallpanic"));
        // The recorded start speed is the one after the limit was applied, -100 for a fall that
        // began at -50, so the limit has to come before the panic check.
        EXPECT_FLOAT_EQ(m_pAir->m_fPanicFallStartSpeed, c.fAfter);
        Restart();
    }
}

// The drop must be more than 2000, so exactly 2000 does not panic. At 3000 the "Slow Fall Track"
// of the action or ignored hits each prevent it on their own, and the playing action then stays as
// it was.
TEST_F(PlayerAir, ThePanicFallNeedsALongFallAndNoSlowFallOrProtection) {
    struct SCase {
        const char* pName;
        float fDrop;
        const char* pAction;
        bool bProtected;
        bool bPanics;
    };
    for (const SCase& c :
         {SCase{"long", 2001.0f, "fall", false, true}, SCase{"short", 2000.0f, "fall", false, false},
          SCase{"slow fall", 3000.0f, "slowfall", false, false}, SCase{"protected", 3000.0f, "fall", true, false}}) {
        SCOPED_TRACE(c.pName);
        Place(kPlayerFloor, CVector3D(0.0f, 5000.0f, 0.0f), true);
        Play(m_pHero, c.pAction);
        Life()->SetHitsIgnored(c.bProtected);
        m_pAir->m_vFallReference.y = 5000.0f + c.fDrop;
        m_pAir->SetImpulseVelocity(CVector3D(0.0f, -300.0f, 0.0f));
        m_pAir->CheckFallIntoVoid();
        EXPECT_EQ(m_pAir->m_bPanicFall, c.bPanics);
        EXPECT_EQ(Action(), CRntString(c.bPanics ? "fallpanic" : c.pAction));
        Restart();
    }
}

// Without a tweak track gravity is 2200. The "Tweak Gravity" track brings it to 500 once 0.3 s on
// air are reached, with 0.3 itself included.
TEST_F(PlayerAir, TweakGravityWaitsForItsMinimumTimeOnAir) {
    Place(kPlayerFloor, CVector3D(0.0f, 500.0f, 0.0f));
    EXPECT_FLOAT_EQ(m_pAir->GetGravity(), 2200.0f);
    Play(m_pHero, "heavyfall");
    m_pAir->m_fTimeOnAir = 0.29f;
    EXPECT_FLOAT_EQ(m_pAir->GetGravity(), 2200.0f);
    m_pAir->m_fTimeOnAir = 0.3f;
    EXPECT_FLOAT_EQ(m_pAir->GetGravity(), 500.0f);
    // The override replaces it at once, when allowed.
    m_pAir->m_bAllowTweakGravityOverride = true;
    m_pAir->m_fTimeOnAir = 0.0f;
    EXPECT_FLOAT_EQ(m_pAir->GetGravity(), 100.0f);
}

// The first Move, over the floor, leaves the player grounded. The player is then put at x 40, past
// the edge at 0, and the next Move has to notice that the floor is gone.
TEST_F(PlayerAir, WalkingOffAnEdgeStartsAFallAndBrakesAboveADeepDrop) {
    Place(kLedge, CVector3D(-5.0f, 20.0f, 0.0f));
    Play(m_pHero, "walk");
    m_pAir->SetImpulseVelocity(CVector3D(100.0f, 0.0f, 0.0f));
    // On the floor first, then off its edge.
    MoveTo(CVector3D(-5.0f, 20.0f, 0.0f));
    ASSERT_FALSE(m_pAir->IsAirborne());
    // Set again so that the braking below starts from exactly 100, whatever the Move on the floor
    // did to the impulse.
    m_pAir->SetImpulseVelocity(CVector3D(100.0f, 0.0f, 0.0f));
    m_pHero->StorePosition(CVector3D(40.0f, 20.0f, 0.0f));
    m_pAir->m_vPreviousPosition = m_pHero->GetPosition();
    MoveTo(CVector3D(40.0f, 20.0f, 0.0f));
    EXPECT_TRUE(m_pAir->IsAirborne());
    EXPECT_EQ(Action(), CRntString("fallinit"));
    // The fall is measured from the point where the floor was lost, not from the place the player
    // was put at first.
    EXPECT_EQ(m_pAir->m_vFallReference, CVector3D(40.0f, 20.0f, 0.0f));
    EXPECT_TRUE(m_pAir->m_bDeepDrop);
    // Over a deep drop each frame keeps 92 percent of the horizontal speed: 100 becomes 92, and
    // the next frame makes it 84.64.
    EXPECT_FLOAT_EQ(m_pAir->GetImpulseVelocity().x, 92.0f);
    // The brake holds for the whole fall.
    MoveTo(CVector3D(40.0f, 15.0f, 0.0f));
    EXPECT_FLOAT_EQ(m_pAir->GetImpulseVelocity().x, 92.0f * 0.92f);
}

TEST_F(PlayerAir, ADamagingFloorHurtsOnLandingWithTheTextOfItsName) {
    // The polygon name holds the damage as fields split by '#': the word, the amount 12.5 and the
    // strength 3. Both triangles carry it, so it does not matter which of them the player lands
    // on.
    const std::string sFloor = R"(
vertex -1000 0 -1000
vertex -1000 0 1000
vertex 1000 0 -1000
vertex 1000 0 1000
polygon 0 1 2 "DAMAGE#12.5#3" ""
polygon 2 1 3 "DAMAGE#12.5#3" ""
)";
    Place(sFloor.c_str(), CVector3D(0.0f, 25.0f, 0.0f), true);
    Play(m_pHero, "fall");
    m_pAir->SetAirborne(true);
    m_pAir->SetImpulseVelocity(CVector3D(0.0f, -100.0f, 0.0f));
    MoveTo(CVector3D(0.0f, 25.0f, 0.0f));
    ASSERT_EQ(Life()->m_Hits.size(), 1u);
    EXPECT_FLOAT_EQ(Life()->m_Hits[0].m_fDamage, 12.5f);
    EXPECT_EQ(Life()->m_Hits[0].m_iStrength, 3);
    EXPECT_TRUE(Life()->m_Hits[0].m_bUnbreakable);
    // No entity is called "DAMAGE#12.5#3", so the hit has no attacker.
    EXPECT_EQ(Life()->m_Hits[0].m_pAttacker, nullptr);
    EXPECT_EQ(ScriptCalls(), "damage DAMAGE#12.5#3 Hero");

    // A hit that is not applied calls no script; a text without three fields hurts nothing;
    // a polygon named after an entity names it as the attacker.
    CScenarioPoly polygon;
    Life()->m_Hits.clear();
    // The test life still records a refused hit, so the list grows to one while the script log
    // keeps its single earlier line.
    Life()->m_iForcedResult = CLifeComponent::E_HIT_REFUSED;
    polygon.ApplyNameFlags(CRntString("DAMAGE#4#1"));
    m_pAir->ApplyPolygonDamage(&polygon);
    EXPECT_EQ(Life()->m_Hits.size(), 1u);
    EXPECT_EQ(ScriptCalls(), "damage DAMAGE#12.5#3 Hero");
    // One field too few, one too many and an empty strength. The count stays at the one hit from
    // above, so none of these texts reached the life.
    for (const char* pName : {"DAMAGE#4", "DAMAGE#4#1#2", "DAMAGE#4#"}) {
        SCOPED_TRACE(pName);
        polygon.ApplyNameFlags(CRntString(pName));
        m_pAir->ApplyPolygonDamage(&polygon);
        EXPECT_EQ(Life()->m_Hits.size(), 1u);
    }
    // The full polygon text is looked up as an entity name. The hit counts as the second in the
    // list, and its attacker is the entity registered under that text.
    CTestPlayerEntity* pSpikes = MakeEntity("DAMAGE#7#2", "class Spikes\n");
    polygon.ApplyNameFlags(CRntString("DAMAGE#7#2"));
    m_pAir->ApplyPolygonDamage(&polygon);
    ASSERT_EQ(Life()->m_Hits.size(), 2u);
    EXPECT_EQ(Life()->m_Hits[1].m_pAttacker, pSpikes);
}

// The track's "Action" property wins and gives "landA". A quick hang drop keeps its own action,
// and any other fall here ends in "fallend". One world serves the three cases, since just the
// playing action changes between them.
TEST_F(PlayerAir, TheFallEndActionFollowsTheTweakThenAQuickHang) {
    struct SCase {
        const char* pAction;
        const char* pEnd;
    };
    Place(kPlayerFloor, CVector3D(0.0f, 20.0f, 0.0f));
    for (const SCase& c :
         {SCase{"tweakedfall", "landA"}, SCase{"quickhangdrop", "quickhangdrop"}, SCase{"fall", "fallend"}}) {
        SCOPED_TRACE(c.pAction);
        Play(m_pHero, c.pAction);
        EXPECT_EQ(m_pAir->GetFallEndAction(), CRntString(c.pEnd));
    }
}

TEST_F(PlayerAir, ACeilingStopsARisingJumpAndDropsItBack) {
    // The new vertices continue the numbering of kPlayerFloor, whose four are 0 to 3, so the roof
    // uses 4 to 7.
    const std::string sRoom = std::string(kPlayerFloor) + R"(
vertex -1000 150 -1000
vertex 1000 150 -1000
vertex -1000 150 1000
vertex 1000 150 1000
polygon 4 5 6 Roof ""
polygon 6 5 7 Roof ""
)";
    // Inside one triangle of the roof, away from its diagonal.
    Place(sRoom.c_str(), CVector3D(100.0f, 100.0f, -300.0f));
    m_pAir->SetAirborne(true);
    m_pAir->m_vBoxDimensions = CVector3D(20.0f, 80.0f, 20.0f);
    m_pAir->SetImpulseVelocity(CVector3D(50.0f, 600.0f, 0.0f));
    CVector3D v(100.0f, 120.0f, -300.0f);
    // The candidate has risen to 120. The bump takes it back to the stored height of 100, keeps 80
    // percent of the x impulse and replaces the rise of 600 by a small downward one.
    m_pAir->OnHeadBump(v);
    const float fFrame = CFrameTimer::GetInstance()->GetStep();
    // The expected value needs the same step as the code under test. The timer gives 0 when no
    // frame has run, and 1/30 s is then used. With that step the y impulse is -8200 / 900, about
    // -9.1.
    const float s = fFrame > 0.0f ? fFrame : 1.0f / 30.0f;
    EXPECT_NEAR(v.y, 100.0f, 1e-4f);
    EXPECT_FLOAT_EQ(m_pAir->GetImpulseVelocity().x, 40.0f);
    EXPECT_NEAR(m_pAir->GetImpulseVelocity().y, -6000.0f * s * s - 2200.0f * s * s, 1e-3f);
    EXPECT_FLOAT_EQ(m_pAir->m_fHangTimer, 0.2f);
    // Falling, the ceiling is not tested.
    m_pAir->SetImpulseVelocity(CVector3D(0.0f, -1.0f, 0.0f));
    v = CVector3D(100.0f, 120.0f, -300.0f);
    m_pAir->OnHeadBump(v);
    EXPECT_FLOAT_EQ(v.y, 120.0f);
}

// A trigger that notes the points the sweep tests it at.
class CTestSweepTrigger : public CTriggerComponent {
    DECLARE_TYPE(CTestSweepTrigger, CTriggerComponent)
public:
    // Overrides the trigger's own point test, so the samples are recorded and nothing is
    // triggered. The height is enough, because the sweep in the test runs straight down.
    void TestPoint(CEntity*, const CVector3D& vPoint, float) override { m_Samples.push_back(vPoint.y); }
    std::vector<float> m_Samples;
};

// A ceiling of the descending lift hangs at 80 over a player at 20. With free space the player is
// pushed 5 sideways. With walls on both sides there is no way out and the player dies once in
// "smashdeath". A ceiling whose name is not that of a platform, or a platform the manager does not
// list, has no effect.
TEST_F(PlayerAir, ADescendingPlatformSqueezesOrCrushesAGroundedPlayer) {
    struct SCase {
        const char* pName;
        const char* pCeiling;
        bool bWalled;
        bool bListed;  // the game manager lists the platform
        bool bCrushed;
        float fX;
    };
    for (const SCase& c :
         {SCase{"free", "Lift", false, true, false, 5.0f}, SCase{"walled", "Lift", true, true, true, 0.0f},
          SCase{"level ceiling", "Roof", true, true, false, 0.0f},
          SCase{"no platform listed", "Lift", true, false, false, 0.0f}}) {
        SCOPED_TRACE(c.pName);
        std::string sRoom = std::string(kPlayerFloor) +
                            "vertex -100 80 -100\nvertex 100 80 -100\n"
                            "vertex -100 80 100\nvertex 100 80 100\n"
                            "polygon 4 5 6 " +
                            c.pCeiling + " \"\"\npolygon 6 5 7 " + c.pCeiling + " \"\"\n";
        if (c.bWalled) {
            // The walls stand at x 12 and -12. Their vertex orders differ so that both face the
            // player: by the cross product of the first two edges, the one at 12 points to -x and
            // the one at -12 to +x.
            sRoom +=
                "vertex 12 -100 -100\nvertex 12 -100 100\nvertex 12 200 -100\nvertex 12 200 100\n"
                "polygon 8 9 10 Wall \"\"\npolygon 10 9 11 Wall \"\"\n"
                "vertex -12 -100 -100\nvertex -12 200 -100\nvertex -12 -100 100\nvertex -12 200 100\n"
                "polygon 12 13 14 Wall \"\"\npolygon 14 13 15 Wall \"\"\n";
        }
        Place(sRoom.c_str(), CVector3D(0.0f, 20.0f, 0.0f), true);
        // The manager registers itself as the entity registry: the test's goes back in.
        CGameManager* pManager = CGameManager::GetInstance();
        IEntityRegistry::Install(&m_Registry);
        auto* pPlatform = static_cast<CMovementComponent*>(MakeHolder("Lift", "CMovingPlatform", "MOVEMENT"));
        // The downward frame velocity is what makes the lift a descending one. The polygons
        // themselves do not move. They are tied to the lift through the shared name.
        pPlatform->m_vFrameVelocity = CVector3D(0.0f, -40.0f, 0.0f);
        if (c.bListed) pManager->AddPlatform(pPlatform->GetOwner());
        CVector3D v(0.0f, 20.0f, 0.0f);
        m_pAir->CheckCrushed(v);
        // A fresh manager (no platforms listed) for the next case.
        CGameManager::DestroyInstance();
        // Created again right away, so that its self-registration happens now and the next line
        // can put the test's registry back. A later first use would replace the registry in the
        // middle of a case.
        CGameManager::GetInstance();
        IEntityRegistry::Install(&m_Registry);
        EXPECT_FLOAT_EQ(v.x, c.fX);
        EXPECT_EQ(Life()->m_iDeathCalls, c.bCrushed ? 1 : 0);
        EXPECT_EQ(Action() == CRntString("smashdeath"), c.bCrushed);
        Restart();
    }
}

// A player who rides is crushed between the platform and a ceiling that belongs to a listed
// platform, even though the lift has no velocity set here. With CElevatorMovement as the lift's
// class the same room does no harm.
TEST_F(PlayerAir, RidingIntoACeilingCrushesUnlessItBelongsToAnElevator) {
    // The class test is by name: the elevator's class must be linked in.
    ASSERT_NE(CElevatorMovement::GetStaticType(), nullptr);
    struct SCase {
        const char* pClass;
        bool bCrushed;
    };
    for (const SCase& c : {SCase{"CMovingPlatform", true}, SCase{"CElevatorMovement", false}}) {
        SCOPED_TRACE(c.pClass);
        // A ceiling of the lift at 80 and walls on both sides: no squeezing out.
        const std::string sRoom = std::string(kPlayerFloor) +
                                  "vertex -100 80 -100\nvertex 100 80 -100\nvertex -100 80 100\nvertex 100 80 100\n"
                                  "polygon 4 5 6 Lift \"\"\npolygon 6 5 7 Lift \"\"\n"
                                  "vertex 12 -100 -100\nvertex 12 -100 100\nvertex 12 200 -100\nvertex 12 200 100\n"
                                  "polygon 8 9 10 Wall \"\"\npolygon 10 9 11 Wall \"\"\n"
                                  "vertex -12 -100 -100\nvertex -12 200 -100\nvertex -12 -100 100\nvertex -12 200 100\n"
                                  "polygon 12 13 14 Wall \"\"\npolygon 14 13 15 Wall \"\"\n";
        Place(sRoom.c_str(), CVector3D(0.0f, 20.0f, 0.0f), true);
        CGameManager* pManager = CGameManager::GetInstance();
        IEntityRegistry::Install(&m_Registry);
        CComponent* pLift = MakeHolder("Lift", c.pClass, "MOVEMENT");
        ASSERT_NE(pLift, nullptr);
        pManager->AddPlatform(pLift->GetOwner());
        // The field that separates this test from the previous one: no descending speed is given,
        // so the riding alone leads to the crush.
        m_pAir->m_bRiding = true;
        CVector3D v(0.0f, 20.0f, 0.0f);
        m_pAir->CheckCrushed(v);
        CGameManager::DestroyInstance();
        CGameManager::GetInstance();
        IEntityRegistry::Install(&m_Registry);
        EXPECT_EQ(Life()->m_iDeathCalls, c.bCrushed ? 1 : 0);
        EXPECT_EQ(Action() == CRntString("smashdeath"), c.bCrushed);
        Restart();
    }
}

// Each part sets up one situation in which the jump press means something else than a ground jump.
// The parts share one world, so the order matters: the hang is tested while no grip point is
// assigned, and the rappel cases come after one has been.
TEST_F(PlayerAir, AJumpPressFromAWallSlideARappelOrAHangChoosesItsOutcome) {
    // A wall slide jumps off the wall.
    Place(kPlayerFloor, CVector3D(0.0f, 300.0f, 0.0f));
    Play(m_pHero, "slowfall");
    m_pAir->SetAirborne(true);
    m_pAir->m_bDoubleJumpSpent = true;
    // The slow fall action counts as the wall slide. The jump off it makes the double jump
    // possible again and moves the fall reference to the wall, so the height fallen before no
    // longer counts.
    m_pAir->StartJump();
    EXPECT_EQ(Action(), CRntString("walljump"));
    EXPECT_FLOAT_EQ(m_pAir->m_fHangTimer, 0.2f);
    EXPECT_TRUE(m_pAir->m_bFromWallJump);
    EXPECT_FALSE(m_pAir->m_bDoubleJumpSpent);
    EXPECT_EQ(m_pAir->m_vFallReference, m_pHero->GetPosition());

    // Hanging without a grip point, or under a waterfall: nothing.
    Play(m_pHero, "hang");
    m_pAir->StartJump();
    EXPECT_EQ(Action(), CRntString("hang"));
    Play(m_pHero, "relax");
    m_pAir->SetAirborne(false);
    // The prefix marks the waterfall movement. It is emptied again below, since it would otherwise
    // also block the rappel cases.
    m_pAnim->m_sPrefix = CRntString("waterfall");
    m_pAir->StartJump();
    EXPECT_FALSE(m_pAir->IsAirborne());
    m_pAnim->m_sPrefix = CRntString("");

    // A rappel swings off only while the rope is longer than the grip point's minimum.
    auto* pGrip = static_cast<CGripPointComponent*>(MakeHolder("Anchor", "CGripPointComponent", "GRIP"));
    // The first value, 100, is the minimum rope length. A rope of exactly 100 is refused, and one
    // of 150 may swing.
    pGrip->SetDistances(100.0f, 800.0f, 2000.0f);
    m_pAir->m_GripPoint.Assign(pGrip->GetWeakRefTarget());
    m_pAir->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
    struct SCase {
        const char* pAction;
        float fRope;
        const char* pAfter;
    };
    // With a grip point assigned, a press in "relax" does not turn into a ground jump either: the
    // action and the phase stay as they are. The swing goes right because the player faces +x, and
    // it sets the phase to 4.
    for (const SCase& c : {SCase{"rappelrelax", 100.0f, "rappelrelax"}, SCase{"relax", 150.0f, "relax"},
                           SCase{"rappelrelax", 150.0f, "rappelimpulseright"}}) {
        SCOPED_TRACE(std::string(c.pAction) + " " + std::to_string(c.fRope));
        Play(m_pHero, c.pAction);
        m_pAir->m_iSwingPhase = 0;
        m_pAir->m_fRopeLength = c.fRope;
        m_pAir->StartJump();
        EXPECT_EQ(Action(), CRntString(c.pAfter));
        EXPECT_EQ(m_pAir->m_iSwingPhase, std::string(c.pAfter) == c.pAction ? 0 : 4);
        EXPECT_FALSE(m_pAir->IsAirborne());
    }
}

// Two halves with a Restart between them: a dodge over the edge switches the block off, and a
// landing after a jump brings back the block, the air dodge and the air block.
TEST_F(PlayerAir, ADodgeOffAnEdgeBarsTheBlockUntilTheLandingReArmsTheReaction) {
    Place(kLedge, CVector3D(-5.0f, 20.0f, 0.0f));
    auto* pReaction =
        static_cast<CPlayerReactionComponent*>(AddComponent(m_pHero, "CPlayerReactionComponent", "REACTION"));
    // The reaction was added after the player was built, so the movement component has to look up
    // its siblings again to know it.
    m_pAir->BindSiblings();
    Play(m_pHero, "dodgefront");
    MoveTo(CVector3D(-5.0f, 20.0f, 0.0f));
    ASSERT_FALSE(m_pAir->IsAirborne());
    ASSERT_TRUE(pReaction->IsBlockEnabled());
    m_pHero->StorePosition(CVector3D(40.0f, 20.0f, 0.0f));
    m_pAir->m_vPreviousPosition = m_pHero->GetPosition();
    MoveTo(CVector3D(40.0f, 20.0f, 0.0f));
    ASSERT_TRUE(m_pAir->IsAirborne());
    EXPECT_FALSE(pReaction->IsBlockEnabled());
    // A jump from the floor lands back with every air move of the reaction re-armed.
    Restart();
    PlaceWithPlayerLife(kPlayerFloor, CVector3D(0.0f, 20.0f, 0.0f));
    // The pointer from the first half belongs to a world that Restart has torn down, so it is
    // fetched from the new player.
    pReaction = static_cast<CPlayerReactionComponent*>(AddComponent(m_pHero, "CPlayerReactionComponent", "REACTION"));
    m_pAir->BindSiblings();
    m_pAir->StartJump();
    ASSERT_TRUE(m_pAir->IsAirborne());
    // The three values are the opposite of what a landing should leave, so an omitted reset shows
    // up below.
    pReaction->SetBlockEnabled(false);
    pReaction->SetAirDodgeAvailable(false);
    pReaction->SetAirBlockUsed(true);
    for (int i = 0; i < 90 && m_pAir->IsAirborne(); ++i) {
        m_pAir->m_vPreviousPosition = m_pHero->GetPosition();
        m_pHero->StorePosition(MoveTo(m_pHero->GetPosition()));
    }
    ASSERT_FALSE(m_pAir->IsAirborne());
    EXPECT_TRUE(pReaction->IsBlockEnabled());
    EXPECT_TRUE(pReaction->IsAirDodgeAvailable());
    EXPECT_FALSE(pReaction->IsAirBlockUsed());
}

// One Move from an impulse of (100, -10) for each case. Two throws cut the horizontal speed to 90,
// and forty bring it to 0 without reversing it. A hold drops both old speeds and leaves one frame
// of gravity. A recent hit scales both by 0.6, to 60 and -6, with no gravity, and after 0.6 s it
// no longer has an effect.
TEST_F(PlayerAir, ThrowsHoldsAndHitsInTheAirChangeTheFallStep) {
    struct SCase {
        const char* pName;
        int32_t iThrows;
        float fHold;
        bool bReacting;
        float fImpulseX;
        float fImpulseY;
        float fSinceHit = 0.0f;
    };
    const float fGravityStep = 2200.0f * kPlayerFrame;
    // The hit in the air holds the character for half a second of its reaction.
    for (const SCase& c :
         {SCase{"plain", 0, 0.0f, false, 100.0f, -10.0f - fGravityStep},
          SCase{"two throws", 2, 0.0f, false, 90.0f, -10.0f - fGravityStep},
          SCase{"many throws", 40, 0.0f, false, 0.0f, -10.0f - fGravityStep},
          SCase{"held", 0, 0.2f, false, 0.0f, -fGravityStep}, SCase{"hit in the air", 0, 0.0f, true, 60.0f, -6.0f},
          SCase{"hit 0.4 s ago", 0, 0.0f, true, 60.0f, -6.0f, 0.4f},
          SCase{"hit 0.6 s ago", 0, 0.0f, true, 100.0f, -10.0f - fGravityStep, 0.6f}}) {
        SCOPED_TRACE(c.pName);
        Place(kPlayerFloor, CVector3D(0.0f, 500.0f, 0.0f));
        Play(m_pHero, "fall");
        static SCase s_case;
        s_case = c;
        auto* pAttack = static_cast<CTestPlayerAttack*>(m_pAttack);
        pAttack->ForceAirThrows(c.iThrows);
        pAttack->ForceSecondary(c.fHold > 0.0f, c.fHold, false);
        auto* pReaction =
            static_cast<CPlayerReactionComponent*>(AddComponent(m_pHero, "CPlayerReactionComponent", "REACTION"));
        m_pAir->BindSiblings();
        // The reaction starts at game time 10, and the clock is then moved on by the age of the
        // hit, so Move sees a reaction of exactly that age.
        base::global::PublishGameTime(10.0f);
        if (s_case.bReacting) pReaction->StartAirReaction();
        base::global::PublishGameTime(10.0f + c.fSinceHit);
        m_pAir->SetAirborne(true);
        m_pAir->SetImpulseVelocity(CVector3D(100.0f, -10.0f, 0.0f));
        MoveTo(CVector3D(0.0f, 500.0f, 0.0f));
        EXPECT_NEAR(m_pAir->GetImpulseVelocity().x, c.fImpulseX, 1e-3f);
        EXPECT_NEAR(m_pAir->GetImpulseVelocity().y, c.fImpulseY, 1e-3f);
        // The game time is global and Restart does not touch it, so it goes back to 0 for the
        // cases and tests that follow.
        base::global::PublishGameTime(0.0f);
        Restart();
    }
}

// The "Air Combo" track gives a gravity factor of 0.25. While the hold applies, the old impulse is
// dropped and a quarter of one frame's gravity remains. An enemy behind the player, or a sixth
// hit, brings back the normal fall.
TEST_F(PlayerAir, AnAirComboHoldsTheCharacterOnlyFacingAnEnemyForSixHits) {
    struct SCase {
        const char* pName;
        float fEnemyX;
        int32_t iHits;
        bool bHeld;
    };
    const float fGravityStep = 2200.0f * kPlayerFrame;
    for (const SCase& c :
         {SCase{"facing", 100.0f, 5, true}, SCase{"behind", -100.0f, 5, false}, SCase{"six hits", 100.0f, 6, false}}) {
        SCOPED_TRACE(c.pName);
        Place(kPlayerFloor, CVector3D(0.0f, 500.0f, 0.0f));
        Play(m_pHero, "combo");
        static SCase s_case;
        s_case = c;
        static_cast<CTestPlayerAttack*>(m_pAttack)->ForceState(true, true);
        static_cast<CTestPlayerAttack*>(m_pAttack)->ForceAirComboHits(c.iHits);
        CComponent* pEnemy = MakeHolder("Enemy01", "CTestPlayerSibling", "AI");
        pEnemy->GetOwner()->StorePosition(CVector3D(c.fEnemyX, 500.0f, 0.0f));
        CTeamManager::GetInstance()->AddMember(pEnemy->GetOwner());
        static_cast<CTestLife*>(AddComponent(pEnemy->GetOwner(), "CTestLife", "LIFE"))->ForceState(1);
        // Facing +x puts the enemy at 100 in front and the one at -100 behind, at the same height
        // as the player.
        m_pAir->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
        m_pAir->SetAirborne(true);
        m_pAir->SetImpulseVelocity(CVector3D(100.0f, -10.0f, 0.0f));
        MoveTo(CVector3D(0.0f, 500.0f, 0.0f));
        if (c.bHeld) {
            EXPECT_FLOAT_EQ(m_pAir->GetImpulseVelocity().x, 0.0f);
            EXPECT_NEAR(m_pAir->GetImpulseVelocity().y, -0.25f * fGravityStep, 1e-3f);
        } else {
            EXPECT_FLOAT_EQ(m_pAir->GetImpulseVelocity().x, 100.0f);
            EXPECT_NEAR(m_pAir->GetImpulseVelocity().y, -10.0f - fGravityStep, 1e-3f);
        }
        Restart();
    }
}

// Leaving the rope clears the "rope" prefix and replaces the whole impulse: x becomes 400 times
// the direction, here -400, and the old y and z values are dropped.
TEST_F(PlayerAir, DroppingFromARopeStartsAFallAndBlocksTheJump) {
    Place(kPlayerFloor, CVector3D(30.0f, 400.0f, 0.0f));
    m_pAnim->m_sPrefix = CRntString("rope");
    m_pAir->SetMoveDirection(CVector3D(-1.0f, 0.0f, 0.0f));
    m_pAir->SetImpulseVelocity(CVector3D(5.0f, 6.0f, 7.0f));
    // Moved away from the player, so the check below proves that the drop sets the fall reference
    // to the place where the rope was let go.
    m_pAir->m_vFallReference = CVector3D();
    m_pAir->DropFromRope();
    EXPECT_TRUE(m_pAnim->m_sPrefix.IsEmpty());
    EXPECT_EQ(m_pAir->GetImpulseVelocity(), CVector3D(-400.0f, 0.0f, 0.0f));
    EXPECT_EQ(Action(), CRntString("fallinit"));
    EXPECT_FLOAT_EQ(m_pAir->m_fSecondTimer, 0.5f);
    EXPECT_TRUE(m_pAir->IsAirborne());
    EXPECT_EQ(m_pAir->m_vFallReference, CVector3D(30.0f, 400.0f, 0.0f));
    EXPECT_EQ(m_pAir->m_vPlacementAnchor, CVector3D(30.0f, 400.0f, 0.0f));
}

// The tops follow from centre plus half the height: -80 + 200 = 120, 40 + 70 = 110 and 60 + 50 =
// 110. The point at y 100 lies inside all three volumes, and the result is the lowest top among
// the enabled ones.
TEST_F(PlayerAir, TheWaterSurfaceBelowIsTheNearestTopAndTheTriggerSweepSamplesEachRadius) {
    Place(kPlayerFloor, CVector3D(0.0f, 100.0f, 0.0f));
    // Three swim volumes holding the point: tops at 120, 110 and (switched off) 110.
    struct SPool {
        const char* pName;
        float fCentre;
        float fHeight;
    };
    const SPool pools[3] = {{"DeepPool", -80.0f, 400.0f}, {"NearPool", 40.0f, 140.0f}, {"OffPool", 60.0f, 100.0f}};
    CTestSweepTrigger* apPools[3] = {};
    for (int i = 0; i < 3; ++i) {
        apPools[i] = static_cast<CTestSweepTrigger*>(MakeHolder(pools[i].pName, "CTestSweepTrigger", "TRIGGER"));
        apPools[i]->GetOwner()->StorePosition(CVector3D(0.0f, pools[i].fCentre, 0.0f));
        apPools[i]->SetDimensions(CVector3D(1000.0f, pools[i].fHeight, 1000.0f));
        apPools[i]->SetSwimTrigger(true);
    }
    CTestSweepTrigger* pNear = apPools[1];
    CTestSweepTrigger* pOff = apPools[2];
    // This pool has the same top as NearPool, so the returned trigger, not the height, tells
    // whether disabled ones are skipped.
    pOff->SetEnabled(false);
    CVector3D vSurface;
    EXPECT_EQ(m_pAir->FindWaterSurfaceBelow(CVector3D(7.0f, 100.0f, 3.0f), vSurface), pNear);
    // The surface point takes x and z from the query and just the height from the pool.
    EXPECT_EQ(vSurface, CVector3D(7.0f, 110.0f, 3.0f));

    // A drop of 35 with a radius of 10: samples at 0, 10, 20, 30 and 35, for enabled triggers only.
    m_pScenario->GetTriggers().Clear();
    m_pScenario->GetTriggers().PushBack(pNear->GetOwner());
    m_pScenario->GetTriggers().PushBack(pOff->GetOwner());
    // The vector is the end of the sweep. It starts at the player's stored position, y 100, and
    // the last sample is the end itself, even though it is only 5 from the one before.
    m_pAir->SweepTriggersAlong(CVector3D(0.0f, 65.0f, 0.0f), m_pHero);
    ASSERT_EQ(pNear->m_Samples.size(), 5u);
    EXPECT_TRUE(pOff->m_Samples.empty());
    const float afHeights[5] = {100.0f, 90.0f, 80.0f, 70.0f, 65.0f};
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(pNear->m_Samples[i], afHeights[i], 1e-4f);
}

// The same forced fall without a life component on the player: the flag and the minimum speed of
// -100 do not depend on one.
TEST_F(PlayerAir, TheFallIntoTheVoidForcesTheFallDownwards) {
    Place(kPlayerFloor, CVector3D(0.0f, 700.0f, 0.0f));
    m_pAir->StartFallToVoid();
    EXPECT_TRUE(m_pAir->m_bForcedVoidFall);
    EXPECT_FLOAT_EQ(m_pAir->GetImpulseVelocity().y, -100.0f);
}

}  // namespace

// Completes the DECLARE_TYPE in the class. MakeHolder asks for the trigger by the text
// "CTestSweepTrigger", so the name here has to match that string.
DEFINE_TYPE(CTestSweepTrigger) {}
