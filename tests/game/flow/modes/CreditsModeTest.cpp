// The credits mode: the whole-pixel scroll, the end section's stops and the
// end, the buttons, and the labels reused as they leave the top.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/res/ResManager.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/flow/literals/LiteralTable.h"
#include "game/flow/modes/CreditsMode.h"
#include "game/flow/modes/EntryHeaderObject.h"
#include "graphics/fonts/FontResource.h"
#include "graphics/res/RenderRes.h"
#include "graphics/res/RenderResKindLoader.h"
#include "gui/core/GUIManager.h"
#include "tests/game/flow/modes/FrontEndTestSupport.h"
#include "tools/render/RenderSource.h"
#include "window/ScreenSizes.h"

using base::global::CRntString;

namespace {

// A line of the credits' fixture font: 16 pixels of the 720 of the screen.
constexpr float kLine = 16.0f / 720.0f;

}  // namespace

// Fixture for a full run of the credits. A test calls SetCredits first and Enter second, because
// entering already places the first lines, and then drives the mode through Update. Positions are
// fractions of the screen height, so at 720 one pixel is 1/720 and 1.0 is the bottom edge.
class CreditsModeTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        m_pCredits = Mode<CCreditsMode>("CREDITS");
        ASSERT_NE(m_pCredits, nullptr);
        InstallFonts();
        SetScreenSizes(1200, 720, 1200, 720);
    }
    // googletest also runs this when an assertion in SetUp has failed. The device goes before its
    // directory is deleted, and the literal table is destroyed so that one test's credits don't
    // reach the next. The base comes last because it takes down the manager that owns the modes.
    void TearDown() override {
        qvapi::res::SetRenderResKindLoader(qvapi::res::RRT_FONT, {});
        base::file::CFileManager::GetInstance()->RemoveDevice(base::global::CStrId("scratch"));
        std::filesystem::remove_all(m_root);
        ClearScreenSizes();
        CLiteralTable::DestroyInstance();
        FrontEndTest::TearDown();
    }
    // The credit lines of a localisation file's body ("." before a header line).
    static void SetCredits(const std::vector<std::string>& lines) {
        std::string text = "HEADER1\n";
        for (size_t i = 0; i < lines.size(); ++i) text += "CREDIT_" + std::to_string(i) + "#c#" + lines[i] + "\n";
        CLiteralTable::GetInstance()->Parse(text.data(), text.size());
    }
    // The record showing the credit line, or null.
    const CEntryHeaderObject* LineRecord(int32_t iLine) const {
        for (const auto* pList : {&m_pCredits->GetEntries(), &m_pCredits->GetHeaders()})
            for (auto* pNode = pList->GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
                // Labels are reused, so a matching index is not enough: a record above kFreeBelowY
                // has left the top and counts as free. A pointer returned from here may show
                // another line later.
                if (pNode->m_value->GetIndex() == iLine && Y(pNode->m_value) >= CCreditsMode::kFreeBelowY)
                    return pNode->m_value;
            }
        return nullptr;
    }
    static float Y(const CEntryHeaderObject* p) { return p->GetLabel()->GetLocal().m_transform.m_fY; }
    // The request alone changes nothing; SwitchGameMode carries it out. A failed assertion here
    // returns from this helper only, and the calling test goes on.
    void Enter() {
        m_pManager->RequestGameMode(CRntString("CREDITS"));
        m_pManager->SwitchGameMode();
        ASSERT_EQ(m_pManager->GetCurrentGameMode(), m_pCredits);
    }

    // The labels lay out on stage "Up" (slot 2, 1200 x 720) in the credits
    // fonts, made by the render-file writer: every glyph 8 pixels wide, lines 16 high.
    void InstallFonts() {
        // A directory named after the test keeps one test's font file apart from another's;
        // TearDown deletes it.
        m_root = std::filesystem::current_path() / "scratch" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(m_root);
        // The counts have to agree: the codes 32 to 127 give 96 glyph lines, the range names 96
        // and the map lists 1 to 96.
        std::string source = "font\ntexture gui/credits.bctex\ntable Main 256 64\nrange 32 96\n";
        for (int c = 32; c < 128; ++c) source += "glyph 0 0 8 16\n";
        source += "map";
        for (int i = 1; i <= 96; ++i) source += " " + std::to_string(i);
        source += "\n";
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(tools::render::BuildRenderFile(source, bytes, error)) << error;
        // The unnamed stream closes at the end of this statement, so the file is complete on disk
        // before a font is read from it.
        std::ofstream(m_root / "credits.bfont", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        base::file::CFileManager::GetInstance()->AddDevice(
            base::global::CStrId("scratch"),
            base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, base::global::CStrId("scratch"),
                                                   (m_root.string() + "/").c_str()));
        // The factory and the font loader have to be in place before the fonts below are fetched;
        // TearDown takes the loader away again.
        base::res::CResManager::GetInstance()->SetFactory(base::res::E_RES_KIND_RENDER,
                                                          &qvapi::res::CRenderRes::Create);
        qvapi::res::InstallFontResourceLoader();
        CEngine* pEngine = CEngine::GetInstance();
        // The game manager made the engine without its scene manager: items need one.
        if (pEngine->GetItemRegistry() == nullptr)
            pEngine->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        d3d9::D3DVIEWPORT9 viewport{0, 0, 1200, 720, 0.0f, 1.0f};
        for (int iSlot : {0, 2}) pEngine->SetSceneSlotViewport(iSlot, viewport);
        GUI::CGUIManager* pGui = GUI::CGUIManager::GetInstance();
        pGui->ApplyScreenSize();
        // Both names share one file, so headers and entries have the same line height and kLine
        // holds for either.
        for (const char* szFont : {"trajan_small", "bradley_small"})
            pGui->AddFont(szFont, "scratch:credits.bfont", "", 0, false);
        // Slot 2 is the one the root's stage is set to next. Without a font there the labels would
        // get no layout, and the expected line heights would mean nothing.
        ASSERT_NE(pGui->GetEngineFont("bradley_small", 2), nullptr);
        pGui->GetRoot()->SetStage(2);
    }

    std::filesystem::path m_root;
    CCreditsMode* m_pCredits = nullptr;
};

