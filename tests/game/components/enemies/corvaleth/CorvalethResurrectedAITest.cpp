// Corvaleth resurrected's AI component: its plasma rays (two sweeping ones or
// one aimed at the target), its attack queries, the stage it steps back to
// when a generator dies, and the rays destroyed with it. The boss stands at
// x -300, the player "Hero" at x 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/CombatCameraCtrl.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/corvaleth/CorvalethResurrectedAIComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "tests/game/components/enemies/attackrows/DefinitionTestWorld.h"
#include "tests/game/flow/GameCameraSupport.h"
#include "tests/support/ai/TestEnemyDefinition.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Drives the boss's AI component through its script methods, messages and BeginPlay, and reads
// back its rays, its preset, the saved stage and the attack that is running. The fixture registers
// a small class for the ray entities, whose action names show which way a ray sweeps, and builds
// the boss with life, AI, attack and model components. Call packs a single argument in the script
// format, and Query sends a message and reads its answer. The stage lives in two places, the AI's
// preset index and the game blackboard, and several tests check that the two agree or differ as
// intended.
const char* const kRayClass = R"(
class corvalethplasmaray
component ANIMATION CAnimationComponent 1 0
anim init 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim loopleft 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim loopright 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim loop 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim loopreverse 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

// The last two actions are there for the attacks launched in the sonic blast test. Their names
// have to match the animations that the boss's definition plays, since an attack needs its action
// to run.
const char* const kBossClass = R"(
class Boss01
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim attack1 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim attacksonicblastinit 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

// Most tests do without animations on the boss, so its class is added by Animated on request. The
// rays are made by the component under test, from the registered class.
class CorvalethResurrectedAI : public DefinitionWorld {
protected:
    void SetUp() override {
        DefinitionWorld::SetUp();
        Register("CEnemyDef_CorvalethResurrected");
        CCharClass* pClass = test_support::LoadClassSource(kRayClass);
        ASSERT_NE(pClass, nullptr);
        // Registered under the name of the ray entity class before any script method is called,
        // because the component makes its rays on demand. The manager holds the class from here
        // on.
        ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString("corvalethplasmaray"), pClass));
        CEntity* pBoss = Make("Boss01", -300.0f);
        CTestLife* pLife = Add<CTestLife>(pBoss, "LIFE");
        pLife->ForceLife(100.0f, 100.0f);
        pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
        // Create returns a more general type, so the pointer is cast up for the helper that
        // attaches it to the boss and then cast back to reach the methods under test.
        auto* pAI = static_cast<CAIComponent*>(CCorvalethResurrectedAIComponent::Create(base::mem::E_ALLOC_LOGIC));
        m_pAI = static_cast<CCorvalethResurrectedAIComponent*>(
            test_support::AddTestAI(pBoss, "CEnemyDef_CorvalethResurrected", pAI));
        ASSERT_NE(m_pAI, nullptr);
        m_pAI->BindCombatZone(m_pZoneComponent);
        Add<CAIAttackComponent>(pBoss, "ATTACK");
        Add<CModelUpdaterComponent>(pBoss, "MODELUPDATER");
        // Binding comes after the last Add, so that each component can find the others whatever
        // order they were added in.
        for (CComponent* pComponent : pBoss->GetComponents()) pComponent->BindSiblings();
    }
    void TearDown() override {
        // The world goes first because its entities still refer to their classes. The boss's class
        // was never registered with the manager, so the fixture deletes it itself at the end.
        DefinitionWorld::TearDown();
        CCharClassManager::DestroyInstance();
        base::mem::Delete(m_pBossClass);
    }
    // The boss given a class with the two attacks' animations; its attack component.
    CAIAttackComponent* Animated() {
        m_pBossClass = test_support::LoadClassSource(kBossClass);
        EXPECT_NE(m_pBossClass, nullptr);
        CEntity* pBoss = m_pAI->GetOwner();
        // The class has to be set before PopulateActions, which fills the animation component with
        // the actions of that class.
        pBoss->SetCharClass(m_pBossClass, CRntString("Boss01"));
        auto* pAnimation = Add<CAnimationComponent>(pBoss, "ANIMATION");
        pAnimation->PopulateActions("DEFAULT");
        pAnimation->SetAction(CRntString("relax"), true, false, false);
        // Binds a second time because the animation component was added after SetUp had bound the
        // others, and the attack component has to find it.
        for (CComponent* pComponent : pBoss->GetComponents()) pComponent->BindSiblings();
        return CAIAttackComponent::Of(pBoss);
    }
    // Returns whether the component handled this method with this format. The first letter selects
    // the value written: 'f' the number itself, 'b' 1 for anything but 0, 's' a fixed polygon name
    // that ignores fValue. An empty format writes nothing.
    bool Call(const char* szName, const char* szFormat, float fValue) {
        SScriptCallArgs args;
        std::snprintf(args.m_szLetters, SScriptCallArgs::kLetterSize, "%s", szFormat);
        if (szFormat[0] == 'f') args.m_values.WriteFormat("f", fValue);
        if (szFormat[0] == 'b') args.m_values.WriteFormat("b", static_cast<uint8_t>(fValue != 0.0f ? 1 : 0));
        if (szFormat[0] == 's') args.m_values.WriteFormat("s", "Poly01");
        CScriptMethodResults results(nullptr);  // the methods tested push no results
        return m_pAI->CallScriptMethod(CRntString(szName), &args, results);
    }
    // Missing rays and components turn into readable names, so a failed comparison reports what
    // was absent instead of crashing the test.
    static std::string ActionOf(CEntity* pRay) {
        if (pRay == nullptr) return "(none)";
        auto* pAnimation = static_cast<CAnimationComponent*>(pRay->GetComponentByName("ANIMATION"));
        if (pAnimation == nullptr) return "(no animation)";
        return pAnimation->GetCurrentActionName().CStr();
    }
    bool Query(const char* szName) {
        SComponentMessage message("AI", szName, E_MESSAGE_QUERY);
        EXPECT_EQ(m_pAI->OnMessage(message), E_MESSAGE_HANDLED) << szName;
        // Starts at 2, which is neither answer. If the component writes nothing, the result is
        // false and not a chance true.
        uint8_t uAnswer = 2;
        message.m_Parameters.ReadFormatFromStart("b", &uAnswer);
        return uAnswer == 1;
    }

    CCorvalethResurrectedAIComponent* m_pAI = nullptr;
    CCharClass* m_pBossClass = nullptr;
};

