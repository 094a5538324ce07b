// Logic effect presets: loading by ID, the pooled shakes and preset of the
// start-up, refused and forced presets, slow motion, the shake's direction and
// values, the running timer and the shut-down.
#include "tests/game/flow/FlowTestSupport.h"
#include "tests/game/flow/GameCameraSupport.h"

#include <cmath>
#include <string>
#include <vector>

#include "base/log/Assert.h"
#include "base/log/LogCapture.h"
#include "game/components/camera/effects/CameraFX_CrossShake.h"
#include "game/components/camera/effects/CameraFX_MotionShake.h"
#include "game/components/camera/effects/CameraFX_RandShake.h"
#include "game/components/camera/effects/CameraFX_RotationShake.h"
#include "game/core/types/Props.h"
#include "game/world/presets/LogicFXPreset.h"

using base::global::CRntString;
using base::global::CWeakPtr;
using base::math::CVector3D;

namespace {

// Drives the game manager's logic effect presets from data to effect. The Load helpers fill a
// property table and pass it to LoadDamagePreset, Play starts a preset by its ID, and the tests
// then read the result from the running ID, the elapsed time, the time scale blend and the pooled
// shakes. A preset has to be loaded before it can be played, and a test that expects a shake must
// call MakeCamera before Play, since without a camera a preset runs its slow motion alone. The
// shakes belong to the manager and are reused, so successive presets of one shake class write to
// the same object.
class LogicFXPresetTest : public FlowTest {
protected:
    // The game camera: a camera component whose effect list the presets fill.
    void MakeCamera() { m_pCamera = test::AddBareCamera(Filed("MainCamera")); }
    // Presets as the start-up script declares them: an ID only, a slow motion, a shake.
    bool LoadPlain(const char* szID) {
        // With nothing but the ID set, the preset has neither slow motion nor shake, so the first
        // timer update ends it. It also counts as forced, because bForce is left at its default.
        CProps table;
        table.SetString(CRntString("sID"), szID);
        return m_pManager->LoadDamagePreset(&table);
    }
    // bForce is true unless a test asks otherwise, so a preset loaded here can replace one that is
    // still running. With false, Play is refused for as long as another preset runs.
    bool LoadSlomo(const char* szID, float fSlomo, float fTime, bool bForce = true) {
        CProps table;
        table.SetString(CRntString("sID"), szID);
        table.SetFloat(CRntString("fSlomo"), fSlomo);
        table.SetFloat(CRntString("fSlomoTime"), fTime);
        table.SetString(CRntString("sSlomoFunction"), "");
        table.SetBool(CRntString("bForce"), bForce);
        return m_pManager->LoadDamagePreset(&table);
    }
    // The table leaves out bForce, and the tests still play these presets over a running one, so
    // the default must be forced. It also leaves out the time step, which lets a test see the
    // preset's own default arrive in the shake.
    bool LoadShake(const char* szID, const char* szClass, const CVector3D& vDirection, float fShakeTime = 0.4f,
                   float fSlomoTime = 0.0f) {
        CProps table;
        table.SetString(CRntString("sID"), szID);
        table.SetString(CRntString("sClass"), szClass);
        table.SetFloat(CRntString("fShakeTime"), fShakeTime);
        // Amplitude and twist get different values, so a mix-up between the two fields would show
        // in the pooled shake.
        table.SetFloat(CRntString("fShakeAmplitude"), 3.0f);
        table.SetFloat(CRntString("fShakeTwist"), 9.0f);
        table.SetFloat(CRntString("fShakeDirectionX"), vDirection.x);
        table.SetFloat(CRntString("fShakeDirectionY"), vDirection.y);
        table.SetFloat(CRntString("fShakeDirectionZ"), vDirection.z);
        table.SetFloat(CRntString("fSlomoTime"), fSlomoTime);
        table.SetFloat(CRntString("fSlomo"), 0.3f);
        return m_pManager->LoadDamagePreset(&table);
    }
    // The zero default direction adds nothing of the caller's, which leaves the preset's own
    // direction to decide. False means an unknown ID or a refused preset.
    bool Play(const char* szID, const CVector3D& vDirection = CVector3D()) {
        return m_pManager->PlayLogicFXPreset(CRntString(szID), vDirection);
    }
    // The pooled shake of that kind as its class.
    template <class T>
    T* Shake(CGameManager::ECameraShake e) const {
        // The manager hands the shake out by its base type. The type check before the cast turns a
        // shake of the wrong class into null, so one non-null test covers both the slot and its
        // class.
        CTypedObject* pShake = m_pManager->GetCameraShake(e);
        return CTypedObject::IsA(pShake, T::GetStaticType()) ? static_cast<T*>(pShake) : nullptr;
    }
    CCameraFX_RandShake* Rand() const { return Shake<CCameraFX_RandShake>(CGameManager::E_SHAKE_RAND); }
    CCameraFX_MotionShake* Motion() const { return Shake<CCameraFX_MotionShake>(CGameManager::E_SHAKE_MOTION); }
    // After a Play the target and duration of this blend show which preset's slow motion was
    // taken, without running any frames.
    const base::math::CEasedFloat& Blend() const { return m_pManager->GetTimeScaleBlend(); }

