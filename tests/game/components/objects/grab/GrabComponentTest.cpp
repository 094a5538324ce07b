// The grab component: the grab action and its cache, the player's candidate
// and the grip, the start and the end of a grab on both sides with the
// player's attack and power, the small classes' height limit, the reposition
// beside a wall, the pooled entity's conditions, the grab attempt and cancel
// events through the callbacks component, and the walking-entity rows.
//
// Every entity shares one character class whose action "lift" carries both
// grab tracks (the grabber marks the position, the grabbed party does not);
// the entities answer to the class names the tests give them. "Hero" is the
// player (it has an input component) at x 0; the others stand at x 100.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "base/global/GameTime.h"
#include "base/mem/Memory.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/animation/CallbacksComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/objects/grab/GrabComponent.h"
#include "game/components/script/WalkingEntityScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistration.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/flow/stats/PlayerStats.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/scenario/CollisionFile.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tests/support/entity/GameEntityInterfaces.h"
#include "tests/support/life/TestLife.h"
#include "tools/level/CollisionSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The magic whose active power a test sets.
class CGrabTestMagic : public CMagicComponent {
    DECLARE_TYPE(CGrabTestMagic, CMagicComponent)
public:
    void ForceActivePower(int32_t iPower) { m_iActivePower = iPower; }
};
DEFINE_TYPE(CGrabTestMagic) {}

// The walking script component of a namespace the test names.
class CGrabTestScript : public CWalkingEntityScriptComponent {
    DECLARE_TYPE(CGrabTestScript, CWalkingEntityScriptComponent)
public:
    void SetNamespace(const char* pName) { m_sLuaNamespace = pName; }
};
DEFINE_TYPE(CGrabTestScript) {}

const char* const kClass = R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim impactmedium 15 "" 2 0 0 0 0.1 0 0 relax DEFAULT
anim lift 30 "" 5 0 0 0 0.1 0 0 relax DEFAULT
track "Grabber Track"
range 0 29
prop "Marks Position" b 1
track "Grabbed Track"
range 0 29
prop "Marks Position" b 0
anim liftwall 30 "" 5 0 0 0 0.1 0 0 relax DEFAULT
track "Grabber Track"
range 0 29
prop "Marks Position" b 1
track "Grabbed Track"
range 0 29
prop "Marks Position" b 0
track "Enable Collision In Grab"
range 0 29
prop "Collision Radius" f 50
)";

// A wall in the plane x = 100, across y and z.
const char* const kWall = "vertex 100 -1000 -1000\nvertex 100 1000 -1000\nvertex 100 0 1000\npolygon 0 1 2 Wall \"\"\n";

// The attack of the entity whose callbacks component runs, read while a grab event is raised.
CAttackComponent* g_pWatchedAttack = nullptr;
int IsWatchedAttackKept(lua_State* pState) {
    lua_pushboolean(pState, g_pWatchedAttack != nullptr && g_pWatchedAttack->IsKeepAttack());
    return 1;
}

class GrabTest : public ::testing::Test {
protected:
    void SetUp() override {
        PublishTime(100.0f);
        // The manager's start registers the types.
        m_pManager = CGameManager::GetInstance();
        m_pManager->Init();
        CPlayerStats::GetInstance();
        CreateScriptState(false, CRntString(""));
        lua_register(g_pScriptState, "IsWatchedAttackKept", IsWatchedAttackKept);
        Run("log = ''\n"
            "local function rec(s) log = log .. s .. ';' end\n"
            "local function ns(t)\n"
            "  _G[t] = { OnStartGrab = function(a, b) rec(t .. ' start ' .. a .. ',' .. b ..\n"
            "              ' kept ' .. tostring(IsWatchedAttackKept())) end,\n"
            "    OnGrabbedBy = function(a, b) rec(t .. ' grabbedby ' .. a .. ',' .. b) end,\n"
            "    OnEndGrab = function(a, b) rec(t .. ' end ' .. a .. ',' .. b) end,\n"
            "    OnEndGrabbedBy = function(a, b) rec(t .. ' endgrabbedby ' .. a .. ',' .. b) end,\n"
            "    OnGrabFailed = function(a, b) rec(t .. ' failed ' .. a .. ',' .. b) end }\n"
            "end\n"
            "ns('HeroNs'); ns('GruntNs')\n"
            "Level = { OnLift = function(a, b) rec('lua lift ' .. a .. ',' .. b) end }\n");
        m_pClass = test_support::LoadClassSource(kClass);
        ASSERT_NE(m_pClass, nullptr);
        MakeHero();
    }
    void TearDown() override {
        g_pWatchedAttack = nullptr;
        if (CScenario* pScenario = m_pManager->GetScenario()) {
            for (CEntity* pEntity : m_Entities) pScenario->RemoveEntity(pEntity);
        }
        for (CEntity* pEntity : m_Entities) pEntity->SetScenario(nullptr);
        m_pManager->SetScenario(nullptr);
        DestroyScriptState();
        CGameManager::DestroyInstance();
        CPlayerStats::DestroyInstance();
        base::mem::Delete(m_pClass);
        base::global::PublishGameTime(0.0f);
        ShutdownTypeRegistry();
    }

