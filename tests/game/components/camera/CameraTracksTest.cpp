// The camera tracks of the target's animation: a follow key frames the
// entity and snaps on "Force", ignoring tracks keeps the controller's own
// framing, a fixed look-at key with "Depth" raises the focus depth, and the
// "Interpolate Camera Controller" key sets the interpolation speed.
#include <cmath>

#include "base/mem/Memory.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "tests/game/components/camera/CameraTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

const char* const kClass = R"SRC(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim follow 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Camera Follow (Entity Position)"
range 0 59
prop OffsetX f 100
prop OffsetY f 50
prop OffsetZ f -800
prop Force b 1
prop "Interpolation Speed" f 3
anim look 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Camera Fixed Look At"
range 0 59
prop ViewPosX f 0
prop ViewPosY f 0
prop ViewPosZ f 5000
prop OffsetZ f -400
prop Depth f 2000
anim speedy 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Interpolate Camera Controller"
range 0 59
prop "Interpolation Speed" f 7
)SRC";

class CameraTracksTest : public CameraWorld {
protected:
    void SetUp() override {
        CameraWorld::SetUp();
        GiveHeroClass(kClass);
        m_pHero->SetPosition(false, CVector3D(1000.0f, 0.0f, 0.0f));
        m_pCamera->SetTargetEntityByName(CRntString("Hero"));
        m_pCamera->ActivateCtrl(m_pFraming, true);
    }
    void Play(const char* szAction) {
        if (m_pAnim->IsCurrentActionName(szAction)) return;
        ASSERT_NE(m_pAnim->SetAction(CRntString(szAction), true, true, true), nullptr) << szAction;
    }
};

TEST_F(CameraTracksTest, FollowKeyFramesTheEntityAndForceSnaps) {
    Play("follow");
    m_pFraming->Update();
    ASSERT_TRUE(m_pFraming->IsTrackApplied());
    EXPECT_EQ(m_pFraming->m_vDesiredPos, CVector3D(1100.0f, 50.0f, -800.0f));
    const CVector3D vToHero = (CVector3D(1000.0f, 0.0f, 0.0f) - m_pFraming->m_vDesiredPos).GetNormalized();
    EXPECT_NEAR(m_pFraming->m_vDesiredDir.Dot(vToHero), 1.0f, 1e-5f);
    EXPECT_EQ(m_pFraming->m_vCurrentPos, m_pFraming->m_vDesiredPos);  // "Force" on the first frame
    EXPECT_EQ(m_pFraming->GetTrackInterp(), 3.0f);
    // Without the key the controller's own framing comes back.
    Play("relax");
    m_pFraming->Update();
    EXPECT_FALSE(m_pFraming->IsTrackApplied());
    EXPECT_EQ(m_pFraming->m_vDesiredPos, m_pFraming->m_vFrame);
    // Ignoring the tracks keeps the framing even while the key runs.
    Play("follow");
    m_pFraming->SetBoolVariable("bIgnoreCameraTracks", true);
    m_pFraming->Update();
    EXPECT_FALSE(m_pFraming->IsTrackApplied());
    EXPECT_EQ(m_pFraming->m_vDesiredPos, m_pFraming->m_vFrame);
}

TEST_F(CameraTracksTest, OffsetsMirrorWhenTheEntityFacesLeft) {
    auto* pMovement = CreateComponent<CMovementComponent>(CMovementComponent::GetStaticType());
    ASSERT_NE(pMovement, nullptr);
    pMovement->Setup(m_pKeys->m_sMOVEMENT, 0, 0.0f);
    m_pHero->AddComponent(pMovement);
    m_pHero->UpdateComponentCache();
    struct SCase {
        const char* szAction;
        float fFacingX;
        CVector3D vExpected;
    } const aCases[] = {
        {"follow", 1.0f, CVector3D(1100.0f, 50.0f, -800.0f)},
        {"follow", 0.0f, CVector3D(900.0f, 50.0f, -800.0f)},  // x of 0 counts as left
        {"follow", -1.0f, CVector3D(900.0f, 50.0f, -800.0f)},
        {"look", -1.0f, CVector3D(1000.0f, 0.0f, -400.0f)},  // the fixed look-at keeps its offsets
    };
    for (const SCase& c : aCases) {
        pMovement->SetFacingDirection(CVector3D(c.fFacingX, 0.0f, 0.0f));
        Play(c.szAction);
        m_pFraming->Update();
        EXPECT_EQ(m_pFraming->m_vDesiredPos, c.vExpected) << c.szAction << " " << c.fFacingX;
    }
}

TEST_F(CameraTracksTest, FixedLookAtDepthRaisesTheFocusDepth) {
    Play("look");
    m_pFraming->m_vCurrentPos = CVector3D(0.0f, 0.0f, -1000.0f);
    m_pFraming->Update();
    ASSERT_TRUE(m_pFraming->IsTrackApplied());
    EXPECT_EQ(m_pFraming->m_vDesiredPos, CVector3D(1000.0f, 0.0f, -400.0f));
    // The entity alone gives |0 - -1000| - 500 = 500; the key's "Depth" raises it.
    EXPECT_EQ(m_pFraming->m_fDesiredFocusDepth, 2000.0f);
    EXPECT_EQ(m_pFraming->ComputeDesiredFocusDepth(), 2000.0f);
    Play("relax");
    m_pFraming->Update();
    EXPECT_EQ(m_pFraming->ComputeDesiredFocusDepth(), 500.0f);
}

TEST_F(CameraTracksTest, InterpolationKeyOfTheTargetSetsTheSpeed) {
    m_pCamera->m_fDefaultInterp = 2.0f;
    m_pCamera->Update(0.016f);
    EXPECT_EQ(m_pCamera->GetCurrentInterp(), 2.0f);
    Play("speedy");
    m_pCamera->Update(0.016f);
    EXPECT_EQ(m_pCamera->GetCurrentInterp(), 7.0f);
}

}  // namespace
