// The generic AI states: the standard set and its links, the one attempt of
// BUMPED, the delete time of DEAD, the walk, snap and arrival of GOTO, the way
// back and the rejoin of OUT_COMBAT_ZONE, the return transitions, the standing
// chase and the wanderer. The enemies stand right of the player "Hero" at x 0,
// inside zone A (x -1000 to 1000).
#include <gtest/gtest.h>

#include <string>

#include "base/file/RntFile.h"
#include "base/global/GameTime.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/ai/states/AIBumpedState.h"
#include "game/components/ai/states/AIDeadState.h"
#include "game/components/ai/states/AIGoToState.h"
#include "game/components/ai/states/AIOutsideCombatZoneState.h"
#include "game/components/ai/states/AIWanderState.h"
#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/core/state/InitialState.h"
#include "game/core/state/StateMachine.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistry.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/components/ai/AiScriptWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

using GenericStates = AiScriptWorld;

// These tests check when each generic AI state acts and where it hands over. A state is either
// reached through normal updates or forced with Use(), then the component is updated in fixed
// steps and its current state, attack order, navigation request and position are read. The player
// is the target, so moving it or changing its life is what triggers many transitions. Tests with a
// table of cases that need a fresh world rebuild the fixture with TearDown and SetUp, after which
// earlier pointers must not be used. Current() dereferences the machine unchecked, so it needs an
// enemy whose definition built one.
CBaseState* Current(CAIComponent* pAI) { return pAI->GetStateMachine()->GetCurrentState(); }

TEST_F(GenericStates, TheStandardSetHandsOverFromInitialToIdleAndWiresTheReturnTargets) {
    CAIComponent* pAI = Grunt("Grunt01", 300.0f);
    struct SState {
        const char* szClass;
        const char* szName;
    } const states[] = {{"CInitialState", "INITIAL"},   {"CAIChaseState", "CHASE"},
                        {"CAIBumpedState", "BUMPED"},   {"CAIOutsideCombatZoneState", "OUT_COMBAT_ZONE"},
                        {"CAIIdleState", "IDLE"},       {"CAIDeadState", "DEAD"},
                        {"CAIIgnoredState", "IGNORED"}, {"CAIPlayerDeadState", "PLAYERDEAD"},
                        {"CAICrazyState", "CRAZY"},     {"CAIGoToState", "GOTO"}};
    for (const SState& s : states) {
        CBaseState* pState = StateOf(pAI, s.szClass);
        ASSERT_NE(pState, nullptr) << s.szClass;
        EXPECT_STREQ(pState->GetName().CStr(), s.szName);
    }
    // The links are members of different classes, so each row brings its own accessor. The
    // static_cast in it is valid only for an object of the class named in szFrom.
    struct SLink {
        const char* szFrom;
        CBaseState::TStatePtr (*pfnLink)(CBaseState*);
        const char* szTo;
    } const links[] = {
        {"CAIBumpedState", [](CBaseState* p) { return static_cast<CAIBumpedState*>(p)->m_ReturnState; },
         "CAIChaseState"},
        {"CAIDeadState", [](CBaseState* p) { return static_cast<CAIDeadState*>(p)->m_ReturnState; }, "CAIChaseState"},
        {"CAIGoToState", [](CBaseState* p) { return static_cast<CAIGoToState*>(p)->m_ReturnState; }, "CInitialState"},
        {"CAIOutsideCombatZoneState",
         [](CBaseState* p) { return static_cast<CAIOutsideCombatZoneState*>(p)->m_NoZoneState; }, "CAIChaseState"},
        {"CAIOutsideCombatZoneState",
         [](CBaseState* p) { return static_cast<CAIOutsideCombatZoneState*>(p)->m_RejoinState; }, "CAIIdleState"},
    };
    // Both ends are resolved in the same enemy's machine, so a link to another instance of the
    // right class would fail too.
    for (const SLink& link : links)
        EXPECT_EQ(CBaseState::FromPtr(link.pfnLink(StateOf(pAI, link.szFrom))), StateOf(pAI, link.szTo))
            << link.szFrom << " to " << link.szTo;

    // INITIAL, then IDLE; the target in the zone sends it on to CHASE.
    m_pPlayer->StorePosition(CVector3D(5000.0f, 0.0f, 0.0f));
    // The target is moved out of the zone before the first update; otherwise IDLE would pass
    // straight on to CHASE and the waiting could not be seen.
    pAI->Update(0.1f);
    EXPECT_EQ(Current(pAI), StateOf(pAI, "CInitialState"));
    pAI->Update(0.1f);
    EXPECT_EQ(Current(pAI), StateOf(pAI, "CAIIdleState"));
    pAI->Update(0.1f);
    EXPECT_EQ(Current(pAI), StateOf(pAI, "CAIIdleState")) << "the target is in no zone: it waits";
    // The target at 5000 is to the right of the enemy at 300, and IDLE asks for a unit direction,
    // hence 1.
    EXPECT_FLOAT_EQ(CAINavigationComponent::From(pAI->GetNavigation())->GetRequestedFacing().x, 1.0f)
        << "facing the target";
    m_pPlayer->StorePosition(CVector3D(0.0f, 0.0f, 0.0f));
    pAI->Update(0.1f);
    EXPECT_EQ(Current(pAI), StateOf(pAI, "CAIChaseState"));

    // Made by class name through the type registry, though no definition makes them.
    for (const char* szClass : {"CAIStaticState", "CAIWanderState", "CAIStandState"}) {
        // These objects are never added to a machine, so the test owns them and has to delete
        // them.
        CAIState* pObject = CreateTypedObjectByName<CAIState>(CRntString(szClass), base::mem::E_ALLOC_AI);
        EXPECT_NE(pObject, nullptr) << szClass;
        base::mem::Delete(pObject);
    }
}