    static void PublishTime(float fNow) { base::global::PublishGameTime(fNow); }
    static void Run(const char* pChunk) { ASSERT_EQ(luaL_dostring(g_pScriptState, pChunk), 0) << pChunk; }
    static std::string Log() {
        lua_getglobal(g_pScriptState, "log");
        std::string s = lua_tostring(g_pScriptState, -1) != nullptr ? lua_tostring(g_pScriptState, -1) : "";
        lua_pop(g_pScriptState, 1);
        Run("log = ''");
        return s;
    }

    template <class T>
    static T* Add(CEntity* pEntity, const char* szKey) {
        T* p = static_cast<T*>(T::Create(base::mem::E_ALLOC_LOGIC));
        p->Setup(CRntString(szKey), 0, 0.0f);
        pEntity->AddComponent(p);
        pEntity->UpdateComponentCache();
        return p;
    }
    // An entity of the class name at x, registered with the manager, with an animation
    // playing "relax" and a mover; a grab component (switched off as at start) when asked.
    CEntity* MakeEntity(const char* szName, const char* szClass, float fX, bool bGrab) {
        CEntity* pEntity = m_pManager->CreateEntity(szName, true);
        m_Entities.push_back(pEntity);
        pEntity->SetCharClass(m_pClass, CRntString(szClass));
        pEntity->StorePosition(CVector3D(fX, 0.0f, 0.0f));
        CAnimationComponent* pAnimation = Add<CAnimationComponent>(pEntity, "ANIMATION");
        pAnimation->PopulateActions("DEFAULT");
        pAnimation->SetAction(CRntString("relax"), true, false, false);
        Add<CMovementComponent>(pEntity, "MOVEMENT");
        if (bGrab) Add<CGrabComponent>(pEntity, "GRAB")->Initialize();
        if (CScenario* pScenario = m_pManager->GetScenario()) pScenario->AddEntity(pEntity);
        return pEntity;
    }
    void MakeHero() {
        m_pHero = MakeEntity("Hero", "Hero", 0.0f, true);
        Add<CInputComponent>(m_pHero, "INPUT");
        m_pInventory = Add<CInventoryComponent>(m_pHero, "INVENTORY");
        m_pAttack = Add<CPlayerAttackComponent>(m_pHero, "ATTACK");
        m_pMagic = Add<CGrabTestMagic>(m_pHero, "MAGIC");
        m_pScript = Add<CGrabTestScript>(m_pHero, "SCRIPT");
        m_pScript->SetNamespace("HeroNs");
        m_pHero->UpdateComponentCache();
        ASSERT_EQ(m_pManager->GetPlayer(), m_pHero);
    }
    // A grabbable enemy with a life, a script namespace and the condition for the grabber class.
    CEntity* MakeGrunt(const char* szName, const char* szClass, const char* szGrabber, const char* szAction) {
        CEntity* pGrunt = MakeEntity(szName, szClass, 100.0f, true);
        Add<CTestLife>(pGrunt, "LIFE")->ForceLife(50.0f, 50.0f);
        Add<CGrabTestScript>(pGrunt, "SCRIPT")->SetNamespace("GruntNs");
        if (szGrabber != nullptr) AddCondition(pGrunt, {szGrabber, szAction, ""});
        return pGrunt;
    }
    static void AddCondition(CEntity* pEntity, std::initializer_list<const char*> texts) {
        SComponentMessage message(CRntString("GRAB"), CRntString("AddGrabCondition"), E_MESSAGE_SET);
        for (const char* pText : texts) message.m_Parameters.WriteFormat("s", pText);
        ASSERT_EQ(CGrabComponent::Of(pEntity)->OnMessage(message), E_MESSAGE_HANDLED);
    }
    // A method of the hero's walking script component: the results as "<type>:<value>".
    std::vector<std::string> CallHero(const char* pName) {
        SScriptCallArgs args;
        const int iTop = lua_gettop(g_pScriptState);
        const int iCount = m_pHero->CallMethod(pName, &args, g_pScriptState);
        std::vector<std::string> results;
        for (int i = 0; i < iCount; ++i) {
            const int iIndex = iTop + 1 + i;
            if (lua_isboolean(g_pScriptState, iIndex))
                results.push_back(std::string("b:") + (lua_toboolean(g_pScriptState, iIndex) ? "true" : "false"));
            else results.push_back(std::string("s:") + lua_tostring(g_pScriptState, iIndex));
        }
        lua_settop(g_pScriptState, iTop);
        return results;
    }
    // The scenario of collision source text, made current; the entities made so far join it.
    void MakeScenario(const std::string& sSource) {
        tools::level::SCollisionSource parsed;
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(tools::level::ParseCollisionSource(sSource, &parsed, &error)) << error;
        ASSERT_TRUE(tools::level::WriteCollisionFile(parsed, &bytes, &error)) << error;
        auto* pScenario =
            base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
        base::file::CRntFile file(base::mem::E_ALLOC_LOGIC);
        file.WriteBytes(bytes.data(), uint32_t(bytes.size()));
        file.Seek(0, 0);
        ASSERT_TRUE(ReadCollisionData(file, pScenario->GetPolygons(), pScenario));
        pScenario->BuildSpatialNodes();
        m_pManager->SetScenario(pScenario);
        for (CEntity* pEntity : m_Entities) pScenario->AddEntity(pEntity);
    }
    CGrabComponent* HeroGrab() const { return CGrabComponent::Of(m_pHero); }

