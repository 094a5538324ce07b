// The intro logos mode: the splash sequence, its timing, the Japanese notice,
// the hand-over to the intro cutscene and back, and the start button.
#include <cmath>

#include "game/flow/literals/LiteralTable.h"
#include "game/flow/modes/CutsceneMode.h"
#include "game/flow/modes/IntroLogosMode.h"
#include "tests/game/flow/modes/FrontEndTestSupport.h"

using base::global::CRntString;

namespace {

constexpr float kStep = 0.01f;

// A splash shown, and the frame time since the previous one.
struct SShown {
    std::string sSplash;
    float fAfter;
};

}  // namespace

class IntroLogosModeTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        m_pIntro = Mode<CIntroLogosMode>("INTROLOGOS");
        ASSERT_NE(m_pIntro, nullptr);
    }
    void TearDown() override {
        CLiteralTable::DestroyInstance();
        FrontEndTest::TearDown();
    }
    // The splash sprite or label enabled now ("" for none).
    std::string Showing() {
        for (const char* sz :
             {"LegalSplash", "AntiPiracyJapSplash", "BrisaltSplash", "EngineSplash", "AutoSaveLabel"}) {
            const SFrontDisplay* p = m_GUI.Find(sz);
            if (p != nullptr && p->IsEnabled()) return sz;
        }
        return "";
    }
    // Runs frames until the mode is no longer current or a mode is requested; records each
    // splash as it comes, with the time since the one before.
    void RunUntilRequest(std::vector<SShown>& shown, float fLimit = 60.0f) {
        float fSince = 0.0f;
        std::string sLast = Showing();
        if (!sLast.empty()) shown.push_back({sLast, 0.0f});
        for (float t = 0.0f; t < fLimit && !m_pManager->IsGameModeChangePending(); t += kStep) {
            m_pIntro->Update(kStep);
            fSince += kStep;
            const std::string sNow = Showing();
            if (sNow != sLast && !sNow.empty()) {
                shown.push_back({sNow, fSince});
                fSince = 0.0f;
            }
            sLast = sNow;
        }
    }
    void SetJapanese() {
        CLiteralTable* pLiterals = CLiteralTable::GetInstance();
        ASSERT_TRUE(pLiterals->SetCurrentLanguage(CRntString(CLiteralTable::GetLanguageName(4))) ||
                    pLiterals->GetCurrentLanguage() == 4);
    }

    CIntroLogosMode* m_pIntro = nullptr;
};

TEST_F(IntroLogosModeTest, TheSequenceRunsFromTheLegalNoticeThroughTheIntroToTheMainMenu) {
    struct SCase {
        bool bJapanese;
        std::vector<std::string> before;  // splashes before the cutscene
    };
    const SCase cases[] = {
        {false, {"LegalSplash", "BrisaltSplash"}},
        {true, {"LegalSplash", "AntiPiracyJapSplash", "BrisaltSplash"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.bJapanese ? "Japanese" : "English");
        if (c.bJapanese) SetJapanese();
        m_pManager->RequestGameMode(CRntString("INTROLOGOS"));
        m_pManager->SwitchGameMode();
        ASSERT_EQ(m_pManager->GetCurrentGameMode(), m_pIntro);
        std::vector<SShown> shown;
        RunUntilRequest(shown);
        ASSERT_EQ(shown.size(), c.before.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].sSplash, c.before[i]);
            // A 4 s splash: 4.0 hold, 1.0 fade-out with its 0.1 s of black, then the next one.
            if (i > 0) {
                EXPECT_NEAR(shown[i].fAfter, 5.1f, 1.5f * kStep);
            }
        }
        // The last 4 s splash also runs 5.1 s before the cutscene is asked for.
        EXPECT_EQ(m_pManager->GetRequestedGameMode(), CRntString("CUTSCENE"));
        EXPECT_EQ(m_pIntro->GetStage(), CIntroLogosMode::E_STAGE_CUTSCENE);
        auto* pCutscene = Mode<CCutsceneMode>("CUTSCENE");
        ASSERT_NE(pCutscene, nullptr);
        EXPECT_TRUE(pCutscene->IsIntro());
        EXPECT_EQ(pCutscene->GetPendingCutscene(), CRntString(CIntroLogosMode::kIntroCutscene));
        EXPECT_EQ(Showing(), "");

        // The cutscene mode comes back to "INTROLOGOS": engine logo (3 s), autosave notice (3 s).
        m_pManager->CancelModeRequest();
        pCutscene->SetIntro(false);
        m_pIntro->Exit(CRntString("CUTSCENE"));
        ClearCalls();
        m_pIntro->Enter(CRntString("CUTSCENE"));
        shown.clear();
        RunUntilRequest(shown);
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].sSplash, "EngineSplash");
        EXPECT_EQ(shown[1].sSplash, "AutoSaveLabel");
        EXPECT_NEAR(shown[1].fAfter, 4.1f, 1.5f * kStep);
        EXPECT_EQ(m_GUI.Find("AutoSaveLabel")->sText, "#GUI_SAVEICON01#||||||||#GUI_SAVEICON02#");
        EXPECT_EQ(m_GUI.Find("AutoSaveLabel")->sStyle, "BigDescriptionLabel");
        EXPECT_EQ(m_pManager->GetRequestedGameMode(), CRntString("MAINMENU"));
        EXPECT_EQ(Calls(), "saving_message.OnTutorialStarted();saving_message.OnTutorialFinished();");
        // The autosave notice: 3.0 hold and 0.5 fade with its 0.1 s of black.
        EXPECT_EQ(m_pIntro->GetStage(), CIntroLogosMode::E_STAGE_DONE);

        // The splashes live in the container "IntroLogos" under the GUI root; leaving deletes them.
        EXPECT_EQ(m_GUI.m_gui.RootChildren(), std::vector<std::string>{"IntroLogos"});
        GUI::CDisplayObject* pContainer = m_pIntro->GetIntroContainer();
        ASSERT_NE(pContainer, nullptr);
        EXPECT_EQ(m_GUI.m_gui.Find("IntroLogos.EngineSplash"), m_pIntro->GetSplash(CIntroLogosMode::E_STAGE_ENGINE));
        EXPECT_EQ(m_GUI.Of(m_GUI.m_gui.Find("IntroLogos.BackGround"))->Tint().r, 0.0f);
        m_pManager->SwitchGameMode();
        EXPECT_EQ(m_GUI.m_gui.RootChildren(), std::vector<std::string>{"MainMenu"});
        EXPECT_EQ(m_pIntro->GetIntroContainer(), nullptr);
        EXPECT_EQ(m_GUI.Find("IntroLogos"), nullptr);
        EXPECT_EQ(m_GUI.Find("LegalSplash"), nullptr);
        CLiteralTable::DestroyInstance();
    }
}