// The attempt is used up by the first update whether or not it gives an order, so an enemy that
// was turning or too far away at that moment gets no second chance.
TEST_F(GenericStates, BumpedAttemptsOneForcedAttackOnlyInItsFirstUpdateAndOnlyWithinReach) {
    struct SCase {
        const char* szName;
        // The limit is inclusive: 50 + 20 + 200 = 270 still attacks, 271 does not.
        float fX;                   // reach: 50 + 20 + 200
        const char* szFirstAction;  // playing at the first update
        bool bOrder;
    } const cases[] = {
        {"within reach", 270.0f, "relax", true},
        {"a turning frame: no attempt at all", 200.0f, "turn", false},
        {"beyond both radii plus 200", 271.0f, "relax", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szName);
        // The world is rebuilt for every case. The pair is called in this order because the test
        // framework has already run SetUp once and will run the last TearDown itself.
        TearDown();
        SetUp();
        CAIComponent* pAI = Grunt("Grunt01", c.fX);
        LineUp();
        auto* pBumped = static_cast<CAIBumpedState*>(Use(pAI, "CAIBumpedState"));
        // Entering BUMPED records the current game time as the team's bump time.
        EXPECT_FLOAT_EQ(CTeamManager::GetInstance()->GetBumpTime(), base::global::GetGameTime());
        // The action has to be playing before the update, since the first update reads it to
        // decide on the attempt.
        Play(pAI, c.szFirstAction);
        pAI->Update(0.1f);
        // True in every case, including those without an order: it records the attempt, not its
        // success.
        EXPECT_TRUE(pBumped->HasTried());
        EXPECT_EQ(pAI->GetAttackOrder(), c.bOrder ? m_pSwing : nullptr);
        // The attack component is free: it returns at once.
        EXPECT_EQ(Current(pAI), StateOf(pAI, "CAIChaseState"));
        // A later update of the state makes no second attempt.
        if (!c.bOrder) {
            Play(pAI, "relax");
            // The machine has already moved on to CHASE, so the state is updated directly. The
            // turning case tells the most: at 200 and no longer turning it could attack, and only
            // the used-up attempt stops it.
            pBumped->Update(0.1f);
            EXPECT_EQ(pAI->GetAttackOrder(), nullptr) << "only the first update attempts";
        }
    }
}

