// The random and rotation shakes, the shakes' pad vibration, and the component's
// removal of effects by ID and of every shake.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/keys/GlobalRntStringsMng.h"
#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/effects/CameraFX_MotionShake.h"
#include "game/components/camera/effects/CameraFX_RandShake.h"
#include "game/components/camera/effects/CameraFX_RotationShake.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/types/TypeRegistry.h"
#include "platform/xinput/XInput.h"
#include "services/input/InputManager.h"
#include "services/input/PadXInput.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;
using base::math::CVector3D;

// Effects that count their deletions and the calls the component makes on them.
class CCountedFX : public CCameraFX {
    DECLARE_TYPE(CCountedFX, CCameraFX)
public:
    ~CCountedFX() override { ++s_iDeleted; }
    // Never finishing keeps the effect in the component's list until it is removed explicitly or
    // the component dies.
    bool IsFinished() override { return false; }
    // Static, because the count has to be read after the counted object is gone. It is shared by
    // all instances, so the list fixture sets it back to 0 before each test.
    static int s_iDeleted;
};
class CCountedShake : public CCameraFX_Shake {
    DECLARE_TYPE(CCountedShake, CCameraFX_Shake)
public:
    ~CCountedShake() override { ++s_iDeleted; }
    // Counts the call and then forwards it. Without the base call the shake time and elapsed time
    // would not be reset, and the test that reads them after removal would fail.
    void OnRemoved() override {
        ++m_iRemoved;
        CCameraFX_Shake::OnRemoved();
    }
    // Forwards to the base as well, so the counting leaves the pad behaviour of a real shake in
    // place.
    void StopVibration() override {
        ++m_iStopped;
        CCameraFX_Shake::StopVibration();
    }
    // These two are per object, so they can be read only while the shake lives. The tests look at
    // them on shakes the component does not own.
    int m_iRemoved = 0;
    int m_iStopped = 0;
    static int s_iDeleted;
};
int CCountedFX::s_iDeleted = 0;
int CCountedShake::s_iDeleted = 0;
DEFINE_TYPE(CCountedFX) {}
DEFINE_TYPE(CCountedShake) {}

namespace {

// A minimal registry whose one useful answer is the player. Name lookups find nothing, there is no
// blackboard, and DestroyEntity leaves the entity alone, so a test that creates one must delete
// it.
class CShakeRegistry : public IEntityRegistry {
public:
    void DestroyEntity(CEntity* pEntity) override { (void)pEntity; }
    CEntity* FindEntity(const CRntString& sName) const override {
        (void)sName;
        return nullptr;
    }
    CBlackboard* GetCurrentGameBlackboard() override { return nullptr; }
    CEntity* GetPlayer() override { return m_pPlayer; }
    // Not owned. It stays null until a test sets it, which lets the same shake be run first
    // without a player and then with one.
    CEntity* m_pPlayer = nullptr;
};

// The tolerance is absolute and applies to each coordinate. Positions near 1000 are compared here,
// where neighbouring floats are already about 6e-5 apart, so exact equality would be too strict
// for rotated values.
void ExpectNear(const CVector3D& a, const CVector3D& b, const char* szWhat) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << szWhat;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << szWhat;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << szWhat;
}

class CameraShakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::mem::InstallGlobalAllocator();
        RegisterAllTypes();
        // Shakes that ask for the player reach m_registry through this installed pointer. TearDown
        // clears it, so that it does not outlive the fixture member it points to.
        IEntityRegistry::Install(&m_registry);
    }
    void TearDown() override {
        IEntityRegistry::Install(nullptr);
        ShutdownTypeRegistry();
    }
    // T must match the class named by szClass, as the name picks the type that is created and T
    // the pointer type returned. The caller owns the object.
    template <class T>
    T* Make(const char* szClass) {
        return CreateTypedObjectByName<T>(CRntString(szClass), base::mem::E_ALLOC_LOGIC);
    }
    CShakeRegistry m_registry;
};

