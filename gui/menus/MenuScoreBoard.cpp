// CMenuScoreBoard: binding, showing, paging, the service's results, the merge
// of the player's own entry, the labels, the list and the popups.
#include "gui/menus/MenuScoreBoard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "base/mem/Memory.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/sound/ISoundService.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameModeBase.h"
#include "game/flow/literals/LiteralTable.h"
#include "game/flow/modes/IngameMode.h"
#include "gui/core/EventHandler.h"
#include "gui/core/GUIEvent.h"
#include "gui/core/GUIManager.h"
#include "gui/core/MessageManager.h"
#include "gui/core/ScriptMethodTable.h"
#include "gui/menus/LeaderboardColumnTable.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/List.h"
#include "gui/widgets/MenuEntryDataSet.h"
#include "services/scoreboards/ScoreboardDefinition.h"
#include "services/scoreboards/ScoreboardManager.h"
#include "services/signin/SignInManager.h"

using base::global::CRntString;
using base::global::CStrId;

namespace GUI {

// Shows online rankings for one board and one view at a time, a page of rows from a fetched block.
// Enabling the menu asks the service for the player's records; that answer leads to RequestPage,
// whose result OnResults stores in m_entries, merges with the player's own entry and hands to
// RefreshLabels and FillList. The triggers turn pages inside the held block and fetch a
// neighbouring block at its ends, while the other buttons change board or view and fetch anew.
// m_iPageRequest carries the wanted page from the button press to FillList, across the wait for
// the service. The service holds the menu's raw pointer while a request runs, so its callbacks
// must be forgotten before the menu goes.
DEFINE_TYPE(CMenuScoreBoard) {}

// m_iBoard wraps at kNumBoards and indexes LeaderboardColumnTable without a range check, so the
// two counts must agree.
static_assert(CMenuScoreBoard::kNumBoards == kLeaderboardColumnCount);

// Indexed by m_iView, as is the table below; the order must follow the view numbers.
const char* const CMenuScoreBoard::kViewTexts[kNumViews] = {"#GUI_LEADERBOARDS_OVERALL", "#GUI_LEADERBOARDS_FRIENDS",
                                                            "#GUI_LEADERBOARDS_MYSCORE"};

const char* const CMenuScoreBoard::kEmptyListTexts[kNumViews] = {"#GUI_POPUP_LEADERBOARDS_PLAYER_NOT_RANKED",
                                                                 "#GUI_POPUP_LEADERBOARDS_FRIENDS_NOT_RANKED",
                                                                 "#GUI_POPUP_LEADERBOARDS_PLAYER_NOT_RANKED"};

namespace {

constexpr const char* kLoadingText = "#GUI_POPUP_LEADERBOARDS_LOADING#||||";
constexpr const char* kTotalPlayersText = "#GUI_LEADERBOARDS_TOTALPLAYERS";
// Must match the token in the localised text letter for letter, or ReplaceFirst leaves the text
// without the number.
constexpr const char* kTotalPlayersToken = "@[$TOTALPLAYERS]";
constexpr const char* kCloseMenuFunction = "menu_root.PopCurrentItem";

CScoreboardManager& Scoreboards() { return *CScoreboardManager::GetInstance(); }

// Each button handler asks this first and refuses while a request runs, so the board, view and
// fetch start cannot change under a pending answer.
bool IsServiceBusy() { return !Scoreboards().IsIdle(); }

// A one-shot 2-D sound at volume and pitch 1; its handle is dropped.
void PlayMenuSound(const char* szName) {
    base::global::CWeakPtr<sound::ISoundActor> played;
    GetSoundService().PlaySound(played, 0, szName, 1.0f, 1.0f, false, 0.0f);
}

CGameModeBase* CurrentMode() {
    // Tools and tests run the GUI without a game manager.
    CGameManager* pManager = CGameManager::GetInstancePtr();
    return pManager != nullptr ? pManager->GetCurrentGameMode() : nullptr;
}

// The in-game mode, when current, matches its scene to the messages.
void UpdateIngameSceneVisibility() {
    CGameModeBase* pMode = CurrentMode();
    // The name is compared first, then the cast confirms the type; in another mode nothing
    // happens.
    if (pMode == nullptr || !(pMode->GetName() == "Ingame")) return;
    if (auto* pIngame = dynamic_cast<CIngameMode*>(pMode)) pIngame->UpdateSceneVisibility();
}

// The current mode's two flags that let the pad ask for the pause menu and the map.
void SetModePadMenusEnabled(bool bEnabled) {
    CGameModeBase* pMode = CurrentMode();
    if (pMode == nullptr) return;  // before the first mode
    pMode->SetStartButtonEnabled(bEnabled);
    pMode->SetSelectButtonEnabled(bEnabled);
}

// The localised text of the key; the key itself without a literal table (tools and tests).
CRntString Localise(const char* szKey) {
    const CLiteralTable* pLiterals = CLiteralTable::GetInstancePtr();
    return pLiterals != nullptr ? pLiterals->GetLiteral(CRntString(szKey)) : CRntString(szKey);
}

// The text with the first occurrence of the token replaced.
CRntString ReplaceFirst(const CRntString& sText, const char* szToken, const CRntString& sValue) {
    // A null string is read as empty, so strstr and the copies below get a valid pointer.
    const char* pText = sText.CStr() != nullptr ? sText.CStr() : "";
    const char* pFound = std::strstr(pText, szToken);
    if (pFound == nullptr) return CRntString(pText);  // no token: the text stays
    // For "Players: @[$TOTALPLAYERS]" and the value "120", iBefore is 9: the nine characters
    // before the token, the value, then whatever follows the token give "Players: 120".
    const auto iBefore = static_cast<int32_t>(pFound - pText);
    CRntString sResult(pText, iBefore, sValue.CStr(), sValue.GetLength());
    sResult += pFound + std::strlen(szToken);
    return sResult;
}

CRntString Decimal(int32_t iValue) {
    // The longest value, -2147483648, takes 11 characters and the closing zero, so 16 are enough.
    char acText[16];
    std::snprintf(acText, sizeof(acText), "%d", static_cast<int>(iValue));
    return CRntString(acText);
}

// P is better than the entry: a lower score on a board that ranks lower scores higher, a higher one otherwise.
bool IsBetter(const CScoreboard& own, const CScoreboard& entry, bool bLowerRanksHigher) {
    // The comparison is strict: with equal scores the own entry is not better, so a merge places
    // it behind those it ties with.
    return bLowerRanksHigher ? own.m_iScore < entry.m_iScore : own.m_iScore > entry.m_iScore;
}

// Two entries without a name do not count as the same player, since a null on either side gives
// false.
bool SameName(const CRntString& a, const CRntString& b) {
    return a.CStr() != nullptr && b.CStr() != nullptr && CRntString::Compare(a.CStr(), b.CStr()) == 0;
}

}  // namespace

CMenuScoreBoard::~CMenuScoreBoard() {
    // Released menus forgot them already; a menu deleted without Release must not be called back.
    if (m_bInitialised)
        if (CScoreboardManager* pManager = CScoreboardManager::GetInstancePtr()) pManager->ForgetCallbacks();
}

// ---- Overrides

void CMenuScoreBoard::OnRelease() {
    // At shut-down the GUI may outlive the scoreboard manager.
    if (CScoreboardManager* pManager = CScoreboardManager::GetInstancePtr()) pManager->ForgetCallbacks();
    // This also gives the mode its pad menus back, which the popup had switched off.
    if (m_iLoadingMessage != -1) HideLoadingPopup();
    CDisplayObjectContainer::OnRelease();
}

void CMenuScoreBoard::Update(float fDt) {
    // Taken before the base update, because handlers run by it may delete this menu; after that no
    // member may be touched.
    const base::global::CWeakPtr<CTypedObject> self(GetWeakRefTarget());
    CDisplayObjectContainer::Update(fDt);
    if (self.Get() == nullptr) return;  // an update's handler destroyed the menu
    // Catches up on a request that OnEnabled could not send because the service was busy.
    // RequestRecords clears the flag, so it goes out once.
    if (m_bRequestPending && !IsServiceBusy()) RequestRecords();
}

int CMenuScoreBoard::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs, lua_State* pState) {
    enum EMethod { E_SIGNED_OUT, E_SIGNED_IN };
    static constexpr SScriptMethod<EMethod> kMethods[] = {
        {"OnSignedOutFromOnline", "", E_SIGNED_OUT},
        {"OnSignedInToOnline", "", E_SIGNED_IN},
    };
    const SScriptMethod<EMethod>* pMethod = nullptr;
    switch (MatchScriptMethod(kMethods, sName, pArgs, pMethod)) {
        case EScriptMethodMatch::E_NOT_OURS: return CDisplayObjectContainer::CallScriptMethod(sName, pArgs, pState);
        case EScriptMethodMatch::E_PROBE: return 1;  // the method exists
        case EScriptMethodMatch::E_CALL: break;
    }
    switch (pMethod->eMethod) {
        case E_SIGNED_OUT:
            // Forgotten before the error shows, so that an answer still under way does not refill
            // a menu that is about to close.
            Scoreboards().ForgetCallbacks();
            // Codes 1 to 4 share the "not signed" text, so 2 brings up that dialog.
            ShowError(2);
            return 0;
        case E_SIGNED_IN: m_bSignedIn = true; return 0;
    }
    return 0;
}