TEST_F(GenericStates, DeadDestroysTheEntityOnceItsDeleteTimeHasPassed) {
    // Filled in by Enemy() for each case, because the rebuilt world makes the previous life
    // component invalid.
    CTestLife* pLife = nullptr;
    struct SCase {
        const char* szName;
        // With the property the delete time is event time plus 2.5, so 100 gives 102.5, and the
        // entity goes only when the clock is past that. Without it the time is event time minus 1:
        // 99 has already passed at 100.01, while 0.5 gives -0.5, which counts as not set.
        float fEventTime;
        bool bTime;  // "Time To Delete" 2.5 given
        float fFirstUpdate;
        bool bDestroyedThen;
    } const cases[] = {
        {"at 2.5 s exactly: not yet", 100.0f, true, 102.5f, false},
        {"the first update later", 100.0f, true, 102.51f, true},
        {"no property: one second before the event", 100.0f, false, 100.01f, true},
        {"no property before 1 s: negative, nothing", 0.5f, false, 50.0f, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szName);
        TearDown();
        SetUp();
        CAIComponent* pAI = Enemy("Grunt01", 300.0f, "GruntDef", &pLife);
        pAI->BindCombatZone(m_pZoneComponent);
        // The life must be dead before the state is updated, as DEAD returns to CHASE for a living
        // entity.
        pLife->ForceState(CLifeComponent::E_LIFE_DEAD);
        auto* pDead = static_cast<CAIDeadState*>(Use(pAI, "CAIDeadState"));
        // The clock is set before the event is sent, because the delete time is worked out from
        // the game time at that moment.
        base::global::PublishGameTime(c.fEventTime);
        CProps props;
        if (c.bTime) props.AddFloat(CRntString("Time To Delete"), 2.5f);
        pAI->OnCallback(CAIDeadState::kEventDelete, props);
        // A second event before the time changes nothing.
        CProps sooner;
        // If this event were accepted, the time would become 100.1 and the first case, checked at
        // 102.5, would already be destroyed.
        sooner.AddFloat(CRntString("Time To Delete"), 0.1f);
        if (c.bTime) pAI->OnCallback(CAIDeadState::kEventDelete, sooner);
        base::global::PublishGameTime(c.fFirstUpdate);
        pAI->Update(0.01f);
        // The frozen flag of the owner is the sign used here that it has been destroyed.
        EXPECT_EQ(pAI->GetOwner()->IsFrozen(), c.bDestroyedThen);
        if (!c.bTime && !c.bDestroyedThen) {
            // The negative time lets a later event set it anew.
            pAI->OnCallback(CAIDeadState::kEventDelete, props);
            // The clock still stands at 50 from the update above, so the new time is 50 - 1 = 49,
            // and the next update destroys the entity.
            EXPECT_FLOAT_EQ(pDead->GetDeleteTime(), 49.0f);
            base::global::PublishGameTime(50.1f);
            pAI->Update(0.01f);
            EXPECT_TRUE(pAI->GetOwner()->IsFrozen());
        }
    }
    // A revival returns to CHASE; nothing else leaves DEAD.
    TearDown();
    SetUp();
    CAIComponent* pAI = Enemy("Grunt01", 300.0f, "GruntDef", &pLife);
    pLife->ForceState(CLifeComponent::E_LIFE_DEAD);
    Use(pAI, "CAIDeadState");
    // A request to be ignored would normally be a reason to change state; it must not pull a dead
    // enemy out of DEAD.
    pAI->IgnoreFor(5.0f);
    pAI->Update(0.1f);
    EXPECT_EQ(Current(pAI), StateOf(pAI, "CAIDeadState"));
    pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
    pAI->Update(0.1f);
    EXPECT_EQ(Current(pAI), StateOf(pAI, "CAIChaseState"));
}

