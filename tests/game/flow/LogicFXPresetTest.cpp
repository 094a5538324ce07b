// Logic effect presets: loading by ID, the pooled shakes and preset of the
// start-up, refused and forced presets, slow motion, the shake's direction and
// values, the running timer and the shut-down.
#include "tests/game/flow/FlowTestSupport.h"

#include <cmath>

#include "game/core/types/Props.h"
#include "game/flow/SGameFlowSeams.h"
#include "game/world/presets/LogicFXPreset.h"

using base::global::CRntString;
using base::global::CWeakPtr;
using base::math::CVector3D;

// Stand-ins of the camera effects: a base under the camera effects' class name and
// two shakes with some of the preset's variables.
class CTestCameraFX : public CTypedObject {
    DECLARE_TYPE(CTestCameraFX, CTypedObject)
public:
    CRntString m_sID;
    float m_fShakeTime = 0.0f;
    float m_fShakeAmplitude = 0.0f;
    CRntString m_sShakeFunction;
    float m_fShakeDirectionX = 0.0f;
    float m_fShakeDirectionY = 0.0f;
    float m_fShakeDirectionZ = 0.0f;
    // Same name as a preset variable, another letter: not copied.
    int32_t m_fShakeTwist = 7;
};
class CTestRandShake : public CTestCameraFX {
    DECLARE_TYPE(CTestRandShake, CTestCameraFX)
};
class CTestMotionShake : public CTestCameraFX {
    DECLARE_TYPE(CTestMotionShake, CTestCameraFX)
};
// Registered under a shake's name but no camera effect: never kept.
class CTestNotAnEffect : public CTypedObject {
    DECLARE_TYPE(CTestNotAnEffect, CTypedObject)
};

DEFINE_TYPE_AS(CTestCameraFX, "CCameraFX") {
    TYPE_VAR(m_sID, 's', "");
    TYPE_VAR(m_fShakeTime, 'f', 0.0f);
    TYPE_VAR(m_fShakeAmplitude, 'f', 0.0f);
    TYPE_VAR(m_sShakeFunction, 's', "");
    TYPE_VAR(m_fShakeDirectionX, 'f', 0.0f);
    TYPE_VAR(m_fShakeDirectionY, 'f', 0.0f);
    TYPE_VAR(m_fShakeDirectionZ, 'f', 0.0f);
    TYPE_VAR(m_fShakeTwist, 'i', 7);
}
DEFINE_TYPE_AS(CTestRandShake, "CCameraFX_RandShake") {}
DEFINE_TYPE_AS(CTestMotionShake, "CCameraFX_MotionShake") {}
DEFINE_TYPE_AS(CTestNotAnEffect, "CCameraFX_RotationShake") {}