void CMenuScoreBoard::OnRTrigger(SGUIEvent& event) {
    // Stopped before the busy check, so a refused press does not travel on to other handlers
    // either.
    event.m_bStopped = true;
    if (IsServiceBusy()) {
        PlayMenuSound(kRefusedSound);
        return;
    }
    const int32_t iHeld = m_entries.GetCount();
    // With 22 entries held and pages of 11, page start 0 moves to 11 without a fetch; from 11 the
    // test 22 < 22 fails and the block's end is reached.
    if (m_iPageStart + kRowsPerPage < iHeld) {
        m_iPageStart += kRowsPerPage;
        m_iPageRequest = E_PAGE_KEEP;
        FillList();
        PlayMenuSound(kAcceptedSound);
    } else if (m_iFetchStart + iHeld >= m_iTotalEntries) {
        PlayMenuSound(kRefusedSound);
    } else {
        // Kept so that OnResults can go back if the fetch fails or brings no rows.
        m_iPreviousFetchStart = m_iFetchStart;
        m_iFetchStart += kBlockSize;
        // Going forward, the new block opens at its first page; OnLTrigger opens the earlier block
        // at its last page.
        m_iPageRequest = E_PAGE_FIRST;
        RequestPage();
        PlayMenuSound(kAcceptedSound);
    }
}