// For 0.5 two separate ray entities must exist, the first sweeping left and the second right.
TEST_F(CorvalethResurrectedAI, AFractionSweepsTwoRaysLeftAndRight) {
    ASSERT_TRUE(Call("OnStartJumpBackPlasmaRay", "f", 0.5f));
    EXPECT_EQ(ActionOf(m_pAI->GetRay(0)), "loopleft");
    EXPECT_EQ(ActionOf(m_pAI->GetRay(1)), "loopright");
    EXPECT_NE(m_pAI->GetRay(0), m_pAI->GetRay(1));
}

TEST_F(CorvalethResurrectedAI, AWholeValueFiresOneRayTowardTheTarget) {
    // The ray stands at the boss (the model has no "DC_Plasmaray" node): the player lies right.
    for (float fValue : {2.0f, -1.0f}) {
        // Both 2 and -1 lead to the single aimed ray, so the sign doesn't matter. With the boss at
        // x -300 and the player at 0 the target lies to the right, which selects "loopreverse".
        ASSERT_TRUE(Call("OnStartJumpBackPlasmaRay", "f", fValue));
        EXPECT_EQ(ActionOf(m_pAI->GetRay(0)), "loopreverse") << fValue;
        EXPECT_EQ(m_pAI->GetRay(1), nullptr) << fValue;
    }
    // Puts the player at -900, left of the boss, so that the next shot has to turn to "loop".
    m_pPlayer->StoreTransform(CVector3D(-900.0f, 0.0f, 0.0f), m_pPlayer->GetDirection());
    // Remembered to show that firing again restarts the existing entity instead of making another
    // one.
    CEntity* pFirst = m_pAI->GetRay(0);
    ASSERT_TRUE(Call("OnStartJumpBackPlasmaRay", "f", 2.0f));
    EXPECT_EQ(m_pAI->GetRay(0), pFirst) << "the ray is reused";
    EXPECT_EQ(ActionOf(pFirst), "loop");
}

