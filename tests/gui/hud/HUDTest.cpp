// The HUD in the in-game mode: its switching (trailer mode, the lock, the
// blackboard's "HUD", the mode), the fade channels over the HUD stages and
// the overlap check, and the extra entities.
#include <gtest/gtest.h>

#include "base/mem/Memory.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/entity/Entity.h"
#include "game/world/scenario/Scenario.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/Stage.h"
#include "gui/hud/HUD.h"
#include "tests/gui/hud/GuiGameTest.h"

using base::global::CRntString;
using base::math::CVector3D;
using GUI::CHUD;

namespace {

// World x and y are pixels of a 1280 x 720 slot.
class CFlatHUD : public CHUD {
protected:
    bool ProjectToSlot(const CVector3D& v, int& iX, int& iY, int& iWidth, int& iHeight) const override {
        iX = static_cast<int>(v.x);
        iY = static_cast<int>(v.y);
        iWidth = 1280;
        iHeight = 720;
        return true;
    }
};

constexpr float kStep = 1.0f / 64.0f;

class HUDTest : public GuiGameTest {
protected:
    void SetUp() override {
        GuiGameTest::SetUp();
        Switch("INGAME");
        m_pHUD = base::mem::New<CFlatHUD>(base::mem::E_ALLOC_GUI);
        m_pHUD->Init(CRntString("TestHUD"), nullptr);
        GUI()->GetRoot()->AddChild(m_pHUD);
    }
    void TearDown() override {
        GUI::CGUIManager::DestroyDisplayObject(m_pHUD);
        GuiGameTest::TearDown();
    }
    bool Enabled() const { return m_pHUD->GetLocal().m_bEnabled; }
    void Step(int iSteps = 1) {
        for (int i = 0; i < iSteps; ++i) m_pHUD->Update(kStep);
    }
    // Steps until the channel's state is the one given; false after 10 s.
    bool StepUntil(int32_t iChannel, int32_t iState) {
        for (int i = 0; i < 640; ++i) {
            if (m_pHUD->GetFadeState(iChannel) == iState) return true;
            Step();
        }
        return false;
    }
    float PlayerStageBlend() const { return GUI()->FindStage("PlayerHUD")->GetBlendOverride(); }
    CEntity* Player() {
        CEntity* pPlayer = Filed("Hero");
        AddTestComponent<CTestInputComponent>(pPlayer, "INPUT");
        return pPlayer;
    }

