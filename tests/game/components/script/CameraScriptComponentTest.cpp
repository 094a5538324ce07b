// The camera script component: its properties (messages to "CAMERA", the near
// and far planes kept directly, foreign names refused), quakes on the pooled
// preset, the camera-animation overloads, the overridden depth, the zoom and
// the controllers by name.
#include <string>
#include <vector>

#include "base/math/Vector3D.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/AnimatedCameraCtrl.h"
#include "game/components/camera/controllers/CameraCtrl.h"
#include "game/components/camera/controllers/ZoomCameraCtrl.h"
#include "game/components/script/camera/CameraScriptComponent.h"
#include "game/world/presets/LogicFXPreset.h"
#include "tests/game/components/script/ScriptMethodTestSupport.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The camera component, counting the messages it receives.
class CCountingCamera : public CCameraComponent {
    DECLARE_TYPE(CCountingCamera, CCameraComponent)
public:
    int32_t OnMessage(SComponentMessage& message) override {
        ++m_iMessages;
        return CCameraComponent::OnMessage(message);
    }
    int32_t m_iMessages = 0;
};
DEFINE_TYPE(CCountingCamera) {}

class CameraScriptTest : public ScriptMethodTest {
protected:
    void SetUp() override {
        ScriptMethodTest::SetUp();
        m_pGame->Init();
        m_pScript = MakeScripted<CCameraScriptComponent>("MainCamera", nullptr, nullptr, &m_pEntity);
        ASSERT_NE(m_pScript, nullptr);
        m_pCamera = Add<CCountingCamera>(m_pEntity, "CAMERA");
        m_pEntity->InitializeComponents();
        m_pCamera->Init(45.0f, 100.0f, 60000.0f, CVector3D(0.0f, 0.0f, 2000.0f), CVector3D(0.0f, 0.0f, -1.0f));
        ASSERT_TRUE(m_pScript->BindSiblings());
        ASSERT_EQ(m_pScript->GetCamera(), m_pCamera);
        m_pCamera->ActivateCtrlByName(CRntString("PUREFOLLOW"), true);
        ASSERT_NE(m_pCamera->GetTopCtrl(), nullptr);
    }

    CEntity* m_pEntity = nullptr;
    CCameraScriptComponent* m_pScript = nullptr;
    CCountingCamera* m_pCamera = nullptr;
};

}  // namespace

// "Near" and "Far" are the component's own planes (no message); the framing
// values are messages and read back; "CurrentInterp" has no message, so a read
// leaves the value. Foreign float and text names are refused without the
// script component; a foreign bool name is the script component's.
TEST_F(CameraScriptTest, PropertiesGoToTheCameraAndForeignNamesAreRefused) {
    float fValue = 10.0f;
    const int32_t iBefore = m_pCamera->m_iMessages;
    ASSERT_TRUE(m_pScript->AccessFloatProperty("Near", fValue, true));
    fValue = 0.0f;
    ASSERT_TRUE(m_pScript->AccessFloatProperty("Near", fValue, false));
    EXPECT_FLOAT_EQ(fValue, 10.0f);
    EXPECT_FLOAT_EQ(m_pCamera->m_fDefaultNear, 10.0f);
    EXPECT_EQ(m_pCamera->m_iMessages, iBefore) << "no message for the near plane";

    fValue = 25.0f;
    ASSERT_TRUE(m_pScript->AccessFloatProperty("VerticalOffset", fValue, true));
    fValue = 0.0f;
    ASSERT_TRUE(m_pScript->AccessFloatProperty("VerticalOffset", fValue, false));
    EXPECT_FLOAT_EQ(fValue, 25.0f);
    EXPECT_FLOAT_EQ(m_pCamera->m_fDesiredVerticalOffset, 25.0f);
    EXPECT_EQ(m_pCamera->m_iMessages, iBefore + 2);

    fValue = 7.0f;
    EXPECT_TRUE(m_pScript->AccessFloatProperty("CurrentInterp", fValue, false));
    EXPECT_FLOAT_EQ(fValue, 7.0f);

    EXPECT_FALSE(m_pScript->AccessFloatProperty("CurrentLife", fValue, false));
    CRntString sName("x");
    EXPECT_FALSE(m_pScript->AccessStringProperty("Name", sName, false));
    float x = 0.0f, y = 0.0f, z = 0.0f;
    EXPECT_FALSE(m_pScript->AccessVectorProperty("RawAng", x, y, z, true));
    bool bValue = false;
    EXPECT_TRUE(m_pScript->AccessBoolProperty("Invulnerable", bValue, false)) << "the script component's";
}