    // Stays null until MakeCamera, so a test may use it only after that call.
    CCameraComponent* m_pCamera = nullptr;
};

TEST_F(LogicFXPresetTest, InitMakesTheFourPooledShakesAndThePooledPreset) {
    EXPECT_NE(Rand(), nullptr);
    EXPECT_NE(Shake<CCameraFX_RotationShake>(CGameManager::E_SHAKE_ROTATION), nullptr);
    EXPECT_NE(Motion(), nullptr);
    EXPECT_NE(Shake<CCameraFX_CrossShake>(CGameManager::E_SHAKE_CROSS), nullptr);
    CLogicFXPreset* pPooled = m_pManager->GetPooledLogicFXPreset();
    ASSERT_NE(pPooled, nullptr);
    EXPECT_STREQ(pPooled->m_sID.CStr(), "POOLED_LOGIC_FX_PRESET");
    EXPECT_TRUE(pPooled->m_bForce);
    EXPECT_STREQ(pPooled->m_sShakeFunction.CStr(), "SqooooooszI");
    EXPECT_FLOAT_EQ(pPooled->m_fShakeTimeStep, 0.015f);
    // An empty running ID is how the manager says that nothing runs; the start-up must not leave a
    // preset active.
    EXPECT_TRUE(m_pManager->GetRunningLogicFXID().IsEmpty());
}

TEST_F(LogicFXPresetTest, LaterPresetOfAnIdIsTheOnePlayed) {
    // IDs are compared without regard to case, so "HIT" takes the place of "Hit" and Play("hit")
    // gives 0.25 over 2 seconds instead of 0.5 over 1. The running ID is spelled as the preset was
    // loaded, not as the caller wrote it. "Other" is loaded last so that simply taking the newest
    // preset would fail.
    ASSERT_TRUE(LoadSlomo("Hit", 0.5f, 1.0f));
    ASSERT_TRUE(LoadSlomo("HIT", 0.25f, 2.0f));
    ASSERT_TRUE(LoadSlomo("Other", 0.75f, 1.0f));
    EXPECT_FALSE(Play("Missing"));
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

    // A refusal must change nothing: the running ID and the blend target stay those of "Slow".
    EXPECT_FALSE(Play("Gentle"));
    EXPECT_STREQ(m_pManager->GetRunningLogicFXID().CStr(), "Slow");
    EXPECT_FLOAT_EQ(Blend().GetTo(), 0.2f);

    // "Plain" has no slow motion of its own, but it replaces a preset that has. The manager
    // therefore blends back to 1.0 with a duration of 0, and the time scale is normal at once,
    // without a frame update.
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
    // This slow motion comes from outside the presets. "Plain" finds no preset's slow motion to
    // end and so must leave the 0.5 in place.
    m_pManager->SetSlomo(0.5f, 0.0f);
    ASSERT_TRUE(Play("Plain"));
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 0.5f);
    ASSERT_TRUE(Play("Slow"));
    // The ramp starts from normal speed.
    EXPECT_FLOAT_EQ(Blend().GetFrom(), 1.0f);
    // "Slow" took the time scale over from the script, so ending it goes to normal speed and not
    // back to the earlier 0.5.
    ASSERT_TRUE(Play("Plain2"));
    EXPECT_FLOAT_EQ(Blend().GetTo(), 1.0f);
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 1.0f);
}

