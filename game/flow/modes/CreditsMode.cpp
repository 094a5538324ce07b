// CCreditsMode: the scrolling credits and their end.
#include "game/flow/modes/CreditsMode.h"

#include <cmath>
#include <cstdio>

#include "base/mem/Memory.h"
#include "game/core/script/ScheduledFunctionManager.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameManager.h"
#include "game/flow/literals/LiteralTable.h"
#include "game/flow/modes/EntryHeaderObject.h"
#include "game/flow/modes/MainMenuMode.h"
#include "game/flow/modes/ModeSupport.h"
#include "gui/widgets/Label.h"
#include "services/music/MusicManager.h"
#include "window/ScreenSizes.h"

using base::global::CRntString;

namespace {

// Scrolls the credit lines of the literal table up the screen through two pools of reusable
// labels, one for headers and one for entries. Build creates the pools and places the first lines;
// Update then moves both pools, and a label that leaves the top lets PlaceNextLine put the next
// line under the last placed one. The line index and the last placed record carry that sequence
// from call to call. The end starts from a button or from an entry that reaches its stop, runs on
// a timer in Update and closes in Finish.
constexpr const char* kHeaderFont = "bradley_small";

// Null without a literal table as well as past the last line, so callers treat both as the end of
// the credits.
const CLiteralTable::SCreditLine* CreditLine(int32_t iIndex) {
    const CLiteralTable* pLiterals = CLiteralTable::GetInstancePtr();
    return pLiterals != nullptr ? pLiterals->GetCreditLine(iIndex) : nullptr;
}

CMusicManager* Music() { return CMusicManager::GetInstancePtr(); }

}  // namespace

CCreditsMode::CCreditsMode() : CGameModeBase("CREDITS") {
    m_bAnalogInputEnabled = 1;
    m_bBackButtonEnabled = 1;
}

CCreditsMode::~CCreditsMode() { DestroyLabels(); }

void CCreditsMode::Init() { m_bStartButtonEnabled = 1; }

float CCreditsMode::ScreenHeight() { return static_cast<float>(GetOutputHeight()); }

// Both outputs get the waiting values before the label is looked up, so NextLineY and NextStop,
// which ignore the result, still read a defined y of -1 and height of 0.
bool CCreditsMode::GetPlacement(const CEntryHeaderObject* pRecord, float& fY, float& fHeight) {
    fY = kWaitingY;
    fHeight = 0.0f;
    GUI::CDisplayObject* pLabel = pRecord != nullptr ? pRecord->GetLabel() : nullptr;
    if (pLabel == nullptr) return false;  // a free record has no label
    modes::GetPlacement(pLabel, fY, fHeight);
    return true;
}

// Use is judged by y alone: -1 (waiting) and -0.06 (scrolled off) are free, -0.04 is not.
CEntryHeaderObject* CCreditsMode::FindFreeLabel(bool bHeader) const {
    const TLabelList& labels = bHeader ? m_Headers : m_Entries;
    for (auto* pNode = labels.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        float fY = 0.0f;
        float fHeight = 0.0f;
        if (GetPlacement(pNode->m_value, fY, fHeight) && fY < kFreeBelowY) return pNode->m_value;
    }
    return nullptr;
}

void CCreditsMode::PlaceLine(CEntryHeaderObject* pRecord, int32_t iLine, float fY, float fStop) {
    const CLiteralTable::SCreditLine* pLine = CreditLine(iLine);
    GUI::CDisplayObject* pLabel = pRecord->GetLabel();
    if (pLine == nullptr || pLabel == nullptr) return;  // past the last line, or the label is gone
    modes::Place(pLabel, 0.0f, fY);
    pLabel->SetAutosize(true);
    static_cast<GUI::CLabel*>(pLabel)->SetText(pLine->m_sText);
    pLabel->Update(0.0f);
    pRecord->Assign(iLine, pLine->m_bMarked != 0, fStop);
}

bool CCreditsMode::NextLineY(bool bHeader, float& fY) const {
    float fLastY = 0.0f;
    float fLastHeight = 0.0f;
    if (m_pLastPlaced == nullptr) return false;  // no line placed yet
    GetPlacement(m_pLastPlaced, fLastY, fLastHeight);
    const float fH = ScreenHeight();
    const float fGap = fH > 0.0f ? (bHeader ? kHeaderGap : kEntryGap) / fH : 0.0f;
    fY = fLastY + fLastHeight + fGap;
    return true;
}

// The first line of the end section stops at 0.35. A later one stacks under the stop, not the
// current y, of the line before: with a height of 0.03 and a gap of 10 / 1000 the second stops at
// 0.39.
float CCreditsMode::NextStop(bool bEnd) const {
    if (!bEnd) return CEntryHeaderObject::kNoStop;
    if (m_pLastPlaced == nullptr || !m_pLastPlaced->HasStop()) return kFirstStop;
    float fLastY = 0.0f;
    float fLastHeight = 0.0f;
    GetPlacement(m_pLastPlaced, fLastY, fLastHeight);
    const float fH = ScreenHeight();
    return m_pLastPlaced->GetStop() + fLastHeight + (fH > 0.0f ? kEntryGap / fH : 0.0f);
}