void CMenuScoreBoard::OnLTrigger(SGUIEvent& event) {
    event.m_bStopped = true;
    if (IsServiceBusy()) {
        PlayMenuSound(kRefusedSound);
        return;
    }
    if (m_iPageStart >= kRowsPerPage) {
        m_iPageStart -= kRowsPerPage;
        m_iPageRequest = E_PAGE_KEEP;
        FillList();
        PlayMenuSound(kAcceptedSound);
    } else if (m_iFetchStart == 0) {
        PlayMenuSound(kRefusedSound);
    } else {
        m_iPreviousFetchStart = m_iFetchStart;
        // The step is cut to what is left, so the start never falls below 0: from 11 it goes to 0,
        // not to -11.
        m_iFetchStart -= std::min(m_iFetchStart, kBlockSize);
        m_iPageRequest = E_PAGE_LAST;
        RequestPage();
        PlayMenuSound(kAcceptedSound);
    }
}

void CMenuScoreBoard::OnRButton(SGUIEvent& event) {
    event.m_bStopped = true;
    if (IsServiceBusy()) {
        PlayMenuSound(kRefusedSound);
        return;
    }
    PlayMenuSound(kAcceptedSound);
    // The old board and fetch start are saved before they change, since a quiet failure in
    // OnResults restores them.
    m_iPreviousBoard = m_iBoard;
    m_iBoard = (m_iBoard + 1) % kNumBoards;
    m_iPreviousFetchStart = m_iFetchStart;
    // Must come after the board has changed: for the player's own view it looks up the rank on the
    // board m_iBoard now names.
    ResetPaging(m_iView);
    RequestPage();
}

void CMenuScoreBoard::OnLButton(SGUIEvent& event) {
    event.m_bStopped = true;
    if (IsServiceBusy()) {
        PlayMenuSound(kRefusedSound);
        return;
    }
    PlayMenuSound(kAcceptedSound);
    m_iPreviousBoard = m_iBoard;
    // Stepping back from board 0 wraps to the last one; a plain remainder would turn -1 into a
    // negative index.
    m_iBoard = m_iBoard == 0 ? kNumBoards - 1 : m_iBoard - 1;
    m_iPreviousFetchStart = m_iFetchStart;
    ResetPaging(m_iView);
    RequestPage();
}

void CMenuScoreBoard::OnY(SGUIEvent& event) {
    event.m_bStopped = true;
    if (IsServiceBusy()) {
        PlayMenuSound(kRefusedSound);
        return;
    }
    PlayMenuSound(kAcceptedSound);
    m_iPreviousView = m_iView;
    // Cycles through the views in the order of kViewTexts and returns to the first after the last.
    m_iView = (m_iView + 1) % kNumViews;
    m_iPreviousFetchStart = m_iFetchStart;
    ResetPaging(m_iView);
    RequestPage();
}