// Four strings make three lines, since the "." only marks "Team" as a header. The header's top
// starts exactly at the bottom edge, 1.0, and the others follow further down, out of sight.
TEST_F(CreditsModeTest, EnterMakesFortyLabelsOfEachKindAndPlacesTheFirstLinesBelowTheScreen) {
    SetCredits({".", "Team", "Alice", "Bob"});
    Enter();
    EXPECT_EQ(m_pCredits->GetHeaders().GetCount(), 40);
    EXPECT_EQ(m_pCredits->GetEntries().GetCount(), 40);
    ASSERT_NE(m_GUI.Find("Header_39"), nullptr);
    EXPECT_EQ(m_GUI.Find("Header_0")->sFont, "bradley_small");
    EXPECT_EQ(m_GUI.Find("Entry_0")->sFont, "trajan_small") << "the label's own";
    EXPECT_EQ(m_GUI.Find("BACKGROUND"), nullptr);  // only the end-game credits have one
    EXPECT_EQ(m_pCredits->GetNextLine(), 3);
    const CEntryHeaderObject* pHeader = LineRecord(0);
    ASSERT_NE(pHeader, nullptr);
    EXPECT_TRUE(pHeader->IsHeader());
    EXPECT_EQ(Y(pHeader), 1.0f);
    EXPECT_EQ(m_GUI.Of(pHeader->GetLabel())->sText, "Team");
    // Each next line below the last: its height plus 10 pixels before an entry.
    ASSERT_NE(LineRecord(1), nullptr);
    // In pixels: 720 + 16 + 10 = 746, about 1.036 of the height. Bob follows another 26 pixels
    // down, at 772, about 1.072.
    EXPECT_FLOAT_EQ(Y(LineRecord(1)), 1.0f + kLine + 10.0f / 720.0f);
    EXPECT_FALSE(LineRecord(1)->IsHeader());
    EXPECT_FLOAT_EQ(Y(LineRecord(2)), Y(LineRecord(1)) + kLine + 10.0f / 720.0f);
}