// Resets what an earlier run left in the mode object. m_bEndGame is left alone because it is set
// before the mode is entered.
void CCreditsMode::Build() {
    m_fEndTimer = -1.0f;
    m_fExtraSpeed = 0.0f;
    m_bFinished = 0;
    m_bMusicStarted = 0;
    m_bEndedByEnd = 0;
    m_fElapsed = 0.0f;
    m_fScroll = 0.0f;
    m_pLastPlaced = nullptr;
    if (m_bEndGame != 0) {
        GUI::CDisplayObject* pBackground = modes::CreateSprite("BACKGROUND", "WhiteSquare");
        if (pBackground != nullptr) {
            pBackground->SetAutosize(false);
            pBackground->SetColor(engine::spatial::CColor(0.0f, 0.0f, 0.0f, 1.0f));
            if (modes::AddChild(nullptr, pBackground)) m_background = GUI::CDisplayObjectRef(pBackground);
        }
    }
    for (int32_t iKind = 0; iKind < 2; ++iKind) {
        const bool bHeader = iKind == 0;
        for (int32_t i = 0; i < kLabelsPerKind; ++i) {
            char acName[32];
            std::snprintf(acName, sizeof(acName), bHeader ? "Header_%i" : "Entry_%i", static_cast<int>(i));
            GUI::CLabel* pLabel = GUI::CLabel::Create(acName);
            if (pLabel == nullptr) continue;
            if (bHeader) pLabel->SetFont(CRntString(kHeaderFont));
            // A label whose name the root holds already stays out of the tree.
            if (!modes::HasRootChild(acName) && !modes::AddChild(nullptr, pLabel)) continue;
            modes::Place(pLabel, 0.0f, kWaitingY);
            auto* pRecord = base::mem::New<CEntryHeaderObject>(base::mem::E_ALLOC_LOGIC, pLabel);
            if (pRecord == nullptr) {
                GUI::CGUIManager::DestroyDisplayObject(pLabel);
                continue;
            }
            (bHeader ? m_Headers : m_Entries).PushBack(pRecord);
        }
    }
    // The first lines fill two screens from the bottom edge down.
    float fY = 1.0f;
    m_iNextLine = 0;
    while (const CLiteralTable::SCreditLine* pLine = CreditLine(m_iNextLine)) {
        // fY is still the y of the line placed last, so one line may start past 2: after a line at
        // 1.98 with height 0.03 and gap 0.01 the next goes to 2.02, and then the loop ends.
        if (!(fY < 2.0f)) break;
        const bool bHeader = pLine->m_bMarked != 0;
        CEntryHeaderObject* pRecord = FindFreeLabel(bHeader);
        if (pRecord == nullptr) break;
        NextLineY(bHeader, fY);
        // NextStop reads the previous line through m_pLastPlaced, so this record may become the
        // last placed one only after the call.
        PlaceLine(pRecord, m_iNextLine, fY, NextStop(pLine->m_bEnd != 0));
        m_pLastPlaced = pRecord;
        ++m_iNextLine;
    }
    modes::RefreshRoot();
}

void CCreditsMode::Enter(const CRntString& sPrevious) {
    CGameModeBase::Enter(sPrevious);
    if (CMusicManager* pMusic = Music()) {
        pMusic->SetMusicVolume(0.0f);
        pMusic->StopMusicNow();
    }
    Build();
    if (m_bEndGame != 0) modes::FadeInFromBlack(0.1f, 0.5f);
}

void CCreditsMode::PlaceNextLine() {
    // Past the last line of the texts, or every label of the kind in use.
    const CLiteralTable::SCreditLine* pLine = CreditLine(m_iNextLine);
    if (pLine == nullptr) return;  // see above
    const bool bHeader = pLine->m_bMarked != 0;
    CEntryHeaderObject* pRecord = FindFreeLabel(bHeader);
    if (pRecord == nullptr) return;  // see above
    float fY = 1.0f;
    // When the last line already ends inside the screen, the new one starts at the bottom edge
    // instead of appearing in view: 0.94 becomes 1.
    if (NextLineY(bHeader, fY) && fY < 1.0f) fY = 1.0f;
    PlaceLine(pRecord, m_iNextLine, fY, NextStop(pLine->m_bEnd != 0));
    ++m_iNextLine;
    m_pLastPlaced = pRecord;
}

// The exact scroll is summed in m_fScroll and the move is the difference of two floored pixel
// totals, so fractions carry over instead of being lost. At 0.025 seconds a frame and no extra
// speed the totals 1.6, 3.2 and 4.8 give moves of 1, 2 and 1 pixels.
float CCreditsMode::Scroll(float fDt) {
    const float fH = ScreenHeight();
    // Without a screen height nothing scrolls.
    if (!(fH > 0.0f)) return 0.0f;
    const float fOld = m_fScroll;
    m_fScroll += fDt * (kPixelsPerSecond / fH + m_fExtraSpeed);
    return (std::floor(fH * m_fScroll) - std::floor(fH * fOld)) / fH;
}