TEST_F(IntroLogosModeTest, EnteringFromAnyModeButTheCutsceneRestartsAtTheLegalNotice) {
    for (const char* szPrevious : {"", "MAINMENU", "INGAME", "cutscene"}) {
        SCOPED_TRACE(szPrevious);
        m_pIntro->Enter(CRntString(szPrevious));
        const bool bBack = std::string(szPrevious) == "cutscene";
        EXPECT_EQ(m_pIntro->GetStage(), bBack ? CIntroLogosMode::E_STAGE_ENGINE : CIntroLogosMode::E_STAGE_LEGAL);
        EXPECT_EQ(Showing(), bBack ? "EngineSplash" : "LegalSplash");
        EXPECT_EQ(m_pIntro->GetHoldTime(), bBack ? 3.0f : 4.0f);
        EXPECT_EQ(m_pIntro->GetFadeTime(), 1.0f);
        EXPECT_EQ(m_pIntro->GetTimer(), 0.0f);
        m_pIntro->Exit(CRntString("MAINMENU"));
    }
}

TEST_F(IntroLogosModeTest, WithoutAGUITheTimingRunsAllTheSame) {
    m_GUI.Remove();
    m_pIntro->Enter(CRntString(""));
    EXPECT_EQ(m_pIntro->GetIntroContainer(), nullptr);
    float t = 0.0f;
    while (!m_pManager->IsGameModeChangePending() && t < 60.0f) {
        m_pIntro->Update(kStep);
        t += kStep;
    }
    EXPECT_NEAR(t, 10.2f, 2.0f * kStep);
    EXPECT_EQ(m_pManager->GetRequestedGameMode(), CRntString("CUTSCENE"));
}

TEST_F(IntroLogosModeTest, StartCallsLoadNewGameInTheSplashesButInTheMainMenuOnlyOnceEnabled) {
    // Through the manager's pad observer: the start button's press event.
    auto press = [this] {
        SPadEvent event;
        event.m_uButton = 8;
        event.m_iKind = E_PAD_EVENT_PRESSED;
        ASSERT_TRUE(m_pManager->GetPadObserver().Push(event));
        m_pManager->ProcessPadEvents();
    };
    m_pManager->RequestGameMode(CRntString("INTROLOGOS"));
    m_pManager->SwitchGameMode();
    ClearCalls();
    press();
    EXPECT_EQ(Calls(), "Init.LoadNewGame();");

    m_pManager->RequestGameMode(CRntString("MAINMENU"));
    m_pManager->SwitchGameMode();
    ClearCalls();
    press();
    EXPECT_EQ(Calls(), "");
    m_pManager->GetCurrentGameMode()->SetStartButtonEnabled(true);
    press();
    EXPECT_EQ(Calls(), "Init.LoadNewGame();");
}