    test::SScopedGameEntityInterfaces m_Interfaces;
    CGameManager* m_pManager = nullptr;
    CCharClass* m_pClass = nullptr;
    std::vector<CEntity*> m_Entities;
    CEntity* m_pHero = nullptr;
    CInventoryComponent* m_pInventory = nullptr;
    CPlayerAttackComponent* m_pAttack = nullptr;
    CGrabTestMagic* m_pMagic = nullptr;
    CGrabTestScript* m_pScript = nullptr;
};

// ---- The grab action and the candidate

TEST_F(GrabTest, AGrabActionAskedAgainWithinATenthOfASecondIsTheCachedOne) {
    CEntity* pGrunt = MakeGrunt("Grunt", "Grunt", "Hero", "finish");
    CGrabComponent* pTarget = CGrabComponent::Of(pGrunt);
    EXPECT_TRUE(CGrabComponent::GetGrabAction(*pTarget, *m_pHero) == "finish");
    // The grabber's class no longer matches: within 0.1 s the answer stays.
    m_pHero->SetCharClass(m_pClass, CRntString("Mage"));
    PublishTime(100.09f);
    EXPECT_TRUE(CGrabComponent::GetGrabAction(*pTarget, *m_pHero) == "finish");
    PublishTime(100.2f);
    EXPECT_TRUE(CGrabComponent::GetGrabAction(*pTarget, *m_pHero).IsEmpty());
    // And back: the empty answer is cached in turn.
    m_pHero->SetCharClass(m_pClass, CRntString("Hero"));
    PublishTime(100.25f);
    EXPECT_TRUE(CGrabComponent::GetGrabAction(*pTarget, *m_pHero).IsEmpty());
    PublishTime(100.4f);
    EXPECT_TRUE(CGrabComponent::GetGrabAction(*pTarget, *m_pHero) == "finish");

    // A dead target, one scheduled for destruction, and a grabber without a class give nothing.
    PublishTime(101.0f);
    CTestLife* pLife = static_cast<CTestLife*>(pGrunt->GetComponentByName("LIFE"));
    pLife->ForceLife(0.0f, 50.0f);
    EXPECT_TRUE(CGrabComponent::GetGrabAction(*pTarget, *m_pHero).IsEmpty());
    pLife->ForceLife(10.0f, 50.0f);
    PublishTime(102.0f);
    pGrunt->DestroyIn(5.0f);
    EXPECT_TRUE(CGrabComponent::GetGrabAction(*pTarget, *m_pHero).IsEmpty());
}