namespace {

std::vector<std::string> g_CameraCalls;

class LogicFXPresetTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        g_CameraCalls.clear();
        g_GameFlowSeams.StopLogicShake = [](CComponent*) { g_CameraCalls.push_back("Stop"); };
        g_GameFlowSeams.AddLogicShake = [](CComponent*, CTypedObject* pShake) {
            g_CameraCalls.push_back(std::string("Add:") + pShake->GetType()->GetName());
        };
    }
    void TearDown() override {
        g_GameFlowSeams.StopLogicShake = nullptr;
        g_GameFlowSeams.AddLogicShake = nullptr;
        FlowTest::TearDown();
    }

    void MakeCamera() {
        CEntity* pCamera = Filed("MainCamera");
        AddTestComponent<CTestCameraComponent>(pCamera, "CAMERA");
    }
    // Presets as the start-up script declares them: an ID only, a slow motion, a shake.
    bool LoadPlain(const char* szID) {
        CProps table;
        table.SetString(CRntString("sID"), szID);
        return m_pManager->LoadDamagePreset(&table);
    }
    bool LoadSlomo(const char* szID, float fSlomo, float fTime, bool bForce = true) {
        CProps table;
        table.SetString(CRntString("sID"), szID);
        table.SetFloat(CRntString("fSlomo"), fSlomo);
        table.SetFloat(CRntString("fSlomoTime"), fTime);
        table.SetString(CRntString("sSlomoFunction"), "");
        table.SetBool(CRntString("bForce"), bForce);
        return m_pManager->LoadDamagePreset(&table);
    }
    bool LoadShake(const char* szID, const char* szClass, const CVector3D& vDirection, float fShakeTime = 0.4f,
                   float fSlomoTime = 0.0f) {
        CProps table;
        table.SetString(CRntString("sID"), szID);
        table.SetString(CRntString("sClass"), szClass);
        table.SetFloat(CRntString("fShakeTime"), fShakeTime);
        table.SetFloat(CRntString("fShakeAmplitude"), 3.0f);
        table.SetFloat(CRntString("fShakeTwist"), 9.0f);
        table.SetFloat(CRntString("fShakeDirectionX"), vDirection.x);
        table.SetFloat(CRntString("fShakeDirectionY"), vDirection.y);
        table.SetFloat(CRntString("fShakeDirectionZ"), vDirection.z);
        table.SetFloat(CRntString("fSlomoTime"), fSlomoTime);
        table.SetFloat(CRntString("fSlomo"), 0.3f);
        return m_pManager->LoadDamagePreset(&table);
    }
    bool Play(const char* szID, const CVector3D& vDirection = CVector3D()) {
        return m_pManager->PlayLogicFXPreset(CRntString(szID), vDirection);
    }
    CTestCameraFX* Shake(CGameManager::ECameraShake e) const {
        return static_cast<CTestCameraFX*>(m_pManager->GetCameraShake(e));
    }
    const base::math::CEasedFloat& Blend() const { return m_pManager->GetTimeScaleBlend(); }
};

TEST_F(LogicFXPresetTest, InitKeepsOnlyShakesThatAreCameraEffectsAndMakesThePooledPreset) {
    ASSERT_NE(Shake(CGameManager::E_SHAKE_RAND), nullptr);
    EXPECT_TRUE(Shake(CGameManager::E_SHAKE_RAND)->IsA(CTestRandShake::GetStaticType()));
    ASSERT_NE(Shake(CGameManager::E_SHAKE_MOTION), nullptr);
    EXPECT_TRUE(Shake(CGameManager::E_SHAKE_MOTION)->IsA(CTestMotionShake::GetStaticType()));
    EXPECT_EQ(Shake(CGameManager::E_SHAKE_ROTATION), nullptr);  // not a camera effect
    EXPECT_EQ(Shake(CGameManager::E_SHAKE_CROSS), nullptr);     // no such class
    CLogicFXPreset* pPooled = m_pManager->GetPooledLogicFXPreset();
    ASSERT_NE(pPooled, nullptr);
    EXPECT_STREQ(pPooled->m_sID.CStr(), "POOLED_LOGIC_FX_PRESET");
    EXPECT_TRUE(pPooled->m_bForce);
    EXPECT_STREQ(pPooled->m_sShakeFunction.CStr(), "SqooooooszI");
    EXPECT_FLOAT_EQ(pPooled->m_fShakeTimeStep, 0.015f);
    EXPECT_TRUE(m_pManager->GetRunningLogicFXID().IsEmpty());
}

TEST_F(LogicFXPresetTest, LaterPresetOfAnIdIsTheOnePlayed) {
    ASSERT_TRUE(LoadSlomo("Hit", 0.5f, 1.0f));
    ASSERT_TRUE(LoadSlomo("HIT", 0.25f, 2.0f));
    ASSERT_TRUE(LoadSlomo("Other", 0.75f, 1.0f));
    EXPECT_FALSE(m_pManager->LoadDamagePreset(nullptr));
    EXPECT_FALSE(Play("Missing"));
    EXPECT_FALSE(m_pManager->ApplyLogicFXPreset(nullptr, CVector3D()));
    ASSERT_TRUE(Play("hit"));
    EXPECT_FLOAT_EQ(Blend().GetTo(), 0.25f);
    EXPECT_FLOAT_EQ(Blend().GetDuration(), 2.0f);
    EXPECT_STREQ(m_pManager->GetRunningLogicFXID().CStr(), "HIT");
    EXPECT_TRUE(m_pManager->IsLogicFXSlomoRunning());
}