void CMenuScoreBoard::OnEnabled(SGUIEvent& event) {
    CDisplayObjectContainer::OnEnabled(event);
    // The event also passes through on behalf of other objects; the set-up below belongs to the
    // menu's own enabling.
    if (event.m_iPhase != SGUIEvent::kPhaseTarget) return;
    {
        CSignInManager* pSignIn = CSignInManager::GetInstance();
        // The sign-in state is read under the manager's lock, and the block ends here so that the
        // lock is not held during the binding and the request.
        std::lock_guard<std::recursive_mutex> lock(pSignIn->GetLock());
        m_bSignedIn = pSignIn->GetState() == CSignInManager::E_SIGNED_IN_ONLINE;
    }
    // The message manager comes with the main menu.
    if (CMessageManager* pMessages = CGUIManager::FindMessageManager()) {
        // The earlier state is remembered so that OnDisabled can put it back; the popups need the
        // message manager on meanwhile.
        m_bSavedMessagesEnabled = pMessages->IsEnabled();
        if (!m_bSavedMessagesEnabled) {
            pMessages->SetEnabled(true);
            UpdateIngameSceneVisibility();
        }
    }
    BindChildren();
    ShowLoadingPopup();
    // Set before the attempt: if the service is busy now, Update sends the request as soon as it
    // is idle.
    m_bRequestPending = true;
    if (!IsServiceBusy()) RequestRecords();
}

void CMenuScoreBoard::OnDisabled(SGUIEvent& event) {
    if (event.m_iPhase == SGUIEvent::kPhaseTarget) {
        CMessageManager* pMessages = CGUIManager::FindMessageManager();
        // Nothing is switched when the state already matches, which spares the in-game scene a
        // needless refresh.
        if (pMessages != nullptr && pMessages->IsEnabled() != m_bSavedMessagesEnabled) {
            pMessages->SetEnabled(m_bSavedMessagesEnabled);
            UpdateIngameSceneVisibility();
        }
    }
    CDisplayObjectContainer::OnDisabled(event);
}

void CMenuScoreBoard::DestroyChildren() {
    CDisplayObjectContainer::DestroyChildren();
    // The children are gone after the base call, so these pointers would dangle. Null also tells
    // BindChildren to look them up again.
    m_pFrame = nullptr;
    m_pList = nullptr;
    for (CLabel** ppLabel : {&m_pBoardNameLabel, &m_pTotalPlayersLabel, &m_pCurrentScoreLabel, &m_pViewLabel,
                             &m_pEmptyListLabel, &m_pScoreHeaderLabel, &m_pChangeFilterHint})
        *ppLabel = nullptr;
}

// ---- Binding

void CMenuScoreBoard::BindChildren() {
    // Runs at every enabling, but looks up just what is still null; a child that was not found is
    // tried again next time.
    if (m_pFrame == nullptr) {
        m_pFrame = FindChild<CDisplayObjectContainer>(CRntString("Frame"));
        if (m_pFrame != nullptr) {
            if (CLabel* pTitle = m_pFrame->FindChild<CLabel>(CRntString("TitleLabel")))
                pTitle->SetText(CRntString("#GUI_LEADERBOARDS"));
            if (CDisplayObject* pTooltip = m_pFrame->FindChild(CRntString("AcceptTooltip")))
                pTooltip->SetEnabled(false);
        }
    }
    if (CDisplayObject* pLargeTooltip = FindChild(CRntString("LargeAcceptTooltip"))) pLargeTooltip->SetEnabled(false);
    // The handler is added in the same step as the first lookup. Outside this check, each enabling
    // would add another one to the same list.
    if (m_pList == nullptr) {
        m_pList = FindChild<CList>(CRntString("List"));
        if (m_pList != nullptr)
            m_pList->AddEventHandler(E_GUI_EVENT_ACTIVATED,
                                     base::mem::New<CMemberEventHandler<CMenuScoreBoard>>(
                                         base::mem::E_ALLOC_GUI, &CMenuScoreBoard::OnListActivated, this),
                                     nullptr, SGUIEvent::kPhaseTarget | SGUIEvent::kPhaseBubbling);
    }
    struct SLabelSlot {
        CLabel** ppLabel;
        const char* szName;
    };
    const SLabelSlot slots[] = {
        {&m_pBoardNameLabel, "ScoreBoardIdLabel"},     {&m_pTotalPlayersLabel, "TotalPlayersLabel"},
        {&m_pCurrentScoreLabel, "CurrentScoreLabel"},  {&m_pViewLabel, "ViewModeLabel"},
        {&m_pEmptyListLabel, "EmptyListLabel"},        {&m_pScoreHeaderLabel, "ScoreHeaderLabel"},
        {&m_pChangeFilterHint, "ChangeFilterTooltip"},
    };
    for (const SLabelSlot& slot : slots) {
        if (*slot.ppLabel != nullptr) continue;
        *slot.ppLabel = FindChild<CLabel>(CRntString(slot.szName));
        // The slot is recognised by the address of its member, so the hint is aligned once, when
        // it is first found.
        if (slot.ppLabel == &m_pChangeFilterHint && m_pChangeFilterHint != nullptr) {
            m_pChangeFilterHint->SetStringProperty(CRntString("TextAlignment"), "Right");
            m_pChangeFilterHint->MarkRedrawDirty();
        }
    }
}

