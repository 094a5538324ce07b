// The succubus attack: the teleport point (the target's own place during the
// snake, else a free point ahead of it, else where she stands), her appearance,
// the shield (made once, refilled, broken, its owner's name), the ray, and her
// script methods. "Succubus01" stands at x -200; the player "Hero" at x 0.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/attacks/presets/AttackPreset_Succubus.h"
#include "game/components/ai/attacks/presets/AttackPreset_SuccubusBigSnake.h"
#include "game/components/combat/enemy/AISuccubusAttack.h"
#include "game/components/combat/enemy/AIVarenAttackComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/script/ScriptComponent.h"
#include "game/components/script/ai/AISuccubusScript.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/CollisionFile.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/components/ai/AiTestWorld.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tools/level/CollisionSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// "relax" is the loop she rests in, "appear" is played when she arrives at the teleport point, and
// "attacksnake" is the action during which that point becomes the player's exact place. The code
// looks these actions up by name, so a changed name here breaks the tests.
const char* const kSuccubusClass = R"(
class Succubus
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim appear 30 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim attacksnake 30 "" 1 0 0 0 0.1 0 0 relax DEFAULT
)";

// These four actions are the ones the shield tests expect: "appear" or "loop" when it is shown,
// "selectedloop" once it is broken and "destroy" when it is taken away.
const char* const kShieldClass = R"(
class succubusshield
anim loop 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim appear 30 "" 1 0 0 0 0.1 0 0 loop DEFAULT
anim selectedloop 30 "" 2 1 0 0 0.1 0 0 "" DEFAULT
anim destroy 30 "" 3 0 0 0 0.1 0 0 "" DEFAULT
)";

// A floor at y -1 from x -3000 to 3000.
const char* const kFloor = R"(
vertex -3000 -1 -1000
vertex -3000 -1 1000
vertex 3000 -1 -1000
vertex 3000 -1 1000
polygon 0 1 2 Ground ""
polygon 2 1 3 Ground ""
)";