TEST_F(GrabTest, TheFirstMatchingConditionGivesTheActionAndTurnsTheGrabberToTheTarget) {
    CEntity* pGrunt = MakeGrunt("Grunt", "Grunt", "Mage", "other");
    AddCondition(pGrunt, {"Hero", "finish", ""});
    AddCondition(pGrunt, {"Hero", "second", ""});
    // The hero at x 0 looks left, away from the grunt at x 100.
    m_pHero->SetDirection(CVector3D(0.0f, -1.57f, 0.0f));
    EXPECT_TRUE(CGrabComponent::GetGrabAction(*CGrabComponent::Of(pGrunt), *m_pHero) == "finish");
    EXPECT_FLOAT_EQ(m_pHero->GetDirection().y, 1.57f);
    const CMovementComponent* pMovement = CMovementComponent::From(m_pHero->GetComponentByName("MOVEMENT"));
    EXPECT_EQ(pMovement->GetMoveDirection(), CVector3D(1.0f, 0.0f, 0.0f));
}

TEST_F(GrabTest, WithoutTheGripOnlyTheFarGrabsAreRefusedToAnyoneButThePastSelf) {
    struct SCase {
        const char* m_pAction;
        bool m_bNeedsGrip;
    };
    const SCase kCases[] = {{"grab", true},      {"AirGrab", true}, {"grabfar", true},      {"airgrabfarlow", true},
                            {"grabbing", false}, {"finish", false}, {"Level.OnLift", false}};
    CEntity* pPastSelf = MakeEntity("Aurec", "Hero", 0.0f, true);
    float fNow = 100.0f;
    int iIndex = 0;
    for (const SCase& c : kCases) {
        CEntity* pGrunt = MakeGrunt(("Grunt" + std::to_string(iIndex++)).c_str(), "Grunt", "Hero", c.m_pAction);
        m_pManager->SetPendingFinishEnemy(pGrunt, false);
        for (float fGrip : {0.0f, 1.0f}) {
            m_pInventory->SetItemAmount(CRntString("ITEM_GRIP"), fGrip, false);
            fNow += 1.0f;
            PublishTime(fNow);
            const SGrabCandidate candidate = HeroGrab()->SelectGrabCandidate();
            const bool bExpected = fGrip > 0.0f || !c.m_bNeedsGrip;
            EXPECT_EQ(candidate.m_pEntity, bExpected ? pGrunt : nullptr) << c.m_pAction << " grip " << fGrip;
            if (bExpected) {
                EXPECT_TRUE(candidate.m_sAction == c.m_pAction) << c.m_pAction;
            }
        }
        fNow += 1.0f;
        PublishTime(fNow);
        EXPECT_EQ(CGrabComponent::Of(pPastSelf)->SelectGrabCandidate().m_pEntity, pGrunt) << c.m_pAction;
    }
    // No candidate: none pending, the owner itself, or one without a grab component.
    m_pManager->SetPendingFinishEnemy(nullptr, false);
    EXPECT_EQ(HeroGrab()->SelectGrabCandidate().m_pEntity, nullptr);
    m_pManager->SetPendingFinishEnemy(m_pHero, false);
    EXPECT_EQ(HeroGrab()->SelectGrabCandidate().m_pEntity, nullptr);
    m_pManager->SetPendingFinishEnemy(MakeEntity("Crate01", "Crate", 100.0f, false), false);
    EXPECT_EQ(HeroGrab()->SelectGrabCandidate().m_pEntity, nullptr);
    // The choice looks for the succubus map's section without making one in the saved game.
    EXPECT_EQ(world::GetGameBlackboard().GetSections().Find(CRntString("SUCCUBUS")), nullptr);
}

// ---- Start and end

TEST_F(GrabTest, AGrabOnATargetWithoutAGrabComponentLeavesThePlayerAsItWas) {
    m_pMagic->ForceActivePower(1);
    CEntity* pCrate = MakeEntity("Crate01", "Crate", 100.0f, false);
    HeroGrab()->Grab(pCrate, CRntString("lift"));
    EXPECT_TRUE(m_pAttack->IsEnabled());
    EXPECT_EQ(m_pMagic->GetActivePower(), 1);
    EXPECT_FALSE(HeroGrab()->IsEnabled());
    EXPECT_TRUE(HeroGrab()->GetGrabbingName().IsEmpty());
    EXPECT_TRUE(m_pHero->GetComponentByName("MOVEMENT")->IsEnabled());
    EXPECT_EQ(Log(), "");
}

