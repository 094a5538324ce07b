// The camera effects: shake timing, the motion shake, and the component's effect step.
#include <gtest/gtest.h>

#include <cmath>

#include "base/keys/GlobalRntStringsMng.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/effects/CameraFX_CrossShake.h"
#include "game/components/camera/effects/CameraFX_MotionShake.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/TypeRegistry.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The allocator is installed before the types are registered, and both precede any shake, because
// the tests create effects by registered class name. TearDown only shuts the registry down, so
// each test must delete the shakes it made before it ends.
class CameraFXTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::mem::InstallGlobalAllocator();
        RegisterAllTypes();
    }
    void TearDown() override { ShutdownTypeRegistry(); }

    // Goes through the type registry by class name, so it needs SetUp to have run. The caller owns
    // the result and frees it with base::mem::Delete. Tests check for null first.
    CCameraFX_MotionShake* MakeMotion() {
        return CreateTypedObjectByName<CCameraFX_MotionShake>(CRntString("CCameraFX_MotionShake"),
                                                              base::mem::E_ALLOC_LOGIC);
    }
};

TEST_F(CameraFXTest, ShakeTimingStepsAtMostAThirtiethAndReuses) {
    CCameraFX_MotionShake* pShake = MakeMotion();
    ASSERT_NE(pShake, nullptr);
    EXPECT_EQ(pShake->m_sShakeFunction, CRntString("SqooooooszI"));
    CVector3D vPos;
    CVector3D vDir(0.0f, 0.0f, -1.0f);
    float fFov = 45.0f;
    float fRoll = 0.0f;
    // Time 0 finishes on its first update.
    pShake->Update(0.01f, nullptr, vPos, vDir, fFov, fRoll);
    EXPECT_TRUE(pShake->IsFinished());
    // OnRemoved puts the object back into its unused state: elapsed time and shake time both
    // return to 0 and it no longer counts as finished, so an owner can give it a new time and add
    // it again.
    pShake->OnRemoved();
    EXPECT_FALSE(pShake->IsFinished());
    EXPECT_FLOAT_EQ(pShake->GetElapsed(), 0.0f);
    EXPECT_FLOAT_EQ(pShake->m_fShakeTime, 0.0f);
    // A long frame advances by 1/30 s; a negative time never finishes.
    pShake->m_fShakeTime = -1.0f;
    pShake->Update(0.1f, nullptr, vPos, vDir, fFov, fRoll);
    EXPECT_FLOAT_EQ(pShake->GetElapsed(), 1.0f / 30.0f);
    // With the update above, 101 steps of at most 1/30 s run about 3.37 s. That is far beyond the
    // magnitude of the -1 s set, yet the shake must still be running.
    for (int i = 0; i < 100; ++i) pShake->Update(0.1f, nullptr, vPos, vDir, fFov, fRoll);
    EXPECT_FALSE(pShake->IsFinished());
    base::mem::Delete(pShake);
}