TEST_F(GenericStates, GoToStopsWithinItsRadiusOrSnapsAfterTheBlendAndArrivesOnce) {
    struct SCase {
        const char* szName;
        bool bExact;
        bool bInterpolation;
        // The blend needs 0.8 s in steps of 0.25: after three steps only 0.75 has passed, so the
        // fourth (1.0) completes it.
        int32_t iSnapUpdates;  // updates after reaching the radius until arrival
    } const cases[] = {
        {"not exact: arrives within the radius", false, false, 0},
        {"exact without interpolation: placed at once", true, false, 1},
        {"exact: blends for 0.8 s, then placed", true, true, 4},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szName);
        TearDown();
        SetUp();
        CAIComponent* pAI = Grunt("Grunt01", 600.0f);
        CEntity* pOwner = pAI->GetOwner();
        CInterpolationComponent* pInterpolation =
            c.bInterpolation ? Add<CInterpolationComponent>(pOwner, "INTERPOLATION") : nullptr;
        Use(pAI, "CAIChaseState");
        // The call only leaves a request on the blackboard. The state change follows in the next
        // update, when CHASE picks the request up.
        pAI->GoTo(CVector3D(300.0f, 0.0f, 0.0f), 1.0f, c.bExact, CRntString("cheer"), CRntString("OnArrived"));
        pAI->Update(0.25f);
        auto* pGoTo = static_cast<CAIGoToState*>(StateOf(pAI, "CAIGoToState"));
        ASSERT_EQ(Current(pAI), pGoTo) << "the request is taken from CHASE";
        // Starts as true so that the false expected below must really come from the blackboard,
        // where taking the request has cleared it.
        bool bWants = true;
        pAI->GetBlackboard().GetSection(CRntString("GOTO"))->GetBool(CRntString("wantsgoto"), bWants);
        EXPECT_FALSE(bWants);
        pAI->Update(0.25f);
        EXPECT_FALSE(pGoTo->HasArrived()) << "300 away";
        EXPECT_FLOAT_EQ(CAINavigationComponent::From(pAI->GetNavigation())->GetDestination().x, 300.0f);
        // It walks to 49 from the point.
        pOwner->StorePosition(CVector3D(349.0f, 0.0f, 0.0f));
        // Runs iSnapUpdates + 1 times: update 0 notices the radius, the rest wait for the snap.
        // The callback must be silent before every one of them and have run after the last.
        for (int32_t i = 0; i <= c.iSnapUpdates; ++i) {
            EXPECT_EQ(Calls(), "") << "before the arrival, update " << i;
            pAI->Update(0.25f);
            // True only in the blending case, for updates 1 to 3, so pInterpolation is not null
            // here. The stored position jumps to the point at once while the interpolation eases
            // towards it.
            if (i > 0 && i < c.iSnapUpdates) {
                EXPECT_FLOAT_EQ(pOwner->GetPosition().x, 300.0f) << "the stored position is the point";
                EXPECT_EQ(pInterpolation->m_iPositionType, CInterpolationComponent::E_TYPE_EASE);
            }
        }
        EXPECT_EQ(Calls(), "OnArrived:Grunt01");
        EXPECT_EQ(pAI->GetAnimation()->GetCurrentActionName(), CRntString("cheer"));
        // An inexact request leaves the entity where it came within the radius; an exact one ends
        // on the point itself.
        EXPECT_FLOAT_EQ(pOwner->GetPosition().x, c.bExact ? 300.0f : 349.0f);
        if (pInterpolation != nullptr) {
            // The easing type is set for the snap alone and must be put back on arrival, or later
            // movement would keep using it.
            EXPECT_EQ(pInterpolation->m_iPositionType, CInterpolationComponent::E_TYPE_BLEND);
        }
        // Arrival, callback, action and return all fall in the same update.
        EXPECT_EQ(Current(pAI), StateOf(pAI, "CInitialState")) << "it returns";
        pAI->Update(0.25f);
        pAI->Update(0.25f);
        EXPECT_EQ(Calls(), "OnArrived:Grunt01") << "the callback runs once";
    }
}

TEST_F(GenericStates, OutsideTheZoneTheEntityGoesBackAndItsNeighbourInTheWayLeavesToo) {
    CAIComponent* pRight = Grunt("Grunt01", 300.0f);
    CAIComponent* pLeft = Grunt("Grunt02", -300.0f);
    LineUp();
    Use(pLeft, "CAIChaseState");
    Use(pRight, "CAIOutsideCombatZoneState");
    // Read before the update so that it can be compared with the destination the state picks.
    const CVector3D vReturn = m_pZoneComponent->GetWaitingPoint(pRight->GetOwner());
    // The return point has to lie to the left of the entity, or the left neighbour would not be in
    // its way and the check below would mean nothing.
    ASSERT_LT(vReturn.x, 300.0f);
    pRight->Update(0.1f);
    auto* pNavigation = CAINavigationComponent::From(pRight->GetNavigation());
    EXPECT_FLOAT_EQ(pNavigation->GetDestination().x, vReturn.x);
    EXPECT_FLOAT_EQ(pNavigation->GetRequestedFacing().x, -1.0f) << "facing the target";
    EXPECT_TRUE(pLeft->MustLeaveCombatZone()) << "the return point lies to the left: the first neighbour";
    // The right enemy only marks its neighbour. The neighbour leaves CHASE in its own update, when
    // it finds the mark.
    pLeft->Update(0.1f);
    EXPECT_EQ(Current(pLeft), StateOf(pLeft, "CAIOutsideCombatZoneState"));
}

