// The camera in the game: the classes the game manager and the camera make by
// name, the logic shake of the effect presets, and the shakes of the animation
// callbacks.
#include <gtest/gtest.h>

#include "base/keys/GlobalRntStringsMng.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/camera/CallbackShakes.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/CameraCtrl.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/world/presets/LogicFXPreset.h"
#include "platform/xinput/XInput.h"
#include "services/input/InputManager.h"
#include "services/input/PadXInput.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Tests the camera together with the game manager, its shared shake objects and a pad on the
// xinput layer. A callback shake fills one of the manager's shakes, the camera lists it as a
// running effect, and the camera's Update drives the pad vibration. The tests read the shake's
// fields by name to see what each step wrote.
class GameCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::mem::InstallGlobalAllocator();
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        m_pManager = CGameManager::GetInstance();
        m_pManager->Init();
        m_pKeys = CGlobalRntStringsMng::GetInstance();
        xinput::ResetXInput();
        // Leaves port 0 as the one connected pad, in a neutral state. The pad is updated once
        // afterwards, before the input manager gets it.
        for (xinput::DWORD i = 0; i < xinput::XUSER_MAX_COUNT; ++i) xinput::DisconnectPort(i);
        xinput::SetPortState(0, xinput::XINPUT_GAMEPAD());
        m_pad.SetFocusedDevice(0);
        m_pad.Update(0.0f);
        input::CInputManager::GetInstance()->SetPad(&m_pad);
    }
    void TearDown() override {
        // Goes first because the input manager was given a pointer to m_pad, a member of this
        // fixture.
        input::CInputManager::DestroyInstance();
        xinput::ResetXInput();
        CGameManager::DestroyInstance();
        CEngine::GetInstance()->ClearItems(0);
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
        CGlobalRntStringsMng::DestroyInstance();
        ShutdownTypeRegistry();
    }
    // The main camera as the game makes it, with the pure-follow controller running.
    CCameraComponent* MakeCamera() {
        m_pCameraEntity = m_pManager->CreateEntity("MainCamera", true);
        auto* pCamera = CreateComponent<CCameraComponent>(FindType(CRntString("CCameraComponent")));
        if (m_pCameraEntity == nullptr || pCamera == nullptr) return nullptr;
        pCamera->Setup(m_pKeys->m_sCAMERA, 5000, 0.0f);
        m_pCameraEntity->AddComponent(pCamera);
        m_pCameraEntity->UpdateComponentCache();
        pCamera->Init(45.0f, 100.0f, 60000.0f, CVector3D(0.0f, 0.0f, 15000.0f), CVector3D(0.0f, 0.0f, -1.0f));
        pCamera->ActivateCtrlByName(m_pKeys->m_sPUREFOLLOW, true);
        return pCamera;
    }
    CTypedObject* Shake(CGameManager::ECameraShake e) const { return m_pManager->GetCameraShake(e); }
    // The fallback of -99 matches no expected value, so a field name that cannot be found fails
    // the comparison instead of passing as 0.
    float Float(CTypedObject* pObject, const char* szName) const { return pObject->GetFloatByName(szName, -99.0f); }

    CGameManager* m_pManager = nullptr;
    const CGlobalRntStringsMng* m_pKeys = nullptr;
    CEntity* m_pCameraEntity = nullptr;
    input::CPadXInput m_pad;
};

