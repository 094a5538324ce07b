// The game manager's frame update drives the quick-time events after the GUI,
// and not while the mode is paused.
#include <gtest/gtest.h>

#include "../FlowTestSupport.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/qte/QTE.h"
#include "game/flow/qte/QTEManager.h"

// Runs the game manager's frames around a quick-time event that is already finished, to show that
// the manager's Update releases it, but only while the current mode isn't paused.
class QTEFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_pManager = CGameManager::GetInstance();
        m_pManager->Init();
    }
    // The singletons outlive a test, so each is destroyed here; the type registry goes last, after
    // both managers.
    void TearDown() override {
        CQTEManager::DestroyInstance();
        CGameManager::DestroyInstance();
        ShutdownTypeRegistry();
    }

    CGameManager* m_pManager = nullptr;
};

TEST_F(QTEFrameTest, FrameUpdateReleasesAFinishedQTEUnlessPaused) {
    CTestMode* pMode = AddTestMode(m_pManager, "RoomA", true);
    m_pManager->RequestGameMode(base::global::CRntString("RoomA"));
    m_pManager->Update(0.1f);
    ASSERT_EQ(m_pManager->GetCurrentGameMode(), pMode);
    CEntity owner(base::global::CRntString("Hero"));
    CQTEManager::GetInstance()->StartQTE(26, &owner, nullptr);
    // Finishing only marks the QTE: it stays current until an unpaused frame releases it, which
    // lets the paused frame be tested first.
    CQTEManager::GetInstance()->FinishCurrentQTE();
    pMode->m_bPaused = true;
    m_pManager->Update(0.1f);
    EXPECT_NE(CQTEManager::GetInstance()->GetCurrent(), nullptr) << "a paused mode skips the QTEs";
    pMode->m_bPaused = false;
    m_pManager->Update(0.1f);
    EXPECT_EQ(CQTEManager::GetInstance()->GetCurrent(), nullptr);
}
