// The cutscene mode: the viewer's clock text, the seams it fills for the
// cutscenes and the director, its request while another mode is current, and
// the start button outside the intro.
#include "game/flow/modes/CutsceneMode.h"
#include "tests/game/flow/modes/FrontEndTestSupport.h"

using base::global::CRntString;

TEST(CutsceneModeClockTest, TheClockShowsWholeMinutesAndSecondsOfPositionAndTotal) {
    struct SCase {
        float fPosition, fTotal;
        const char* szText;
    };
    const SCase cases[] = {
        {70.0f, 120.0f, "01:10 / 02:00"},  // the second of a 70 s and a 50 s chain begins
        {0.0f, 0.0f, "00:00 / 00:00"},       {59.99f, 61.5f, "00:59 / 01:01"},  // seconds truncated toward zero
        {3661.0f, 7200.0f, "01:01 / 00:00"},                                    // minutes modulo 60
        {-5.0f, 10.0f, "00:00 / 00:10"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szText);
        EXPECT_EQ(CCutsceneMode::FormatClock(c.fPosition, c.fTotal), CRntString(c.szText));
    }
}

class CutsceneModeTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        m_pCutscene = Mode<CCutsceneMode>("CUTSCENE");
        ASSERT_NE(m_pCutscene, nullptr);
    }
    CCutsceneMode* m_pCutscene = nullptr;
};

TEST_F(CutsceneModeTest, ItsIntroFlagCountsOnlyWhileItIsTheCurrentMode) {
    m_pCutscene->SetIntro(true);
    // Only while it is the current mode.
    EXPECT_FALSE(CCutsceneMode::IsCurrentIntro());
    m_pManager->RequestGameMode(CRntString("CUTSCENE"));
    m_pManager->SwitchGameMode();
    EXPECT_TRUE(CCutsceneMode::IsCurrentIntro());
    // Its own GUI is not made for the intro.
    EXPECT_EQ(m_pCutscene->GetGUIObject(), nullptr);

    m_pCutscene->SetDirectorDriven(true);
    m_pCutscene->SetClearSceneOnEnter(false);
    EXPECT_TRUE(m_pCutscene->IsDirectorDriven());
    EXPECT_FALSE(m_pCutscene->GetClearSceneOnEnter());

    // Leaving clears the intro flag.
    m_pManager->RequestGameMode(CRntString("MAINMENU"));
    m_pManager->SwitchGameMode();
    EXPECT_FALSE(m_pCutscene->IsIntro());
}

TEST_F(CutsceneModeTest, ARequestWaitsForTheModeAndTellsTheLoadingScreenOfStoryCutscenes) {
    m_pCutscene->RequestCutscene(CRntString("cutscenes/cs10_story/takes/01/cs10_story01.bqvcu"), false, false);
    EXPECT_EQ(m_pCutscene->GetPendingCutscene(), CRntString("cutscenes/cs10_story/takes/01/cs10_story01.bqvcu"));
    EXPECT_EQ(Calls(), "loadingscreen.OnCutsceneLoadingRequest(cutscenes/cs10_story/takes/01/cs10_story01.bqvcu);");
    ClearCalls();
    m_pCutscene->RequestCutscene(CRntString("other/take.bqvcu"), false, false);
    EXPECT_EQ(Calls(), "");

    // Entering plays it: the menu shows and the request is gone.
    m_pManager->RequestGameMode(CRntString("CUTSCENE"));
    m_pManager->SwitchGameMode();
    EXPECT_EQ(m_pCutscene->GetPendingCutscene(), CRntString(""));
    const SFrontDisplay* pMenu = m_GUI.Find("CutsceneMenu");
    ASSERT_NE(pMenu, nullptr);
    EXPECT_EQ(pMenu->sScript, "gui/scripts/cutscene.lua");
    m_pManager->RequestGameMode(CRntString("MAINMENU"));
    m_pManager->SwitchGameMode();
    EXPECT_EQ(m_GUI.Find("CutsceneMenu"), nullptr);
}

TEST_F(CutsceneModeTest, StartOutsideTheIntroWithNothingToSkipShowsTheForbiddenMessage) {
    m_pManager->RequestGameMode(CRntString("CUTSCENE"));
    m_pManager->SwitchGameMode();
    ClearCalls();
    m_pCutscene->OnStartPressed();
    EXPECT_EQ(Calls(), "forbidden_message.Show();");
    // In the intro with no cutscene running the press is ignored.
    ClearCalls();
    m_pCutscene->SetIntro(true);
    m_pCutscene->OnStartPressed();
    EXPECT_EQ(Calls(), "");
    EXPECT_FALSE(m_pCutscene->IsSkipRequested());
}