// The tests drive the attack directly, through its event callback or through her script methods,
// and read the result from its getters, from the current action names and from two counters kept
// in Lua. The attack makes its shield and ray from classes found by name, so SetUp registers these
// before any test runs.
class SuccubusAttackTest : public AiWorld {
protected:
    void SetUp() override {
        AiWorld::SetUp();
        // The script state has to exist before Run, which executes its chunk on the global state.
        CreateScriptState(false, CRntString(""));
        // The attack calls these two functions of the Succubus table. Each only counts its calls,
        // and the tests read the counts with Global.
        Run("breaks = 0\nhits = 0\n"
            "Succubus = { CheckFirstShieldBreak = function(e) breaks = breaks + 1 end,\n"
            "  OnShieldHit = function(e) hits = hits + 1 end }\n");
        // Her own class is handed to the entity directly and never registered, so TearDown deletes
        // it by hand. The registered classes below are left to the manager.
        m_pClass = test_support::LoadClassSource(kSuccubusClass);
        ASSERT_NE(m_pClass, nullptr);
        CCharClass* pShield = test_support::LoadClassSource(kShieldClass);
        ASSERT_NE(pShield, nullptr);
        ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString("succubusshield"), pShield));
        // The ray and the snake need only a class that can be found by name; no test plays an
        // action on them.
        for (const char* szName : {"succubusray", "succubussnake"}) {
            CCharClass* pOther = test_support::LoadClassSource(std::string("class ") + szName + "\n");
            ASSERT_NE(pOther, nullptr);
            ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString(szName), pOther));
        }
        m_pOwner = Make("Succubus01", -200.0f);
        m_pOwner->SetCharClass(m_pClass, CRntString("Succubus"));
        m_pAnimation = Add<CAnimationComponent>(m_pOwner, "ANIMATION");
        // The actions come from the class set on the entity above and have to be filled in before
        // a loop or an action is chosen by name.
        m_pAnimation->PopulateActions("DEFAULT");
        m_pAnimation->SetDefaultLoop(CRntString("relax"));
        m_pAnimation->SetAction(CRntString("relax"), true, false, false);
        m_pAttack = Add<CAISuccubusAttack>(m_pOwner, "ATTACK");
        // Refreshed after the last component is added, so that lookups on the owner find both the
        // animation and the attack.
        m_pOwner->UpdateComponentCache();
    }
    // Her class is deleted only after the world has been torn down, since her entity was using it
    // until then.
    void TearDown() override {
        DestroyScriptState();
        AiWorld::TearDown();
        CCharClassManager::DestroyInstance();
        base::mem::Delete(m_pClass);
    }
    // Prints the failing chunk. The ASSERT leaves only this function, so the calling test goes on
    // after a script error, though it is marked as failed.
    static void Run(const char* pChunk) { ASSERT_EQ(luaL_dostring(g_pScriptState, pChunk), 0) << pChunk; }
    // Reads a Lua global as an integer and pops it, which leaves the stack as it was. A global
    // that is not set reads as 0.
    static int Global(const char* szName) {
        lua_getglobal(g_pScriptState, szName);
        const int iValue = int(lua_tonumber(g_pScriptState, -1));
        lua_pop(g_pScriptState, 1);
        return iValue;
    }
    // Takes the text floor through the level tool's parser and writer and then through the game's
    // own reader, so the scenario gets its polygons the way it would from a level file.
    void LoadFloor() {
        tools::level::SCollisionSource parsed;
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(tools::level::ParseCollisionSource(kFloor, &parsed, &error)) << error;
        ASSERT_TRUE(tools::level::WriteCollisionFile(parsed, &bytes, &error)) << error;
        base::file::CRntFile file(base::mem::E_ALLOC_LOGIC);
        file.WriteBytes(bytes.data(), uint32_t(bytes.size()));
        // Writing leaves the position at the end of the data; without going back to the start the
        // reader would find nothing.
        file.Seek(0, 0);
        ASSERT_TRUE(ReadCollisionData(file, m_pScenario->GetPolygons(), m_pScenario));
        // The spatial nodes are built from the polygons, so this has to follow the read.
        m_pScenario->BuildSpatialNodes();
    }
    // The player moves to the right (a live life and a player movement facing +x).
    void PlayerRunsRight() {
        // The facing decides what "ahead of the player" means: with +x the free teleport point is
        // expected at a positive x.
        Add<CPlayerMovement>(m_pPlayer, "MOVEMENT")->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
        m_pPlayer->UpdateComponentCache();
    }
    // The shield made hidden, then given an animation of its class's actions.
    CEntity* MakeShield() {
        m_pAttack->CreateShield();
        CEntity* pShield = m_pAttack->GetShield();
        if (pShield == nullptr) return nullptr;
        // The shield's class text declares no components, so the animation is added by hand. It
        // must be there before ShowShield or OnShieldHit for the tests to see which action they
        // choose.
        CAnimationComponent* pAnimation = Add<CAnimationComponent>(pShield, "ANIMATION");
        pAnimation->PopulateActions("DEFAULT");
        // Starting in "loop" makes a later change to "appear" visible.
        pAnimation->SetAction(CRntString("loop"), true, false, false);
        return pShield;
    }
    // The entity needs an animation component; its result is used without a check.
    static std::string ActionOf(CEntity* pEntity) {
        return CAnimationComponent::Of(pEntity)->GetCurrentActionName().CStr();
    }
    // Calls the succubus script method with the arguments written in the record by the letters
    // (none by default).
    static void CallScript(CAISuccubusScript* pScript, const char* szName) {
        SScriptCallArgs call;
        CallScript(pScript, szName, call, "");
    }
    static void CallScript(CAISuccubusScript* pScript, const char* szName, SScriptCallArgs& call,
                           const char* szLetters) {
        // Each letter gives the type of one argument, in order: "f" for a float and "b" for a
        // byte. They have to match what the test wrote with WriteFormat.
        std::strncpy(call.m_szLetters, szLetters, SScriptCallArgs::kMaxLetters);
        // Writing the arguments left the position behind the last of them; the method reads from
        // the start.
        call.m_values.Seek(0, 0);
        pScript->CallMethod(szName, &call, g_pScriptState);
    }

    CCharClass* m_pClass = nullptr;
    CEntity* m_pOwner = nullptr;
    CAnimationComponent* m_pAnimation = nullptr;
    CAISuccubusAttack* m_pAttack = nullptr;
};

// The snake strikes the player where the player stands, so all three coordinates are taken
// unchanged. Neither the player's facing nor her own depth plays a part, unlike in the search for
// a free point.
TEST_F(SuccubusAttackTest, DuringTheSnakeTheTeleportPointIsThePlayersExactPosition) {
    PlayerRunsRight();
    m_pPlayer->StorePosition(CVector3D(12.5f, 34.25f, -7.0f));
    m_pAnimation->SetAction(CRntString("attacksnake"), true, false, false);
    m_pAttack->StoreTeleportPoint();
    EXPECT_EQ(m_pAttack->GetTeleportPoint(), CVector3D(12.5f, 34.25f, -7.0f));
}