TEST_F(CameraShakeTest, RandShakeDrawsAnewOnlyWhenATimeStepStarts) {
    struct SCase {
        const char* szName;
        float fStep;
        std::vector<int> changes;  // frames whose offset differs from the frame before
    };
    // Frames of 0.03 s: with a 0.1 s step the elapsed time crosses 0.1 and 0.2 in frames 3 and 6.
    const SCase aCases[] = {{"step 0.1", 0.1f, {3, 6}}, {"step 0: drawn once and held", 0.0f, {}}};
    for (const SCase& c : aCases) {
        auto* pShake = Make<CCameraFX_RandShake>("CCameraFX_RandShake");
        ASSERT_NE(pShake, nullptr);
        pShake->m_fShakeTime = 1.0f;
        pShake->m_fShakeDistance = 10.0f;
        pShake->m_fShakeTwist = 0.2f;
        pShake->m_fShakeTimeStep = c.fStep;
        // A fixed seed makes the draws the same in each run, so the checks that one offset differs
        // from the last cannot fail by chance in some runs only.
        base::math::SRand(7);
        CVector3D vLast;
        float fLastRoll = 0.0f;
        // Frame 0 makes the first draw. Frame 7 ends at 0.24 s, short of a third crossing at 0.3,
        // so a step of 0.1 redraws just twice after the start.
        for (int iFrame = 0; iFrame < 8; ++iFrame) {
            // The position starts afresh in each frame, so the difference after the update is the
            // offset of that frame alone and not a running sum.
            const CVector3D vStart(100.0f, 200.0f, 300.0f);
            CVector3D vPos = vStart;
            CVector3D vDir(0.0f, 0.0f, -1.0f);
            float fFov = 45.0f;
            // 5 lies far outside the twist range of 0.2, so the checks below also show that the
            // shake replaces the roll it is given and does not add to it.
            float fRoll = 5.0f;
            pShake->Update(0.03f, nullptr, vPos, vDir, fFov, fRoll);
            const CVector3D vOffset = pShake->GetOffset();
            ExpectNear(vPos - vStart, vOffset, c.szName);
            EXPECT_EQ(fRoll, pShake->GetTwist()) << c.szName;
            EXPECT_LE(std::fabs(vOffset.x), 10.0f);
            EXPECT_LE(std::fabs(vOffset.y), 10.0f);
            EXPECT_LE(std::fabs(vOffset.z), 10.0f);
            EXPECT_LE(std::fabs(fRoll), 0.2f);
            EXPECT_NE(vOffset, CVector3D()) << c.szName;
            // Frame 0 has no frame before it to compare with. Later on, offset and roll must
            // change in the same frames, since both are drawn when a time step starts.
            if (iFrame > 0) {
                const bool bExpected = std::find(c.changes.begin(), c.changes.end(), iFrame) != c.changes.end();
                EXPECT_EQ(vOffset != vLast, bExpected) << c.szName << " frame " << iFrame;
                EXPECT_EQ(fRoll != fLastRoll, bExpected) << c.szName << " frame " << iFrame;
            }
            vLast = vOffset;
            fLastRoll = fRoll;
        }
        base::mem::Delete(pShake);
    }
}