void CMenuScoreBoard::OnListActivated(SGUIEvent& event) { (void)event; }

// ---- Requests

void CMenuScoreBoard::RequestRecords() {
    m_bRequestPending = false;
    Scoreboards().RequestAllRecordRankings(&CMenuScoreBoard::OnFirstRequestResult, this);
}

// The service calls back with a plain function and the pointer given at the request; this turns it
// back into the menu and goes on in the member.
void CMenuScoreBoard::OnFirstRequestResult(void* pMenu, int32_t iCode) {
    static_cast<CMenuScoreBoard*>(pMenu)->OnFirstRequest(iCode);
}

void CMenuScoreBoard::OnFirstRequest(int32_t iCode) {
    if (iCode != 0) {
        ShowError(iCode);
        return;
    }
    // The records are in, so GetBoardInformation can now answer for the player; only then is the
    // first block fetched.
    m_iPageRequest = E_PAGE_FIRST;
    RequestPage();
}

// Sets where the next fetch starts and which page FillList opens. Other views start at the top,
// the player's own view at the page that holds the player's rank.
void CMenuScoreBoard::ResetPaging(int32_t iView) {
    m_iPageRequest = iView == E_VIEW_MY_SCORE ? E_PAGE_OF_PLAYER : E_PAGE_FIRST;
    m_iFetchStart = 0;
    if (iView != E_VIEW_MY_SCORE) return;
    const CScoreboard* pInfo = GetBoardInformation();
    // Rounds the rank down to the start of its page of 11: rank 25 gives (35 / 11 - 1) * 11 = 22,
    // so the fetch covers rank 23 onwards. Rank 11 still gives 0 and rank 12 gives 11. Without a
    // rank the start stays 0.
    if (pInfo != nullptr && pInfo->m_iRank >= 1)
        m_iFetchStart = ((pInfo->m_iRank + kRowsPerPage - 1) / kRowsPerPage - 1) * kRowsPerPage;
}

void CMenuScoreBoard::RequestPage() {
    if (m_iView == E_VIEW_MY_SCORE) {
        const CScoreboard* pInfo = GetBoardInformation();
        // A negative score counts as no score, here as in MergeOwnEntry and RefreshLabels. There
        // is no rank to fetch around, so the service is not asked and the block is emptied.
        if (pInfo == nullptr || pInfo->m_iScore < 0) {
            m_entries.Clear();
            m_iPreviousFetchStart = 0;
            m_iFetchStart = 0;
            // With start, block and total all at zero, the right trigger finds no further entries
            // and refuses.
            m_iTotalEntries = 0;
            RefreshLabels();
            return;
        }
    }
    ShowLoadingPopup();
    if (m_iView == E_VIEW_FRIENDS)
        Scoreboards().RequestFriendRanking(&CMenuScoreBoard::OnRankingResult, this, GetBoardKey());
    else Scoreboards().RequestRankingByRange(&CMenuScoreBoard::OnRankingResult, this, GetBoardKey(), m_iFetchStart + 1);
}

void CMenuScoreBoard::OnRankingResult(void* pMenu, int32_t iCode, const SScoreboardList& result) {
    static_cast<CMenuScoreBoard*>(pMenu)->OnResults(iCode, result);
}