// First no candidate fits and she stays in place; then, with a radius of 10, a free point is
// found. The floor is loaded because it is what the candidates' spheres are tested against.
TEST_F(SuccubusAttackTest, WithoutRoomAroundThePlayerSheAppearsWhereSheStands) {
    LoadFloor();
    PlayerRunsRight();
    m_pOwner->SetRadius(5000.0f);  // every candidate's sphere meets the floor
    m_pAttack->StoreTeleportPoint();
    EXPECT_EQ(m_pAttack->GetTeleportPoint(), m_pOwner->GetPosition());
    m_pAttack->AppearAtTeleportPoint();
    EXPECT_EQ(m_pOwner->GetPosition(), CVector3D(-200.0f, 0.0f, 0.0f));
    EXPECT_EQ(ActionOf(m_pOwner), "appear");
    EXPECT_GT(m_pOwner->GetDirection().y, 0.0f);  // turned to the player on her right

    // With room she appears above and ahead of the player, at her own depth.
    m_pOwner->SetRadius(10.0f);
    // A depth of 40, while the player stands at 0, shows whose depth the point takes.
    m_pOwner->StorePosition(CVector3D(-200.0f, 0.0f, 40.0f));
    m_pAttack->StoreTeleportPoint();
    const CVector3D q = m_pAttack->GetTeleportPoint();
    EXPECT_GT(q.y, 0.0f);
    EXPECT_GT(q.x, 0.0f);
    EXPECT_FLOAT_EQ(q.z, 40.0f);
    // Measured in the x-y plane from (100, 0, 0), which is 100 ahead of the player at x 0. The
    // point may lie at most 500 from there.
    EXPECT_LE((CVector3D(q.x, q.y, 0.0f) - CVector3D(100.0f, 0.0f, 0.0f)).Length(), 500.0f);
    m_pAttack->AppearAtTeleportPoint();
    EXPECT_LT(m_pOwner->GetDirection().y, 0.0f);  // now right of the player: faces left
}

// Follows one shield from hidden to shown, refilled, broken and destroyed. The same entity serves
// throughout, and breaking it does not remove it: only DestroyShield does.
TEST_F(SuccubusAttackTest, ASecondShieldRefillsTheFirstAndItBreaksOnce) {
    CEntity* pShield = MakeShield();
    ASSERT_NE(pShield, nullptr);
    // A shield that has been created counts as active even before its model is shown, so the two
    // states have to be asked for separately.
    EXPECT_TRUE(m_pAttack->IsShieldActive());
    EXPECT_FALSE(m_pAttack->IsShieldModelShown());
    // The flag chooses the entrance: true plays "appear", false below goes straight to "loop". The
    // number becomes both the strength and what is left.
    m_pAttack->ShowShield(true, 300.0f);
    EXPECT_EQ(ActionOf(pShield), "appear");
    EXPECT_TRUE(m_pAttack->IsShieldModelShown());
    m_pAttack->OnShieldHit(50.0f);
    EXPECT_FLOAT_EQ(m_pAttack->GetShieldLeft(), 250.0f);
    // A refill replaces the old amount and does not add to it: 250 were left, and afterwards there
    // are 100, not 350.
    m_pAttack->ShowShield(false, 100.0f);
    EXPECT_EQ(m_pAttack->GetShield(), pShield);  // no second entity
    EXPECT_FLOAT_EQ(m_pAttack->GetShieldStrength(), 100.0f);
    EXPECT_FLOAT_EQ(m_pAttack->GetShieldLeft(), 100.0f);
    EXPECT_EQ(ActionOf(pShield), "loop");

    // The hit of 150 is more than the 100 left, so the rest stops at 0 instead of going negative.
    // The breaking hit counts as a hit as well, hence 2 hits and 1 break.
    m_pAttack->OnShieldHit(150.0f);
    EXPECT_FLOAT_EQ(m_pAttack->GetShieldLeft(), 0.0f);
    EXPECT_EQ(ActionOf(pShield), "selectedloop");
    EXPECT_EQ(Global("breaks"), 1);
    EXPECT_EQ(Global("hits"), 2);
    // Down, it cannot be grabbed while the model has no grab flag.
    SComponentMessage query(CRntString("ATTACK"), CRntString("CanGrabShield"), E_MESSAGE_QUERY);
    ASSERT_EQ(m_pAttack->OnMessage(query), E_MESSAGE_HANDLED);
    // Starts at 1, so the 0 below must have come from the answer, which the query carries back in
    // its own parameters.
    uint8_t uGrab = 1;
    query.m_Parameters.ReadFormatFromStart("b", &uGrab);
    EXPECT_EQ(uGrab, 0);

    // The attack lets go of the shield at once, while the entity stays long enough to play
    // "destroy". That is why pShield can still be asked for its action.
    m_pAttack->DestroyShield();
    EXPECT_EQ(ActionOf(pShield), "destroy");
    EXPECT_EQ(m_pAttack->GetShield(), nullptr);
    EXPECT_FALSE(m_pAttack->IsShieldActive());
    m_pAttack->OnShieldHit(10.0f);  // no shield: nothing
    EXPECT_EQ(Global("hits"), 2);
}