TEST_F(GenericStates, OutsideTheZoneItHandsOverWithoutAZoneAtTheReturnPointOrToRejoin) {
    // A combat box 400 wide inside the zone box of 2000.
    base::file::CRntFile params;
    // Three boxes of three sizes each. Only the second one's width differs, so a target at 500 can
    // be inside the zone and still outside the combat box.
    params.WriteFormat("fffffffff", 2000.0f, 2000.0f, 2000.0f, 400.0f, 2000.0f, 2000.0f, 2000.0f, 2000.0f, 2000.0f);
    m_pZoneComponent->SetScenarioParams(params);
    CAIComponent* pAI = Grunt("Grunt01", 300.0f);
    auto* pState = static_cast<CAIOutsideCombatZoneState*>(Use(pAI, "CAIOutsideCombatZoneState"));
    CBaseState* apTargets[3] = {};
    for (CBaseState*& pTarget : apTargets) {
        // Three distinct states serve as markers for the links. They are initialised but never
        // added to the machine, so the test deletes them at the end.
        pTarget = static_cast<CBaseState*>(CTestAIState::Create(base::mem::E_ALLOC_AI));
        pTarget->Init(pAI->GetOwner());
    }
    // Replaces the links wired at set-up, so that the state chosen tells which of the three
    // conditions held.
    pState->SetStateLink("m_NoZoneState", apTargets[0]);
    pState->SetStateLink("m_AtReturnPointState", apTargets[1]);
    pState->SetStateLink("m_RejoinState", apTargets[2]);
    // Read after the new box sizes are in place, as the waiting point is asked of the zone.
    const float fReturn = m_pZoneComponent->GetWaitingPoint(pAI->GetOwner()).x;
    struct SCase {
        const char* szName;
        bool bZone;
        float fX;
        float fTargetX;
        int32_t iExpected;  // -1: none
    } const cases[] = {
        {"no zone", false, 300.0f, 0.0f, 0},
        {"at the return point, the target far away", true, fReturn + 99.0f, -5000.0f, 1},
        {"inside, the target in the combat box", true, 300.0f, 0.0f, 2},
        {"inside, farther out than the target on its side", true, 900.0f, 500.0f, 2},
        {"inside, nearer than the target", true, 300.0f, 500.0f, -1},
        {"inside, the target on the other side", true, 900.0f, -500.0f, -1},
        {"outside the zone box", true, 1500.0f, 500.0f, -1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szName);
        pAI->BindCombatZone(c.bZone ? m_pZoneComponent : nullptr);
        pAI->GetOwner()->StorePosition(CVector3D(c.fX, 0.0f, 0.0f));
        m_pPlayer->StorePosition(CVector3D(c.fTargetX, 0.0f, 0.0f));
        // Called directly instead of through the component, so only this state's own conditions
        // decide and the machine stays where it is.
        pState->CheckTransitions();
        EXPECT_EQ(pState->TakeNextState(), c.iExpected >= 0 ? apTargets[c.iExpected] : nullptr);
    }
    for (CBaseState* pTarget : apTargets) base::mem::Delete(pTarget);
}