// Both the shakes and the controllers are checked by the class name of the object actually made,
// so a missing type registration or a wrong key shows up here.
TEST_F(GameCameraTest, GameMakesTheFourShakesAndTheControllersByName) {
    const std::pair<CGameManager::ECameraShake, const char*> aShakes[] = {
        {CGameManager::E_SHAKE_RAND, "CCameraFX_RandShake"},
        {CGameManager::E_SHAKE_ROTATION, "CCameraFX_RotationShake"},
        {CGameManager::E_SHAKE_MOTION, "CCameraFX_MotionShake"},
        {CGameManager::E_SHAKE_CROSS, "CCameraFX_CrossShake"},
    };
    for (const auto& shake : aShakes) {
        // Asserted before the type is read, because the next line goes through the pointer.
        ASSERT_NE(Shake(shake.first), nullptr) << shake.second;
        EXPECT_STREQ(Shake(shake.first)->GetType()->GetName(), shake.second);
    }
    CCameraComponent* pCamera = MakeCamera();
    ASSERT_NE(pCamera, nullptr);
    const std::pair<CRntString, const char*> aCtrls[] = {{m_pKeys->m_sDYNAMIC, "CDynamicCameraCtrl"},
                                                         {m_pKeys->m_sPUREFOLLOW, "CPureFollowCameraCtrl"},
                                                         {m_pKeys->m_sTOPVIEW, "CTopViewCameraCtrl"},
                                                         {m_pKeys->m_sCOMBAT, "CCombatCameraCtrl"},
                                                         {m_pKeys->m_sSYNCRONIZEDBLOCK, "CSynchronizedBlockCameraCtrl"},
                                                         {m_pKeys->m_sZOOM, "CZoomCameraCtrl"},
                                                         {m_pKeys->m_sLEVELUP, "CLevelUpCameraCtrl"}};
    for (const auto& ctrl : aCtrls) {
        ASSERT_NE(pCamera->GetCtrl(ctrl.first), nullptr) << ctrl.second;
        EXPECT_STREQ(pCamera->GetCtrl(ctrl.first)->GetType()->GetName(), ctrl.second);
    }
}

TEST_F(GameCameraTest, ScenarioChangesResetAndStopTheGameCamera) {
    CCameraComponent* pCamera = MakeCamera();
    ASSERT_NE(pCamera, nullptr);
    ASSERT_EQ(m_pManager->GetCamera(), m_pCameraEntity);
    CVector3D vPosition;
    CVector3D vUp;
    CVector3D vTarget;
    pCamera->SetSoundListenerOverride(true, 1);
    // Shows that the override is in force first; otherwise its absence after the scenario is
    // destroyed would prove nothing.
    ASSERT_TRUE(pCamera->GetSoundListener(vPosition, vUp, vTarget));
    // A destroyed scenario takes the listener override with it; the controller keeps running.
    m_pManager->DestroyScenario(0);
    EXPECT_FALSE(pCamera->GetSoundListener(vPosition, vUp, vTarget));
    ASSERT_NE(pCamera->GetTopCtrl(), nullptr);
    EXPECT_EQ(pCamera->GetTopCtrl()->GetName(), m_pKeys->m_sPUREFOLLOW);
    // The unload before a scenario change stops every controller.
    m_pManager->UnloadForScenarioChange();
    // Destroying the scenario left pure-follow running, whereas the unload leaves no controller at
    // all. Code that runs after the unload must expect a null top controller.
    EXPECT_EQ(pCamera->GetTopCtrl(), nullptr);
}