// Takes the service's answer for a block. A failure either goes back quietly to what was shown or
// ends in ShowError; a success replaces the block and redraws.
void CMenuScoreBoard::OnResults(int32_t iCode, const SScoreboardList& result) {
    if (iCode != 0) {
        if (m_bSignedIn && iCode == kQuietFailure) {
            // The entries, labels and list have not been touched since the press, so restoring the
            // three numbers makes them agree with the screen again.
            m_iView = m_iPreviousView;
            m_iBoard = m_iPreviousBoard;
            m_iFetchStart = m_iPreviousFetchStart;
            HideLoadingPopup();
        } else {
            ShowError(iCode);
        }
        return;
    }
    m_bSignedIn = true;
    // The new board and view are now the ones shown, and so the ones a later failure returns to.
    m_iPreviousBoard = m_iBoard;
    m_iPreviousView = m_iView;
    if (result.m_Rows.IsEmpty() && !m_entries.IsEmpty() && m_iFetchStart > m_iPreviousFetchStart) {
        // Nothing past the held block: it stays, with its page.
        m_iFetchStart = m_iPreviousFetchStart;
        m_iPageRequest = E_PAGE_KEEP;
    } else {
        m_iTotalEntries = result.m_iEntryCount;
        m_entries.Clear();
        // Rows with a rank of 0 or less are not taken in.
        for (const CScoreboard& row : result.m_Rows)
            if (row.m_iRank > 0) m_entries.PushBack(row);
        MergeOwnEntry();
        // The block pages in steps of 11 and the next fetch starts 22 ranks on: more rows (a merge,
        // or a range answered with both ends) would show again on the next block.
        while (m_entries.GetCount() > kBlockSize) m_entries.PopBack();
    }
    RefreshLabels();
    if (m_iLoadingMessage != -1) HideLoadingPopup();
}

// Puts the player's record into the fetched block when it beats the row the ranking holds, or when
// the ranking has no row for the player. The ranks of the held rows are shifted so that they stay
// consecutive.
void CMenuScoreBoard::MergeOwnEntry() {
    const CScoreboard* pOwn = GetBoardInformation();
    const CScoreboardDefinition* pFormat = GetBoardFormat();
    if (pOwn == nullptr || pFormat == nullptr || pOwn->m_sName.IsEmpty() || pOwn->m_iScore < 0) return;
    const bool bLowerRanksHigher = pFormat->m_bAscending;
    using TNode = base::global::CRntDList<CScoreboard>::SNode;
    TNode* pOld = nullptr;
    TNode* pAt = nullptr;
    // One pass finds both places: pOld is the player's first row in the block, pAt the first row
    // of someone else that the own score beats.
    for (TNode* n = m_entries.GetHead(); n != nullptr; n = n->m_pNext) {
        if (SameName(n->m_value.m_sName, pOwn->m_sName)) {
            if (pOld == nullptr) pOld = n;
        } else if (pAt == nullptr && IsBetter(*pOwn, n->m_value, bLowerRanksHigher)) {
            pAt = n;
        }
    }
    if (pOld != nullptr) {
        // The ranking already has this score or a better one, so the block stays as it came.
        if (!IsBetter(*pOwn, pOld->m_value, bLowerRanksHigher)) return;
        if (pAt == nullptr) {
            // Better than its old row but than no other held entry: the old row's rank and place.
            const int32_t iRank = pOld->m_value.m_iRank;
            pOld->m_value = *pOwn;
            pOld->m_value.m_iRank = iRank;
            return;
        }
    } else {
        if (!m_entries.IsEmpty() && pAt == m_entries.GetHead()) return;    // an earlier page
        if (pAt == nullptr && m_entries.GetCount() >= kBlockSize) return;  // a later page
    }
    CScoreboard copy = *pOwn;
    if (pAt != nullptr) {
        // The own entry takes the rank of the row it pushes down, and that row and all after it
        // move one rank down.
        copy.m_iRank = pAt->m_value.m_iRank;
        if (m_entries.InsertBefore(copy, pAt) == nullptr) return;  // out of memory: the block stays
        for (TNode* n = pAt; n != nullptr; n = n->m_pNext) ++n->m_value.m_iRank;
    } else {
        // Nobody held is beaten and the block is not full, so the entry goes to the very end:
        // after 5 ranked players it becomes rank 6.
        copy.m_iRank = m_iTotalEntries + 1;
        if (m_entries.PushBack(copy) == nullptr) return;  // allocation refused: the own entry stays out
    }
    if (pOld != nullptr) {
        // Closes the gap of the old row. With A 100, own 90, B 80 and a new score of 95, the copy
        // goes in before B at rank 3 and B moves to 4; these steps bring them to 2 and 3, and the
        // old row goes. It must run before RemoveNode, which ends pOld.
        for (TNode* n = pOld->m_pNext; n != nullptr; n = n->m_pNext) --n->m_value.m_iRank;
        m_entries.RemoveNode(pOld);
    }
}

// ---- Labels and list