TEST_F(GenericStates, TheReturnStatesLeaveOnceTheirConditionEnds) {
    CTestLife* pLife = nullptr;
    CAIComponent* pAI = Enemy("Grunt01", 300.0f, "GruntDef", &pLife);
    pAI->BindCombatZone(m_pZoneComponent);
    CBaseState* pInitial = StateOf(pAI, "CInitialState");
    struct SCase {
        const char* szState;
        // The first function starts the condition that holds the state, the second ends it; each
        // runs just before one update.
        void (*pfnHold)(AiScriptWorld&, CAIComponent*, CTestLife*);
        void (*pfnEnd)(AiScriptWorld&, CAIComponent*, CTestLife*);
    } const cases[] = {
        {"CAIIgnoredState", [](AiScriptWorld&, CAIComponent* p, CTestLife*) { p->IgnoreFor(0.15f); },
         [](AiScriptWorld&, CAIComponent*, CTestLife*) {}},
        {"CAICrazyState",
         [](AiScriptWorld&, CAIComponent*, CTestLife* l) { l->ForceState(CLifeComponent::E_LIFE_CRAZY); },
         [](AiScriptWorld&, CAIComponent*, CTestLife* l) { l->ForceState(CLifeComponent::E_LIFE_ALIVE); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szState);
        CBaseState* pState = Use(pAI, c.szState);
        // For IGNORED the 0.15 s outlast the first update of 0.1 but not the second, so its ending
        // function has nothing to do.
        c.pfnHold(*this, pAI, pLife);
        pAI->Update(0.1f);
        EXPECT_EQ(Current(pAI), pState);
        c.pfnEnd(*this, pAI, pLife);
        pAI->Update(0.1f);
        EXPECT_EQ(Current(pAI), pInitial);
    }
    // The target's death holds PLAYERDEAD; its revival returns.
    CBaseState* pPlayerDead = Use(pAI, "CAIPlayerDeadState");
    m_pPlayerLife->ForceState(CLifeComponent::E_LIFE_DEAD);
    pAI->Update(0.1f);
    EXPECT_EQ(Current(pAI), pPlayerDead);
    m_pPlayerLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
    pAI->Update(0.1f);
    EXPECT_EQ(Current(pAI), pInitial);
}

TEST_F(GenericStates, TheStandingChaseAsksForItsMeleeWithinReachAndNeverWalks) {
    CEnemyDefinition* pTower = test_support::RegisterTestDefinition("TowerDef");
    // The standing state takes the place of the chase class, so it is found under its own class
    // name but still carries the state name CHASE.
    pTower->m_sChaseStateClass = "CAIStandState";
    CAttackDefinition* pMelee = test_support::AddTestAttack(pTower, "MELEE", "swing", 1.0f);
    pMelee->m_iKind = 0;
    pMelee->m_iRangeClass = 0;
    // Reach is the attack's maximum distance plus both radii: 50 + 100 + 20 = 170. The enemy is
    // tried at 171, just outside, and at 169, just inside.
    static_cast<CTestAttackPreset*>(pMelee->GetPreset(0))->m_fMaxDistance = 100.0f;
    CAIComponent* pAI = Grunt("Tower01", 171.0f, "TowerDef");
    CBaseState* pChase = Use(pAI, "CAIStandState");
    ASSERT_NE(pChase, nullptr);
    EXPECT_STREQ(pChase->GetName().CStr(), "CHASE");
    LineUp();
    auto* pNavigation = CAINavigationComponent::From(pAI->GetNavigation());
    pAI->Update(0.1f);
    EXPECT_EQ(pAI->GetAttackOrder(), nullptr) << "171 is beyond 50 + 100 + 20";
    EXPECT_FLOAT_EQ(pNavigation->GetRequestedSpeedFactor(), 0.0f);
    // The plain difference from enemy to target, 0 - 171; code that reads this facing cannot count
    // on unit length.
    EXPECT_FLOAT_EQ(pNavigation->GetRequestedFacing().x, -171.0f) << "facing the target, not normalised";
    pAI->GetOwner()->StorePosition(CVector3D(169.0f, 0.0f, 0.0f));
    // Repeated because the enemy has just been moved.
    LineUp();
    pAI->Update(0.1f);
    EXPECT_EQ(pAI->GetAttackOrder(), pMelee);
    EXPECT_FLOAT_EQ(pNavigation->GetRequestedSpeedFactor(), 0.0f) << "it turns, it does not walk";
    EXPECT_EQ(pAI->GetAnimation()->GetCurrentActionName(), CRntString("swing")) << "launched where it stands";
}

TEST_F(GenericStates, TheWandererAims500AheadAlongItsDirection) {
    CAIComponent* pAI = Grunt("Grunt01", 300.0f);
    // The standard set contains no WANDER, so the state is made through the registry and added by
    // hand: Init with the owner first, then AddState, then ChangeState.
    auto* pWander = CreateTypedObjectByName<CAIWanderState>(CRntString("CAIWanderState"), base::mem::E_ALLOC_AI);
    ASSERT_NE(pWander, nullptr);
    pWander->Init(pAI->GetOwner());
    ASSERT_TRUE(pAI->GetStateMachine()->AddState(pWander));
    pAI->GetStateMachine()->ChangeState(pWander);
    EXPECT_STREQ(pWander->GetName().CStr(), "WANDER");
    // Updated directly, so no transition of the machine can replace the state before its request
    // is read.
    pWander->Update(0.1f);
    auto* pNavigation = CAINavigationComponent::From(pAI->GetNavigation());
    // The start at 300 plus 500 along the direction (x = 1) gives 800.
    EXPECT_FLOAT_EQ(pNavigation->GetDestination().x, 800.0f);
    EXPECT_FLOAT_EQ(pNavigation->GetRequestedSpeedFactor(), 1.0f);
    EXPECT_FLOAT_EQ(pWander->GetWanderDirection().x, 1.0f);
}

}  // namespace