    CHUD* m_pHUD = nullptr;
};

TEST_F(HUDTest, TrailerModeDisablesItEvenWhenLockedAndTheLockHoldsItsState) {
    Step();
    ASSERT_TRUE(Enabled()) << "in game, no cutscene, no blackboard flag";
    Call(m_pHUD, "SetTrailerMode", "b", true);
    Call(m_pHUD, "LockEnabled", "b", true);
    Step();
    EXPECT_FALSE(Enabled());
    Call(m_pHUD, "SetTrailerMode", "b", false);
    Step();
    EXPECT_FALSE(Enabled()) << "locked as it is";
    Call(m_pHUD, "LockEnabled", "b", true);
    Step();
    EXPECT_TRUE(Enabled());
    EXPECT_EQ(m_pHUD->CallScriptMethod(CRntString("UnlockEnabled"), nullptr, g_pScriptState), 1) << "a probe";
}

TEST_F(HUDTest, TheBlackboardFlagAndTheModeSwitchItUnlessLocked) {
    CBlackboard& blackboard = m_pManager->GetGameBlackboard();
    blackboard.SetBool(CRntString("GAME"), CRntString("HUD"), false);
    Step();
    EXPECT_FALSE(Enabled());
    Call(m_pHUD, "LockEnabled", "b", true);
    Step();
    EXPECT_TRUE(Enabled()) << "locked";
    Call(m_pHUD, "UnlockEnabled", "");
    Step();
    EXPECT_FALSE(Enabled());
    blackboard.SetBool(CRntString("GAME"), CRntString("HUD"), true);
    Step();
    EXPECT_TRUE(Enabled());
    Switch("INGAME_MENU");
    Step();
    EXPECT_FALSE(Enabled()) << "only in the in-game mode";
}

TEST_F(HUDTest, APlayerInTheTopLeftFadesThePlayerStageToAQuarterAndBack) {
    m_pManager->SetScenario(
        base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA")));
    CEntity* pPlayer = Player();
    pPlayer->SetPosition(false, CVector3D(900.0f, 600.0f, 0.0f));
    m_pHUD->SetPlayerAreaActive(true);
    ASSERT_TRUE(StepUntil(0, CHUD::E_FADE_SHOWN));
    EXPECT_FLOAT_EQ(PlayerStageBlend(), 1.0f);

    pPlayer->SetPosition(false, CVector3D(100.0f, 50.0f, 0.0f));
    ASSERT_TRUE(StepUntil(0, CHUD::E_FADE_FALL_TO_FAINT)) << "at the next check";
    EXPECT_FLOAT_EQ(m_pHUD->GetOpacity(0), 1.0f);
    Step(24);
    EXPECT_FLOAT_EQ(m_pHUD->GetOpacity(0), 0.25f) << "in 0.375 s";
    EXPECT_FLOAT_EQ(PlayerStageBlend(), 0.25f);
    Step();
    EXPECT_EQ(m_pHUD->GetFadeState(0), CHUD::E_FADE_FAINT_FROM_ABOVE);
    EXPECT_FLOAT_EQ(m_pHUD->GetOpacity(0), 0.25f);

    pPlayer->SetPosition(false, CVector3D(900.0f, 600.0f, 0.0f));
    ASSERT_TRUE(StepUntil(0, CHUD::E_FADE_IN));
    Step(16);
    EXPECT_FLOAT_EQ(m_pHUD->GetOpacity(0), 0.75f) << "at 2 a second";
    ASSERT_TRUE(StepUntil(0, CHUD::E_FADE_SHOWN));

    // Clearing the player area from the faint level fades it out in 0.25 s.
    pPlayer->SetPosition(false, CVector3D(100.0f, 50.0f, 0.0f));
    ASSERT_TRUE(StepUntil(0, CHUD::E_FADE_FAINT_FROM_ABOVE));
    CHUD::SetHUDIndicatorActive(false);  // no CHUD named "HUD" under the root: nothing
    EXPECT_TRUE(m_pHUD->IsPlayerAreaActive());
    m_pHUD->SetPlayerAreaActive(false);
    EXPECT_EQ(m_pHUD->GetFadeState(0), CHUD::E_FADE_OUT);
    Step(16);
    EXPECT_FLOAT_EQ(m_pHUD->GetOpacity(0), 0.0f);
    Step();
    EXPECT_EQ(m_pHUD->GetFadeState(0), CHUD::E_FADE_HIDDEN);
}

TEST_F(HUDTest, ExtraEntitiesAreKeptOnceAndCountForThePlayerArea) {
    m_pManager->SetScenario(
        base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA")));
    Call(m_pHUD, "AddExtraEntity", "s", "Boss");
    Call(m_pHUD, "AddExtraEntity", "s", "BOSS");
    ASSERT_EQ(m_pHUD->GetExtraEntities().GetCount(), 1);
    CEntity* pBoss = Filed("Boss");
    pBoss->SetPosition(false, CVector3D(10.0f, 10.0f, 0.0f));
    // Without the player area the channel stays hidden.
    Step(20);
    EXPECT_EQ(m_pHUD->GetFadeState(0), CHUD::E_FADE_HIDDEN);
    m_pHUD->SetPlayerAreaActive(true);
    ASSERT_TRUE(StepUntil(0, CHUD::E_FADE_RISE_TO_FAINT)) << "from hidden up to the faint level";
    // The next check, before it reached 0.25, turns the rise into a fall to the faint level.
    ASSERT_TRUE(StepUntil(0, CHUD::E_FADE_FAINT_FROM_ABOVE));
    EXPECT_FLOAT_EQ(m_pHUD->GetOpacity(0), 0.25f);
    Call(m_pHUD, "RemoveExtraEntities", "");
    ASSERT_TRUE(StepUntil(0, CHUD::E_FADE_SHOWN));
    // The pick-ups' list: a name removed alone.
    m_pHUD->AddExtraEntity("Pickup01");
    m_pHUD->AddExtraEntity("Pickup02");
    m_pHUD->RemoveExtraEntity("PICKUP01");
    ASSERT_EQ(m_pHUD->GetExtraEntities().GetCount(), 1);
    EXPECT_STREQ(m_pHUD->GetExtraEntities().GetHead()->m_value.CStr(), "Pickup02");
    // Nothing stands behind the info stack, which this HUD lacks: channel 1 shows.
    EXPECT_EQ(m_pHUD->GetFadeState(1), CHUD::E_FADE_SHOWN);
}

}  // namespace