void CMenuScoreBoard::RefreshLabels() {
    const SLeaderboardColumn& board = LeaderboardColumnTable[m_iBoard];
    const CScoreboardDefinition* pFormat = GetBoardFormat();
    if (m_pEmptyListLabel != nullptr) {
        if (!m_entries.IsEmpty()) {
            m_pEmptyListLabel->SetEnabled(false);
        } else {
            m_pEmptyListLabel->SetEnabled(true);
            // The text depends on the view: an empty friends list is worded differently from an
            // unranked player.
            m_pEmptyListLabel->SetText(CRntString(kEmptyListTexts[m_iView]));
        }
    }
    if (m_pViewLabel != nullptr) m_pViewLabel->SetText(CRntString(kViewTexts[m_iView]));
    if (m_pBoardNameLabel != nullptr && pFormat != nullptr) m_pBoardNameLabel->SetText(pFormat->m_sTitle);
    if (m_pScoreHeaderLabel != nullptr) m_pScoreHeaderLabel->SetText(CRntString(board.shortText.CStr()));
    if (m_pCurrentScoreLabel != nullptr) {
        const CScoreboard* pInfo = GetBoardInformation();
        if (pInfo == nullptr || pInfo->m_iScore < 0 || pFormat == nullptr) {
            m_pCurrentScoreLabel->SetEnabled(false);
        } else {
            m_pCurrentScoreLabel->SetEnabled(true);
            m_pCurrentScoreLabel->SetText(ReplaceFirst(Localise(board.currentValueText.CStr()), board.valueToken.CStr(),
                                                       pFormat->FormatScore(pInfo->m_iScore)));
        }
    }
    if (m_pTotalPlayersLabel != nullptr) {
        m_pTotalPlayersLabel->SetEnabled(true);
        // The service's total may lack the merged own entry: a total of 5 with 6 rows held from
        // start 0 shows 6.
        const int32_t iPlayers = std::max(m_iTotalEntries, m_iFetchStart + m_entries.GetCount());
        m_pTotalPlayersLabel->SetText(ReplaceFirst(Localise(kTotalPlayersText), kTotalPlayersToken, Decimal(iPlayers)));
    }
    FillList();
}

// Works out the page start from m_iPageRequest, builds a data set from at most one page of entries
// and gives it to the list. With no entries the list gets an empty set, which clears old rows.
void CMenuScoreBoard::FillList() {
    if (m_pList == nullptr) return;  // a skin without a list
    auto* pData = base::mem::New<CMenuEntryDataSet>(base::mem::E_ALLOC_GUI, static_cast<uint32_t>(kRowsPerPage));
    PROJECT_GUARD(pData != nullptr, "gui", );
    const int32_t iHeld = m_entries.GetCount();
    int32_t iSelect = -1;
    if (iHeld > 0) {
        // Last page: 15 entries give (25 / 11 - 1) * 11 = 11, and 11 entries give 0 rather than an
        // empty second page.
        if (m_iPageRequest == E_PAGE_LAST)
            m_iPageStart = ((iHeld + kRowsPerPage - 1) / kRowsPerPage - 1) * kRowsPerPage;
        else if (m_iPageRequest == E_PAGE_FIRST || m_iPageRequest == E_PAGE_OF_PLAYER) m_iPageStart = 0;
        if (m_iPageRequest == E_PAGE_OF_PLAYER) {
            const CRntString sUser = CSignInManager::GetInstance()->GetUserName();
            int32_t k = 0;
            for (const CScoreboard& entry : m_entries) {
                // An empty user name matches no row; the page then stays at the block's start and
                // nothing is selected.
                if (!sUser.IsEmpty() && std::strcmp(entry.m_sName.CStr(), sUser.CStr()) == 0) {
                    // The player at index 14 is on the page starting at 11, in row 3 of it.
                    m_iPageStart = k / kRowsPerPage * kRowsPerPage;
                    iSelect = k % kRowsPerPage;
                }
                ++k;
            }
        }
    }
    const CScoreboardDefinition* pFormat = GetBoardFormat();
    if (m_iPageStart >= 0 && m_iPageStart < iHeld) {
        // From the nearer end of the list.
        using TNode = base::global::CRntDList<CScoreboard>::SNode;
        TNode* pNode = nullptr;
        // With 15 held and page start 11, three steps back from the tail replace eleven from the
        // head.
        if (m_iPageStart <= iHeld / 2) {
            pNode = m_entries.GetHead();
            for (int32_t i = 0; i < m_iPageStart; ++i) pNode = pNode->m_pNext;
        } else {
            pNode = m_entries.GetTail();
            for (int32_t i = iHeld - 1; i > m_iPageStart; --i) pNode = pNode->m_pPrev;
        }
        for (int32_t iRow = 0; iRow < kRowsPerPage && pNode != nullptr; ++iRow, pNode = pNode->m_pNext) {
            const CScoreboard& entry = pNode->m_value;
            const CRntString sScore =
                pFormat != nullptr ? pFormat->FormatScore(entry.m_iScore) : Decimal(entry.m_iScore);
            char acText[512];
            // Name and score travel as one text joined by "@"; a longer one is cut to 511
            // characters.
            std::snprintf(acText, sizeof(acText), "%s@%s", entry.m_sName.CStr() != nullptr ? entry.m_sName.CStr() : "",
                          sScore.CStr() != nullptr ? sScore.CStr() : "");
            pData->AddEntry(Decimal(entry.m_iRank), CRntString(acText), true, false, false);
        }
    }
    m_pList->SetDataSet(pData);
    // After SetDataSet, because the index counts rows of the page just handed over.
    if (m_iPageRequest == E_PAGE_OF_PLAYER && iSelect >= 0) m_pList->SelectItem(iSelect, false);
    // The request is used up: a later fill without a new one keeps the page.
    m_iPageRequest = E_PAGE_KEEP;
}