// The shake objects are reused, so a removed one must be cleared to be ready for its next run.
// Removal is visible here as m_fShakeTime going back to 0.
TEST_F(GameCameraTest, CallbackShakesRunThroughThePooledPresetAndReplaceEachOther) {
    CCameraComponent* pCamera = MakeCamera();
    ASSERT_NE(pCamera, nullptr);
    // These are the manager's own objects, fetched once. The callbacks are expected to write into
    // the same instances, which is why the pointers stay useful throughout.
    CTypedObject* pMotion = Shake(CGameManager::E_SHAKE_MOTION);
    CTypedObject* pRand = Shake(CGameManager::E_SHAKE_RAND);
    ASSERT_TRUE(pMotion != nullptr && pRand != nullptr);

    PlayCallbackMotionShake(0.5f, 25.0f, false);
    EXPECT_EQ(pCamera->GetEffectCount(), 1);
    EXPECT_FLOAT_EQ(Float(pMotion, "m_fShakeTime"), 0.5f);
    EXPECT_FLOAT_EQ(Float(pMotion, "m_fShakeDistance"), 25.0f);
    EXPECT_FLOAT_EQ(Float(pMotion, "m_fShakeDirectionX"), 1.0f);
    EXPECT_FLOAT_EQ(Float(pMotion, "m_fShakeDirectionY"), 0.0f);
    // Vibration lasts three quarters of the shake: 0.5 * 0.75 = 0.375. The motor speeds are the
    // distance over 50, so 25 gives 0.5.
    EXPECT_FLOAT_EQ(Float(pMotion, "m_fPadVibrationTime"), 0.375f);
    EXPECT_FLOAT_EQ(Float(pMotion, "m_fLowActSpeed"), 0.5f);
    EXPECT_FLOAT_EQ(Float(pMotion, "m_fLargeActSpeed"), 0.5f);
    // The vibration reaches the pad through the camera's update. The pad itself is not updated
    // afterwards, so its full time is still left.
    pCamera->Update(0.02f);
    EXPECT_FLOAT_EQ(m_pad.GetVibrationTimeLeft(), 0.375f);
    EXPECT_FLOAT_EQ(m_pad.GetVibrationLeft(), 0.5f);

    // The next one stops the running shake (its vibration too) before it starts.
    PlayCallbackRandShake(0.4f, 100.0f, true, 0.1f, 0.05f);
    // Still one effect, not two: the random shake took the place of the motion shake.
    EXPECT_EQ(pCamera->GetEffectCount(), 1);
    EXPECT_FLOAT_EQ(Float(pMotion, "m_fShakeTime"), 0.0f);  // told it was removed
    // The camera has not been updated since the change, so the old vibration was stopped by the
    // removal itself.
    EXPECT_FLOAT_EQ(m_pad.GetVibrationTimeLeft(), 0.0f);
    EXPECT_FLOAT_EQ(Float(pRand, "m_fShakeTime"), 0.4f);
    EXPECT_FLOAT_EQ(Float(pRand, "m_fShakeDistance"), 100.0f);
    EXPECT_FLOAT_EQ(Float(pRand, "m_fShakeTwist"), 0.1f);
    EXPECT_FLOAT_EQ(Float(pRand, "m_fShakeTimeStep"), 0.05f);
    EXPECT_FLOAT_EQ(Float(pRand, "m_fHiActSpeed"), 1.0f);  // distance 50 and more: full speed
    EXPECT_STREQ(m_pManager->GetRunningLogicFXID().CStr(), "POOLED_LOGIC_FX_PRESET");

    // The cutscene takes every shake off; the pooled one stays with the manager.
    CCameraComponent::Of(m_pCameraEntity)->RemoveShakes();
    EXPECT_EQ(pCamera->GetEffectCount(), 0);
    EXPECT_FLOAT_EQ(Float(pRand, "m_fShakeTime"), 0.0f);
    // A shake runs to its end and leaves the list, reusable.
    PlayCallbackMotionShake(0.05f, 10.0f, false);
    // Four steps of 0.02 make 0.08 seconds, past the shake's 0.05, which runs out during the third
    // step.
    for (int i = 0; i < 4; ++i) pCamera->Update(0.02f);
    EXPECT_EQ(pCamera->GetEffectCount(), 0);
    EXPECT_FLOAT_EQ(Float(pMotion, "m_fShakeTime"), 0.0f);
}

// MakeCamera is not called, so the manager has no camera to shake. Both calls must return without
// starting a preset or writing to the shared shakes, leaving the running ID empty and the time at
// 0.
TEST_F(GameCameraTest, CallbackShakeWithoutACameraDoesNothing) {
    PlayCallbackMotionShake(0.5f, 25.0f, false);
    PlayCallbackRandShake(0.5f, 25.0f, false, 0.1f, 0.1f);
    EXPECT_TRUE(m_pManager->GetRunningLogicFXID().IsEmpty());
    EXPECT_FLOAT_EQ(Float(Shake(CGameManager::E_SHAKE_MOTION), "m_fShakeTime"), 0.0f);
}

}  // namespace