TEST_F(CorvalethResurrectedAI, TheEndOfTheJumpDisablesTheRaysAndTheNextOneEnablesThem) {
    // 0 also gives the two sweeping rays, as the checks on the second ray below need.
    ASSERT_TRUE(Call("OnStartJumpBackPlasmaRay", "f", 0.0f));
    ASSERT_TRUE(Call("OnEndJumpBackPlasmaRay", "", 0.0f));
    // At the end the rays are switched off but kept, so the next jump can enable the same entities
    // again.
    for (CComponent* pComponent : m_pAI->GetRay(1)->GetComponents()) EXPECT_FALSE(pComponent->IsEnabled());
    ASSERT_TRUE(Call("OnStartJumpBackPlasmaRay", "f", 0.0f));
    for (CComponent* pComponent : m_pAI->GetRay(1)->GetComponents()) EXPECT_TRUE(pComponent->IsEnabled());
}

TEST_F(CorvalethResurrectedAI, TheDestructorDestroysBothRays) {
    ASSERT_TRUE(Call("OnStartJumpBackPlasmaRay", "f", 0.0f));
    CEntity* apRays[2] = {m_pAI->GetRay(0), m_pAI->GetRay(1)};
    ASSERT_NE(apRays[1], nullptr);
    // Weak pointers are taken while the rays are alive, because raw pointers couldn't tell
    // afterwards whether the entities are gone.
    base::global::CWeakPtr<CEntity> aAlive[2] = {base::global::CWeakPtr<CEntity>(apRays[0]->GetWeakRefTarget()),
                                                 base::global::CWeakPtr<CEntity>(apRays[1]->GetWeakRefTarget())};
    CGameManager& manager = CGameManager::Get();
    manager.DestroyEntity(m_pAI->GetOwner());
    // The component dies with its owner, so the fixture's pointer is cleared before it can dangle.
    m_pAI = nullptr;
    manager.DestroyPendingEntities();  // the boss goes, and with it its AI component
    manager.DestroyPendingEntities();  // then the rays it asked to go
    for (const auto& ray : aAlive) EXPECT_EQ(ray.Get(), nullptr);
}

TEST_F(CorvalethResurrectedAI, TheQueriesFollowTheStage) {
    EXPECT_TRUE(Query("CanDoAttack2"));
    // The first two stages allow both the third attack and the counter to a dodge, and the last
    // one refuses both: presets 0 and 1 give true, 2 gives false.
    for (int32_t iPreset : {0, 1, 2}) {
        m_pAI->SetBehaviorPreset(iPreset, false, false);
        EXPECT_EQ(Query("CanDoAttack3"), iPreset < 2) << iPreset;
        EXPECT_EQ(m_pAI->CanReceiveDodgeCounterAttack(), iPreset < 2) << iPreset;
    }
}

