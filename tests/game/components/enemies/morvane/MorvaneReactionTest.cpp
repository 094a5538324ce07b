// The vampire lord's reactions: the plain dodge by his facing, the teleport
// dodge in the air (forward past the player or backward, the candidates
// shortened by walls, the player and other enemies), the block end, the bats'
// hook and the mirror block's impact. The boss "Boss01" (radius 50) stands at
// x -300 on a floor at y 0, facing +x; the player "Hero" (radius 30) at x 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <lua.hpp>
#include <string>

#include "base/file/RntFile.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "base/mem/Memory.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/morvane/MorvaneLifeComponent.h"
#include "game/components/enemies/morvane/MorvaneReaction.h"
#include "game/components/life/CharacterLifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/collision/EntityCollisionComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "tests/game/components/ai/AiTestWorld.h"
#include "tests/game/core/script/ScriptTestSupport.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The two block loops carry a Block property over their whole length, from which the reaction
// learns that he is blocking. "heavy" and "heavyopen" differ only in the track that allows a block
// or dodge, so a different outcome can come from nothing else. The spare names are left out on
// purpose of the tests: the class has no such actions.
const char* const kBossClass = R"(
class Boss
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim dodgeteleportback 15 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim dodgeright 15 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim dodgeteleportfwd 15 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim dodgeairback 15 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim dodgeairfwd 15 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim dodgeleft 15 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim block 200 "" 1 1 0 0 0.1 0 0 "" DEFAULT
track Reactionability
range 0 199
prop Block b 1
anim blockmirror 200 "" 1 1 0 0 0.1 0 0 "" DEFAULT
track Reactionability
range 0 199
prop Block b 1
anim blockend 15 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim blockmirrorend 15 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim blockimpact 15 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim blockmirrorimpact 15 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim blockhit 15 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim heavy 30 "" 5 1 0 0 0.1 0 0 "" DEFAULT
anim heavyopen 30 "" 5 1 0 0 0.1 0 0 "" DEFAULT
track "Allow Block or Dodge"
range 0 29
anim attack 30 "" 2 0 0 0 0.1 0 0 relax DEFAULT
)";

// The ten names in parameter order (the fifth and eighth are kept unused).
const char* const kNames[] = {"dodgeteleportback", "dodgeright", "dodgeteleportfwd", "dodgeairback", "spareA",
                              "dodgeairfwd",       "dodgeleft",  "spareB",           "blockend",     "blockmirrorend"};

// Each call is recorded as "entity:bats" in the global table calls, which the test joins and reads
// back through Lua.
const char* const kBossScript = R"(
calls = {}
BossNs = {}
function BossNs.OnIlvaroBatsImpact(entity, bats) calls[#calls + 1] = entity .. ":" .. bats end
)";

// Builds the boss with a reaction under test and makes him and the player solid. He starts on the
// floor; InTheAir() switches to the airborne rules. A test that adds a component to him later must
// call BindAll() again so that the reaction can find it.
class MorvaneReaction : public AiWorld {
protected:
    void SetUp() override {
        AiWorld::SetUp();
        m_pClass = test_support::LoadClassSource(kBossClass);
        ASSERT_NE(m_pClass, nullptr);
        // Called from SetUp and not from a constructor, so the derived fixture's override is
        // already in effect.
        if (WithFloor()) AddFloor();
        m_pBoss = Make("Boss01", -300.0f);
        m_pBoss->SetCharClass(m_pClass, CRntString("Boss"));
        Solid(m_pBoss, 50.0f);
        m_pBoss->SetDimensions(CVector3D(100.0f, 200.0f, 100.0f));
        // The facing is set twice: here as the entity's direction and below as the movement's
        // facing vector. The tests turn him by the second alone, and the dodge follows it.
        m_pBoss->SetDirection(CVector3D(0.0f, CCharacterLifeComponent::kFacingRight, 0.0f));
        m_pAnimation = Add<CAnimationComponent>(m_pBoss, "ANIMATION");
        m_pAnimation->PopulateActions("DEFAULT");
        m_pAnimation->SetDefaultLoop(CRntString("relax"));
        Play("relax");
        m_pMovement = CMovementComponent::From(m_pBoss->GetComponentByName("MOVEMENT"));
        m_pMovement->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
        // Solid() has made him airborne, so this puts him back on the ground. Left out, the tests
        // meant for the floor would take the path through the air.
        m_pMovement->SetAirborne(false);
        Add<CModelUpdaterComponent>(m_pBoss, "MODELUPDATER");
        m_pInterpolation = Add<CInterpolationComponent>(m_pBoss, "INTERPOLATION");
        m_pAttack = Add<CAIAttackComponent>(m_pBoss, "ATTACK");
        m_pReaction = Add<CMorvaneReaction>(m_pBoss, "REACTION");
        base::file::CRntFile params;
        // The names are written one after another without keys, so their order alone decides which
        // is which.
        for (const char* pName : kNames) params.WriteFormat("s", pName);
        m_pReaction->SetParams(params);
        BindAll();
        Solid(m_pPlayer, 30.0f);
    }
    // The script state goes after the world, whose script component uses it. The file access is
    // then reset, because it points at m_Files, a member that dies with the fixture. The class is
    // deleted once its entities are gone.
    void TearDown() override {
        AiWorld::TearDown();
        if (m_bScriptState) {
            DestroyScriptState();
            SetScriptFileAccess(nullptr);
        }
        base::mem::Delete(m_pClass);
        base::global::CGlobalRntStringsMng::DestroyInstance();
    }
    // A hook for the derived fixture that needs a room without ground.
    virtual bool WithFloor() const { return true; }

