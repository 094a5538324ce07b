// The whip chain steps, the launched entities, the input block and the
// secondary-weapon cancel.
#include "tests/game/components/movement/player/PlayerTestWorld.h"

#include "game/components/camera/input/InputComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/player/PlayerMovementStartup.h"
#include "game/components/objects/smartobjects/SmartObjectComponent.h"
#include "game/components/objects/smartobjects/SmartObjectUserComponent.h"
#include "game/core/entity/SComponentMessage.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// "drawchain" carries the "Draw Chain" track over frames 10 to 34 and "drawonce" on frame 5 alone,
// which gives a long window and a one-frame window. "pull" lasts 40 frames for the retract, and
// "still" has none, for the case without a duration.
const char* const kHeroClass = R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim drawchain 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Draw Chain"
range 10 34
anim drawonce 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Draw Chain"
range 5 5
anim pull 40 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim still 0 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

const char* const kObjectClass = R"(
class Lever
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

// Each test starts with the hero at x 0 holding the lever at x 400, with the chain flag on and use
// stage 1, so a chain can be drawn straight away. The two positions differ in x and y, so a tip at
// the hand cannot pass for a tip at the grab node.
class PlayerChain : public PlayerMovementWorld {
protected:
    void SetUp() override {
        PlayerMovementWorld::SetUp();
        MakeScenario(kPlayerFloor);
        MakePlayer(kHeroClass);
        m_pHero->StorePosition(CVector3D(0.0f, 20.0f, 0.0f));
        m_pUser = static_cast<CSmartObjectUserComponent*>(
            AddComponent(m_pHero, "CSmartObjectUserComponent", "SMARTOBJECTUSER"));
        // Runs after the user component is added, so that the movement can find it among its
        // siblings.
        m_pMovement->BindSiblings();
        m_pObject = MakeEntity("Lever01", kObjectClass);
        m_pObject->StorePosition(CVector3D(400.0f, 100.0f, 0.0f));
        m_pSmart = static_cast<CSmartObjectComponent*>(AddComponent(m_pObject, "CSmartObjectComponent", "SMARTOBJECT"));
        m_pUser->Hold(m_pObject);
        // Comes last because SetChain works through m_pSmart.
        SetChain(true, 1);
    }
    // The held object's chain flag and use stage.
    void SetChain(bool bDraws, int32_t iStage) {
        SComponentMessage message(CRntString("SMARTOBJECT"), CRntString("UsesProceduralChain"), E_MESSAGE_SET);
        message.m_Parameters.WriteFormat("b", bDraws ? 1 : 0);
        m_pSmart->OnMessage(message);
        m_pSmart->SetUseStageValue(iStage);
    }
    // Plays the action at the frame.
    void At(const char* szAction, int32_t iFrame) {
        Play(m_pHero, szAction);
        // Aims at the middle of the frame: frame 10 becomes 10.5 / 30 = 0.35 seconds. A time right
        // on the frame's edge could round down into the frame before.
        m_pAnim->SetActionTime((static_cast<float>(iFrame) + 0.5f) / 30.0f, false);
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_EQ(m_pAnim->GetCurrentFrame(), iFrame);
    }

    CSmartObjectUserComponent* m_pUser = nullptr;
    CSmartObjectComponent* m_pSmart = nullptr;
    CTestPlayerEntity* m_pObject = nullptr;
};

TEST_F(PlayerChain, ADrawChainWindowReachesTheGrabNodeAfterOneFrame) {
    // Frame 10 opens the window, so the whip is taken over and the target set while the tip is
    // still at the hand.
    At("drawchain", 10);
    m_pMovement->UpdateSmartObjectChain(kPlayerFrame);
    EXPECT_TRUE(m_pMovement->IsWhipOverridden());
    EXPECT_EQ(m_pMovement->GetChainTarget(), m_pObject);
    EXPECT_EQ(m_pMovement->m_vChainTip, m_pHero->GetPosition());  // the hand (no "DC_WHIP_01": the entity)
    // The frame after the start, one inside and the last of the window: once at the node the tip
    // has to stay there until the track ends.
    for (int32_t iFrame : {11, 20, 34}) {
        At("drawchain", iFrame);
        m_pMovement->UpdateSmartObjectChain(kPlayerFrame);
        EXPECT_EQ(m_pMovement->m_vChainTip, m_pObject->GetPosition()) << iFrame;
    }
}

TEST_F(PlayerChain, AOneFrameWindowReachesTheGrabNodeAtOnce) {
    // Frame 5 is both the first and the last of its window, so the step that leaves the tip at the
    // hand is passed over.
    At("drawonce", 5);
    m_pMovement->UpdateSmartObjectChain(kPlayerFrame);
    EXPECT_EQ(m_pMovement->m_vChainTip, m_pObject->GetPosition());
}

TEST_F(PlayerChain, NoChainWithoutAChainDrawingObjectInUse) {
    struct SCase {
        bool m_bDraws;
        int32_t m_iState;
    };
    // Each case breaks one condition: the flag is off in a fitting stage, or the flag is on in
    // stage 3. Frame 12 lies inside the track's window, so the track cannot be what prevents the
    // chain.
    for (const SCase& c : {SCase{false, 1}, SCase{true, 3}}) {
        SetChain(c.m_bDraws, c.m_iState);
        At("drawchain", 12);
        m_pMovement->UpdateSmartObjectChain(kPlayerFrame);
        EXPECT_FALSE(m_pMovement->IsWhipOverridden());
        EXPECT_EQ(m_pMovement->GetChainTarget(), nullptr);
    }
}