// The last argument of AccessStringProperty gives the direction: false reads the property into the
// string, true writes the string to the entity. The owner's name is empty while the shield is only
// created; ShowShield fills it in.
TEST_F(SuccubusAttackTest, TheShieldReadsItsOwnersNameThroughItsScriptComponent) {
    CEntity* pShield = MakeShield();
    ASSERT_NE(pShield, nullptr);
    CScriptComponent* pScript = Add<CScriptComponent>(pShield, "SCRIPT");
    CRntString sOwner;
    ASSERT_TRUE(pScript->AccessStringProperty("OwnerEntityName", sOwner, false));
    EXPECT_STREQ(sOwner.CStr(), "");
    m_pAttack->ShowShield(true, 100.0f);
    ASSERT_TRUE(pScript->AccessStringProperty("OwnerEntityName", sOwner, false));
    EXPECT_STREQ(sOwner.CStr(), "Succubus01");
    CRntString sOther("Boss01");
    ASSERT_TRUE(pScript->AccessStringProperty("OwnerEntityName", sOther, true));
    EXPECT_STREQ(pShield->GetOwnerEntityName().CStr(), "Boss01");
}

// Calls the methods by name, with arguments packed as the script side would pass them, and checks
// that each one changes the attack on the same entity.
TEST_F(SuccubusAttackTest, TheScriptMethodsReachTheAttack) {
    CAISuccubusScript* pScript = Add<CAISuccubusScript>(m_pOwner, "SCRIPT");
    SScriptCallArgs points;
    // Nine floats make three points, read in order: (1, 2, 3), (4, 5, 6) and (7, 8, 9).
    points.m_values.WriteFormat("fffffffff", 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f);
    CallScript(pScript, "StartElectrify", points, "fffffffff");
    EXPECT_TRUE(m_pAttack->IsElectrifying());
    EXPECT_EQ(m_pAttack->GetElectrifyPoint(0), CVector3D(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(m_pAttack->GetElectrifyPoint(1), CVector3D(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(m_pAttack->GetElectrifyPoint(2), CVector3D(7.0f, 8.0f, 9.0f));
    CallScript(pScript, "EndElectrify");
    EXPECT_FALSE(m_pAttack->IsElectrifying());
    SScriptCallArgs shield;
    // The two arguments of ShowShield: the byte is its entrance flag and the float its strength.
    // Here no shield exists beforehand, so GenerateShield also has to create it.
    shield.m_values.WriteFormat("bf", uint8_t(1), 250.0f);
    CallScript(pScript, "GenerateShield", shield, "bf");
    ASSERT_NE(m_pAttack->GetShield(), nullptr);
    EXPECT_FLOAT_EQ(m_pAttack->GetShieldLeft(), 250.0f);
    EXPECT_STREQ(m_pAttack->GetShield()->GetOwnerEntityName().CStr(), "Succubus01");
    CallScript(pScript, "DestroyShield");
    EXPECT_EQ(m_pAttack->GetShield(), nullptr);
    m_pPlayer->StorePosition(CVector3D(40.0f, 0.0f, 0.0f));
    m_pAnimation->SetAction(CRntString("attacksnake"), true, false, false);
    // Storing comes first, because AppearNearPlayer moves her to the point stored last. With
    // "attacksnake" running, that is exactly the player's x of 40.
    CallScript(pScript, "StorePlayerPosition");
    CallScript(pScript, "AppearNearPlayer");
    EXPECT_EQ(m_pOwner->GetPosition(), CVector3D(40.0f, 0.0f, 0.0f));
}

// While a ray exists, a further ray event keeps it and makes no second one. The end event drops
// the link and freezes the entity.
TEST_F(SuccubusAttackTest, OneRayAtATimeAndTheSnakesAreCleared) {
    CProps props;
    m_pAttack->OnCallback(CAISuccubusAttack::kEventRay, props);
    CEntity* pRay = m_pAttack->GetRay();
    ASSERT_NE(pRay, nullptr);
    m_pAttack->OnCallback(CAISuccubusAttack::kEventRay, props);
    EXPECT_EQ(m_pAttack->GetRay(), pRay);
    m_pAttack->OnCallback(CAISuccubusAttack::kEventRayEnd, props);
    EXPECT_EQ(m_pAttack->GetRay(), nullptr);
    // The ray is frozen but not yet destroyed, since no DestroyPendingEntities has run, so its
    // pointer may still be read.
    EXPECT_TRUE(pRay->IsFrozen());

    CEntity* pSnake = CCharClassManager::GetInstance()->CreateEntity(CRntString("succubussnake"), CRntString("snake"),
                                                                     true, true, false, false);
    ASSERT_NE(pSnake, nullptr);
    // ClearProjectiles is static and is given no entity, so the snake has to be part of the
    // scenario to be found. The owner is checked as well, to show that the sweep leaves her alone.
    m_pScenario->AddEntity(pSnake);
    CAISuccubusAttack::ClearProjectiles();
    EXPECT_TRUE(pSnake->IsFrozen());
    EXPECT_FALSE(m_pOwner->IsFrozen());
}

// Her presets read the attack's links: the shield is the snake, busy while its model updater runs;
// the ray is the other link.
TEST_F(SuccubusAttackTest, HerPresetsReadTheShieldAsHerSnakeAndTheRayAsTheOtherLink) {
    CAttackPreset_SuccubusBigSnake bigSnake;
    SAttackQuery query(nullptr, m_pOwner);
    // Both flags start as true, so the false values below prove that GetLinks wrote them.
    bool bBusy = true;
    bool bOther = true;
    ASSERT_TRUE(CAttackPreset_Succubus::GetLinks(m_pOwner, bBusy, bOther));
    EXPECT_FALSE(bBusy);
    EXPECT_FALSE(bOther);
    // Without a shield the snake link is not busy and the big snake preset declines.
    EXPECT_FALSE(bigSnake.Decide(query));

    CEntity* pShield = MakeShield();
    ASSERT_NE(pShield, nullptr);
    EXPECT_EQ(m_pAttack->GetLinkedSnake(), pShield);
    auto* pModel = Add<CModelUpdaterComponent>(pShield, "MODELUPDATER");
    pShield->UpdateComponentCache();
    // The shield exists in both rounds, so only the model updater's enabled state changes. The
    // busy flag and the preset's decision both follow it.
    for (const bool bRunning : {true, false}) {
        pModel->SetEnabled(bRunning);
        ASSERT_TRUE(CAttackPreset_Succubus::GetLinks(m_pOwner, bBusy, bOther));
        EXPECT_EQ(bBusy, bRunning);
        EXPECT_EQ(bigSnake.Decide(query), bRunning);
    }

    CProps props;
    // The ray sets only the second flag. When it ends the flag clears, although the shield is
    // still linked.
    m_pAttack->OnCallback(CAISuccubusAttack::kEventRay, props);
    ASSERT_TRUE(CAttackPreset_Succubus::GetLinks(m_pOwner, bBusy, bOther));
    EXPECT_TRUE(bOther);
    m_pAttack->OnCallback(CAISuccubusAttack::kEventRayEnd, props);
    ASSERT_TRUE(CAttackPreset_Succubus::GetLinks(m_pOwner, bBusy, bOther));
    EXPECT_FALSE(bOther);
}

// Creates the component from its registered type name, as data that names a class would, and
// checks that it can be used as an AI attack.
TEST_F(SuccubusAttackTest, TheHunterClonesAttackIsAnAIAttack) {
    const CType* pType = FindType(CRntString("CAIVarenAttackComponent"));
    ASSERT_NE(pType, nullptr);
    CComponent* pComponent = CreateComponent<CComponent>(pType);
    ASSERT_NE(pComponent, nullptr);
    EXPECT_NE(CAIAttackComponent::From(pComponent), nullptr);
    // The component was never added to an entity, so nothing else would free it.
    base::mem::Delete(pComponent);
}

}  // namespace