// The vectors travel as the address of the component's own vector: a write
// reaches the top controller, a read copies its answer.
TEST_F(CameraScriptTest, VectorsTravelAsTheAddressOfTheComponentsVector) {
    float x = 1.0f, y = 2.0f, z = 3.0f;
    ASSERT_TRUE(m_pScript->AccessVectorProperty("DestPos", x, y, z, true));
    const CCameraCtrl* pTop = m_pCamera->GetTopCtrl();
    EXPECT_EQ(pTop->m_vDesiredPos.x, 1.0f);
    EXPECT_EQ(pTop->m_vDesiredPos.z, 3.0f);
    x = y = z = 0.0f;
    ASSERT_TRUE(m_pScript->AccessVectorProperty("DestPos", x, y, z, false));
    EXPECT_EQ(y, 2.0f);

    x = 4.0f, y = 5.0f, z = 6.0f;
    ASSERT_TRUE(m_pScript->AccessVectorProperty("RawDir", x, y, z, true));
    EXPECT_EQ(m_pCamera->GetTopCtrl()->m_vDesiredDir.y, 5.0f);

    // Without a camera component the engine vectors read 0.
    CEntity* pOther = nullptr;
    auto* pAlone = MakeScripted<CCameraScriptComponent>("Other", nullptr, nullptr, &pOther);
    pAlone->BindSiblings();
    x = y = z = 9.0f;
    ASSERT_TRUE(pAlone->AccessVectorProperty("EnginePos", x, y, z, false));
    EXPECT_EQ(x + y + z, 0.0f);
    EXPECT_EQ(Call(pOther, "DoQuake", "fff", 1.0, 80.0, 0.0), 0) << "nothing without a camera";
}

// Quakes write the pooled preset: the pad's actuators by the shake distance
// (full from 50 on), the pad time 0.75 of the shake time, the shake function.
TEST_F(CameraScriptTest, QuakesFillThePooledPreset) {
    struct SCase {
        double fTime;
        double fDistance;
        float fSpeed;
    };
    for (const SCase& c : {SCase{2.0, 80.0, 1.0f}, SCase{2.0, 25.0, 0.5f}}) {
        EXPECT_EQ(Call(m_pEntity, "DoQuake", "fff", c.fTime, c.fDistance, 9.0), 0);
        const CLogicFXPreset* pPreset = m_pGame->GetPooledLogicFXPreset();
        ASSERT_NE(pPreset, nullptr);
        EXPECT_EQ(pPreset->m_sClass, CRntString("CCameraFX_MotionShake"));
        EXPECT_FLOAT_EQ(pPreset->m_fShakeDistance, static_cast<float>(c.fDistance));
        for (float f :
             {pPreset->m_fLowActSpeed, pPreset->m_fHiActSpeed, pPreset->m_fSmallActSpeed, pPreset->m_fLargeActSpeed})
            EXPECT_FLOAT_EQ(f, c.fSpeed) << c.fDistance;
        EXPECT_FLOAT_EQ(pPreset->m_fPadVibrationTime, 1.5f);
        EXPECT_EQ(pPreset->m_sShakeFunction, CRntString("SqooooooszI"));
        EXPECT_EQ(pPreset->m_fShakeDirectionY, 1.0f);
    }
    EXPECT_EQ(Call(m_pEntity, "DoRandomQuake", "ffff", 3.0, 10.0, 0.5, 0.05), 0);
    const CLogicFXPreset* pPreset = m_pGame->GetPooledLogicFXPreset();
    EXPECT_EQ(pPreset->m_sClass, CRntString("CCameraFX_RandShake"));
    EXPECT_FLOAT_EQ(pPreset->m_fShakeTwist, 0.5f);
    EXPECT_FLOAT_EQ(pPreset->m_fShakeTimeStep, 0.05f);
    EXPECT_FLOAT_EQ(pPreset->m_fLowActSpeed, 0.2f);
    EXPECT_EQ(Call(m_pEntity, "StopQuake", ""), 0);
}

// The overloads with separate arguments build the property table: "sbfss" and
// "sbfssb" always hide the GUI, "sbfssbb" as its seventh says; a relative one
// never hides it and needs its entity.
TEST_F(CameraScriptTest, CameraAnimationOverloadsHideTheGUIAsTheirFormatSays) {
    m_pGame->CreateEntity("Boss01", true);
    const CAnimatedCameraCtrl* pAnimated = CAnimatedCameraCtrl::Of(m_pCamera);
    ASSERT_NE(pAnimated, nullptr);
    struct SCase {
        const char* szName;
        bool bHide;
    };
    EXPECT_EQ(Call(m_pEntity, "SetCameraAnimation", "sbfssb", "cams/a.bcca", 1, 0.5, "", "", 0), 0);
    EXPECT_TRUE(const_cast<CAnimatedCameraCtrl*>(pAnimated)->QueryModeFlag()) << "sbfssb";
    EXPECT_EQ(Call(m_pEntity, "SetCameraAnimation", "sbfssbb", "cams/a.bcca", 1, 0.5, "", "", 1, 0), 0);
    EXPECT_FALSE(const_cast<CAnimatedCameraCtrl*>(pAnimated)->QueryModeFlag()) << "sbfssbb";
    EXPECT_EQ(Call(m_pEntity, "SetCameraAnimation", "sbfss", "cams/a.bcca", 1, 0.5, "", ""), 0);
    EXPECT_TRUE(const_cast<CAnimatedCameraCtrl*>(pAnimated)->QueryModeFlag()) << "sbfss";
    EXPECT_EQ(Call(m_pEntity, "SetRelativeCameraAnimation", "sbfssss", "cams/a.bcca", 1, 0.5, "", "", "Nobody", ""), 0);
    EXPECT_TRUE(const_cast<CAnimatedCameraCtrl*>(pAnimated)->QueryModeFlag()) << "no entity, nothing played";
    EXPECT_EQ(Call(m_pEntity, "SetRelativeCameraAnimation", "sbfssss", "cams/a.bcca", 1, 0.5, "", "", "Boss01", ""), 0);
    EXPECT_FALSE(const_cast<CAnimatedCameraCtrl*>(pAnimated)->QueryModeFlag()) << "relative";
    EXPECT_EQ(Call(m_pEntity, "CameraAnimationShowGUI", "b", 0), 0);
    EXPECT_EQ(m_pCamera->GetTopCtrl(), pAnimated);
    EXPECT_TRUE(const_cast<CAnimatedCameraCtrl*>(pAnimated)->QueryModeFlag()) << "shown no more";
}