    void BindAll() {
        for (CComponent* pComponent : m_pBoss->GetComponents()) pComponent->BindSiblings();
    }
    // Radius and height, a movement (airborne, so that nothing pushes along a floor) and an
    // entity collision; listed in the room.
    CEntity* Solid(CEntity* pEntity, float fRadius) {
        // The radius set here decides when a destination overlaps this entity and how far an enemy
        // has to be pushed: two solids are clear of each other once their distance reaches the sum
        // of their radii.
        pEntity->SetRadius(fRadius);
        pEntity->SetHeight(100.0f);
        Add<CMovementComponent>(pEntity, "MOVEMENT")->SetAirborne(true);
        // Bound right away, after the movement has been added, so that the collision can find it.
        // Components added later to the boss are bound by BindAll().
        Add<CEntityCollisionComponent>(pEntity, "ENTITYCOLLISION")->BindSiblings();
        m_pScenario->AddEntity(pEntity);
        return pEntity;
    }
    // The corner order decides which way the triangle faces. The spatial nodes are rebuilt after
    // each polygon, so a test can add a wall to a room that is already set up.
    void AddTriangle(const CVector3D& c0, const CVector3D& c1, const CVector3D& c2) {
        auto* pPolygon = base::mem::New<CScenarioPoly>(base::mem::E_ALLOC_COLL);
        pPolygon->InitTriangle(c0, c1, c2);
        pPolygon->SetKind(CScenarioPoly::E_KIND_DEFAULT);
        m_pScenario->AddPolygon(pPolygon);
        m_pScenario->BuildSpatialNodes();
    }
    // The floor at y 0 under the whole room, its normal up.
    void AddFloor() {
        // A single triangle that narrows towards positive z. At z 0 it reaches from x -4000 to
        // 4000, which covers the positions the tests use. With two corners swapped the normal
        // would point down.
        AddTriangle(CVector3D(-8000.0f, 0.0f, -8000.0f), CVector3D(0.0f, 0.0f, 8000.0f),
                    CVector3D(8000.0f, 0.0f, -8000.0f));
    }
    // A wall across the room at x.
    void AddWall(float fX) {
        // At z 0 this triangle spans y -2000 to 2000, so a teleport at the boss's height cannot
        // pass over or under it.
        AddTriangle(CVector3D(fX, -4000.0f, -4000.0f), CVector3D(fX, 4000.0f, -4000.0f), CVector3D(fX, 0.0f, 4000.0f));
    }
    void Play(const char* pAction) const { m_pAnimation->SetAction(CRntString(pAction), true, false, false); }
    std::string Action() const { return m_pAnimation->GetCurrentActionName().CStr(); }
    void InTheAir() const { m_pMovement->SetAirborne(true); }
    // Seeds the draw so that the teleport tries forward first, or backward first.
    static void DrawFirst(bool bForward) {
        for (unsigned uSeed = 1;; ++uSeed) {
            std::srand(uSeed);
            const bool bAbove = float(std::rand() & 0x7FFF) / 32767.0f > 0.5f;
            if (bAbove != bForward) continue;
            std::srand(uSeed);
            return;
        }
    }