TEST_F(GrabTest, AGrabLinksBothPartiesAndTheCancelRestoresBoth) {
    m_pMagic->ForceActivePower(2);
    CEntity* pGrunt = MakeGrunt("Grunt", "Grunt", nullptr, nullptr);
    CGrabComponent* pTarget = CGrabComponent::Of(pGrunt);
    HeroGrab()->Grab(pGrunt, CRntString("lift"));
    EXPECT_EQ(Log(), "HeroNs start Hero,Grunt kept false;GruntNs grabbedby Grunt,Hero;");
    EXPECT_TRUE(HeroGrab()->IsEnabled());
    EXPECT_TRUE(pTarget->IsEnabled());
    EXPECT_EQ(HeroGrab()->FindGrabbedEntity(), pGrunt);
    EXPECT_EQ(pTarget->FindGrabPartner(), m_pHero);
    EXPECT_FALSE(m_pHero->GetComponentByName("MOVEMENT")->IsEnabled());
    EXPECT_FALSE(pGrunt->GetComponentByName("MOVEMENT")->IsEnabled());
    EXPECT_FALSE(m_pAttack->IsEnabled());
    EXPECT_EQ(m_pMagic->GetActivePower(), 0);
    EXPECT_FALSE(m_pManager->IsAIEnabled());
    // Both play the action; the grunt at x 100 turns left to face the hero.
    EXPECT_TRUE(CAnimationComponent::Of(pGrunt)->GetCurrentActionName() == "lift");
    EXPECT_TRUE(CAnimationComponent::Of(m_pHero)->GetCurrentActionName() == "lift");
    EXPECT_FLOAT_EQ(pGrunt->GetDirection().y, -1.57f);
    // "GrabbedCharClass" answers the class of the entity grabbed.
    SComponentMessage query(CRntString("GRAB"), CRntString("GrabbedCharClass"), E_MESSAGE_QUERY);
    ASSERT_EQ(HeroGrab()->OnMessage(query), E_MESSAGE_HANDLED);
    char acClass[128] = {};
    query.m_Parameters.ReadFormatFromStart("s", acClass);
    EXPECT_STREQ(acClass, "Grunt");

    // The grabbed party's action follows the grabber's time and is timed from outside.
    CAnimationComponent::Of(m_pHero)->SetActionTime(0.5f, false);
    m_pHero->Update(1.0f / 30.0f, false);
    pGrunt->Update(1.0f / 30.0f, false);
    EXPECT_GT(CAnimationComponent::Of(m_pHero)->GetTime(), 0.5f);
    EXPECT_FLOAT_EQ(CAnimationComponent::Of(pGrunt)->GetTime(), CAnimationComponent::Of(m_pHero)->GetTime());
    EXPECT_TRUE(CAnimationComponent::Of(pGrunt)->m_bDrivenFromOutside);

    PublishTime(120.0f);
    HeroGrab()->CancelGrab();
    EXPECT_EQ(Log(), "HeroNs end Hero,Grunt;GruntNs endgrabbedby Grunt,Hero;");
    EXPECT_FALSE(HeroGrab()->IsEnabled());
    EXPECT_FALSE(pTarget->IsEnabled());
    EXPECT_TRUE(HeroGrab()->GetGrabbingName().IsEmpty());
    EXPECT_TRUE(pTarget->GetGrabbedByName().IsEmpty());
    EXPECT_TRUE(m_pHero->GetComponentByName("MOVEMENT")->IsEnabled());
    EXPECT_TRUE(pGrunt->GetComponentByName("MOVEMENT")->IsEnabled());
    EXPECT_FALSE(CAnimationComponent::Of(pGrunt)->m_bDrivenFromOutside);
    EXPECT_TRUE(m_pAttack->IsEnabled());
    EXPECT_TRUE(m_pManager->IsAIEnabled());
    // The player grabbed: the grab's end is not the player's last grab (the player was the grabber).
    EXPECT_FLOAT_EQ(CPlayerStats::GetInstance()->GetLastGrabTime(), 0.0f);
}

