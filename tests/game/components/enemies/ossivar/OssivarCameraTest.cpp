// Ossivar and the combat camera: a resumed stage activates "COMBAT"; the call
// keeps him among its forced entities while it runs.
#include <gtest/gtest.h>

#include "base/keys/GlobalRntStringsMng.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/CombatCameraCtrl.h"
#include "game/components/enemies/ossivar/OssivarAIComponent.h"
#include "game/flow/GameManager.h"
#include "tests/game/components/enemies/ossivar/OssivarTestWorld.h"
#include "tests/game/flow/GameCameraSupport.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// A combat camera controller is put beside the boss's world, so that his effect on it can be read
// directly. SetUp builds the world, then the engine's scene manager, then the camera with its
// "COMBAT" controller; TearDown undoes the world before the engine. The tests then start play or
// switch states and look at the controller.
class OssivarCameraTest : public OssivarWorld {
protected:
    void SetUp() override {
        OssivarWorld::SetUp();
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        // Registered before the camera is added, so that the controller can be created by its
        // class name.
        test::RegisterByName(CCombatCameraCtrl::GetStaticType());
        m_pCamera =
            test::AddCamera(Make("CameraMan", 0.0f), CVector3D(0.0f, 0.0f, -1000.0f), CVector3D(0.0f, 0.0f, 1.0f));
        m_pCombat = static_cast<CCombatCameraCtrl*>(m_pCamera->GetCtrl(CRntString("COMBAT")));
        // Confirms the type behind the unchecked cast above.
        ASSERT_TRUE(CTypedObject::IsA(m_pCombat, CCombatCameraCtrl::GetStaticType()));
    }
    void TearDown() override {
        OssivarWorld::TearDown();
        CEngine::GetInstance()->ClearItems(0);
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
        base::global::CGlobalRntStringsMng::DestroyInstance();
    }
    bool IsForced() const {
        // The list holds handles, so the entity behind each is compared with the boss.
        for (const auto& entity : m_pCombat->GetForcedEntities()) {
            if (entity.Get() == m_pBoss) return true;
        }
        return false;
    }

    CCameraComponent* m_pCamera = nullptr;
    CCombatCameraCtrl* m_pCombat = nullptr;
};

TEST_F(OssivarCameraTest, AnySavedStageActivatesTheCombatCamera) {
    Boss(300.0f);
    m_pAI->BeginPlay();
    EXPECT_FALSE(m_pCamera->IsCtrlActive(CRntString("COMBAT"))) << "no saved stage, no camera change";
    // Stage 0 is a saved stage too; only a missing key leaves the camera alone.
    CGameManager::Get().GetGameBlackboard().SetInt(CRntString("OSSIVAR"), CRntString("stage"), 0);
    m_pAI->BeginPlay();
    EXPECT_TRUE(m_pCamera->IsCtrlActive(CRntString("COMBAT")));
    EXPECT_EQ(m_pAI->GetBehaviorPresetIndex(), 0);
}

TEST_F(OssivarCameraTest, TheCallKeepsHimInTheCombatFrame) {
    Boss(300.0f);
    Use("CAIOssivarCallState");
    EXPECT_TRUE(IsForced());
    // Switching states runs the call's exit, which has to release him again.
    Use("CAIOssivarGrabState");
    EXPECT_FALSE(IsForced());
}

}  // namespace