TEST_F(LogicFXPresetTest, SlowMotionSetBySomeoneElseIsNoLongerThePresets) {
    LoadSlomo("Slow", 0.2f, 1.0f);
    LoadPlain("Plain");
    ASSERT_TRUE(Play("Slow"));
    // A direct SetSlomo takes the slow motion away from the preset that started it. Without that
    // change of owner, the next preset would reset the time scale to 1.0 and undo the 0.3.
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
    // Applying the preset object directly skips the look-up by ID, so the pooled preset can be
    // filled in by hand and run.
    ASSERT_TRUE(m_pManager->ApplyLogicFXPreset(pPooled, CVector3D()));
    // An empty ID would read as nothing running, so the manager reports a name of its own and the
    // preset can still be timed and stopped.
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
    // The preset's (0, 2, 0) wins over the caller's direction and becomes (0, 1, 0). With a zero
    // preset the caller's (3, 0, 4) is divided by its length 5, giving (0.6, 0, 0.8). With both
    // zero the result stays zero.
    const SCase cases[] = {
        {CVector3D(0.0f, 2.0f, 0.0f), CVector3D(5.0f, 0.0f, 0.0f), CVector3D(0.0f, 1.0f, 0.0f)},
        {CVector3D(0.0f, 0.0f, 0.0f), CVector3D(3.0f, 0.0f, 4.0f), CVector3D(0.6f, 0.0f, 0.8f)},
        {CVector3D(0.0f, 0.0f, 0.0f), CVector3D(0.0f, 0.0f, 0.0f), CVector3D(0.0f, 0.0f, 0.0f)},
    };
    int i = 0;
    for (const SCase& c : cases) {
        const std::string id = "Shake" + std::to_string(i++);
        LoadShake(id.c_str(), "CCameraFX_MotionShake", c.vPreset);
        ASSERT_TRUE(Play(id.c_str(), c.vCaller));
        CCameraFX_MotionShake* pShake = Motion();
        // All the cases use the one pooled motion shake, so the same object is taken off the
        // camera and put back with new values.
        EXPECT_EQ(m_pManager->GetRunningShake(), pShake);
        EXPECT_FLOAT_EQ(pShake->m_fShakeDirectionX, c.vExpected.x) << id;
        EXPECT_FLOAT_EQ(pShake->m_fShakeDirectionY, c.vExpected.y) << id;
        EXPECT_FLOAT_EQ(pShake->m_fShakeDirectionZ, c.vExpected.z) << id;
        // Guards the all-zero case, where dividing by the zero length would give NaN.
        EXPECT_FALSE(std::isnan(pShake->m_fShakeDirectionX));
        // The previous shake left the camera before this one joined it.
        EXPECT_EQ(m_pCamera->GetEffectCount(), 1) << id;
    }
}