// A frame's share of 64 pixels is rarely whole: 0.53 at 1/120 s, 2.13 at 1/30 s and 3.2 at 0.05 s.
// Each frame must still move by whole pixels, and the remainder must carry over: cutting it off
// every frame would leave the first case standing still. The 1080 case shows that the speed is in
// pixels, not in parts of the screen.
TEST_F(CreditsModeTest, TheScrollMovesSixtyFourWholePixelsASecond) {
    SetCredits({"Alice", "Bob"});
    struct SCase {
        uint32_t uHeight;
        float fStep;
    };
    for (const SCase& c : {SCase{720, 1.0f / 120.0f}, SCase{720, 1.0f / 30.0f}, SCase{1080, 0.05f}}) {
        SCOPED_TRACE(c.uHeight);
        SetScreenSizes(c.uHeight * 5 / 3, c.uHeight, c.uHeight * 5 / 3, c.uHeight);
        Enter();
        const float fPixel = 1.0f / static_cast<float>(c.uHeight);
        const CEntryHeaderObject* pFirst = LineRecord(0);
        ASSERT_NE(pFirst, nullptr);
        float fLast = Y(pFirst);
        // Rounded, not truncated, since the float quotient may fall just short of 120, 30 or 20
        // and lose a frame.
        const int iFrames = static_cast<int>(std::lround(1.0f / c.fStep));
        for (int i = 0; i < iFrames; ++i) {
            m_pCredits->Update(c.fStep);
            // Y falls as the line rises, so the movement comes out positive. The tolerance of a
            // hundredth of a pixel only covers float error in the positions.
            const float fPixels = (fLast - Y(pFirst)) / fPixel;
            EXPECT_NEAR(fPixels, std::round(fPixels), 1e-2f) << "frame " << i;
            fLast = Y(pFirst);
        }
        // The line started at 1.0, so this is its whole way in pixels. It may be one pixel off,
        // for a fraction not yet shown at the end of the second.
        EXPECT_NEAR((1.0f - Y(pFirst)) / fPixel, 64.0f, 1.01f);
        // Leaves the credits so that the next case enters afresh at its own height. pFirst must
        // not be used past this point, because leaving deletes the labels.
        m_pManager->CancelModeRequest();
        m_pManager->RequestGameMode(CRntString("MAINMENU"));
        m_pManager->SwitchGameMode();
    }
}

// With no height there is no pixel size to scroll by. Three seconds of updates, 192 pixels at the
// usual speed, must leave the line and the scroll untouched.
TEST_F(CreditsModeTest, WithoutAScreenHeightNothingScrolls) {
    SetCredits({"Alice"});
    ClearScreenSizes();
    Enter();
    for (int i = 0; i < 30; ++i) m_pCredits->Update(0.1f);
    ASSERT_NE(LineRecord(0), nullptr);
    EXPECT_EQ(Y(LineRecord(0)), 1.0f);
    EXPECT_EQ(m_pCredits->GetScroll(), 0.0f);
}

TEST_F(CreditsModeTest, TheEndSectionStopsInPlaceAndTheCreditsEndTwoSecondsLater) {
    SetCredits({"Alice", "Bob", "_END_", "Thanks", "Bye"});
    Enter();
    ASSERT_NE(LineRecord(2), nullptr);
    EXPECT_EQ(LineRecord(2)->GetStop(), 0.35f);
    // The end mark's label has no text, so no layout: it keeps its own height.
    const float fEndHeight = LineRecord(2)->GetLabel()->GetLocal().m_transform.m_fSizeY;
    EXPECT_FLOAT_EQ(LineRecord(3)->GetStop(), 0.35f + fEndHeight + 10.0f / 720.0f);
    EXPECT_FALSE(LineRecord(1)->HasStop());

    float t = 0.0f;
    // The timer is negative until the end begins. The mark has at least 0.65 of the screen to
    // travel, 468 pixels or over 7 s, so the 30 s limit only keeps a broken scroll from looping
    // forever.
    while (m_pCredits->GetEndTimer() < 0.0f && t < 30.0f) {
        m_pCredits->Update(0.05f);
        t += 0.05f;
    }
    ASSERT_TRUE(m_pCredits->IsEndedByEnd());
    EXPECT_EQ(Y(LineRecord(2)), 0.35f);
    EXPECT_EQ(m_pCredits->GetEndTimer(), 2.0f);
    ClearCalls();
    // 39 steps make 1.95 s, just short of the two seconds. The last step of 0.06 passes them
    // clearly, so the result doesn't hang on a float sum reaching exactly 2.
    for (int i = 0; i < 39; ++i) m_pCredits->Update(0.05f);
    EXPECT_EQ(Calls(), "");
    m_pCredits->Update(0.06f);
    EXPECT_EQ(Calls(), "menu_root.OnCreditsFinished();");
    EXPECT_EQ(m_pManager->GetRequestedGameMode(), CRntString("MAINMENU"));
    // The stopped lines stay where they stopped; one placed after the end mark's
    // (tall, text-less) label stops a line and a gap below the one before.
    EXPECT_EQ(Y(LineRecord(2)), 0.35f);
    EXPECT_FLOAT_EQ(Y(LineRecord(3)), LineRecord(3)->GetStop());
    if (const CEntryHeaderObject* pLast = LineRecord(4)) {
        EXPECT_FLOAT_EQ(pLast->GetStop(), LineRecord(3)->GetStop() + kLine + 10.0f / 720.0f);
        EXPECT_FLOAT_EQ(Y(pLast), pLast->GetStop());
    }
    // Leaving deletes every label.
    m_pManager->SwitchGameMode();
    EXPECT_EQ(m_GUI.Find("Entry_0"), nullptr);
    EXPECT_TRUE(m_pCredits->GetEntries().IsEmpty());
}