TEST_F(CameraFXTest, MotionShakeMovesInTheCameraFrame) {
    struct SCase {
        const char* szName;
        CVector3D vShakeDir;
        CVector3D vCameraDir;
        CVector3D vMove;
    };
    // The shake direction is read as right, up and forward of the camera, with right = forward x
    // up. Looking along -z, right is +x. Looking along +x it is (1,0,0) x (0,1,0) = (0,0,1), which
    // is why the last case moves 10 along +z.
    const SCase aCases[] = {
        {"right", {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {10.0f, 0.0f, 0.0f}},
        {"up", {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 10.0f, 0.0f}},
        {"forward", {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, -10.0f}},
        {"right, looking along +x", {1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}},
    };
    for (const SCase& c : aCases) {
        // Every case gets a new shake, so no elapsed time carries over from the case before.
        CCameraFX_MotionShake* pShake = MakeMotion();
        ASSERT_NE(pShake, nullptr);
        pShake->m_fShakeTime = 1.0f;
        pShake->m_fShakeDistance = 10.0f;
        pShake->m_sShakeFunction = CRntString("");
        pShake->m_fShakeDirectionX = c.vShakeDir.x;
        pShake->m_fShakeDirectionY = c.vShakeDir.y;
        pShake->m_fShakeDirectionZ = c.vShakeDir.z;
        // A start away from the origin shows that the shake adds its offset to the incoming
        // position and does not overwrite it.
        CVector3D vPos(1.0f, 2.0f, 3.0f);
        CVector3D vDir = c.vCameraDir;
        float fFov = 45.0f;
        float fRoll = 0.0f;
        pShake->Update(0.01f, nullptr, vPos, vDir, fFov, fRoll);
        EXPECT_NEAR(vPos.x, 1.0f + c.vMove.x, 1e-4f) << c.szName;
        EXPECT_NEAR(vPos.y, 2.0f + c.vMove.y, 1e-4f) << c.szName;
        EXPECT_NEAR(vPos.z, 3.0f + c.vMove.z, 1e-4f) << c.szName;
        base::mem::Delete(pShake);
    }
}

TEST_F(CameraFXTest, CrossPathStartsAtTheCentreAndNoIterationsLeaveTheCamera) {
    struct SCase {
        float x;
        float a;
        float b;
    };
    const float s = std::sqrt(2.0f);
    // The path is measured on a square of side 1, whose diagonal is s: two diagonals and two sides
    // give L, about 4.83. PathPoint takes a fraction of that length. The middle of the a = 1 side
    // lies half a diagonal plus half a side along, (0.707 + 0.5) / 4.83 = 0.25, and the middle of
    // the a = -1 side at 0.75.
    const float L = 2.0f * s + 2.0f;
    const SCase aCases[] = {
        {0.0f, 0.0f, 0.0f},                   // the diagonal's middle
        {(s / 2.0f + 0.5f) / L, 1.0f, 0.0f},  // the middle of the a = 1 side
        {(s / 2.0f + 1.0f + s) / L, 1.0f, 1.0f},
        {(s / 2.0f + s + 1.5f) / L, -1.0f, 0.0f},  // the middle of the a = -1 side
    };
    for (const SCase& c : aCases) {
        // 9 is outside the expected range of -1 to 1, so an output that PathPoint failed to write
        // would show up.
        float a = 9.0f;
        float b = 9.0f;
        CCameraFX_CrossShake::PathPoint(c.x, a, b);
        EXPECT_NEAR(a, c.a, 1e-4f) << c.x;
        EXPECT_NEAR(b, c.b, 1e-4f) << c.x;
    }
    auto* pShake =
        CreateTypedObjectByName<CCameraFX_CrossShake>(CRntString("CCameraFX_CrossShake"), base::mem::E_ALLOC_LOGIC);
    ASSERT_NE(pShake, nullptr);
    pShake->m_fShakeTime = 1.0f;
    pShake->m_fShakeDistance = 10.0f;
    CVector3D vPos(1.0f, 2.0f, 3.0f);
    CVector3D vDir(0.0f, 0.0f, -1.0f);
    float fFov = 45.0f;
    float fRoll = 0.0f;
    // Three steps reach only 0.06 s of the 1 s set, so the unmoved camera below cannot be put down
    // to a finished shake.
    for (int i = 0; i < 3; ++i) pShake->Update(0.02f, nullptr, vPos, vDir, fFov, fRoll);
    // The comparison is exact, since the position must not be touched at all. A NaN in any
    // coordinate fails it too.
    EXPECT_TRUE(std::isfinite(vPos.x) && vPos.x == 1.0f && vPos.y == 2.0f && vPos.z == 3.0f);
    base::mem::Delete(pShake);
}

TEST(CameraFXComponentTest, FinishedEffectsLeaveOwnedDeletedOthersReusable) {
    base::mem::InstallGlobalAllocator();
    RegisterAllTypes();
    CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    CEntity* pEntity = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("CameraMan"));
    auto* pCamera = CreateComponent<CCameraComponent>(CCameraComponent::GetStaticType());
    ASSERT_NE(pCamera, nullptr);
    pCamera->Setup(pKeys->m_sCAMERA, 0, 0.0f);
    pEntity->AddComponent(pCamera);
    pEntity->UpdateComponentCache();
    pCamera->Init(45.0f, 100.0f, 60000.0f, CVector3D(0.0f, 0.0f, 5000.0f), CVector3D(0.0f, 0.0f, -1.0f));
    pCamera->ActivateCtrlByName(pKeys->m_sPUREFOLLOW, true);

    auto* pKept =
        CreateTypedObjectByName<CCameraFX_MotionShake>(CRntString("CCameraFX_MotionShake"), base::mem::E_ALLOC_LOGIC);
    auto* pOwned =
        CreateTypedObjectByName<CCameraFX_MotionShake>(CRntString("CCameraFX_MotionShake"), base::mem::E_ALLOC_LOGIC);
    ASSERT_TRUE(pKept != nullptr && pOwned != nullptr);
    // Steps of 0.02 s give 0.02, 0.04 and 0.06, so this one passes 0.05 s on the third update,
    // while the time of 0 below ends on the first.
    pKept->m_fShakeTime = 0.05f;
    pOwned->m_fShakeTime = 0.0f;
    pCamera->AddEffect(pKept, false);
    pCamera->AddEffect(pOwned, true);
    pCamera->Update(0.02f);
    // pOwned dangles from here on and must not be used again.
    EXPECT_EQ(pCamera->GetEffectCount(), 1);  // the owned one is gone (deleted; the sanitizer checks)
    pCamera->Update(0.02f);
    pCamera->Update(0.02f);
    EXPECT_EQ(pCamera->GetEffectCount(), 0);
    // Removal by the component also reset the kept effect, so its time must be set again before it
    // is reused.
    EXPECT_FALSE(pKept->IsFinished());
    EXPECT_FLOAT_EQ(pKept->m_fShakeTime, 0.0f);
    EXPECT_FLOAT_EQ(pKept->GetElapsed(), 0.0f);

    // The component never owned pKept, so it is deleted here. The entity goes next, while the
    // engine and the string keys still exist, and the type registry is shut down last.
    base::mem::Delete(pKept);
    base::mem::Delete(pEntity);
    CEngine::GetInstance()->ClearItems(0);
    CEngine::GetInstance()->Shutdown();
    CEngine::DestroyInstance();
    CGlobalRntStringsMng::DestroyInstance();
    ShutdownTypeRegistry();
}

}  // namespace