// The overridden depth is the camera's depth; its reset is -1.
TEST_F(CameraScriptTest, OverriddenDepthAndItsReset) {
    EXPECT_EQ(Call(m_pEntity, "SetOverridenDepth", "f", 300.0), 0);
    EXPECT_FLOAT_EQ(m_pCamera->GetDepth(), 300.0f);
    EXPECT_EQ(Call(m_pEntity, "ResetOverridenDepth", ""), 0);
    EXPECT_FLOAT_EQ(m_pCamera->GetDepth(), -1.0f);
}

// "ZoomIn" activates the enabled zoom, which keeps the slow motion it found,
// and sets slow motion 1.0 at once; an unknown entity changes nothing.
TEST_F(CameraScriptTest, ZoomInKeepsTheSlowMotionAndSetsItToOne) {
    m_pGame->CreateEntity("Boss01", true);
    m_pGame->SetSlomo(0.5f, 0.0f);
    EXPECT_EQ(Call(m_pEntity, "ZoomIn", "fsfs", 2.0, "Nobody", 300.0, "DC_Head"), 0);
    EXPECT_FLOAT_EQ(m_pGame->GetTimeScale(), 0.5f);
    EXPECT_EQ(Call(m_pEntity, "ZoomIn", "fsfs", 2.0, "Boss01", 300.0, "DC_Head"), 0);
    const CCameraCtrl* pTop = m_pCamera->GetTopCtrl();
    ASSERT_TRUE(CTypedObject::IsA(pTop, CZoomCameraCtrl::GetStaticType()));
    const auto* pZoom = static_cast<const CZoomCameraCtrl*>(pTop);
    EXPECT_FLOAT_EQ(pZoom->GetSavedTimeScale(), 0.5f);
    EXPECT_FLOAT_EQ(pZoom->GetDuration(), 2.0f);
    EXPECT_FLOAT_EQ(pZoom->GetDistance(), 300.0f);
    EXPECT_EQ(pZoom->GetNode(), CRntString("DC_Head"));
    EXPECT_FLOAT_EQ(m_pGame->GetTimeScale(), 1.0f);
}

// Controllers by name: enabled flag and desired values; an unknown name does
// nothing; "SetCtrlParams" writes the top controller's seven values.
TEST_F(CameraScriptTest, ControllersByName) {
    CCameraCtrl* pRail = m_pCamera->GetCtrl(CRntString("RAIL"));
    ASSERT_NE(pRail, nullptr);
    EXPECT_EQ(Call(m_pEntity, "SetCtrlEnabled", "sb", "RAIL", 0), 0);
    EXPECT_FALSE(pRail->m_bEnabled);
    EXPECT_EQ(Call(m_pEntity, "SetCtrlDesiredPos", "sfff", "RAIL", 1.0, 2.0, 3.0), 0);
    EXPECT_EQ(pRail->m_vDesiredPos.y, 2.0f);
    EXPECT_EQ(Call(m_pEntity, "SetCtrlDesiredDir", "sfff", "NOSUCH", 1.0, 2.0, 3.0), 0);
    EXPECT_EQ(Call(m_pEntity, "SetCtrlParams", "fffffff", 1.0, 2.0, 3.0, 0.0, 0.0, -1.0, 60.0), 0);
    const CCameraCtrl* pTop = m_pCamera->GetTopCtrl();
    EXPECT_EQ(pTop->m_vDesiredPos.z, 3.0f);
    EXPECT_EQ(pTop->m_vDesiredDir.z, -1.0f);
    EXPECT_EQ(pTop->m_fDesiredFov, 60.0f);
    EXPECT_EQ(Call(m_pEntity, "SetInterpolationFor", "ff", 0.2, 1.0), 0);
    EXPECT_EQ(Call(m_pEntity, "Update", ""), 0);
    // A name of the script component's table still answers there.
    EXPECT_EQ(Call(m_pEntity, "SetCtrlEnabled", nullptr), 1) << "a probe without a record";
}