TEST_F(LogicFXPresetTest, ShakeTakesThePresetsValuesByName) {
    MakeCamera();
    LoadShake("Rand", "CCameraFX_RandShake", CVector3D(1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(Play("Rand"));
    CCameraFX_RandShake* pShake = Rand();
    EXPECT_FLOAT_EQ(pShake->m_fShakeTime, 0.4f);
    EXPECT_FLOAT_EQ(pShake->m_fShakeTwist, 9.0f);
    EXPECT_FLOAT_EQ(pShake->m_fShakeTimeStep, 0.015f);  // the preset's default
    EXPECT_STREQ(pShake->m_sID.CStr(), "Rand");
    // The motion shake was not touched.
    EXPECT_FLOAT_EQ(Motion()->m_fShakeTime, 0.0f);

    // Filled by hand because LoadShake sets neither the function nor the centring. The direction
    // is left out too, so the caller's (0, 0, -2) is used and normalised to a Z of -1.
    CProps table;
    table.SetString(CRntString("sID"), "Spin");
    table.SetString(CRntString("sClass"), "CCameraFX_RotationShake");
    table.SetFloat(CRntString("fShakeTime"), 0.2f);
    table.SetFloat(CRntString("fShakeAmplitude"), 3.0f);
    table.SetString(CRntString("sShakeFunction"), "SqoI");
    table.SetBool(CRntString("bShakeCentered"), true);
    ASSERT_TRUE(m_pManager->LoadDamagePreset(&table));
    ASSERT_TRUE(Play("Spin", CVector3D(0.0f, 0.0f, -2.0f)));
    auto* pSpin = Shake<CCameraFX_RotationShake>(CGameManager::E_SHAKE_ROTATION);
    EXPECT_FLOAT_EQ(pSpin->m_fShakeAmplitude, 3.0f);
    EXPECT_STREQ(pSpin->m_sShakeFunction.CStr(), "SqoI");
    EXPECT_TRUE(pSpin->m_bShakeCentered);
    EXPECT_FLOAT_EQ(pSpin->m_fShakeDirectionZ, -1.0f);
}

TEST_F(LogicFXPresetTest, MissingCameraOrShakeClassStillRunsThePreset) {
    // The last argument is the slow motion time; it gives the preset something to run when there
    // is no camera to shake.
    LoadShake("Quake", "CCameraFX_RandShake", CVector3D(1.0f, 0.0f, 0.0f), 0.4f, 0.5f);
    // No camera: the slow motion only; the pooled shake is left alone.
    ASSERT_TRUE(Play("Quake"));
    EXPECT_TRUE(m_pManager->IsLogicFXSlomoRunning());
    EXPECT_EQ(m_pManager->GetRunningShake(), nullptr);
    EXPECT_FLOAT_EQ(Rand()->m_fShakeTime, 0.0f);

    MakeCamera();
    LoadShake("Rand", "CCameraFX_RandShake", CVector3D(1.0f, 0.0f, 0.0f));
    struct SCase {
        const char* szClass;
        float fShakeTime;
    };
    // No class of that name, a camera effect that is not pooled, no shake time.
    const SCase cases[] = {{"CNoSuchShake", 0.4f}, {"CCameraFX_Shake", 0.4f}, {"CCameraFX_RandShake", 0.0f}};
    // Damaged data warns (once per place) and the game goes on.
    base::log::CLogCapture capture("game");
    int i = 0;
    for (const SCase& c : cases) {
        const std::string id = "Case" + std::to_string(i++);
        LoadShake(id.c_str(), c.szClass, CVector3D(1.0f, 0.0f, 0.0f), c.fShakeTime);
        // A good shake is started again before each faulty preset. The effect count falling from 1
        // to 0 then proves that the old shake was stopped although no new one could start.
        ASSERT_TRUE(Play("Rand"));
        ASSERT_EQ(m_pCamera->GetEffectCount(), 1);
        ASSERT_TRUE(Play(id.c_str())) << c.szClass;
        EXPECT_EQ(m_pManager->GetRunningShake(), nullptr) << c.szClass;
        // The running shake still stopped.
        EXPECT_EQ(m_pCamera->GetEffectCount(), 0) << c.szClass;
    }
    // Keeps the failed-check lines and drops other log output. The lines are collected afresh at
    // each call, so a later call sees reports added since.
    const auto reports = [&capture] {
        std::vector<std::string> lines;
        for (const std::string& sLine : capture.Lines())
            if (sLine.find("does not hold") != std::string::npos) lines.push_back(sLine);
        return lines;
    };
    // Three cases make two reports: the unknown class fails the type check and the unpooled class
    // fails the shake check, while a shake time of 0 is just a preset without a shake.
    ASSERT_EQ(reports().size(), 2u) << capture.Text();
    EXPECT_NE(reports()[0].find("GameManagerPresets.cpp:"), std::string::npos);
    EXPECT_NE(reports()[0].find("'pShakeType != nullptr'"), std::string::npos);
    EXPECT_NE(reports()[1].find("'pShake != nullptr'"), std::string::npos);
    // Fails at the same place as the first case, so no third report may appear.
    ASSERT_TRUE(Play("Case0"));
    EXPECT_EQ(reports().size(), 2u);
}

#if PROJECT_ASSERTS_ENABLED
TEST_F(LogicFXPresetTest, APresetOrTableIsRequired) {
    // In this style the child process runs the test again from the start, so it has a fixture and
    // manager of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(m_pManager->ApplyLogicFXPreset(nullptr, CVector3D()), "assertion 'pPreset != nullptr'");
    EXPECT_DEATH(m_pManager->LoadDamagePreset(nullptr), "assertion 'pTable != nullptr'");
}
#endif

TEST_F(LogicFXPresetTest, TimerEndsAPresetWithNeitherSlowMotionNorShake) {
    MakeCamera();
    LoadPlain("Plain");
    LoadShake("Rand", "CCameraFX_RandShake", CVector3D(1.0f, 0.0f, 0.0f));
    LoadSlomo("Slow", 0.2f, 1.0f);
    ASSERT_TRUE(Play("Plain"));
    m_pManager->UpdateLogicFXTimer(0.1f);
    EXPECT_TRUE(m_pManager->GetRunningLogicFXID().IsEmpty());
    EXPECT_FLOAT_EQ(m_pManager->GetLogicFXElapsed(), 0.0f);

    // Two steps of 0.1 stay below the 0.4 shake time and the 1.0 slow motion time, so both presets
    // keep running. "Slow" is played over "Rand" and still reads 0.2, not 0.4, which shows that a
    // new preset restarts the elapsed time.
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
    // Goes through the manager's frame update, where the other tests call the timer directly.
    // Without that link a finished preset would stay the running one.
    m_pManager->Update(0.1f);
    EXPECT_TRUE(m_pManager->GetRunningLogicFXID().IsEmpty());
}

TEST_F(LogicFXPresetTest, StopEndsTheRunningShakeOnTheCamera) {
    MakeCamera();
    LoadShake("Rand", "CCameraFX_RandShake", CVector3D(1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(Play("Rand"));
    ASSERT_EQ(m_pCamera->GetEffectCount(), 1);
    m_pManager->StopLogicFXPreset();
    EXPECT_EQ(m_pCamera->GetEffectCount(), 0);
    EXPECT_FLOAT_EQ(Rand()->m_fShakeTime, 0.0f);  // told it was removed, kept by the manager
    EXPECT_EQ(m_pManager->GetRunningShake(), nullptr);
    // Nothing runs: a second stop asks nothing of the camera.
    m_pCamera->AddEffect(Motion(), false);
    m_pManager->StopLogicFXPreset();
    EXPECT_EQ(m_pCamera->GetEffectCount(), 1);
    // The manager does not count this shake as running and its stop leaves it, so the test takes
    // it off itself.
    m_pCamera->RemoveShakes();
}

TEST_F(LogicFXPresetTest, ShutDownDeletesPresetsShakesAndThePooledPreset) {
    LoadPlain("Plain");
    // Weak references are taken before the shut-down because they read null once their object is
    // gone, where plain pointers would dangle.
    CWeakPtr<CTypedObject> preset(m_pManager->FindLogicFXPreset(CRntString("Plain"))->GetWeakRefTarget());
    CWeakPtr<CTypedObject> shake(m_pManager->GetCameraShake(CGameManager::E_SHAKE_RAND)->GetWeakRefTarget());
    CWeakPtr<CTypedObject> pooled(m_pManager->GetPooledLogicFXPreset()->GetWeakRefTarget());
    CGameManager::DestroyInstance();
    EXPECT_EQ(preset.Get(), nullptr);
    EXPECT_EQ(shake.Get(), nullptr);
    EXPECT_EQ(pooled.Get(), nullptr);
    // m_pManager still points at the destroyed instance, so it must be replaced before further
    // use. The new manager does not know "Plain", which shows that presets live and die with their
    // instance.
    m_pManager = CGameManager::GetInstance();
    m_pManager->Init();
    EXPECT_EQ(m_pManager->FindLogicFXPreset(CRntString("Plain")), nullptr);
}

}  // namespace