TEST_F(CorvalethResurrectedAI, AGeneratorStepsBackAStageSavedOnTheEasyDifficulties) {
    CGameManager& manager = CGameManager::Get();
    CBlackboard& game = manager.GetGameBlackboard();
    // Starts in the last stage, so that there is a stage to step back to.
    m_pAI->SetBehaviorPreset(2, false, false);
    manager.GetProfileBlackboard().SetInt(CRntString("SETTINGS"), CRntString("Difficulty"), 1);
    ASSERT_TRUE(Call("ChangeToPreviousPreset", "b", 1.0f));
    EXPECT_EQ(m_pAI->GetBehaviorPresetIndex(), 1);
    // -1 is no valid stage, so a read that leaves the variable untouched can't look like a saved
    // value.
    int32_t iStage = -1;
    ASSERT_TRUE(game.GetSection(CRntString("CORVALETH"))->GetInt(CRntString("stage"), iStage));
    EXPECT_EQ(iStage, 1);
    // At the first stage the step back has no effect on the preset, yet the stage is still
    // written: the saved 1 from above becomes 0.
    m_pAI->SetBehaviorPreset(0, false, false);
    ASSERT_TRUE(Call("ChangeToPreviousPreset", "b", 1.0f));
    EXPECT_EQ(m_pAI->GetBehaviorPresetIndex(), 0) << "there is no stage below the first";
    game.GetSection(CRntString("CORVALETH"))->GetInt(CRntString("stage"), iStage);
    EXPECT_EQ(iStage, 0);
    // 7 is a marker that stepping back from 2 would never write. If it is still there afterwards,
    // nothing was saved, although the preset itself went down to 1.
    game.SetInt(CRntString("CORVALETH"), CRntString("stage"), 7);
    m_pAI->SetBehaviorPreset(2, false, false);
    manager.GetProfileBlackboard().SetInt(CRntString("SETTINGS"), CRntString("Difficulty"), 3);
    ASSERT_TRUE(Call("ChangeToPreviousPreset", "b", 1.0f));
    EXPECT_EQ(m_pAI->GetBehaviorPresetIndex(), 1);
    game.GetSection(CRntString("CORVALETH"))->GetInt(CRntString("stage"), iStage);
    EXPECT_EQ(iStage, 7) << "difficulty 2: nothing saved";
    EXPECT_FALSE(Call("ChangeToPreviousPreset", "f", 1.0f)) << "another format is not handled";
}

TEST_F(CorvalethResurrectedAI, BeginPlayResumesTheSavedStageWithTheCombatCamera) {
    // The controller type is registered by name first, so that the component can have it created
    // when it asks for the combat camera.
    test::RegisterByName(CCombatCameraCtrl::GetStaticType());
    CCameraComponent* pCamera =
        test::AddCamera(Make("CameraMan", 0.0f), CVector3D(0.0f, 0.0f, -1000.0f), CVector3D(0.0f, 0.0f, 1.0f));
    // Nothing has been saved yet, so the boss begins in the first stage.
    m_pAI->BeginPlay();
    EXPECT_EQ(m_pAI->GetBehaviorPresetIndex(), 0);
    EXPECT_TRUE(pCamera->IsCtrlActive(CRntString("COMBAT"))) << "the combat camera in every stage";
    CGameManager::Get().GetGameBlackboard().SetInt(CRntString("CORVALETH"), CRntString("stage"), 2);
    // BeginPlay runs again on the same component, this time with stage 2 saved. The preset must
    // follow the blackboard without leaving a script hook waiting.
    m_pAI->BeginPlay();
    EXPECT_EQ(m_pAI->GetBehaviorPresetIndex(), 2);
    EXPECT_TRUE(m_pAI->GetPendingPresetHook().IsEmpty()) << "a quiet switch";
}

// The same call is made in three situations: with no attack, during ATTACK and during SONIC_BLAST.
// It reports being handled in all three, so the difference lies in whether the attack is still
// running.
TEST_F(CorvalethResurrectedAI, APolygonHitEndsTheSonicBlastOnly) {
    CAIAttackComponent* pAttack = Animated();
    EXPECT_TRUE(Call("OnEntityDamagedByPoly", "s", 0.0f)) << "no attack: nothing";
    CEnemyDefinition* pDefinition = m_pAI->GetEnemyDefinition();
    ASSERT_TRUE(pAttack->LaunchAttack(pDefinition->FindAttack(CRntString("ATTACK")), true));
    EXPECT_TRUE(Call("OnEntityDamagedByPoly", "s", 0.0f));
    EXPECT_TRUE(pAttack->IsAttackRunning()) << "during ATTACK nothing happens";
    // The first attack has to be ended by hand, as the hit left it running, before the next one is
    // launched.
    pAttack->EndAttack();
    ASSERT_TRUE(pAttack->LaunchAttack(pDefinition->FindAttack(CRntString("SONIC_BLAST")), true));
    // Makes sure the blast really runs before the hit, so that the final check can't pass because
    // it never started.
    ASSERT_TRUE(pAttack->IsAttackRunning());
    EXPECT_TRUE(Call("OnEntityDamagedByPoly", "s", 0.0f));
    EXPECT_FALSE(pAttack->IsAttackRunning());
}

}  // namespace