TEST_F(PlayerChain, TheUpdateRunsTheChainThenPullsItBackAndHandsTheNodesBack) {
    m_pMovement->m_fTimeSincePlacement = 1.0f;
    At("drawchain", 20);
    m_pMovement->Update(kPlayerFrame);
    EXPECT_EQ(m_pMovement->GetChainTarget(), m_pObject);
    EXPECT_TRUE(m_pMovement->IsWhipOverridden());

    // The next action: the retract runs during its first quarter (40 frames: 10 frames).
    m_pSmart->SetUseStageValue(0);
    At("pull", 2);
    m_pMovement->Update(kPlayerFrame);
    EXPECT_EQ(m_pMovement->GetChainTarget(), m_pObject);
    // The blend goes from the object to the hero. At frame 2 the time is 2.5 / 30, so r is 4 *
    // 0.0833 / 1.333 = 0.25 and the tip stands at x 400 * 0.75 = 300.
    const float r = 4.0f * m_pAnim->GetTime() / (40.0f / 30.0f);
    const CVector3D vExpected = m_pHero->GetPosition() * r + m_pObject->GetPosition() * (1.0f - r);
    EXPECT_NEAR(m_pMovement->m_vChainTip.x, vExpected.x, 0.01f);
    // Frame 12 is past the ten-frame quarter. This update drops the target but keeps the override;
    // the nodes go back only in the update after it.
    At("pull", 12);
    m_pMovement->Update(kPlayerFrame);
    EXPECT_EQ(m_pMovement->GetChainTarget(), nullptr);
    EXPECT_TRUE(m_pMovement->IsWhipOverridden());
    m_pMovement->Update(kPlayerFrame);
    EXPECT_FALSE(m_pMovement->IsWhipOverridden());
}

TEST_F(PlayerChain, ARetractDuringAnActionWithoutDurationEndsAtOnce) {
    // Sets the target directly, so the retract can be tested without drawing a chain first.
    m_pMovement->m_ChainTarget.Assign(m_pObject->GetWeakRefTarget());
    // With a duration of zero there is no quarter to measure progress against, so the retract has
    // to finish in its first call.
    Play(m_pHero, "still");
    m_pMovement->UpdateChainRetract(kPlayerFrame);
    EXPECT_EQ(m_pMovement->GetChainTarget(), nullptr);
}

TEST_F(PlayerChain, ClearingTheChainTargetHandsTheNodesBack) {
    At("drawchain", 20);
    m_pMovement->UpdateSmartObjectChain(kPlayerFrame);
    // Target and override go in the same call here, while a finished retract needs one more update
    // for the override.
    m_pMovement->ClearChainTarget();
    EXPECT_EQ(m_pMovement->GetChainTarget(), nullptr);
    EXPECT_FALSE(m_pMovement->IsWhipOverridden());
}

TEST_F(PlayerChain, ALaunchedEntityIsListedOnceUntilItsLauncherIsDropped) {
    StartPlayerMovement();
    CTestPlayerEntity* pFoe = MakeEntity("Foe01", kObjectClass);
    CTestPlayerEntity* pOther = MakeEntity("Foe02", kObjectClass);
    auto* pFoeMovement = pFoe->GetComponent<CMovementComponent>(CRntString("MOVEMENT"));
    auto* pOtherMovement = pOther->GetComponent<CMovementComponent>(CRntString("MOVEMENT"));
    pFoeMovement->SetLauncher(m_pHero);
    // Setting the same launcher again must not add a second entry, or the count would be 2 with
    // one foe launched.
    pFoeMovement->SetLauncher(m_pHero);
    EXPECT_EQ(m_pMovement->GetLaunchedEntityCount(), 1);
    pOtherMovement->SetLauncher(m_pHero);
    EXPECT_EQ(m_pMovement->GetLaunchedEntityCount(), 2);

    pFoeMovement->SetLauncher(nullptr);
    // The second foe is already listed through SetLauncher, so adding it directly changes nothing:
    // two entries less the dropped one leave 1.
    m_pMovement->AddLaunchedEntity(pOther);
    EXPECT_EQ(m_pMovement->GetLaunchedEntityCount(), 1);

    m_pMovement->ReleaseLaunchedEntities();
    EXPECT_EQ(m_pMovement->GetLaunchedEntityCount(), 0);
    // Releasing works on both sides: the hero's list is emptied and the foe's own launcher is
    // cleared, so the foe does not go on naming a hero that no longer lists it.
    EXPECT_EQ(pOtherMovement->GetLauncher(), nullptr);
    StopPlayerMovement();
}

TEST_F(PlayerChain, BlockingInputActionsSetsAndLiftsTheInputBlock) {
    m_pMovement->BlockInputActions(0.0f);
    EXPECT_FLOAT_EQ(m_pInput->GetBlockTime(), 0.0f);
    m_pMovement->BlockInputActions(0.5f);
    EXPECT_FLOAT_EQ(m_pInput->GetBlockTime(), 0.5f);
    // Zero is a real value and not ignored: it ends the half second still running.
    m_pMovement->BlockInputActions(0.0f);
    EXPECT_FLOAT_EQ(m_pInput->GetBlockTime(), 0.0f);
}

TEST_F(PlayerChain, CancellingASecondaryWeaponKeepsACommittedOne) {
    // A super-charged weapon is committed; a plain held one is dropped.
    auto* pAttack = static_cast<CTestPlayerAttack*>(m_pAttack);
    pAttack->ForceSecondary(true, 1.5f, true);
    m_pMovement->CancelSecondaryWeaponPrepare();
    EXPECT_TRUE(pAttack->IsSecondaryHeld());
    // The weapon is still held from the first case, so this call replaces its state before the
    // second cancel.
    pAttack->ForceSecondary(true, 0.5f, false);
    m_pMovement->CancelSecondaryWeaponPrepare();
    EXPECT_FALSE(pAttack->IsSecondaryHeld());
}

}  // namespace
