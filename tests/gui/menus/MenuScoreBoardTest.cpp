// The leaderboards menu over the game manager with its modes, the real GUI
// with its message manager, the scoreboard manager and the local Steam
// service's leaderboards (kept in memory): showing, paging, boards and views,
// the merge of the player's own entry, the labels and the failures.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/global/StrId.h"
#include "base/mem/Memory.h"
#include "game/core/sound/ISoundService.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameModeBase.h"
#include "game/flow/literals/LiteralTable.h"
#include "gui/core/GUIEvent.h"
#include "gui/core/Message.h"
#include "gui/core/MessageInfo.h"
#include "gui/menus/LeaderboardColumnTable.h"
#include "gui/menus/MenuScoreBoard.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/List.h"
#include "gui/widgets/MenuEntryDataSet.h"
#include "gui/widgets/ScrollMenuEntryItemRenderer.h"
#include "platform/steam/LocalSteamService.h"
#include "platform/win32/Clock.h"
#include "services/scoreboards/ScoreboardDefinition.h"
#include "services/scoreboards/ScoreboardManager.h"
#include "services/scoreboards/ScoreboardStatIds.h"
#include "services/signin/SignInManager.h"
#include "services/steam/SteamFacade.h"
#include "services/steam/SteamManager.h"
#include "tests/gui/hud/GuiGameTest.h"

using base::global::CRntString;
using base::global::CStrId;
using base::sys::win::steamworks::CSteamManager;
using GUI::CLabel;
using GUI::CMenuScoreBoard;
using GUI::LeaderboardColumnTable;
using GUI::SLeaderboardColumn;

namespace {

using Strings = std::vector<std::string>;
// Lies well clear of the ids from 100 that Players() hands out, so the player's own entry never
// overwrites the score or name of a listed player.
constexpr uint64_t kOwnId = 7001;

// Drops the filter it is given. It is set before SteamStart() and taken out again in TearDown, so
// a filter handed over meanwhile never gets installed in the test process.
void NoCrashFilter(CSteamManager::TCrashFilter) {}

// Records the name of each sound asked for and plays none. The tests read the list to tell an
// accepted pad event from a refused one, which the event itself does not show.
class CSounds : public ISoundService {
public:
    void PlaySound(base::global::CWeakPtr<sound::ISoundActor>& out, int, const char* szName, float, float, bool,
                   float) override {
        m_played.emplace_back(szName);
        // The caller's weak pointer is cleared, so it holds no actor after the call and nothing
        // left over from an earlier one.
        out.Assign(nullptr);
    }
    Strings m_played;
};

class MenuScoreBoardTest : public GuiGameTest {
protected:
    // The order matters: the service gets its user, name and boards before SteamStart(), the
    // sign-in is set before the scoreboard manager is initialised, and the definitions are
    // registered on the initialised manager. The menu itself is left to Open(), so a test can
    // first fill the boards.
    void SetUp() override {
        GuiGameTest::SetUp();
        Switch("INGAME");
        steam::CLocalSteamService& service = Service();
        service.Reset();
        service.SetUserId(kOwnId);
        service.SetPersonaName(kOwnId, "Hero", false);
        // One service board is made for each column of the table, under the column's own stat id.
        // The flag is false for the three names compared here and true for the others; with false,
        // as on "EnemiesKilled", the highest score takes rank 1.
        for (const SLeaderboardColumn& board : LeaderboardColumnTable) {
            const std::string name = board.statId.CStr();
            service.AddLeaderboard(name.c_str(),
                                   name != "EnemiesKilled" && name != "CompletionPercentaje" && name != "LevelReached");
        }
        win32::SetTestClock(100000);
        CSteamManager::SetCrashFilterInstaller(&NoCrashFilter);
        ASSERT_TRUE(SteamStart());
        SteamEnableLeaderboards();
        CSignInManager::GetInstance()->SetSignedInOnline();
        CScoreboardManager::GetInstance()->Init();
        RegisterScoreboardDefinitions(Manager());
        SetSoundService(&m_sounds);
        CLiteralTable* pLiterals = CLiteralTable::GetInstance();
        pLiterals->InitLanguage();
        // Two texts are enough, as these are the ones with tokens the menu fills in: a total of 15
        // turns the first into "15 players". The other label texts are compared by their
        // "#GUI_..." ids and need no entry.
        const std::string image = std::string("HEADER01") +
                                  "GUI_LEADERBOARDS_TOTALPLAYERS##@[$TOTALPLAYERS] players\n" +
                                  "GUI_LEADERBOARDS_CURRENTPLAYERKILLS##You: @[$KILLS] kills\n";
        pLiterals->Parse(image.data(), image.size());
        m_pDialog = CLabel::Create("DialogLabel");
        m_pDialog->SetEnabled(false);
        Messages()->AddMessageStyle("Dialog", m_pDialog, nullptr);
        // Replaces the script function that closes the current menu with one that only notes
        // 'Pop', so a test can see through Calls() that the menu asked to be closed.
        ASSERT_EQ(Run("function menu_root.PopCurrentItem() calls[#calls + 1] = 'Pop' end"), "");
    }
    // Takes things down from the user to the used: the menu goes while the managers still exist,
    // and the scoreboard manager is shut down before Steam stops. This also runs when an assertion
    // in SetUp ended it early, hence the checks for a menu or manager that was never made.
    void TearDown() override {
        if (m_pMenu != nullptr) GUI::CGUIManager::DestroyDisplayObject(m_pMenu);
        SetSoundService(nullptr);
        CLiteralTable::DestroyInstance();
        if (CScoreboardManager* pManager = CScoreboardManager::GetInstancePtr()) pManager->Shutdown();
        CScoreboardManager::DestroyInstance();
        CSignInManager::DestroyInstance();
        SteamStop();
        CSteamManager::SetCrashFilterInstaller(nullptr);
        win32::UseRealClock();
        Service().Reset();
        GuiGameTest::TearDown();
    }
    static steam::CLocalSteamService& Service() { return steam::CLocalSteamService::Get(); }
    static CScoreboardManager& Manager() { return *CScoreboardManager::GetInstance(); }