// ---- Popups

void CMenuScoreBoard::ShowLoadingPopup() {
    // One popup spans the records request and the page request after it; the second call finds it
    // showing and leaves it.
    if (m_iLoadingMessage != -1) return;
    CMessageManager* pMessages = CGUIManager::FindMessageManager();
    if (pMessages == nullptr) return;  // before the main menu made the message manager
    auto* pProps = base::mem::New<CProps>(base::mem::E_ALLOC_GUI);
    PROJECT_GUARD(pProps != nullptr, "gui", );
    pProps->SetBool(CRntString("bAcceptEnabled"), false);
    pProps->SetBool(CRntString("bSandGlassEnabled"), true);
    pProps->SetBool(CRntString("bBackEnabled"), false);
    m_iLoadingMessage = pMessages->ShowMessage("Dialog", kLoadingText, pProps);
    // The pad's pause menu and map wait while the popup shows (not at all when it could not show).
    if (m_iLoadingMessage != -1) SetModePadMenusEnabled(false);
}

void CMenuScoreBoard::HideLoadingPopup() {
    // Done even when no popup is up, so ShowError can count on the pad's menus being back.
    SetModePadMenusEnabled(true);
    if (CMessageManager* pMessages = CGUIManager::FindMessageManager())
        if (m_iLoadingMessage != -1) pMessages->HideMessage(m_iLoadingMessage);
    // -1 stands for no popup; it lets the next ShowLoadingPopup open one.
    m_iLoadingMessage = -1;
}

// Chooses the dialog's text key for an error code; an empty text tells ShowError to close the menu
// without a dialog.
const char* CMenuScoreBoard::GetErrorText(int32_t iCode) {
    if (iCode == 0) return "[ERROR_SUCCESS]";
    if (iCode >= 1 && iCode <= 4) return "#GUI_POPUP_LEADERBOARDS_PLAYER_NOT_SIGNED";
    if (iCode == 5) return "#GUI_POPUP_RATING_RESTRICTION";
    // 6, and codes the service does not give: no message, the menu closes.
    return "";
}

void CMenuScoreBoard::ShowError(int32_t iCode) {
    // Every error lets the pad's menus back, also after the first one.
    HideLoadingPopup();
    // Later errors stop here, so a sign-out after a failed request does not stack a second dialog
    // or close a second menu.
    if (m_bErrorShown) return;
    m_bErrorShown = true;
    const char* szText = GetErrorText(iCode);
    CMessageManager* pMessages = CGUIManager::FindMessageManager();
    if (szText[0] != 0 && pMessages != nullptr) {
        auto* pProps = base::mem::New<CProps>(base::mem::E_ALLOC_GUI);
        PROJECT_GUARD(pProps != nullptr, "gui", );
        // Accepting the dialog closes the menu through the same script function that is called
        // directly below.
        pProps->SetString(CRntString("OnAccept"), kCloseMenuFunction);
        pMessages->ShowMessage("Dialog", szText, pProps);
        return;
    }
    // Reached without a text or without a message manager: no dialog could close the menu, so it
    // is closed at once.
    CallLuaFunction(kCloseMenuFunction, "");
}

// ---- Boards

CStrId CMenuScoreBoard::GetBoardKey() const { return LeaderboardColumnTable[m_iBoard].statId; }

// Callers check the result for null; without a definition FillList shows plain numbers and
// RefreshLabels hides the player's own line.
const CScoreboardDefinition* CMenuScoreBoard::GetBoardFormat() const {
    return Scoreboards().GetDefinition(GetBoardKey());
}

const CScoreboard* CMenuScoreBoard::GetBoardInformation() const { return Scoreboards().GetScoreboard(GetBoardKey()); }

}  // namespace GUI