TEST_F(GrabTest, ACancelFromTheGrabbedSideFreesItsOwnActionAndRecordsThePlayersGrab) {
    CEntity* pGrunt = MakeGrunt("Grunt", "Grunt", nullptr, nullptr);
    CGrabComponent::Of(pGrunt)->Grab(m_pHero, CRntString("lift"));
    ASSERT_EQ(HeroGrab()->FindGrabPartner(), pGrunt);
    m_pHero->Update(1.0f / 30.0f, false);
    ASSERT_TRUE(CAnimationComponent::Of(m_pHero)->m_bDrivenFromOutside);
    Log();
    PublishTime(130.0f);
    HeroGrab()->CancelGrab();
    EXPECT_FALSE(CGrabComponent::Of(pGrunt)->IsEnabled());
    EXPECT_TRUE(CGrabComponent::Of(pGrunt)->GetGrabbingName().IsEmpty());
    EXPECT_FALSE(CAnimationComponent::Of(m_pHero)->m_bDrivenFromOutside);
    EXPECT_FLOAT_EQ(CPlayerStats::GetInstance()->GetLastGrabTime(), 130.0f);
    // The end events name the grabber's side only.
    EXPECT_EQ(Log(), "");
}

TEST_F(GrabTest, CancelOnADisabledComponentDoesNothing) {
    CEntity* pGrunt = MakeGrunt("Grunt", "Grunt", nullptr, nullptr);
    HeroGrab()->Grab(pGrunt, CRntString("lift"));
    Log();
    // The grunt's side switched off by hand: its cancel leaves the running grab alone.
    CGrabComponent* pTarget = CGrabComponent::Of(pGrunt);
    pTarget->SetEnabled(false);
    pTarget->CancelGrab();
    EXPECT_TRUE(HeroGrab()->IsEnabled());
    EXPECT_TRUE(pTarget->GetGrabbedByName() == "Hero");
    EXPECT_FALSE(m_pManager->IsAIEnabled());
    EXPECT_FALSE(m_pAttack->IsEnabled());
    EXPECT_EQ(Log(), "");
}

// ---- Placement

TEST_F(GrabTest, ASmallClassGrabberStrayingBeyondTheGrabDistanceStaysAtTheGrabHeight) {
    struct SCase {
        const char* m_pClass;
        float m_fSpeed;  // upward, units per second
        float m_fExpectedY;
    };
    // 30 frames a second: 3000 strays 100 in a frame, 1500 strays 50.
    const SCase kCases[] = {
        {"hunchbackbunch", 3000.0f, 20.0f}, {"skeleton_light", 1500.0f, 70.0f}, {"Grunt", 3000.0f, 120.0f}};
    int iIndex = 0;
    for (const SCase& c : kCases) {
        CEntity* pBoss = MakeEntity(("Boss" + std::to_string(iIndex)).c_str(), "Boss01", 300.0f, true);
        CEntity* pMinion = MakeEntity(("Minion" + std::to_string(iIndex++)).c_str(), c.m_pClass, 400.0f, true);
        pBoss->StorePosition(CVector3D(300.0f, 20.0f, 0.0f));
        CGrabComponent* pGrab = CGrabComponent::Of(pBoss);
        pGrab->Grab(pMinion, CRntString("lift"));
        ASSERT_TRUE(pGrab->IsEnabled()) << c.m_pClass;
        const bool bSmall = c.m_fExpectedY != 120.0f;
        EXPECT_FLOAT_EQ(pGrab->GetGrabDistance(), bSmall ? 80.0f : 0.0f) << c.m_pClass;
        if (bSmall) {
            EXPECT_FLOAT_EQ(pGrab->GetGrabHeight(), 20.0f) << c.m_pClass;
        }
        pGrab->SetMoveDirection(CVector3D(0.0f, 1.0f, 0.0f));
        pGrab->SetSpeed(c.m_fSpeed);
        pGrab->Update(1.0f / 30.0f);
        EXPECT_NEAR(pBoss->GetPosition().y, c.m_fExpectedY, 1e-3f) << c.m_pClass;
        EXPECT_FLOAT_EQ(pBoss->GetPosition().x, 300.0f) << c.m_pClass;
        pGrab->CancelGrab();
    }
}