    // Players "Player01" ... on the board with scores from the first down by the step (ids from 100).
    static void Players(const char* szBoard, int iCount, int32_t iFirstScore, int32_t iStep, bool bFriends = false) {
        // Players("EnemiesKilled", 14, 1000, 10) gives id 100 the name "Player01" and the score
        // 1000, and goes on to id 113, "Player14", with 1000 - 13 * 10 = 870. With a positive step
        // the player's number is also the rank, as long as nobody else is on a board that puts
        // high scores first.
        for (int i = 0; i < iCount; ++i) {
            char acName[32];
            std::snprintf(acName, sizeof(acName), "Player%02d", i + 1);
            Service().SetPersonaName(100 + static_cast<uint64_t>(i), acName, bFriends);
            Service().SetLeaderboardScore(szBoard, 100 + static_cast<uint64_t>(i), iFirstScore - i * iStep);
        }
    }
    // The player's own kills, uploaded by the menu's first request.
    void OwnKills(int32_t iKills) {
        // Has to be called before Open(), which already runs that first request. Without kills no
        // record is made, and the score of the own row stays below 0.
        m_pManager->GetGameBlackboard().SetInt(CRntString("GAME_PROGRESS"), CRntString("NumKills"), iKills);
    }
    // The menu with its children as its skin would give them, enabled on the root.
    void Open() {
        m_pMenu = base::mem::New<CMenuScoreBoard>(base::mem::E_ALLOC_GUI);
        m_pMenu->Init(CRntString("Leaderboards"), nullptr);
        // Kept disabled while it is put together, because enabling is what starts the first
        // request; the list and the labels have to be there by then.
        m_pMenu->SetEnabled(false);
        ASSERT_TRUE(GUI()->GetRoot()->AddChild(m_pMenu));
        auto* pList = base::mem::New<GUI::CList>(base::mem::E_ALLOC_GUI);
        pList->Init(CRntString("List"), nullptr);
        pList->SetStringProperty(CRntString("ItemRendererType"), "CScrollMenuEntryItemRenderer");
        // Eleven rows make one page. The menu holds a block of at most 22 entries, so a full block
        // is two pages, starting at 0 and at 11.
        pList->SetIntProperty(CRntString("NumItemRenderers"), 11);
        ASSERT_TRUE(m_pMenu->AddChild(pList));
        // These names are the ones LabelText() and LabelEnabled() look up later, and neither
        // checks for a label that is not found.
        for (const char* szLabel : {"ScoreBoardIdLabel", "TotalPlayersLabel", "CurrentScoreLabel", "ViewModeLabel",
                                    "EmptyListLabel", "ScoreHeaderLabel", "ChangeFilterTooltip"})
            ASSERT_TRUE(m_pMenu->AddChild(CLabel::Create(szLabel)));
        m_pMenu->SetEnabled(true);
        Settle();
    }
    // Runs the manager's update (and the menu's) until no request runs or waits.
    void Settle() {
        // The loop is bounded, so a request that never ends fails the test after 20000 waits of at
        // least a millisecond instead of hanging it. Both sides have to be at rest: the manager
        // can be idle while the menu still has a request waiting to be made.
        for (int i = 0; i < 20000; ++i) {
            Manager().Update();
            if (m_pMenu != nullptr) m_pMenu->Update(0.0f);
            if (Manager().IsIdle() && (m_pMenu == nullptr || !m_pMenu->IsRequestPending())) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(Manager().IsIdle()) << "the request never ended";
        // The root is updated once after the request has ended, so that lists, labels and messages
        // take up the result before the test looks at them.
        GUI()->GetRoot()->Update(0.0f);
    }
    // Sends the pad event to the menu; true when it stopped.
    bool Press(int32_t iEvent) {
        // The event goes straight to the menu as its target. A refused event is stopped as well,
        // so true does not mean that anything changed; the sound played tells the two apart.
        GUI::SGUIEvent event(m_pMenu, iEvent, nullptr);
        event.Dispatch();
        return event.m_bStopped;
    }
    // The ranks of the held entries, and the ids the list's data set shows.
    Strings HeldRanks() const {
        Strings ranks;
        // Each entry becomes "rank:name:score", such as "15:Hero:5". The whole held block is
        // listed, also the entries outside the page on show.
        for (const CScoreboard& entry : m_pMenu->GetEntries())
            ranks.push_back(std::to_string(entry.m_iRank) + ":" + entry.m_sName.CStr() + ":" +
                            std::to_string(entry.m_iScore));
        return ranks;
    }
    Strings ShownIds() const {
        Strings ids;
        const GUI::IDataSet* pData = m_pMenu->GetList()->GetDataSet();
        // Covers only the page on show, at most eleven ids, and gives an empty list when there is
        // no data set. On the overall board the ids are the ranks as text.
        for (uint32_t i = 0; pData != nullptr && i < pData->GetCount(); ++i) ids.emplace_back(pData->GetId(i).CStr());
        return ids;
    }
    std::string LabelText(const char* szName) const {
        return m_pMenu->FindChild<CLabel>(CRntString(szName))->GetRawText().CStr();
    }
    bool LabelEnabled(const char* szName) const {
        return m_pMenu->FindChild<CLabel>(CRntString(szName))->GetLocal().m_bEnabled;
    }
    // The text of the message shown, "" for none.
    std::string ShownMessage() const {
        // A message with an empty text gives "" too, so where that can happen the test also asks
        // IsErrorShown() or Calls().
        const GUI::SMessage* p = Messages()->FindMessage(Messages()->GetShownId());
        return p != nullptr ? p->m_pInfo->m_sText.CStr() : "";
    }
    // Gives the manager's own scoreboard object, not a copy; OwnEntryMerge depends on this to
    // change the entry the menu merges. The pointer is null for a board the manager does not know.
    CScoreboard* OwnRow(const char* szBoard) { return Manager().GetScoreboard(CStrId(szBoard)); }
    // The popup locks Start and Select together, so true needs both. A check that expects false
    // would also pass with only one of them locked.
    bool PadMenusEnabled() const {
        const CGameModeBase* pMode = m_pManager->GetCurrentGameMode();
        return pMode->IsStartButtonEnabled() && pMode->IsSelectButtonEnabled();
    }

    CSounds m_sounds;
    CLabel* m_pDialog = nullptr;
    // Null until Open(). Settle() and TearDown() allow for that, while the readers of entries,
    // list and labels need an open menu.
    CMenuScoreBoard* m_pMenu = nullptr;
};

// Fourteen players from 1000 down to 870 and the player's 5 kills make 15 entries, so Hero has to
// come last with rank 15. All 15 are held but only the first eleven are shown.
TEST_F(MenuScoreBoardTest, OpeningUploadsTheRecordsThenShowsTheFirstPageOfTheFirstBoard) {
    Players("EnemiesKilled", 14, 1000, 10);
    OwnKills(5);
    Open();
    EXPECT_EQ(m_pMenu->GetBoard(), 0);
    EXPECT_EQ(m_pMenu->GetView(), CMenuScoreBoard::E_VIEW_OVERALL);
    ASSERT_EQ(m_pMenu->GetEntries().GetCount(), 15);
    EXPECT_EQ(HeldRanks().back(), "15:Hero:5") << "the own record was uploaded before the page was asked for";
    EXPECT_EQ(m_pMenu->GetTotalEntries(), 15);
    EXPECT_EQ(ShownIds(), (Strings{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
    EXPECT_STREQ(m_pMenu->GetList()->GetDataSet()->GetText(0).CStr(), "Player01@1000");
    EXPECT_EQ(LabelText("TotalPlayersLabel"), "15 players");
    EXPECT_EQ(LabelText("CurrentScoreLabel"), "You: 5 kills");
    EXPECT_EQ(LabelText("ViewModeLabel"), "#GUI_LEADERBOARDS_OVERALL");
    EXPECT_EQ(LabelText("ScoreBoardIdLabel"), "#GUI_LEADERBOARDS_PLAYERKILLS");
    EXPECT_EQ(LabelText("ScoreHeaderLabel"), "#GUI_LEADERBOARDS_PLAYERKILLS_SHORT");
    EXPECT_FALSE(LabelEnabled("EmptyListLabel"));
    EXPECT_EQ(m_pMenu->GetLoadingMessage(), -1) << "the loading popup went";
    EXPECT_EQ(ShownMessage(), "");
    EXPECT_TRUE(PadMenusEnabled());
    EXPECT_TRUE(m_pMenu->IsSignedIn());
}

TEST_F(MenuScoreBoardTest, TheLoadingPopupLocksThePadMenusWhileARequestRuns) {
    Players("EnemiesKilled", 3, 100, 10);
    Open();
    // The request runs until the manager's next update notices its end.
    EXPECT_TRUE(Press(GUI::E_GUI_EVENT_R_BUTTON));
    EXPECT_EQ(m_pMenu->GetBoard(), 1);
    EXPECT_EQ(ShownMessage(), "#GUI_POPUP_LEADERBOARDS_LOADING#||||");
    const GUI::SMessage* pShown = Messages()->FindMessage(Messages()->GetShownId());
    ASSERT_NE(pShown, nullptr);
    // Each value starts as the opposite of what is expected, so a property that is never written
    // makes the check fail instead of passing by chance.
    bool bSandGlass = false, bAccept = true, bBack = true;
    pShown->m_pInfo->m_pProps->GetBool(CRntString("bSandGlassEnabled"), bSandGlass, false);
    pShown->m_pInfo->m_pProps->GetBool(CRntString("bAcceptEnabled"), bAccept, false);
    pShown->m_pInfo->m_pProps->GetBool(CRntString("bBackEnabled"), bBack, false);
    EXPECT_TRUE(bSandGlass && !bAccept && !bBack);
    EXPECT_FALSE(PadMenusEnabled());
    // Busy: every pad event is refused and changes nothing.
    m_sounds.m_played.clear();
    for (int32_t iEvent : {GUI::E_GUI_EVENT_R_TRIGGER, GUI::E_GUI_EVENT_L_TRIGGER, GUI::E_GUI_EVENT_R_BUTTON,
                           GUI::E_GUI_EVENT_L_BUTTON, GUI::E_GUI_EVENT_Y})
        EXPECT_TRUE(Press(iEvent));
    // One refusal sound for each of the five events, and no other sound between them. The
    // parentheses matter: they build five copies of the name.
    EXPECT_EQ(m_sounds.m_played, Strings(5, "gui/boton_05.wav"));
    EXPECT_EQ(m_pMenu->GetBoard(), 1);
    EXPECT_EQ(m_pMenu->GetView(), 0);
    Settle();
    EXPECT_EQ(ShownMessage(), "");
    EXPECT_TRUE(PadMenusEnabled());
    EXPECT_EQ(LabelText("ScoreBoardIdLabel"), "#GUI_LEADERBOARDS_COMPLETIONPCTG");
}

// With 15 entries the first page shows ranks 1 to 11 and the second 12 to 15. Both lie in the held
// block, so paging between them needs no request and no Settle().
TEST_F(MenuScoreBoardTest, TheTriggersPageLocallyThroughTheBlockAndRefuseAtTheEnd) {
    Players("EnemiesKilled", 14, 1000, 10);
    OwnKills(5);
    Open();
    m_sounds.m_played.clear();
    EXPECT_TRUE(Press(GUI::E_GUI_EVENT_R_TRIGGER));
    EXPECT_EQ(m_pMenu->GetPageStart(), 11);
    EXPECT_EQ(ShownIds(), (Strings{"12", "13", "14", "15"}));
    // Fetch start 0 plus 15 held entries equals the total of 15, so there is nothing further to
    // fetch and the event is refused.
    EXPECT_TRUE(Press(GUI::E_GUI_EVENT_R_TRIGGER));
    EXPECT_EQ(m_pMenu->GetPageStart(), 11) << "fetch start + held entries reach the total";
    EXPECT_TRUE(Manager().IsIdle()) << "nothing asked";
    EXPECT_TRUE(Press(GUI::E_GUI_EVENT_L_TRIGGER));
    EXPECT_EQ(m_pMenu->GetPageStart(), 0);
    EXPECT_TRUE(Press(GUI::E_GUI_EVENT_L_TRIGGER));
    // boton_06 goes with a page that changed and boton_05 with a refusal, so the four events
    // alternate: forward, refused at the end, back, refused at the start.
    EXPECT_EQ(m_sounds.m_played,
              (Strings{"gui/boton_06.wav", "gui/boton_05.wav", "gui/boton_06.wav", "gui/boton_05.wav"}));
}

// The forty players run from 1000 to 610, and with Hero the board has 41 entries. The Y button
// steps from the overall view to the friends and then to the player's own score, with a request
// for each step.
TEST_F(MenuScoreBoardTest, MyScoreOpensTheBlockOfThePlayerAndTheLeftTriggerFetchesTheLastPageBefore) {
    Players("EnemiesKilled", 40, 1000, 10);
    OwnKills(895);  // rank 12: below 900 (Player11), above 890
    Open();
    ASSERT_EQ(OwnRow("EnemiesKilled")->m_iRank, 12);
    EXPECT_EQ(m_pMenu->GetEntries().GetCount(), 22) << "23 delivered, the last one dropped";
    Press(GUI::E_GUI_EVENT_Y);
    Settle();
    EXPECT_EQ(m_pMenu->GetView(), CMenuScoreBoard::E_VIEW_FRIENDS);
    EXPECT_EQ(HeldRanks(), (Strings{"12:Hero:895"})) << "the player is in the friends' list, nobody else";
    Press(GUI::E_GUI_EVENT_Y);
    Settle();
    EXPECT_EQ(m_pMenu->GetView(), CMenuScoreBoard::E_VIEW_MY_SCORE);
    // The fetch start counts from 0 and the rank from 1, so rank 12 is fetched from 11.
    EXPECT_EQ(m_pMenu->GetFetchStart(), 11);
    EXPECT_EQ(HeldRanks().front(), "12:Hero:895") << "asked from rank 12";
    EXPECT_EQ(m_pMenu->GetList()->GetSelected(), 0) << "the player's row";
    EXPECT_EQ(LabelText("ViewModeLabel"), "#GUI_LEADERBOARDS_MYSCORE");

    // Only eleven entries lie before fetch start 11, fewer than a block, so the fetch goes back to
    // 0 and brings ranks 1 to 22. Coming from behind, the menu opens the last page of that block,
    // which starts at 11 and shows ranks 12 to 22.
    Press(GUI::E_GUI_EVENT_L_TRIGGER);
    Settle();
    EXPECT_EQ(m_pMenu->GetFetchStart(), 0);
    EXPECT_EQ(m_pMenu->GetPreviousFetchStart(), 11);
    EXPECT_EQ(m_pMenu->GetPageStart(), 11) << "the last page of the block";
    EXPECT_EQ(ShownIds().front(), "12");
    EXPECT_EQ(ShownIds().size(), 11u);
    EXPECT_EQ(LabelText("TotalPlayersLabel"), "41 players");
}

TEST_F(MenuScoreBoardTest, AnEmptyBlockAfterAForwardFetchKeepsTheHeldBlockAndItsPage) {
    Players("EnemiesKilled", 30, 1000, 10);
    Open();
    ASSERT_EQ(m_pMenu->GetEntries().GetCount(), 22);
    // The first press moves to the second page of the held block, ranks 12 to 22. Only the second
    // press runs out of held entries and, with 30 on the board, asks for the block from 22.
    Press(GUI::E_GUI_EVENT_R_TRIGGER);
    Press(GUI::E_GUI_EVENT_R_TRIGGER);
    EXPECT_EQ(m_pMenu->GetFetchStart(), 22) << "past the block: the next one is asked for";
    // The service answers nothing (its board shrank meanwhile).
    Manager().ForgetCallbacks();
    // As the callbacks were forgotten, the real answer ends without reaching the menu. The empty
    // result handed over next is therefore the only one it gets for this request.
    Settle();
    CMenuScoreBoard::OnRankingResult(m_pMenu, 0, SScoreboardList{});
    EXPECT_EQ(m_pMenu->GetEntries().GetCount(), 22);
    // The fetch start had already moved to 22 when the block was asked for. It has to go back
    // together with the page, or the next trigger would count from a block that is not held.
    EXPECT_EQ(m_pMenu->GetFetchStart(), 0);
    EXPECT_EQ(m_pMenu->GetPageStart(), 11);
    EXPECT_EQ(ShownIds().front(), "12");
    EXPECT_EQ(m_pMenu->GetLoadingMessage(), -1);
}

// Covers the two steps across the ends: left from board 0 gives 7, and right from 7 gives 0.
// Nobody has a score on any board here, so the labels for an empty board are seen on the way.
TEST_F(MenuScoreBoardTest, TheShoulderButtonsWalkTheEightBoardsRound) {
    Open();
    Press(GUI::E_GUI_EVENT_L_BUTTON);
    Settle();
    EXPECT_EQ(m_pMenu->GetBoard(), 7);
    EXPECT_EQ(LabelText("ScoreBoardIdLabel"), "#GUI_LEADERBOARDS_BOSSRUSHTIME_HARDCORE");
    EXPECT_EQ(LabelText("ScoreHeaderLabel"), "#GUI_LEADERBOARDS_COMPLETIONTIME_SHORT");
    EXPECT_TRUE(LabelEnabled("EmptyListLabel"));
    EXPECT_EQ(LabelText("EmptyListLabel"), "#GUI_POPUP_LEADERBOARDS_PLAYER_NOT_RANKED");
    EXPECT_FALSE(LabelEnabled("CurrentScoreLabel")) << "no record on the board";
    Press(GUI::E_GUI_EVENT_R_BUTTON);
    Settle();
    EXPECT_EQ(m_pMenu->GetBoard(), 0);
    EXPECT_EQ(m_pMenu->GetPreviousBoard(), 0) << "a delivered page makes the board the previous one";
}

// One index has to mean the same stat in the column table, in the list of stat ids and in the
// registered definitions. An entry added or moved in just one of them would pair a column with
// another board's definition.
TEST_F(MenuScoreBoardTest, EveryColumnMeetsItsDefinitionOnOneId) {
    for (int32_t i = 0; i < GUI::kLeaderboardColumnCount; ++i) {
        const CStrId& statId = LeaderboardColumnTable[i].statId;
        EXPECT_EQ(statId.GetData(), ScoreboardStatIds[i].GetData()) << statId.CStr();
        const CScoreboardDefinition* pDefinition = Manager().GetDefinition(statId);
        ASSERT_NE(pDefinition, nullptr) << statId.CStr();
        EXPECT_EQ(pDefinition->m_iId, i);
    }
    // The spelling is part of the id. The same text names the service's board and is compared in
    // SetUp, so it can only be changed in all these places together.
    EXPECT_STREQ(LeaderboardColumnTable[1].statId.CStr(), "CompletionPercentaje");
    // The last four boards share one value token, and their short header is the one of column 2.
    for (int32_t i = 4; i < 8; ++i) {
        EXPECT_EQ(LeaderboardColumnTable[i].valueToken, CStrId("@[$BRTIME]"));
        EXPECT_EQ(LeaderboardColumnTable[i].shortText, LeaderboardColumnTable[2].shortText);
    }
}

TEST_F(MenuScoreBoardTest, MyScoreWithoutARecordShowsAnEmptyBoardWithoutAsking) {
    Players("EnemiesKilled", 5, 1000, 10);
    Open();
    ASSERT_LT(OwnRow("EnemiesKilled")->m_iScore, 0) << "no kills: no record";
    Press(GUI::E_GUI_EVENT_Y);
    Settle();
    Press(GUI::E_GUI_EVENT_Y);
    // No Settle() after the second press: the manager has to be idle at once, because without a
    // record there is no rank to ask from. The total is 0 although five players are on the board,
    // as it describes the empty view.
    EXPECT_TRUE(Manager().IsIdle());
    EXPECT_EQ(m_pMenu->GetEntries().GetCount(), 0);
    EXPECT_EQ(m_pMenu->GetTotalEntries(), 0);
    EXPECT_EQ(ShownIds(), Strings{});
    EXPECT_EQ(LabelText("EmptyListLabel"), "#GUI_POPUP_LEADERBOARDS_PLAYER_NOT_RANKED");
    EXPECT_EQ(LabelText("TotalPlayersLabel"), "0 players");
}

// The own entry P as the service keeps it, merged into a block of 1000, 990, ... .
class OwnEntryMerge : public MenuScoreBoardTest {
protected:
    void Merge(const char* szName, int32_t iScore) {
        CScoreboard* pOwn = OwnRow("EnemiesKilled");
        ASSERT_NE(pOwn, nullptr);
        // The entry is changed in place before the page is asked for again, so the merge runs on a
        // newly delivered block and does not build on an earlier merge. The menu has to be open,
        // and the name decides which delivered row counts as the player's old one.
        pOwn->m_sName = szName;
        pOwn->m_iScore = iScore;
        m_pMenu->RequestPage();
        Settle();
    }
};

// 955 falls between Player05 with 960 and Player06 with 950, so Hero takes index 5 and rank 6.
// Everyone behind moves down by one: Player21 goes from 21 to 22, and Player22 drops out of the
// block.
TEST_F(OwnEntryMerge, ABetterScoreGoesInAtItsPlaceAndTheFollowingRanksMoveDown) {
    Players("EnemiesKilled", 30, 1000, 10);
    Open();
    Merge("Hero", 955);
    const Strings held = HeldRanks();
    ASSERT_EQ(held.size(), 22u) << "at most 22 after the merge";
    EXPECT_EQ(held[4], "5:Player05:960");
    EXPECT_EQ(held[5], "6:Hero:955");
    EXPECT_EQ(held[6], "7:Player06:950");
    EXPECT_EQ(held[21], "22:Player21:800");
    EXPECT_EQ(ShownIds()[5], "6");
    EXPECT_STREQ(m_pMenu->GetList()->GetDataSet()->GetText(5).CStr(), "Hero@955");
}

TEST_F(OwnEntryMerge, ABetterScoreReplacesItsOldRowAndAWorseOneChangesNothing) {
    Players("EnemiesKilled", 30, 1000, 10);
    Service().SetPersonaName(104, "HERO", true);  // rank 5 with 960: the player's old row (any case)
    Open();
    Merge("Hero", 955);
    EXPECT_EQ(HeldRanks()[4], "5:HERO:960") << "not better than its old row";
    EXPECT_EQ(HeldRanks()[5], "6:Player06:950");
    // 985 belongs between 990 and 980, so Hero becomes rank 3 and Players 03 and 04 move to 4 and
    // 5. The old row at rank 5 leaves, which cancels the shift for everyone behind it: Player06
    // stays at rank 6.
    Merge("Hero", 985);
    const Strings held = HeldRanks();
    EXPECT_EQ(held[1], "2:Player02:990");
    EXPECT_EQ(held[2], "3:Hero:985");
    EXPECT_EQ(held[3], "4:Player03:980");
    EXPECT_EQ(held[4], "5:Player04:970");
    EXPECT_EQ(held[5], "6:Player06:950") << "the old row left, the ranks after it close up";
    // A worse score of a player outside the block: it belongs to a later page.
    Merge("Nobody", 1);
    EXPECT_EQ(HeldRanks().size(), 22u);
    // The block was fetched anew, so Hero's 985 from the merge before is gone and Player03 is back
    // at rank 3.
    EXPECT_EQ(HeldRanks()[2], "3:Player03:980");
}

TEST_F(OwnEntryMerge, BeatingOnlyItsOldRowKeepsThatRowsRankAndPlace) {
    // The friends are ranks 1 to 9 and the player's old row, rank 20 of 30: the last held entry.
    Players("EnemiesKilled", 30, 1000, 10);
    // Ids 100 to 108 are Player01 to Player09 with 1000 down to 920. Id 119 is Player20 with 1000
    // - 19 * 10 = 810. Friends keep their rank on the whole board, so the list jumps from 9 to 20.
    for (uint64_t uId = 100; uId < 109; ++uId) Service().SetPersonaName(uId, "Friend" + std::to_string(uId), true);
    Service().SetPersonaName(119, "Hero", true);
    Open();
    Press(GUI::E_GUI_EVENT_Y);
    Settle();
    ASSERT_EQ(m_pMenu->GetEntries().GetCount(), 10);
    // 850 is still below the ninth friend's 920, so the entry stays at index 9. The friends' list
    // cannot tell how many others lie between, so the old rank 20 is kept.
    Merge("Hero", 850);  // better than its 810, not than the friends
    const Strings held = HeldRanks();
    ASSERT_EQ(held.size(), 10u);
    EXPECT_EQ(held[8], "9:Friend108:920");
    EXPECT_EQ(held[9], "20:Hero:850") << "not rank 30 (the total, as a row after the last one)";
}

TEST_F(MenuScoreBoardTest, AQuietFailureReturnsToThePreviousBoardViewAndBlock) {
    Players("EnemiesKilled", 5, 1000, 10);
    Open();
    Press(GUI::E_GUI_EVENT_R_BUTTON);
    EXPECT_EQ(m_pMenu->GetBoard(), 1);
    Manager().ForgetCallbacks();
    Settle();
    // Code 6 passes quietly here because the menu is signed in. On a menu that was never shown the
    // same code counts as an error, as the last test shows.
    CMenuScoreBoard::OnRankingResult(m_pMenu, 6, SScoreboardList{});
    EXPECT_EQ(m_pMenu->GetBoard(), 0);
    EXPECT_EQ(m_pMenu->GetView(), 0);
    EXPECT_EQ(m_pMenu->GetFetchStart(), 0);
    EXPECT_FALSE(m_pMenu->IsErrorShown());
    EXPECT_EQ(ShownMessage(), "");
    EXPECT_TRUE(PadMenusEnabled());
    EXPECT_EQ(Calls(), Strings{}) << "the menu stays";
}

TEST_F(MenuScoreBoardTest, AFailureShowsItsPopupOnceAndEveryFailureUnlocksThePadMenus) {
    Open();
    Press(GUI::E_GUI_EVENT_R_BUTTON);
    Manager().ForgetCallbacks();
    Settle();
    ASSERT_FALSE(PadMenusEnabled()) << "the loading popup waits for the results";
    CMenuScoreBoard::OnRankingResult(m_pMenu, 3, SScoreboardList{});
    EXPECT_TRUE(m_pMenu->IsErrorShown());
    EXPECT_EQ(ShownMessage(), "#GUI_POPUP_LEADERBOARDS_PLAYER_NOT_SIGNED");
    const char* szAccept = "";
    Messages()
        ->FindMessage(Messages()->GetShownId())
        ->m_pInfo->m_pProps->GetStringPtr(CRntString("OnAccept"), szAccept, false);
    EXPECT_STREQ(szAccept, "menu_root.PopCurrentItem");
    EXPECT_TRUE(PadMenusEnabled());
    // The popup is hidden, not accepted: accepting would run its OnAccept and ask for the menu to
    // be closed, while the next step needs the same menu to meet a second failure.
    Messages()->HideMessage(Messages()->GetShownId());

    // A later request fails too: no second popup, and its loading popup goes with the pad menus back.
    Press(GUI::E_GUI_EVENT_Y);
    Manager().ForgetCallbacks();
    Settle();
    EXPECT_EQ(ShownMessage(), "#GUI_POPUP_LEADERBOARDS_LOADING#||||");
    // Code 5 has a text of its own, but the menu still remembers that an error was shown, so no
    // popup follows. The loading popup and the lock must go all the same, or the pad menus would
    // stay locked.
    CMenuScoreBoard::OnRankingResult(m_pMenu, 5, SScoreboardList{});
    EXPECT_EQ(ShownMessage(), "");
    EXPECT_EQ(m_pMenu->GetLoadingMessage(), -1);
    EXPECT_TRUE(PadMenusEnabled());
}

TEST_F(MenuScoreBoardTest, SigningOutShowsTheNotSignedErrorAndAnEmptyTextClosesTheMenuAtOnce) {
    Open();
    ASSERT_EQ(m_pMenu->CallScriptMethod(CRntString("OnSignedOutFromOnline"), nullptr, nullptr), 1) << "a probe";
    Call(m_pMenu, "OnSignedOutFromOnline", "");
    EXPECT_EQ(ShownMessage(), "#GUI_POPUP_LEADERBOARDS_PLAYER_NOT_SIGNED");
    // Accepting runs the popup's OnAccept, the replaced menu_root.PopCurrentItem, which leaves the
    // 'Pop' checked next.
    Messages()->AcceptShownMessage();
    EXPECT_EQ(Calls(), (Strings{"Pop"}));

    EXPECT_STREQ(CMenuScoreBoard::GetErrorText(0), "[ERROR_SUCCESS]");
    EXPECT_STREQ(CMenuScoreBoard::GetErrorText(5), "#GUI_POPUP_RATING_RESTRICTION");
    // A menu never shown is not signed in: code 6 is an error with the empty text.
    auto* pFresh = base::mem::New<CMenuScoreBoard>(base::mem::E_ALLOC_GUI);
    pFresh->Init(CRntString("Fresh"), nullptr);
    CMenuScoreBoard::OnRankingResult(pFresh, 6, SScoreboardList{});
    EXPECT_TRUE(pFresh->IsErrorShown());
    EXPECT_EQ(ShownMessage(), "");
    // With no text there is no popup to accept, so the menu asks to be closed by itself. The
    // single 'Pop' relies on Calls() giving only what was noted since it was last read.
    EXPECT_EQ(Calls(), (Strings{"Pop"}));
    // This menu was never added to the root and TearDown knows only m_pMenu, so the test has to
    // destroy it itself.
    GUI::CGUIManager::DestroyDisplayObject(pFresh);
}

}  // namespace