TEST_F(LogicFXPresetTest, RunningPresetRefusesTheUnforcedAndAForcedOneEndsItsSlowMotion) {
    LoadSlomo("Slow", 0.2f, 1.0f);
    LoadSlomo("Gentle", 0.5f, 1.0f, false);
    LoadPlain("Plain");
    ASSERT_TRUE(Play("Slow"));
    EXPECT_FLOAT_EQ(Blend().GetTo(), 0.2f);

    EXPECT_FALSE(Play("Gentle"));
    EXPECT_STREQ(m_pManager->GetRunningLogicFXID().CStr(), "Slow");
    EXPECT_FLOAT_EQ(Blend().GetTo(), 0.2f);

    ASSERT_TRUE(Play("Plain"));
    EXPECT_STREQ(m_pManager->GetRunningLogicFXID().CStr(), "Plain");
    EXPECT_FALSE(m_pManager->IsLogicFXSlomoRunning());
    EXPECT_FLOAT_EQ(Blend().GetTo(), 1.0f);
    EXPECT_FLOAT_EQ(Blend().GetDuration(), 0.0f);
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 1.0f);
}

TEST_F(LogicFXPresetTest, PresetWithoutSlowMotionLeavesAScriptedTimeScaleAlone) {
    LoadPlain("Plain");
    LoadPlain("Plain2");
    LoadSlomo("Slow", 0.2f, 1.0f);
    m_pManager->SetSlomo(0.5f, 0.0f);
    ASSERT_TRUE(Play("Plain"));
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 0.5f);
    ASSERT_TRUE(Play("Slow"));
    // The ramp starts from normal speed.
    EXPECT_FLOAT_EQ(Blend().GetFrom(), 1.0f);
    ASSERT_TRUE(Play("Plain2"));
    EXPECT_FLOAT_EQ(Blend().GetTo(), 1.0f);
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 1.0f);
}

TEST_F(LogicFXPresetTest, SlowMotionSetBySomeoneElseIsNoLongerThePresets) {
    LoadSlomo("Slow", 0.2f, 1.0f);
    LoadPlain("Plain");
    ASSERT_TRUE(Play("Slow"));
    m_pManager->SetSlomo(0.3f, 0.0f);
    EXPECT_FALSE(m_pManager->IsLogicFXSlomoRunning());
    // The next preset leaves that slow motion alone.
    ASSERT_TRUE(Play("Plain"));
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 0.3f);
}

TEST_F(LogicFXPresetTest, EmptyIdRunsAsNullIdUntilStopped) {
    CLogicFXPreset* pPooled = m_pManager->GetPooledLogicFXPreset();
    pPooled->m_sID = "";
    pPooled->m_fSlomoTime = 0.5f;
    pPooled->m_fSlomo = 0.1f;
    ASSERT_TRUE(m_pManager->ApplyLogicFXPreset(pPooled, CVector3D()));
    EXPECT_STREQ(m_pManager->GetRunningLogicFXID().CStr(), "NULL_ID");
    m_pManager->UpdateLogicFXTimer(0.25f);
    EXPECT_FLOAT_EQ(m_pManager->GetLogicFXElapsed(), 0.25f);
    m_pManager->StopLogicFXPreset();
    EXPECT_TRUE(m_pManager->GetRunningLogicFXID().IsEmpty());
    EXPECT_FALSE(m_pManager->IsLogicFXSlomoRunning());
    EXPECT_FLOAT_EQ(m_pManager->GetLogicFXElapsed(), 0.0f);
    EXPECT_FLOAT_EQ(Blend().GetTo(), 1.0f);
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 1.0f);
}