TEST_F(CameraShakeTest, RandShakePastItsTimeLevelsTheRollAndLeavesThePosition) {
    auto* pShake = Make<CCameraFX_RandShake>("CCameraFX_RandShake");
    ASSERT_NE(pShake, nullptr);
    pShake->m_fShakeTime = 1.0f;
    pShake->m_fShakeDistance = 10.0f;
    pShake->m_fShakeTwist = 0.5f;
    pShake->m_fShakeTimeStep = 0.1f;
    CVector3D vPos;
    CVector3D vDir(0.0f, 0.0f, -1.0f);
    float fFov = 45.0f;
    float fRoll = 0.0f;
    // Runs the shake to 0.09 s, which is still within its time of 1 s but already beyond the 0.05
    // s it is cut to next.
    for (int i = 0; i < 3; ++i) pShake->Update(0.03f, nullptr, vPos, vDir, fFov, fRoll);
    // The owner shortens the time below what has run.
    pShake->m_fShakeTime = 0.05f;
    // Values different from what the shake would leave behind: the position must come back exactly
    // as given, while the roll of 0.3 must be set to 0. A roll left as it was would keep the
    // camera tilted after the shake.
    vPos = CVector3D(1.0f, 2.0f, 3.0f);
    fRoll = 0.3f;
    pShake->Update(0.03f, nullptr, vPos, vDir, fFov, fRoll);
    EXPECT_EQ(vPos, CVector3D(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(fRoll, 0.0f);
    EXPECT_TRUE(pShake->IsFinished());
    base::mem::Delete(pShake);
}

TEST_F(CameraShakeTest, RotationShakeTurnsTheViewInItsOwnFrame) {
    // The amplitude is in degrees. For 10 degrees s is about 0.174 and c about 0.985, so a full
    // turn to the right takes the view from (0, 0, -1) to (0.174, 0, -0.985).
    const float s = std::sin(10.0f * base::math::kPi / 180.0f);
    const float c = std::cos(10.0f * base::math::kPi / 180.0f);
    struct SCase {
        const char* szName;
        CVector3D vShakeDir;
        float fAmplitude;
        CVector3D vExpected;  // looking along (0, 0, -1)
    };
    // The direction is the turn's axis choice, not its size: (0, 2, 0) turns by the same 10
    // degrees as a unit vector would. A zero direction has no length to divide by and must leave
    // the view unchanged.
    const SCase aCases[] = {
        {"x turns right", {1.0f, 0.0f, 0.0f}, 10.0f, {s, 0.0f, -c}},
        {"y turns up", {0.0f, 2.0f, 0.0f}, 10.0f, {0.0f, s, -c}},
        {"z rolls, the view stays", {0.0f, 0.0f, 1.0f}, 10.0f, {0.0f, 0.0f, -1.0f}},
        {"no direction", {0.0f, 0.0f, 0.0f}, 10.0f, {0.0f, 0.0f, -1.0f}},
        {"no amplitude", {1.0f, 0.0f, 0.0f}, 0.0f, {0.0f, 0.0f, -1.0f}},
    };
    for (const SCase& k : aCases) {
        auto* pShake = Make<CCameraFX_RotationShake>("CCameraFX_RotationShake");
        ASSERT_NE(pShake, nullptr);
        EXPECT_EQ(pShake->m_sShakeFunction, CRntString("SqooooooszI"));
        pShake->m_sShakeFunction = CRntString("");
        pShake->m_fShakeTime = 1.0f;
        pShake->m_fShakeAmplitude = k.fAmplitude;
        pShake->m_fShakeDirectionX = k.vShakeDir.x;
        pShake->m_fShakeDirectionY = k.vShakeDir.y;
        pShake->m_fShakeDirectionZ = k.vShakeDir.z;
        CVector3D vPos(5.0f, 6.0f, 7.0f);
        CVector3D vDir(0.0f, 0.0f, -1.0f);
        float fFov = 45.0f;
        // The incoming roll has to survive every case, the one about z included: that shake
        // changes neither the view direction nor the roll value.
        float fRoll = 0.25f;
        pShake->Update(0.01f, nullptr, vPos, vDir, fFov, fRoll);
        ExpectNear(vDir, k.vExpected, k.szName);
        EXPECT_EQ(vPos, CVector3D(5.0f, 6.0f, 7.0f)) << k.szName;  // not centred
        EXPECT_EQ(fRoll, 0.25f) << k.szName;
        base::mem::Delete(pShake);
    }
}

TEST_F(CameraShakeTest, CentredRotationShakeTurnsAroundThePlayerOnTheViewLine) {
    CEntity* pHero = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Hero"));
    // The player stands off the view line on purpose. From (0, 0, 1000) looking along -z, the
    // vector to the player is (300, -50, -1000), and its dot product with the view direction is
    // 1000. The pivot is therefore 1000 ahead, at the origin, and not at the player.
    pHero->SetPosition(true, CVector3D(300.0f, -50.0f, 0.0f));
    auto* pShake = Make<CCameraFX_RotationShake>("CCameraFX_RotationShake");
    ASSERT_NE(pShake, nullptr);
    pShake->m_sShakeFunction = CRntString("");
    pShake->m_fShakeTime = 1.0f;
    pShake->m_fShakeAmplitude = 10.0f;
    pShake->m_fShakeDirectionX = 1.0f;
    pShake->m_bShakeCentered = true;
    float fFov = 45.0f;
    float fRoll = 0.0f;
    // Without a player the camera only turns.
    CVector3D vPos(0.0f, 0.0f, 1000.0f);
    CVector3D vDir(0.0f, 0.0f, -1.0f);
    pShake->Update(0.01f, nullptr, vPos, vDir, fFov, fRoll);
    EXPECT_EQ(vPos, CVector3D(0.0f, 0.0f, 1000.0f));
    // With one: the view line's point nearest the player, (0, 0, 0), stays on the view line
    // at the same distance.
    m_registry.m_pPlayer = pHero;
    // The first update already turned vDir, so both values are set back before the run with a
    // player. Otherwise the pivot would be taken from a turned view line.
    vPos = CVector3D(0.0f, 0.0f, 1000.0f);
    vDir = CVector3D(0.0f, 0.0f, -1.0f);
    pShake->Update(0.01f, nullptr, vPos, vDir, fFov, fRoll);
    const float s = std::sin(10.0f * base::math::kPi / 180.0f);
    const float c = std::cos(10.0f * base::math::kPi / 180.0f);
    ExpectNear(vDir, CVector3D(s, 0.0f, -c), "direction");
    // The new position is the pivot minus the turned direction times 1000, (0, 0, 0) - 1000 * (s,
    // 0, -c), or about (-173.6, 0, 984.8).
    ExpectNear(vPos, CVector3D(-1000.0f * s, 0.0f, 1000.0f * c), "position");
    ExpectNear(vPos + vDir * 1000.0f, CVector3D(), "pivot");
    base::mem::Delete(pShake);
    base::mem::Delete(pHero);
}

// A shake vibrates the test pad on port 0 through the input manager.
class ShakeVibrationTest : public CameraShakeTest {
protected:
    // The base set-up comes first, for the allocator and types. All ports are then disconnected
    // before port 0 gets a state, so the pad has exactly one connected device to focus on,
    // whatever an earlier test left behind.
    void SetUp() override {
        CameraShakeTest::SetUp();
        xinput::ResetXInput();
        for (xinput::DWORD i = 0; i < xinput::XUSER_MAX_COUNT; ++i) xinput::DisconnectPort(i);
        xinput::SetPortState(0, xinput::XINPUT_GAMEPAD());
        m_pad.SetFocusedDevice(0);
        m_pad.Update(0.0f);
        input::CInputManager::GetInstance()->SetPad(&m_pad);
    }
    // The input manager holds a pointer to m_pad, so it is destroyed while that member still
    // exists. The base teardown runs last, in reverse order of the set-up.
    void TearDown() override {
        input::CInputManager::DestroyInstance();
        xinput::ResetXInput();
        CameraShakeTest::TearDown();
    }
    // Runs one 0.02 s frame on throwaway camera values, as these tests only look at the pad. One
    // step is enough to finish a shake of 0.01 s.
    void Step(CCameraFX* pEffect) {
        CVector3D vPos;
        CVector3D vDir(0.0f, 0.0f, -1.0f);
        float fFov = 45.0f;
        float fRoll = 0.0f;
        pEffect->Update(0.02f, nullptr, vPos, vDir, fFov, fRoll);
    }
    input::CPadXInput m_pad;
};

TEST_F(ShakeVibrationTest, FirstUpdateVibratesThePadAndStopVibrationStopsIt) {
    auto* pShake = Make<CCameraFX_MotionShake>("CCameraFX_MotionShake");
    ASSERT_NE(pShake, nullptr);
    pShake->m_fShakeTime = 0.01f;
    pShake->m_fPadVibrationTime = 0.5f;
    pShake->m_fLowActSpeed = 0.3f;
    pShake->m_fHiActSpeed = 0.9f;
    // The checks compare against this starting count, so commands sent during the set-up do not
    // matter.
    const size_t uBefore = xinput::GetVibrationCount(0);
    Step(pShake);
    EXPECT_FLOAT_EQ(m_pad.GetVibrationTimeLeft(), 0.5f);
    EXPECT_FLOAT_EQ(m_pad.GetVibrationLeft(), 0.3f);
    EXPECT_FLOAT_EQ(m_pad.GetVibrationRight(), 0.5f);  // clamped
    EXPECT_EQ(xinput::GetSentVibration(0).wLeftMotorSpeed, static_cast<xinput::WORD>(std::floor(0.3f * 65535.0f)));
    // The right motor gets the clamped 0.5 and not 0.9: 0.5 * 65535 = 32767.5, cut down to 32767.
    // The left one gets 0.3 * 65535 = 19660.5, cut to 19660.
    EXPECT_EQ(xinput::GetSentVibration(0).wRightMotorSpeed, 32767);
    EXPECT_EQ(xinput::GetVibrationCount(0), uBefore + 1);
    // Once only, and the shake's end leaves the vibration running.
    Step(pShake);
    EXPECT_TRUE(pShake->IsFinished());
    EXPECT_EQ(xinput::GetVibrationCount(0), uBefore + 1);
    EXPECT_FLOAT_EQ(m_pad.GetVibrationTimeLeft(), 0.5f);
    // Ending the vibration early takes this explicit call, which sets the time left to 0 and sends
    // zero speed to the motor.
    pShake->StopVibration();
    EXPECT_FLOAT_EQ(m_pad.GetVibrationTimeLeft(), 0.0f);
    EXPECT_EQ(xinput::GetSentVibration(0).wLeftMotorSpeed, 0);
    // Reused as the owner gives it a new time: vibrates again on its first update.
    pShake->OnRemoved();
    // OnRemoved cleared the shake time, so the owner has to set it again. The vibration time and
    // motor speeds were kept, which is why the next step starts the same 0.5 s vibration without
    // setting them anew.
    pShake->m_fShakeTime = 0.01f;
    Step(pShake);
    EXPECT_FLOAT_EQ(m_pad.GetVibrationTimeLeft(), 0.5f);
    base::mem::Delete(pShake);
}

TEST_F(ShakeVibrationTest, ShakeWithoutVibrationTimeNeitherStartsNorStopsOne) {
    auto* pShake = Make<CCameraFX_RandShake>("CCameraFX_RandShake");
    ASSERT_NE(pShake, nullptr);
    pShake->m_fShakeTime = 1.0f;
    m_pad.Vibrate(2.0f, 0.25f, 0.25f);  // another vibration runs
    Step(pShake);                       // a time of 0 asks the pad to stop
    EXPECT_FLOAT_EQ(m_pad.GetVibrationTimeLeft(), 0.0f);
    // Starts the foreign vibration again, because the first update just ended it. StopVibration,
    // unlike that update, checks for a vibration time of its own before it touches the pad.
    m_pad.Vibrate(2.0f, 0.25f, 0.25f);
    pShake->StopVibration();  // no vibration time of its own: leaves the pad alone
    EXPECT_FLOAT_EQ(m_pad.GetVibrationTimeLeft(), 2.0f);
    // Without a pad nothing vibrates.
    input::CInputManager::GetInstance()->SetPad(nullptr);
    pShake->m_fPadVibrationTime = 1.0f;
    // The shake has already had its first update, and vibration is requested only then. Without
    // this reset the next step would not try to vibrate, and the case of a missing pad would go
    // untested.
    pShake->OnRemoved();
    pShake->m_fShakeTime = 1.0f;
    Step(pShake);
    pShake->StopVibration();
    // m_pad is no longer known to the input manager and is not updated here, so its 2 s stay as
    // they were: neither the start nor the stop reached it.
    EXPECT_FLOAT_EQ(m_pad.GetVibrationTimeLeft(), 2.0f);
    base::mem::Delete(pShake);
}

// The component's effect list.
class CameraEffectListTest : public CameraShakeTest {
protected:
    // The engine gets its scene manager before the camera component is created and initialised.
    // The entity takes the component over, so m_pCamera is only a borrowed pointer. The deletion
    // counts are cleared last, to start each test at 0.
    void SetUp() override {
        CameraShakeTest::SetUp();
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
        m_pEntity = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("CameraMan"));
        m_pCamera = CreateComponent<CCameraComponent>(CCameraComponent::GetStaticType());
        ASSERT_NE(m_pCamera, nullptr);
        m_pCamera->Setup(pKeys->m_sCAMERA, 0, 0.0f);
        m_pEntity->AddComponent(m_pCamera);
        m_pEntity->UpdateComponentCache();
        m_pCamera->Init(45.0f, 100.0f, 60000.0f, CVector3D(0.0f, 0.0f, 5000.0f), CVector3D(0.0f, 0.0f, -1.0f));
        CCountedFX::s_iDeleted = 0;
        CCountedShake::s_iDeleted = 0;
    }
    void TearDown() override {
        // The entity goes first, taking the component and the effects it owns with it, while the
        // engine and the string keys are still there. Effects added as not owned must have been
        // deleted by the test.
        base::mem::Delete(m_pEntity);
        CEngine::GetInstance()->ClearItems(0);
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
        CGlobalRntStringsMng::DestroyInstance();
        CameraShakeTest::TearDown();
    }
    // With bOwned true the component deletes the effect, so the returned pointer is good only
    // until its removal. With false the caller must delete it, after taking it out of the list or
    // it would be left there dangling.
    template <class T>
    T* Add(const char* szId, bool bOwned) {
        T* pEffect = CreateTypedObject<T>(T::GetStaticType(), base::mem::E_ALLOC_LOGIC);
        pEffect->m_sID = CRntString(szId);
        m_pCamera->AddEffect(pEffect, bOwned);
        return pEffect;
    }
    CEntity* m_pEntity = nullptr;
    CCameraComponent* m_pCamera = nullptr;
};

TEST_F(CameraEffectListTest, RemovingByIdDeletesOwnedEffectsAndLeavesTheOthersToTheirCreator) {
    Add<CCountedFX>("Flash", true);
    CCountedFX* pKept = Add<CCountedFX>("flash", false);
    Add<CCountedFX>("Other", true);
    CCountedShake* pShake = Add<CCountedShake>("FLASH", false);
    // The ID match ignores letter case: "Flash", "flash" and "FLASH" all go and only "Other"
    // stays, so 4 effects become 1.
    m_pCamera->RemoveEffectsById(CRntString("Flash"));
    EXPECT_EQ(m_pCamera->GetEffectCount(), 1);
    EXPECT_EQ(CCountedFX::s_iDeleted, 1);  // the owned one
    // Removal by ID skips OnRemoved and StopVibration for effects that are not owned. A shake
    // removed this way keeps its elapsed time and any vibration it started, so its creator must
    // reset it before reuse.
    EXPECT_EQ(pShake->m_iRemoved, 0);      // not told: its creator keeps it as it is
    EXPECT_EQ(pShake->m_iStopped, 0);
    base::mem::Delete(pKept);
    base::mem::Delete(pShake);
    EXPECT_EQ(CCountedFX::s_iDeleted, 2);  // the one left is deleted with the component
    base::mem::Delete(m_pEntity);
    // Keeps TearDown from deleting the entity a second time.
    m_pEntity = nullptr;
    EXPECT_EQ(CCountedFX::s_iDeleted, 3);
}

TEST_F(CameraEffectListTest, RemovingTheShakesStopsEachAndKeepsOtherEffects) {
    CCountedShake* pPooled = Add<CCountedShake>("A", false);
    Add<CCountedShake>("B", true);
    Add<CCountedFX>("C", true);
    // With 2 s to run, the 0.02 s update below cannot finish this shake, so it is RemoveShakes
    // that takes it out and resets it.
    pPooled->m_fShakeTime = 2.0f;
    m_pCamera->Update(0.02f);
    // Selects by type and not by ID: both shakes go although their IDs differ, and the plain
    // effect "C" stays in the list.
    m_pCamera->RemoveShakes();
    EXPECT_EQ(m_pCamera->GetEffectCount(), 1);
    EXPECT_EQ(CCountedShake::s_iDeleted, 1);
    EXPECT_EQ(CCountedFX::s_iDeleted, 0);
    // One call of each kind: the vibration is stopped and the shake is reset, which removal by ID
    // does not do.
    EXPECT_EQ(pPooled->m_iStopped, 1);
    EXPECT_EQ(pPooled->m_iRemoved, 1);
    EXPECT_FLOAT_EQ(pPooled->m_fShakeTime, 0.0f);  // reusable
    EXPECT_FLOAT_EQ(pPooled->GetElapsed(), 0.0f);
    // The shake was added as not owned, so RemoveShakes only let go of it. The effect left in the
    // list is freed with the entity in TearDown.
    base::mem::Delete(pPooled);
}

}  // namespace
