// CMenuScoreBoard: the leaderboards screen. A skinned container whose named
// children show one of eight boards in one of three views (overall, friends,
// around the player), eleven rows a page, out of blocks of up to 22 entries
// fetched from the scoreboard manager. The triggers page, the shoulder
// buttons change the board, Y the view; a loading popup shows while a request
// runs and any failure ends in a popup that closes the menu. Holds the block
// of entries (one list node each) and one data set for the list per page.
#pragma once

#include <cstdint>

#include "base/global/RntDList.h"
#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "gui/core/DisplayObjectContainer.h"
#include "services/scoreboards/Scoreboard.h"

class CScoreboardDefinition;

namespace GUI {

class CLabel;
class CList;

class CMenuScoreBoard : public CDisplayObjectContainer {
    DECLARE_TYPE(CMenuScoreBoard, CDisplayObjectContainer)
public:
    // What filling the list does with the page start.
    enum EPageRequest : int32_t {
        E_PAGE_KEEP = 0,
        E_PAGE_FIRST = 1,
        E_PAGE_LAST = 2,
        E_PAGE_OF_PLAYER = 3,
        E_PAGE_NONE_YET = 5
    };
    enum EView : int32_t { E_VIEW_OVERALL = 0, E_VIEW_FRIENDS = 1, E_VIEW_MY_SCORE = 2 };
    static constexpr int32_t kNumBoards = 8;  // the rows of LeaderboardColumnTable
    static constexpr int32_t kNumViews = 3;
    static constexpr int32_t kRowsPerPage = 11;
    // The most entries held after a merge, and the ranks one fetch moves by.
    static constexpr int32_t kBlockSize = 22;
    // The result code that returns quietly to the previous board, view and block.
    static constexpr int32_t kQuietFailure = 6;
    static constexpr const char* kRefusedSound = "gui/boton_05.wav";
    static constexpr const char* kAcceptedSound = "gui/boton_06.wav";

    static const char* const kViewTexts[kNumViews];
    static const char* const kEmptyListTexts[kNumViews];

    CMenuScoreBoard() = default;
    // The manager's callbacks are forgotten when the menu was not released.
    ~CMenuScoreBoard() override;

    // ---- Overrides
    // The manager's callbacks are forgotten and the loading popup goes; then the container's.
    void OnRelease() override;
    // The container's; then a pending first request starts once the manager is free.
    void Update(float fDt) override;
    // "OnSignedOutFromOnline", "OnSignedInToOnline"; others go to the container.
    int CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs, lua_State* pState) override;
    // Next and previous page.
    void OnRTrigger(SGUIEvent& event) override;
    void OnLTrigger(SGUIEvent& event) override;
    // Next and previous board.
    void OnRButton(SGUIEvent& event) override;
    void OnLButton(SGUIEvent& event) override;
    // Next view.
    void OnY(SGUIEvent& event) override;
    // The container's; at the target phase the menu binds its children, shows
    // the loading popup and asks for the player's records.
    void OnEnabled(SGUIEvent& event) override;
    // At the target phase the message manager's flag is put back; then the container's.
    void OnDisabled(SGUIEvent& event) override;
    // The container's; the frame, the list and the labels are forgotten.
    void DestroyChildren() override;

    // ---- Service results (the manager calls them from its update on the main thread)
    // The records of every board arrived: the first page of the board, or the error.
    static void OnFirstRequestResult(void* pMenu, int32_t iCode);
    // A block of entries arrived (or the request failed).
    static void OnRankingResult(void* pMenu, int32_t iCode, const SScoreboardList& result);

    // ---- Steps
    // Finds the children not held yet.
    void BindChildren();
    // Sets the page request and the fetch start for the view.
    void ResetPaging(int32_t iView);
    // Asks for the block of the board, view and fetch start (or shows an empty board).
    void RequestPage();
    // The labels of the board and view, then the list.
    void RefreshLabels();
    // The page of up to eleven rows into a new data set of the list.
    void FillList();
    // Merges the player's own entry of the board into the held entries.
    void MergeOwnEntry();
    void ShowLoadingPopup();
    void HideLoadingPopup();
    // Hides the loading popup; the first time, the error's popup (or the menu closes at once).
    void ShowError(int32_t iCode);
    // The error text of a result code.
    static const char* GetErrorText(int32_t iCode);

    // ---- Reading
    int32_t GetPageRequest() const { return m_iPageRequest; }
    int32_t GetPageStart() const { return m_iPageStart; }
    int32_t GetView() const { return m_iView; }
    int32_t GetPreviousView() const { return m_iPreviousView; }
    int32_t GetBoard() const { return m_iBoard; }
    int32_t GetPreviousBoard() const { return m_iPreviousBoard; }
    int32_t GetTotalEntries() const { return m_iTotalEntries; }
    int32_t GetFetchStart() const { return m_iFetchStart; }
    int32_t GetPreviousFetchStart() const { return m_iPreviousFetchStart; }
    const base::global::CRntDList<CScoreboard>& GetEntries() const { return m_entries; }
    int32_t GetLoadingMessage() const { return m_iLoadingMessage; }
    bool IsErrorShown() const { return m_bErrorShown; }
    bool IsRequestPending() const { return m_bRequestPending; }
    bool IsSignedIn() const { return m_bSignedIn; }
    CList* GetList() const { return m_pList; }
    CDisplayObjectContainer* GetFrame() const { return m_pFrame; }

private:
    // The records request when the manager is free; pending otherwise.
    void RequestRecords();
    void OnFirstRequest(int32_t iCode);
    void OnResults(int32_t iCode, const SScoreboardList& result);
    // The "Activated" connection on the list: the menu does nothing with it.
    void OnListActivated(SGUIEvent& event);
    // The board's id at the service.
    base::global::CStrId GetBoardKey() const;
    const CScoreboardDefinition* GetBoardFormat() const;
    // The player's row of the board (rank and score), or null.
    const CScoreboard* GetBoardInformation() const;

    // Children (owned by the child list).
    CDisplayObjectContainer* m_pFrame = nullptr;
    CLabel* m_pBoardNameLabel = nullptr;
    CLabel* m_pTotalPlayersLabel = nullptr;
    CLabel* m_pCurrentScoreLabel = nullptr;
    CLabel* m_pViewLabel = nullptr;
    CLabel* m_pEmptyListLabel = nullptr;
    CLabel* m_pScoreHeaderLabel = nullptr;
    CLabel* m_pChangeFilterHint = nullptr;
    int32_t m_iPageRequest = E_PAGE_NONE_YET;
    int32_t m_iPageStart = 0;
    CList* m_pList = nullptr;
    int32_t m_iView = E_VIEW_OVERALL;
    int32_t m_iPreviousView = E_VIEW_OVERALL;
    int32_t m_iBoard = 0;
    int32_t m_iTotalEntries = 0;
    int32_t m_iFetchStart = 0;
    base::global::CRntDList<CScoreboard> m_entries;
    int32_t m_iPreviousBoard = 0;
    int32_t m_iPreviousFetchStart = 0;
    int32_t m_iLoadingMessage = -1;
    bool m_bSavedMessagesEnabled = true;
    bool m_bErrorShown = false;
    bool m_bRequestPending = false;
    bool m_bSignedIn = false;
};

}  // namespace GUI