TEST_F(LogicFXPresetTest, ShakeDirectionIsThePresetsOrElseTheCallersNormalised) {
    MakeCamera();
    struct SCase {
        CVector3D vPreset;
        CVector3D vCaller;
        CVector3D vExpected;
    };
    const SCase cases[] = {
        {CVector3D(0.0f, 2.0f, 0.0f), CVector3D(5.0f, 0.0f, 0.0f), CVector3D(0.0f, 1.0f, 0.0f)},
        {CVector3D(0.0f, 0.0f, 0.0f), CVector3D(3.0f, 0.0f, 4.0f), CVector3D(0.6f, 0.0f, 0.8f)},
        {CVector3D(0.0f, 0.0f, 0.0f), CVector3D(0.0f, 0.0f, 0.0f), CVector3D(0.0f, 0.0f, 0.0f)},
    };
    int i = 0;
    for (const SCase& c : cases) {
        const std::string id = "Shake" + std::to_string(i++);
        LoadShake(id.c_str(), "CCameraFX_MotionShake", c.vPreset);
        g_CameraCalls.clear();
        ASSERT_TRUE(Play(id.c_str(), c.vCaller));
        CTestCameraFX* pShake = Shake(CGameManager::E_SHAKE_MOTION);
        EXPECT_EQ(m_pManager->GetRunningShake(), pShake);
        EXPECT_FLOAT_EQ(pShake->m_fShakeDirectionX, c.vExpected.x) << id;
        EXPECT_FLOAT_EQ(pShake->m_fShakeDirectionY, c.vExpected.y) << id;
        EXPECT_FLOAT_EQ(pShake->m_fShakeDirectionZ, c.vExpected.z) << id;
        EXPECT_FALSE(std::isnan(pShake->m_fShakeDirectionX));
        const std::vector<std::string> expected = {"Stop", "Add:CCameraFX_MotionShake"};
        EXPECT_EQ(g_CameraCalls, expected);
    }
}