// Ordinary credits refuse a press at 0.1 s and accept either button at 0.2 s. The end-game credits
// accept start only, refused at 39.9 s and accepted at 40.1 s, and ignore back even after 60 s.
TEST_F(CreditsModeTest, TheButtonsEndTheCreditsOnlyWhenAllowed) {
    SetCredits({"Alice"});
    struct SCase {
        bool bEndGame;
        bool bStart;  // start, else back
        float fElapsed;
        bool bEnds;
    };
    const SCase cases[] = {
        {false, true, 0.1f, false}, {false, true, 0.2f, true}, {false, false, 0.2f, true},
        {true, true, 39.9f, false}, {true, true, 40.1f, true}, {true, false, 60.0f, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.bEndGame) + std::to_string(c.bStart) + std::to_string(c.fElapsed));
        m_pCredits->SetEndGame(c.bEndGame);
        Enter();
        // Coarse steps stop short of the target and steps of a millisecond finish the way. The
        // press then comes barely after the wanted time, so 39.9 stays below 40.
        for (float t = 0.0f; t + 0.05f < c.fElapsed; t += 0.05f) m_pCredits->Update(0.05f);
        while (m_pCredits->GetElapsed() < c.fElapsed) m_pCredits->Update(0.001f);
        if (c.bStart) m_pCredits->OnStartPressed();
        else m_pCredits->OnBackPressed();
        EXPECT_EQ(m_pCredits->GetEndTimer() > 0.0f, c.bEnds);
        if (c.bEnds) {
            EXPECT_EQ(m_pCredits->GetEndTimer(), c.bEndGame ? 2.0f : 0.5f);
        }
        if (c.bEndGame) {
            EXPECT_NE(m_GUI.Find("BACKGROUND"), nullptr);
        }
        m_pManager->RequestGameMode(CRntString("MAINMENU"));
        m_pManager->SwitchGameMode();
    }
}

// An ordinary end requests the main menu; this one only calls the script and leaves the mode
// change alone. The four seconds of updates outlast the two-second end, and the exact log shows
// that neither StartEnd nor Finish repeats the callback.
TEST_F(CreditsModeTest, TheEndGameCreditsTellTheScriptsOnce) {
    SetCredits({"Alice"});
    m_pCredits->SetEndGame(true);
    Enter();
    while (m_pCredits->GetElapsed() <= 40.0f) m_pCredits->Update(0.1f);
    m_pCredits->OnStartPressed();
    ClearCalls();
    for (int i = 0; i < 40; ++i) m_pCredits->Update(0.1f);
    EXPECT_TRUE(m_pCredits->IsFinished());
    m_pCredits->StartEnd();  // a finished end does not start again
    m_pCredits->Finish();
    EXPECT_EQ(Calls(), "Cutscenes.OnAdventureFinished();");
    EXPECT_FALSE(m_pManager->IsGameModeChangePending());
}

// All lines after the header are entries, so its label isn't taken again and pHeader can be
// followed until it is off the top. The scroll lasts far longer than the half-second end, but
// nothing here calls SwitchGameMode, so the credits stay current and their labels alive.
TEST_F(CreditsModeTest, AHeaderLeavingAfterTheEndBeganBringsANewLineAnEntryDoesNot) {
    // A header first, then entries: many more lines than fit.
    std::vector<std::string> lines = {".", "Head", "Alice"};
    for (int i = 0; i < 100; ++i) lines.push_back("Name" + std::to_string(i));
    SetCredits(lines);
    Enter();
    const CEntryHeaderObject* pHeader = LineRecord(0);
    const CEntryHeaderObject* pEntry = LineRecord(1);
    ASSERT_NE(pHeader, nullptr);
    ASSERT_NE(pEntry, nullptr);
    m_pCredits->Update(0.2f);
    m_pCredits->OnBackPressed();  // the end begins
    ASSERT_GT(m_pCredits->GetEndTimer(), 0.0f);
    const int32_t iNext = m_pCredits->GetNextLine();
    // Until the header leaves the top.
    while (Y(pHeader) >= CCreditsMode::kFreeBelowY) m_pCredits->Update(0.05f);
    EXPECT_EQ(m_pCredits->GetNextLine(), iNext + 1);
    // Until the entry below it leaves too.
    while (Y(pEntry) >= CCreditsMode::kFreeBelowY) m_pCredits->Update(0.05f);
    EXPECT_EQ(m_pCredits->GetNextLine(), iNext + 1);
}