bool CCreditsMode::MoveLabels(const TLabelList& labels, float fMove, bool bEntries) {
    bool bLineDue = false;
    for (auto* pNode = labels.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        CEntryHeaderObject* pRecord = pNode->m_value;
        float fY = 0.0f;
        float fHeight = 0.0f;
        // Free labels stay where they are. Moved on, a waiting label would report a line due in
        // every frame.
        if (!GetPlacement(pRecord, fY, fHeight) || fY < kFreeBelowY) continue;
        float fNewY = fY - fMove;
        // An entry that would pass its stop is held there: at stop 0.35, a y of 0.351 and a move
        // of 0.002 give 0.349, which becomes 0.35.
        if (bEntries && pRecord->HasStop() && fNewY < pRecord->GetStop()) {
            fNewY = pRecord->GetStop();
            if (m_fEndTimer == -1.0f && m_bEndedByEnd == 0) {
                // Set before the call, because StartEnd picks its time from this flag.
                m_bEndedByEnd = 1;
                StartEnd();
            }
        }
        modes::Place(pRecord->GetLabel(), 0.0f, fNewY);
        // An entry that leaves after the end began brings no new line; a header does.
        if (fNewY < kFreeBelowY && (!bEntries || m_fEndTimer == -1.0f)) bLineDue = true;
    }
    return bLineDue;
}

void CCreditsMode::Update(float fDt) {
    m_fElapsed += fDt;
    m_fFrameTime = fDt;
    if (m_fEndTimer > 0.0f) {
        m_fEndTimer -= fDt;
        if (m_fEndTimer <= 0.0f) Finish();
    }
    const float fMove = Scroll(fDt);
    bool bLineDue = MoveLabels(m_Entries, fMove, true);
    if (MoveLabels(m_Headers, fMove, false)) bLineDue = true;
    // Done after both lists moved, so the new line is measured from the last one's position in
    // this frame.
    if (bLineDue) PlaceNextLine();
    CScheduledFunctionManager::GetInstance()->Update(false, fDt);
    if (m_bMusicStarted == 0 && m_fElapsed > kMusicDelay) {
        // The music manager plays the credits music once the mode reports itself started.
        if (CMusicManager* pMusic = Music()) pMusic->SetMusicVolume(1.0f);
        m_bMusicStarted = 1;
    }
}

void CCreditsMode::StartEnd() {
    if (!(m_fEndTimer < 0.0f) || m_bFinished != 0) return;
    CMusicManager* pMusic = Music();
    if (m_bEndGame != 0) {
        if (pMusic != nullptr) pMusic->StopMusic(1.0f);
        m_fEndTimer = 2.0f;
        modes::FadeOutToBlack(1.0f);
        return;
    }
    // Credits that ran to their end get 2 seconds, those ended by a button 0.5. The music stop
    // gets the same time as the timer.
    const float fTime = m_bEndedByEnd != 0 ? 2.0f : 0.5f;
    if (pMusic != nullptr) pMusic->StopMusic(fTime);
    m_fEndTimer = fTime;
}

void CCreditsMode::Finish() {
    if (m_bEndGame != 0) {
        if (m_bFinished != 0) return;
        // Keeps the script call to one and makes StartEnd refuse until the next Build. This path
        // requests no game mode itself.
        m_bFinished = 1;
        CallLuaFunction("Cutscenes.OnAdventureFinished", "");
        return;
    }
    CallLuaFunction("menu_root.OnCreditsFinished", "");
    CGameManager::Get().RequestGameMode(CRntString("MAINMENU"));
}

void CCreditsMode::OnStartPressed() {
    if (m_fElapsed > (m_bEndGame != 0 ? kEndGameStartDelay : kButtonDelay)) StartEnd();
}

void CCreditsMode::OnBackPressed() {
    if (m_fElapsed > kButtonDelay && m_bEndGame == 0) StartEnd();
}

// The lists hold plain pointers, so each record is deleted by hand, after its label because it
// holds the reference to it. On empty lists this does nothing more, so the destructor may follow
// Exit.
void CCreditsMode::DestroyLabels() {
    for (TLabelList* pList : {&m_Entries, &m_Headers}) {
        while (!pList->IsEmpty()) {
            CEntryHeaderObject* pRecord = pList->GetHead()->m_value;
            pList->PopFront();
            modes::DeleteDisplay(pRecord->GetLabelRef());
            base::mem::Delete(pRecord);
        }
    }
    modes::DeleteDisplay(m_background);
    m_pLastPlaced = nullptr;
}

void CCreditsMode::Exit(const CRntString& sNext) {
    if (CMusicManager* pMusic = Music()) pMusic->StopMusicNow();
    DestroyLabels();
    // A sign-out is passed on to the main menu mode as well, except from the end-game credits.
    if (m_bEndGame == 0 && modes::SameName(sNext, "SIGNOUT")) {
        if (CGameModeBase* pMenu = CGameManager::Get().GetGameMode(CRntString("MAINMENU")))
            pMenu->Exit(CRntString("SIGNOUT"));
    }
}
