// Quick-time events in play: the game manager's frame runs the in-game mode,
// whose entity update plays the owner's action on its animation component,
// and then the QTE manager, whose QTE judges the frame that action reached.
// Nothing stands between the QTE and the owner's animation.
#include <algorithm>
#include <string>

#include "base/mem/Memory.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/input/SPadEvent.h"
#include "game/core/types/Props.h"
#include "game/flow/modes/IngameMode.h"
#include "game/flow/qte/QTE.h"
#include "game/flow/qte/QTEManager.h"
#include "game/world/charclass/CharClass.h"
#include "services/input/PadDefs.h"
#include "tests/game/flow/modes/ModesTestSupport.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;

namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr uint32_t kButtonA = input::PadButtonBit(input::E_PAD_CIRCLE);  // the letter 'a'

class QTEInPlayTest : public ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        FadeIn();
        Switch("INGAME");
        ASSERT_EQ(m_pManager->GetCurrentGameMode(), Ingame());
        m_pClass = test_support::LoadClassSource(
            "class Boss01\n"
            "anim grab 1000 \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n"
            "anim Win 100 \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n"
            "anim Lose 100 \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n");
        ASSERT_NE(m_pClass, nullptr);
        // The frame updates the other entities only while there is a player.
        AddTestComponent<CTestInputComponent>(Filed("Hero"), "INPUT");
        m_pOwner = Filed("Boss01");
        m_pOwner->SetCharClass(m_pClass, m_pClass->GetName());
        m_pAnim = AddTestComponent<CAnimationComponent>(m_pOwner, "ANIMATION");
        m_pAnim->PopulateActions("DEFAULT");
        Grab();
        m_params.SetBool(CRntString("Ignore QTE"), false);
        m_params.SetInt(CRntString("Button"), 1);
        CQTE::ResetBlinkFamilies();
    }
    void TearDown() override {
        CQTEManager::DestroyInstance();
        ModesTest::TearDown();
        // The owner went with the manager.
        base::mem::Delete(m_pClass);
    }

    CQTE* Current() { return CQTEManager::GetInstance()->GetCurrent(); }
    void Start(int32_t iID) {
        CQTEManager::GetInstance()->StartQTE(iID, m_pOwner, &m_params);
        ASSERT_NE(Current(), nullptr);
        ASSERT_FALSE(Current()->IsFinished());
    }
    void Queue(uint32_t uButton, int32_t iKind) {
        SPadEvent event;
        event.m_uButton = uButton;
        event.m_iKind = iKind;
        CQTEManager::GetInstance()->GetPadObserver().Push(event);
    }
    // The owner's action, from its start.
    void Grab() {
        m_pAnim->StopAllActions();
        ASSERT_NE(m_pAnim->SetAction(CRntString("grab"), true, false, false), nullptr);
    }
    // The owner's frame as the QTEs count it.
    int32_t Frame() const { return static_cast<int32_t>(m_pAnim->GetTime() * 30.0f); }
    bool Plays(const char* szAction) const { return m_pAnim->IsCurrentAction(CRntString(szAction)); }

    CCharClass* m_pClass = nullptr;
    CEntity* m_pOwner = nullptr;
    CAnimationComponent* m_pAnim = nullptr;
    CProps m_params;
};

}  // namespace

// A moment QTE that may fail fails when the action reaches its end frame,
// and a press of its button before that succeeds.
TEST_F(QTEInPlayTest, AMomentQTEFailsAtTheEndFrameTheActionReaches) {
    m_params.SetInt(CRntString("End Frame"), 20);
    m_params.SetString(CRntString("Fail Anim"), "Lose");
    m_params.SetString(CRntString("Success Anim"), "Win");
    Start(65);
    int32_t iLastRunning = -1;
    for (int32_t i = 0; i < 40 && Current() != nullptr; ++i) {
        iLastRunning = Frame();
        m_pManager->Update(kFrame);
    }
    EXPECT_EQ(Current(), nullptr);
    EXPECT_TRUE(Plays("Lose"));
    EXPECT_GE(iLastRunning, 18) << "it ran until the action came close to frame 20";
    EXPECT_LE(iLastRunning, 20);

    Grab();
    Start(65);
    for (int32_t i = 0; i < 10; ++i) m_pManager->Update(kFrame);
    ASSERT_NE(Current(), nullptr);
    Queue(kButtonA, E_PAD_EVENT_PRESSED);
    m_pManager->Update(kFrame);
    EXPECT_EQ(Current(), nullptr);
    EXPECT_TRUE(Plays("Win"));
}

// A resistance QTE swings the action between its loop frames while its button
// blinks, then judges the releases: enough of them succeed.
TEST_F(QTEInPlayTest, AResistanceQTESwingsTheActionBlinksAndJudgesAtItsEnd) {
    m_params.SetInt(CRntString("Ini Loop Frame"), 10);
    m_params.SetInt(CRntString("End Loop Frame"), 20);
    m_params.SetFloat(CRntString("Duration"), 2.0f);
    m_params.SetFloat(CRntString("Press/sec"), 2.0f);
    m_params.SetString(CRntString("Success Action"), "Win");
    m_params.SetString(CRntString("Fail Action"), "Lose");
    Start(36);
    int32_t iLowest = 1000;
    int32_t iHighest = -1;
    bool abPhases[2] = {false, false};
    for (int32_t i = 0; i < 80 && Current() != nullptr; ++i) {
        if (i % 6 == 5) Queue(kButtonA, E_PAD_EVENT_RELEASED);
        m_pManager->Update(kFrame);
        abPhases[CQTE::s_ResistanceBlink.bPhase ? 1 : 0] = true;
        if (i < 30 || Current() == nullptr) continue;  // in the loop section, before the outcome
        iLowest = std::min(iLowest, Frame());
        iHighest = std::max(iHighest, Frame());
    }
    EXPECT_EQ(Current(), nullptr);
    EXPECT_TRUE(Plays("Win"));
    EXPECT_GE(iLowest, 8) << "the action swung back before the start frame";
    EXPECT_LE(iHighest, 22) << "the action swung back after the end frame";
    EXPECT_TRUE(iLowest <= 11 && iHighest >= 19) << "it swung between the two: " << iLowest << " " << iHighest;
    EXPECT_TRUE(abPhases[0] && abPhases[1]) << "the button blinked";
    EXPECT_FALSE(m_pAnim->m_bBackwards) << "the loop is released";

    // Without presses the same QTE fails.
    Grab();
    Start(36);
    for (int32_t i = 0; i < 80 && Current() != nullptr; ++i) m_pManager->Update(kFrame);
    EXPECT_EQ(Current(), nullptr);
    EXPECT_TRUE(Plays("Lose"));
}