TEST_F(LogicFXPresetTest, ShakeTakesThePresetsValuesByName) {
    MakeCamera();
    LoadShake("Rand", "CCameraFX_RandShake", CVector3D(1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(Play("Rand"));
    CTestCameraFX* pShake = Shake(CGameManager::E_SHAKE_RAND);
    EXPECT_FLOAT_EQ(pShake->m_fShakeTime, 0.4f);
    EXPECT_FLOAT_EQ(pShake->m_fShakeAmplitude, 3.0f);
    EXPECT_STREQ(pShake->m_sShakeFunction.CStr(), "SqooooooszI");
    EXPECT_STREQ(pShake->m_sID.CStr(), "Rand");
    // A variable of another letter is left alone.
    EXPECT_EQ(pShake->m_fShakeTwist, 7);
    // The motion shake was not touched.
    EXPECT_FLOAT_EQ(Shake(CGameManager::E_SHAKE_MOTION)->m_fShakeTime, 0.0f);
}

TEST_F(LogicFXPresetTest, MissingCameraOrShakeClassStillRunsThePreset) {
    LoadShake("Quake", "CCameraFX_RandShake", CVector3D(1.0f, 0.0f, 0.0f), 0.4f, 0.5f);
    // No camera: the slow motion only.
    ASSERT_TRUE(Play("Quake"));
    EXPECT_TRUE(m_pManager->IsLogicFXSlomoRunning());
    EXPECT_EQ(m_pManager->GetRunningShake(), nullptr);
    EXPECT_TRUE(g_CameraCalls.empty());

    MakeCamera();
    struct SCase {
        const char* szClass;
        float fShakeTime;
    };
    const SCase cases[] = {{"CCameraFX_RotationShake", 0.4f}, {"CCameraFX_CrossShake", 0.4f},
                           {"CNoSuchShake", 0.4f}, {"CCameraFX_RandShake", 0.0f}};
    int i = 0;
    for (const SCase& c : cases) {
        const std::string id = "Case" + std::to_string(i++);
        LoadShake(id.c_str(), c.szClass, CVector3D(1.0f, 0.0f, 0.0f), c.fShakeTime);
        g_CameraCalls.clear();
        ASSERT_TRUE(Play(id.c_str())) << c.szClass;
        EXPECT_EQ(m_pManager->GetRunningShake(), nullptr) << c.szClass;
        EXPECT_EQ(g_CameraCalls, std::vector<std::string>{"Stop"}) << c.szClass;
    }
}

TEST_F(LogicFXPresetTest, TimerEndsAPresetWithNeitherSlowMotionNorShake) {
    MakeCamera();
    LoadPlain("Plain");
    LoadShake("Rand", "CCameraFX_RandShake", CVector3D(1.0f, 0.0f, 0.0f));
    LoadSlomo("Slow", 0.2f, 1.0f);
    ASSERT_TRUE(Play("Plain"));
    m_pManager->UpdateLogicFXTimer(0.1f);
    EXPECT_TRUE(m_pManager->GetRunningLogicFXID().IsEmpty());
    EXPECT_FLOAT_EQ(m_pManager->GetLogicFXElapsed(), 0.0f);

    for (const char* szID : {"Rand", "Slow"}) {
        ASSERT_TRUE(Play(szID));
        m_pManager->UpdateLogicFXTimer(0.1f);
        m_pManager->UpdateLogicFXTimer(0.1f);
        EXPECT_STREQ(m_pManager->GetRunningLogicFXID().CStr(), szID);
        EXPECT_FLOAT_EQ(m_pManager->GetLogicFXElapsed(), 0.2f) << szID;
    }
    // Once the slow motion has ended it counts as over.
    m_pManager->OnLogicFXSlomoEnded();
    m_pManager->UpdateLogicFXTimer(0.1f);
    EXPECT_TRUE(m_pManager->GetRunningLogicFXID().IsEmpty());
}

TEST_F(LogicFXPresetTest, FrameUpdateRunsTheTimer) {
    LoadPlain("Plain");
    ASSERT_TRUE(Play("Plain"));
    m_pManager->Update(0.1f);
    EXPECT_TRUE(m_pManager->GetRunningLogicFXID().IsEmpty());
}

TEST_F(LogicFXPresetTest, StopEndsTheRunningShakeOnTheCamera) {
    MakeCamera();
    LoadShake("Rand", "CCameraFX_RandShake", CVector3D(1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(Play("Rand"));
    g_CameraCalls.clear();
    m_pManager->StopLogicFXPreset();
    EXPECT_EQ(g_CameraCalls, std::vector<std::string>{"Stop"});
    EXPECT_EQ(m_pManager->GetRunningShake(), nullptr);
    // Nothing runs: a second stop asks nothing of the camera.
    m_pManager->StopLogicFXPreset();
    EXPECT_EQ(g_CameraCalls.size(), 1u);
}

TEST_F(LogicFXPresetTest, ShutDownDeletesPresetsShakesAndThePooledPreset) {
    LoadPlain("Plain");
    CWeakPtr<CTypedObject> preset(m_pManager->FindLogicFXPreset(CRntString("Plain"))->GetWeakRefTarget());
    CWeakPtr<CTypedObject> shake(m_pManager->GetCameraShake(CGameManager::E_SHAKE_RAND)->GetWeakRefTarget());
    CWeakPtr<CTypedObject> pooled(m_pManager->GetPooledLogicFXPreset()->GetWeakRefTarget());
    CGameManager::DestroyInstance();
    EXPECT_EQ(preset.Get(), nullptr);
    EXPECT_EQ(shake.Get(), nullptr);
    EXPECT_EQ(pooled.Get(), nullptr);
    m_pManager = CGameManager::GetInstance();
    m_pManager->Init();
    EXPECT_EQ(m_pManager->FindLogicFXPreset(CRntString("Plain")), nullptr);
}

}  // namespace