    // Serves script files from memory. It is handed out by pointer, so it must outlive its use as
    // the file access.
    CMemoryScriptFiles m_Files;
    // Set once a test has created the Lua state, so that TearDown destroys it only then.
    bool m_bScriptState = false;
    CCharClass* m_pClass = nullptr;
    CEntity* m_pBoss = nullptr;
    CAnimationComponent* m_pAnimation = nullptr;
    CMovementComponent* m_pMovement = nullptr;
    CInterpolationComponent* m_pInterpolation = nullptr;
    CAIAttackComponent* m_pAttack = nullptr;
    CMorvaneReaction* m_pReaction = nullptr;
};

TEST_F(MorvaneReaction, TheTenNamesAreReadInOrderAndMissingOnesStayEmpty) {
    EXPECT_STREQ(m_pReaction->GetDodgeAnimation().CStr(), kNames[0]);
    EXPECT_STREQ(m_pReaction->GetBlockAnimation().CStr(), kNames[1]);
    // The first two names are the base's dodge and block animations, checked above. The reaction's
    // own names begin with the third, hence the offset of 2.
    for (int32_t i = 0; i < CMorvaneReaction::E_NAME_COUNT; ++i)
        EXPECT_STREQ(m_pReaction->GetName(CMorvaneReaction::EName(i)).CStr(), kNames[i + 2]) << i;

    auto* pShort = Add<CMorvaneReaction>(Make("Boss02", 500.0f), "REACTION");
    base::file::CRntFile params;
    // Four names fill the two of the base and the first two of the reaction's own. Reading on past
    // the end must leave the rest empty and not fail.
    for (int32_t i = 0; i < 4; ++i) params.WriteFormat("s", kNames[i]);
    pShort->SetParams(params);
    EXPECT_STREQ(pShort->GetName(CMorvaneReaction::E_NAME_BACKWARD_AIR).CStr(), kNames[3]);
    EXPECT_TRUE(pShort->GetName(CMorvaneReaction::E_NAME_KEPT_A).IsEmpty());
    EXPECT_TRUE(pShort->GetName(CMorvaneReaction::E_NAME_MIRROR_BLOCK_END).IsEmpty());
    // The default reaches, on which the later tests calculate: forward 800 and backward 500, the
    // same on the floor and in the air.
    EXPECT_FLOAT_EQ(pShort->m_fFloorForward, 800.0f);
    EXPECT_FLOAT_EQ(pShort->m_fFloorBackward, 500.0f);
    EXPECT_FLOAT_EQ(pShort->m_fAirForward, 800.0f);
    EXPECT_FLOAT_EQ(pShort->m_fAirBackward, 500.0f);
}

