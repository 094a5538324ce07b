// The world of the camera tests: a small controller class that the camera
// component makes in three of its slots, an entity registry whose player is
// "Hero", and a camera entity "CameraMan" whose component got "Init".
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/global/RntString.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "base/math/Vector3D.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/CameraCtrl.h"
#include "game/components/camera/controllers/DynamicCameraCtrl.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/types/TypeRegistration.h"

class CAnimationComponent;
class CCharClass;
class CEntity;

// A controller that frames a fixed point and counts its calls.
class CTestCameraCtrl : public CCameraCtrl {
    DECLARE_TYPE(CTestCameraCtrl, CCameraCtrl)
public:
    void Activate(engine::items::camera::ICamera* pCamera) override {
        ++m_iActivations;
        CCameraCtrl::Activate(pCamera);
    }
    void Deactivate() override {
        ++m_iDeactivations;
        CCameraCtrl::Deactivate();
    }
    void UpdateDesired() override {
        CCameraCtrl::UpdateDesired();
        ++m_iUpdates;
        m_vDesiredPos = m_vFrame;
        m_vDesiredDir = base::math::CVector3D(0.0f, 0.0f, 1.0f);
    }
    int32_t GetListenerMode() override { return m_iListener; }
    void SetPriority(int32_t iPriority) { m_iPriority = iPriority; }
    void SetRemoveWhenCovered(bool bRemove) { m_bRemoveWhenCovered = bRemove; }

    base::math::CVector3D m_vFrame{0.0f, 0.0f, -1000.0f};
    int32_t m_iActivations = 0;
    int32_t m_iDeactivations = 0;
    int32_t m_iUpdates = 0;
    int32_t m_iListener = 0;
};
// A camera component that puts test controllers in the combat, zoom and
// synchronized-block slots; the other slots get the real classes.
class CTestSlotsCameraComponent : public CCameraComponent {
    DECLARE_TYPE(CTestSlotsCameraComponent, CCameraComponent)

protected:
    CCameraCtrl* CreateCtrl(const char* szClass) const override;
};

// Finds the entities of the test by name; the first is the player.
class CTestRegistry : public IEntityRegistry {
public:
    void DestroyEntity(CEntity* pEntity) override { (void)pEntity; }
    CEntity* FindEntity(const base::global::CRntString& sName) const override;
    CEntity* GetPlayer() override { return m_apEntities[0]; }
    CScenario* GetScenario() const override { return m_pScenario; }
    CBlackboard* GetCurrentGameBlackboard() override { return m_pBlackboard; }
    CEntity* m_apEntities[2] = {nullptr, nullptr};
    CScenario* m_pScenario = nullptr;
    CBlackboard* m_pBlackboard = nullptr;
};

class CameraWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sends "Init" with the field of view 45, planes 100 and 60000.
    void SendInit(base::math::CVector3D vPosition, base::math::CVector3D vDirection);
    // The controller of that name as a test controller.
    CTestCameraCtrl* Ctrl(const base::global::CRntString& sName) {
        return static_cast<CTestCameraCtrl*>(m_pCamera->GetCtrl(sName));
    }
    // Gives "Hero" an animation component playing the class's "DEFAULT" actions.
    void GiveHeroClass(const std::string& sClassSource);

    CTestRegistry m_registry;
    const base::global::CGlobalRntStringsMng* m_pKeys = nullptr;
    CEntity* m_pHero = nullptr;
    CEntity* m_pEntity = nullptr;
    CCameraComponent* m_pCamera = nullptr;
    CDynamicCameraCtrl* m_pDynamic = nullptr;
    // The test controller in the synchronized-block slot: frames m_vFrame, priority 0.
    CTestCameraCtrl* m_pFraming = nullptr;
    CTestCameraCtrl* m_pCombat = nullptr;
    CTestCameraCtrl* m_pZoom = nullptr;
    CCharClass* m_pClass = nullptr;
    CAnimationComponent* m_pAnim = nullptr;
};