TEST_F(GrabTest, AHalfSecondRepositionReachesItsTargetAfterHalfASecondAndClearsItself) {
    CEntity* pGrunt = MakeGrunt("Grunt", "Grunt", nullptr, nullptr);
    MakeScenario(kWall);
    m_pHero->StorePosition(CVector3D(40.0f, 50.0f, 0.0f));
    HeroGrab()->Grab(pGrunt, CRntString("lift"));
    ASSERT_TRUE(HeroGrab()->IsEnabled());
    CProps event;
    event.SetFloat(CRntString("Collision Radius"), 100.0f);
    event.SetFloat(CRntString("Reposition Time (only in grab)"), 0.5f);
    event.SetFloat(CRntString("Push Out Distance"), 30.0f);
    HeroGrab()->OnCallback(CGrabComponent::kEventStartReposition, event);
    ASSERT_FLOAT_EQ(HeroGrab()->GetRepositionDuration(), 0.5f);
    // The wall at x 100 pushes out by 30 along its normal, at the hero's height.
    const CVector3D vTarget = HeroGrab()->GetRepositionTarget();
    EXPECT_NEAR(std::fabs(vTarget.x - 100.0f), 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(vTarget.y, 50.0f);

    // Each step blends from where the frame starts: on the way, not there.
    HeroGrab()->Update(0.125f);
    HeroGrab()->Update(0.125f);
    EXPECT_GT(std::fabs(m_pHero->GetPosition().x - 40.0f), 1.0f);
    EXPECT_GT(std::fabs(m_pHero->GetPosition().x - vTarget.x), 1.0f);
    EXPECT_GT(HeroGrab()->GetRepositionDuration(), 0.0f);
    HeroGrab()->Update(0.125f);
    HeroGrab()->Update(0.125f);
    EXPECT_NEAR(m_pHero->GetPosition().x, vTarget.x, 1e-3f);
    EXPECT_FLOAT_EQ(HeroGrab()->GetRepositionDuration(), 0.0f);
    EXPECT_FLOAT_EQ(HeroGrab()->GetRepositionElapsed(), 0.0f);
    // Cleared: the mover's own motion (none) keeps the entity where it is.
    HeroGrab()->Update(0.125f);
    EXPECT_NEAR(m_pHero->GetPosition().x, vTarget.x, 1e-3f);

    // Out of the wall's reach nothing is started.
    m_pHero->StorePosition(CVector3D(-500.0f, 50.0f, 0.0f));
    HeroGrab()->OnCallback(CGrabComponent::kEventStartReposition, event);
    EXPECT_FLOAT_EQ(HeroGrab()->GetRepositionDuration(), 0.0f);
}

TEST_F(GrabTest, TheGrabCollisionKeepsTheStartAtAWallAndPushesOthersOut) {
    CEntity* pGrunt = MakeGrunt("Grunt", "Grunt", nullptr, nullptr);
    pGrunt->StorePosition(CVector3D(-100.0f, 50.0f, 0.0f));
    CEntity* pBystander = MakeEntity("Bystander", "Grunt", 70.0f, false);
    MakeScenario(kWall);
    m_pHero->StorePosition(CVector3D(40.0f, 50.0f, 0.0f));
    pBystander->StorePosition(CVector3D(70.0f, 50.0f, 0.0f));
    HeroGrab()->Grab(pGrunt, CRntString("liftwall"));
    ASSERT_TRUE(HeroGrab()->IsEnabled());
    HeroGrab()->SetMoveDirection(CVector3D(1.0f, 0.0f, 0.0f));
    HeroGrab()->SetSpeed(300.0f);
    // 60 from the wall: the sphere of 50 is free, the hero moves 10.
    HeroGrab()->Update(1.0f / 30.0f);
    EXPECT_NEAR(m_pHero->GetPosition().x, 50.0f, 1e-3f);
    // The bystander within 50 of the pivot is pushed away along x and reacts.
    const CMovementComponent* pPushed = CMovementComponent::From(pBystander->GetComponentByName("MOVEMENT"));
    EXPECT_EQ(pPushed->GetImpulseVelocity(), CVector3D(200.0f, 0.0f, 0.0f));
    EXPECT_TRUE(CAnimationComponent::Of(pBystander)->GetCurrentActionName() == "impactmedium");
    // 40 from the wall: the sphere touches it and the hero keeps its place.
    m_pHero->StorePosition(CVector3D(60.0f, 50.0f, 0.0f));
    HeroGrab()->Update(1.0f / 30.0f);
    EXPECT_NEAR(m_pHero->GetPosition().x, 60.0f, 1e-3f);
}

// ---- Conditions

TEST_F(GrabTest, APooledEntityTakenAgainKeepsOneCopyOfEachCondition) {
    CEntity* pGrunt = MakeGrunt("Grunt", "Grunt", nullptr, nullptr);
    CGrabComponent* pGrab = CGrabComponent::Of(pGrunt);
    auto SendClassMessages = [&] {
        AddCondition(pGrunt, {"Hero", "finish", ""});
        AddCondition(pGrunt, {"Mage", "finish", "a", "b", "c"});
    };
    SendClassMessages();
    ASSERT_EQ(pGrab->GetConditions().GetCount(), 2);
    // Further texts continue the condition.
    EXPECT_TRUE(pGrab->GetConditions().GetTail()->m_value.m_sCondition == "abc");
    // The pool hands it out again and its class sends the same messages.
    for (int i = 0; i < 2; ++i) {
        pGrunt->ResetForReuse();
        SendClassMessages();
        EXPECT_EQ(pGrab->GetConditions().GetCount(), 2) << i;
    }
    // A new condition still joins.
    AddCondition(pGrunt, {"Hero", "other", ""});
    EXPECT_EQ(pGrab->GetConditions().GetCount(), 3);
}

// ---- Events through the callbacks component, and the walking-entity rows

TEST_F(GrabTest, Event42GrabsWithTheAttackBusyForTheCallAndEvent27CancelsIt) {
    CEntity* pGrunt = MakeGrunt("Grunt", "Grunt", nullptr, nullptr);
    auto* pAttack = Add<CAttackComponent>(pGrunt, "ATTACK");
    auto* pCallbacks = Add<CCallbacksComponent>(pGrunt, "CALLBACKS");
    pGrunt->UpdateComponentCache();
    pCallbacks->BindSiblingComponents();
    g_pWatchedAttack = pAttack;
    auto Send = [&](int32_t iId, const char* pClass) {
        CProps params;
        params.SetInt(CRntString("ID"), iId);
        params.SetString(CRntString("Grab Action"), "lift");
        params.SetString(CRntString("Grabbed CharClass"), pClass);
        pCallbacks->OnCallback(params);
    };
    EXPECT_EQ(CallHero("IsOnGrab"), std::vector<std::string>{"b:false"});
    // A target of another class: the attempt fails.
    Send(CGrabComponent::kEventGrabAttempt, "Mage");
    EXPECT_EQ(Log(), "GruntNs failed Grunt,;");
    EXPECT_FALSE(HeroGrab()->IsEnabled());

    Send(CGrabComponent::kEventGrabAttempt, "Hero");
    EXPECT_EQ(Log(), "GruntNs start Grunt,Hero kept true;HeroNs grabbedby Hero,Grunt;");
    EXPECT_FALSE(pAttack->IsKeepAttack());
    EXPECT_EQ(CallHero("IsOnGrab"), std::vector<std::string>{"b:true"});
    EXPECT_EQ(CallHero("GetGrabberName"), std::vector<std::string>{"s:Grunt"});
    EXPECT_EQ(CallHero("GetGrabbedName"), std::vector<std::string>{"s:"});
    // A second attempt on the hero, already in a grab, does nothing.
    Send(CGrabComponent::kEventGrabAttempt, "Hero");
    EXPECT_EQ(Log(), "");

    Send(CGrabComponent::kEventCancelGrab, "");
    EXPECT_EQ(Log(), "GruntNs end Grunt,Hero;HeroNs endgrabbedby Hero,Grunt;");
    EXPECT_EQ(CallHero("IsOnGrab"), std::vector<std::string>{"b:false"});
    EXPECT_EQ(CallHero("GetGrabberName"), std::vector<std::string>{"s:"});

    // "EndGrab" on the grabbed side ends the grab of both.
    Send(CGrabComponent::kEventGrabAttempt, "Hero");
    ASSERT_TRUE(CGrabComponent::Of(pGrunt)->IsEnabled());
    EXPECT_TRUE(CallHero("EndGrab").empty());
    EXPECT_FALSE(CGrabComponent::Of(pGrunt)->IsEnabled());
    EXPECT_EQ(CallHero("IsOnGrab"), std::vector<std::string>{"b:false"});
}

TEST_F(GrabTest, ADottedGrabActionCallsTheScriptFunctionInsteadOfGrabbing) {
    CEntity* pGrunt = MakeGrunt("Grunt", "Grunt", nullptr, nullptr);
    CProps params;
    params.SetString(CRntString("Grab Action"), "Level.OnLift");
    params.SetString(CRntString("Grabbed CharClass"), "Hero");
    PublishTime(140.0f);
    CGrabComponent::Of(pGrunt)->OnCallback(CGrabComponent::kEventGrabAttempt, params);
    EXPECT_EQ(Log(), "lua lift Grunt,Hero;");
    EXPECT_FALSE(HeroGrab()->IsEnabled());
    EXPECT_FLOAT_EQ(CPlayerStats::GetInstance()->GetLastGrabTime(), 140.0f);
}

}  // namespace