// The same arguments, Dodge(false, false), give "dodgeright" when he faces +x and "dodgeleft" when
// he faces -x, so the facing makes the choice. The plain dodge only starts the action: unlike a
// teleport, it leaves his position where it was.
TEST_F(MorvaneReaction, OnTheFloorThePlainDodgeFollowsHisFacing) {
    EXPECT_TRUE(m_pReaction->Dodge(false, false));
    EXPECT_EQ(Action(), "dodgeright");
    EXPECT_FLOAT_EQ(m_pReaction->GetDodgeDirection().x, 1.0f);
    EXPECT_FLOAT_EQ(m_pBoss->GetPosition().x, -300.0f);

    Play("relax");
    m_pMovement->SetFacingDirection(CVector3D(-1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(m_pReaction->Dodge(true, false));
    EXPECT_EQ(Action(), "dodgeleft");
    EXPECT_FLOAT_EQ(m_pReaction->GetDodgeDirection().x, -1.0f);

    // A heavy action lets the dodge in only where it allows one.
    Play("heavy");
    // The second argument does not get the dodge past a heavy action, nor past the attack further
    // down.
    EXPECT_FALSE(m_pReaction->Dodge(false, true));
    EXPECT_EQ(Action(), "heavy");
    Play("heavyopen");
    EXPECT_TRUE(m_pReaction->Dodge(false, false));
    EXPECT_EQ(Action(), "dodgeleft");

    // Not while attacking.
    Play("relax");
    // Started through the attack component and not by Play(), because that component is what tells
    // the reaction that he is attacking.
    ASSERT_TRUE(m_pAttack->PlayAttackAnimation(CRntString("attack"), true, false));
    EXPECT_FALSE(m_pReaction->Dodge(false, true));
    EXPECT_EQ(Action(), "attack");
}

// One action for each kind of dodge: plain, in the air and teleporting from the floor. They are
// played directly, without a call to Dodge, so the reacting state must come from the current
// action's name.
TEST_F(MorvaneReaction, WhileADodgePlaysHeIsReactingAndMayNotDodgeAgain) {
    for (const char* pAction : {"dodgeright", "dodgeairfwd", "dodgeteleportback"}) {
        Play(pAction);
        EXPECT_TRUE(m_pReaction->IsReacting()) << pAction;
        EXPECT_TRUE(m_pReaction->IsDodging()) << pAction;
        EXPECT_FALSE(m_pReaction->CanDodge(false)) << pAction;
        EXPECT_FALSE(m_pReaction->TeleportDodge()) << pAction;
    }
    Play("relax");
    EXPECT_FALSE(m_pReaction->IsReacting());
    EXPECT_FALSE(m_pReaction->IsDodging());
}

// The result and the effect differ here: Dodge returns false in the air although he has moved and
// a new action plays. A caller must not take false to mean that nothing happened. TeleportDodge
// itself reports true on success.
TEST_F(MorvaneReaction, InTheAirTheDodgeTeleportsAndStillReportsFalse) {
    InTheAir();
    DrawFirst(true);
    EXPECT_FALSE(m_pReaction->Dodge(false, false));
    // Forward 800 along his facing, past the player; not dropped to the floor.
    EXPECT_FLOAT_EQ(m_pBoss->GetPosition().x, 500.0f);
    EXPECT_FLOAT_EQ(m_pBoss->GetPosition().y, 0.0f);
    // The previous position moves along, so the jump of 800 does not look like motion covered in
    // one step. The ghost time is set at the same moment.
    EXPECT_FLOAT_EQ(m_pMovement->GetPreviousPosition().x, 500.0f);
    EXPECT_FLOAT_EQ(m_pMovement->m_fGhostTime, 0.1f);
    EXPECT_FLOAT_EQ(m_pReaction->GetTimeSinceDodge(), 0.0f);
    EXPECT_EQ(Action(), "dodgeairfwd");
    // The visual eases there: the blend kept to return to.
    EXPECT_EQ(m_pInterpolation->m_iPositionType, CInterpolationComponent::E_TYPE_EASE);
    EXPECT_EQ(m_pInterpolation->m_iPreviousPositionType, CInterpolationComponent::E_TYPE_BLEND);
    EXPECT_FLOAT_EQ(m_pInterpolation->m_fPositionTimer, 0.5f);
    EXPECT_FLOAT_EQ(m_pInterpolation->m_fPositionSpeed, 9.0f);
    // Already easing: only the rate is set again.
    m_pInterpolation->m_fPositionTimer = 0.2f;
    m_pInterpolation->m_fPositionSpeed = 1.0f;
    // He now stands at 500, and the backward reach of 500 ends at 0, where the player stood. The
    // player has to leave, or the first candidate would be rejected.
    m_pPlayer->SetPosition(false, CVector3D(2000.0f, 0.0f, 0.0f));
    Play("relax");
    DrawFirst(false);
    EXPECT_FALSE(m_pReaction->Dodge(false, false));
    // He still faces +x, so backward is 500 - 500 = 0.
    EXPECT_FLOAT_EQ(m_pBoss->GetPosition().x, 0.0f);
    EXPECT_EQ(Action(), "dodgeairback");
    EXPECT_FLOAT_EQ(m_pInterpolation->m_fPositionTimer, 0.2f);
    EXPECT_FLOAT_EQ(m_pInterpolation->m_fPositionSpeed, 9.0f);
}

// From -300 the forward teleport ends at -300 + 800 = 500 and the backward one at -300 - 500 =
// -800. Both ways are free, so the draw alone decides. He is put back before each case, since the
// teleport really moves him.
TEST_F(MorvaneReaction, TheDrawChoosesTheFirstDirection) {
    struct SCase {
        bool m_bForwardFirst;
        float m_fX;
        const char* m_pAction;
    };
    for (const SCase& c : {SCase{true, 500.0f, "dodgeteleportfwd"}, SCase{false, -800.0f, "dodgeteleportback"}}) {
        m_pBoss->SetPosition(false, CVector3D(-300.0f, 0.0f, 0.0f));
        Play("relax");
        DrawFirst(c.m_bForwardFirst);
        EXPECT_TRUE(m_pReaction->TeleportDodge());
        EXPECT_FLOAT_EQ(m_pBoss->GetPosition().x, c.m_fX) << c.m_pAction;
        // On the floor: dropped onto it.
        EXPECT_FLOAT_EQ(m_pBoss->GetPosition().y, 0.0f) << c.m_pAction;
        EXPECT_EQ(Action(), c.m_pAction);
    }
}

TEST_F(MorvaneReaction, AForwardTeleportThatCannotPassThePlayerGivesWayToTheBackwardOne) {
    // Beyond the forward reach: every candidate stays on his side.
    m_pPlayer->SetPosition(false, CVector3D(1000.0f, 0.0f, 0.0f));
    CVector3D vDestination;
    // A failed try plays nothing and leaves him where he is, which lets TeleportDodge go on to the
    // other direction.
    EXPECT_FALSE(m_pReaction->TryTeleport(true, vDestination));
    EXPECT_EQ(Action(), "relax");
    // Forward is drawn first on purpose: the farthest it reaches is 500, short of the player at
    // 1000, so the backward result proves the second attempt.
    DrawFirst(true);
    EXPECT_TRUE(m_pReaction->TeleportDodge());
    EXPECT_FLOAT_EQ(m_pBoss->GetPosition().x, -800.0f);
    EXPECT_EQ(Action(), "dodgeteleportback");
}

// A candidate counts only if something is left after the next shortening. From 30 the step leads
// to 0, so 30 is the last candidate and is rejected. From 31 it leaves 1, so 31 is taken. A
// distance of 0 gives no candidate worth trying.
TEST_F(MorvaneReaction, TheLastCandidateIsRejectedEvenWhenItsWayIsFree) {
    InTheAir();
    // The radius 50 shortens each candidate by 30.
    struct SCase {
        float m_fDistance;
        bool m_bFound;
    };
    for (const SCase& c : {SCase{30.0f, false}, SCase{31.0f, true}, SCase{0.0f, false}}) {
        m_pReaction->m_fAirBackward = c.m_fDistance;
        CVector3D vDestination;
        EXPECT_EQ(m_pReaction->TryTeleport(false, vDestination), c.m_bFound) << c.m_fDistance;
        if (c.m_bFound) EXPECT_FLOAT_EQ(vDestination.x, -300.0f - c.m_fDistance);
    }
}

// The step comes from the radius, so a radius of 0 means a step of 0. The rule about the last
// candidate does not apply then, and the full 500 is taken: -300 - 500 = -800.
TEST_F(MorvaneReaction, WithoutARadiusTheOneTryIsAtTheFullDistance) {
    InTheAir();
    // The distance never shrinks: one candidate, taken when its way is free.
    m_pBoss->SetRadius(0.0f);
    CVector3D vDestination;
    ASSERT_TRUE(m_pReaction->TryTeleport(false, vDestination));
    EXPECT_FLOAT_EQ(vDestination.x, -800.0f);
}

// The wall at -600 stands between him and -800. Since a step of 0 brings no nearer candidate, the
// search has to stop after this try; repeating it would never end.
TEST_F(MorvaneReaction, WithoutARadiusAWallEndsTheOneTry) {
    InTheAir();
    m_pBoss->SetRadius(0.0f);
    AddWall(-600.0f);
    CVector3D vDestination;
    EXPECT_FALSE(m_pReaction->TryTeleport(false, vDestination));
}

// He is 300 from the wall, and the radius adds 50 to each way. At 260 the way is 310 and still
// hits; the next candidate, 230, makes 280 and fits, so x is -300 - 230 = -530.
TEST_F(MorvaneReaction, AWallBringsTheCandidateNearer) {
    AddWall(-600.0f);
    CVector3D vDestination;
    ASSERT_TRUE(m_pReaction->TryTeleport(false, vDestination));
    // 500, 470, ... : the first whose way, lengthened by the radius, stops short of the wall.
    EXPECT_FLOAT_EQ(vDestination.x, -530.0f);
    EXPECT_FLOAT_EQ(vDestination.y, 0.0f);
}

// The same boss and player without ground. He still counts as standing until a test calls
// InTheAir(), so the drop can be tested with nothing to land on.
class MorvaneReactionWithoutFloor : public MorvaneReaction {
protected:
    bool WithFloor() const override { return false; }
};

TEST_F(MorvaneReactionWithoutFloor, ACandidateWithoutAFloorUnderItDropsBy500) {
    CVector3D vDestination;
    ASSERT_TRUE(m_pReaction->TryTeleport(false, vDestination));
    EXPECT_FLOAT_EQ(vDestination.x, -800.0f);
    // With no floor to find, the destination ends at the full drop below his height: 0 - 500. It
    // is still accepted.
    EXPECT_FLOAT_EQ(vDestination.y, -500.0f);
    // In the air nothing drops.
    InTheAir();
    ASSERT_TRUE(m_pReaction->TryTeleport(false, vDestination));
    EXPECT_FLOAT_EQ(vDestination.y, 0.0f);
}

TEST_F(MorvaneReaction, TheBlockEndsInItsOwnActionAndTheMirrorInTheMirrorEnd) {
    struct SCase {
        const char* m_pBlock;
        const char* m_pEnd;
    };
    for (const SCase& c : {SCase{"block", "blockend"}, SCase{"blockmirror", "blockmirrorend"}}) {
        Play(c.m_pBlock);
        // Playing the loop is not enough: one update lets the reaction read the Block property and
        // enter its blocking state.
        m_pReaction->Update(1.0f / 30.0f);
        ASSERT_TRUE(m_pReaction->IsBlocking()) << c.m_pBlock;
        EXPECT_TRUE(m_pReaction->EndBlock()) << c.m_pBlock;
        EXPECT_EQ(Action(), c.m_pEnd);
        EXPECT_FALSE(m_pReaction->IsBlocking());
        EXPECT_FLOAT_EQ(m_pReaction->GetTimeSinceBlockEnd(), 0.0f);
        // A duration of -1 marks that no block is running, while the time since its end starts
        // again from 0.
        EXPECT_FLOAT_EQ(m_pReaction->GetBlockDuration(), -1.0f);
    }
    // Names the class lacks: the default action.
    auto* pOther = Add<CMorvaneReaction>(m_pBoss, "REACTION2");
    base::file::CRntFile params;
    for (int32_t i = 0; i < 10; ++i) params.WriteFormat("s", "missing");
    pOther->SetParams(params);
    pOther->BindSiblings();
    Play("blockmirror");
    EXPECT_TRUE(pOther->EndBlock());
    EXPECT_EQ(Action(), "relax");
}

TEST_F(MorvaneReaction, ABatSwarmCallsHisScriptWithBothNames) {
    // Without a script component nothing is called (and nothing breaks).
    m_pReaction->OnBatsHit(nullptr);

    // The file access comes first, then the state, then the script's text, and last the message
    // that makes the component load it.
    SetScriptFileAccess(&m_Files);
    ASSERT_NE(CreateScriptState(false, ""), nullptr);
    m_bScriptState = true;
    // Stored with the ending .lc, while the message asks for .lua: the loader looks for the
    // compiled name.
    m_Files.files["scripts/bossns.lc"] = CMemoryScriptFiles::SFile{kBossScript, 0};
    Add<CScriptComponent>(m_pBoss, "SCRIPT");
    SComponentMessage message("SCRIPT", "SetParams", E_MESSAGE_SET);
    message.m_Parameters.WriteFormat("s", "scripts/bossns.lua");
    message.m_Parameters.WriteFormat("s", "BossNs");
    m_pBoss->SendMessage(message);
    // The reaction was bound before the script component existed, so it must look for its siblings
    // again.
    BindAll();
    m_pReaction->OnBatsHit(Make("Bats01", 0.0f));
    m_pReaction->OnBatsHit(nullptr);
    lua_State* L = g_pScriptState;
    ASSERT_EQ(luaL_dostring(L, "result = table.concat(calls, ';')"), 0);
    lua_getglobal(L, "result");
    // Two entries for three calls: the first came before there was a script component. A null
    // swarm still calls the script, with an empty name after the colon.
    EXPECT_STREQ(lua_tostring(L, -1), "Boss01:Bats01;Boss01:");
    lua_pop(L, 1);
}

// Three sources of the impact animation, in order of rank: the hit's own name, the mirror impact
// while the mirror block plays, and the name from the impact parameters. The third case shows the
// hit's name winning over the mirror.
TEST_F(MorvaneReaction, AHitOnTheMirrorBlockPlaysTheMirrorImpact) {
    auto* pLife = Add<CMorvaneLifeComponent>(m_pBoss, "LIFE");
    SComponentMessage impacts("LIFE", "SetImpactParams", E_MESSAGE_SET);
    // The names are read by position. The fifth is the impact of a block; the others stay empty
    // because this test does not need them.
    for (const char* pName : {"", "", "", "", "blockimpact", ""}) impacts.m_Parameters.WriteFormat("s", pName);
    pLife->OnMessage(impacts);
    BindAll();
    struct SCase {
        const char* m_pBlock;
        const char* m_pImpactOfHit;
        const char* m_pExpected;
    };
    for (const SCase& c : {SCase{"blockmirror", "", "blockmirrorimpact"}, SCase{"block", "", "blockimpact"},
                           SCase{"blockmirror", "blockhit", "blockhit"}}) {
        Play(c.m_pBlock);
        m_pReaction->Update(1.0f / 30.0f);
        ASSERT_TRUE(m_pReaction->IsBlocking());
        CLifeComponent::SDamageInfo info;
        info.m_sBlockAnimation = c.m_pImpactOfHit;
        pLife->PlayBlockedImpact(info, false);
        EXPECT_EQ(Action(), c.m_pExpected) << c.m_pBlock << " " << c.m_pImpactOfHit;
        // Ends the blocking state, so that the next case, and the check after the loop, start
        // without it.
        m_pReaction->EndBlock();
    }
    // Not blocking: nothing.
    Play("blockmirror");
    CLifeComponent::SDamageInfo info;
    pLife->PlayBlockedImpact(info, false);
    EXPECT_EQ(Action(), "blockmirror");
}

// Pushed entities would stand on the floor's plane; without one they move freely.
TEST_F(MorvaneReactionWithoutFloor, ThePlayerAtTheDestinationRejectsItAnEnemyThereMovesAside) {
    InTheAir();
    CVector3D vDestination;
    // The player behind him: the candidates overlap him until 80 apart.
    m_pPlayer->SetPosition(false, CVector3D(-800.0f, 0.0f, 0.0f));
    // The radii need 50 + 30 = 80. The candidates -800, -770 and -740 are 0, 30 and 60 from the
    // player; -710 is 90 away and is taken.
    ASSERT_TRUE(m_pReaction->TryTeleport(false, vDestination));
    EXPECT_FLOAT_EQ(vDestination.x, -710.0f);
    EXPECT_FLOAT_EQ(m_pPlayer->GetPosition().x, -800.0f);

    m_pPlayer->SetPosition(false, CVector3D(0.0f, 0.0f, 0.0f));
    Play("relax");
    // The minion is on the +x side of the candidate at -800, so it is pushed that way, to -800 +
    // 70 = -730. The try has not moved the boss, so he again starts from -300.
    CEntity* pSmall = Solid(Make("Minion01", -790.0f), 20.0f);
    // 10 apart of the 70 the radii need: a push of 60 makes room at the first candidate.
    ASSERT_TRUE(m_pReaction->TryTeleport(false, vDestination));
    EXPECT_FLOAT_EQ(vDestination.x, -800.0f);
    EXPECT_NEAR(pSmall->GetPosition().x, -730.0f, 0.5f);
}

// The radii need 50 + 90 = 140. At -740 the minion is 60 away, on the far side, and is pushed to
// -740 - 140 = -880. How far an enemy may be pushed is limited, which is why the nearer candidate
// wins over the one at -770.
TEST_F(MorvaneReactionWithoutFloor, ABigEnemyStaysUntilTheCandidateNeedsAShortPush) {
    InTheAir();
    CEntity* pBig = Solid(Make("Minion02", -800.0f), 90.0f);
    CVector3D vDestination;
    // At -800 (on top of it: no way to push) and -770 (a push of 110) it stays; at -740 a push
    // of 80 does.
    ASSERT_TRUE(m_pReaction->TryTeleport(false, vDestination));
    EXPECT_FLOAT_EQ(vDestination.x, -740.0f);
    EXPECT_NEAR(pBig->GetPosition().x, -880.0f, 0.5f);
}

}  // namespace
