// The game's achievement manager.
#include "app/achievements/AchievementManager.h"

#include <cstring>

#include "app/steam/SteamFacade.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "base/thread/SWorkerThread.h"
#include "game/core/script/ScriptCall.h"
#include "platform/win32/Clock.h"

// Unlocks achievements on Steam by name, once a delayed start-up has finished. Init makes an entry
// for each table row and starts a thread that only sleeps. Update polls that thread, then copies
// Steam's state into the entries and lets FinishStartup run the script callback and open the
// manager for unlocking. From then on UnlockAchievement finds the entry and UnlockById tells Steam
// and marks it. The state goes from not started to starting to ready, and Reset takes it back to
// the beginning.
const CAchievementManager::SAchievementRow CAchievementManager::kAchievementTable[kAchievementCount] = {
    {1, "01_ACHIEVEMENT_DEFEAT_THE_OSSIVAR", "DefeatTheOssivar"},
    {2, "02_ACHIEVEMENT_DEFEAT_THE_NECROMANCER", "DefeatTheNecromancer"},
    {3, "03_ACHIEVEMENT_DEFEAT_THE_SUCCUBUS", "DefeatTheSuccubus"},
    {4, "04_ACHIEVEMENT_DEFEAT_THE_REAVER", "DefeatTheReaver"},
    {5, "05_ACHIEVEMENT_DEFEAT_THE_CORVALETH", "DefeatTheCorvaleth"},
    {6, "06_ACHIEVEMENT_DEFEAT_MORVANE", "DefeatMorvane"},
    {7, "07_ACHIEVEMENT_DEFEAT_THE_QUILLANE", "DefeatTheQuillane"},
    {8, "08_ACHIEVEMENT_DEFEAT_THE_EXECUTIONER_TWICE", "DefeatTheExecutionerTwice"},
    {9, "09_ACHIEVEMENT_BE_DEFEATED_BY_MORVANE", "BeDefeatedByMorvane"},
    {10, "10_ACHIEVEMENT_COMPLETE_VAREN", "CompleteVaren"},
    {11, "11_ACHIEVEMENT_COMPLETE_ILVARO", "CompleteIlvaro"},
    {12, "12_ACHIEVEMENT_COMPLETE_DORWIN", "CompleteDorwin"},
    {13, "13_ACHIEVEMENT_OBTAIN_ALL_THE_SKILLS", "ObtainAllTheSkills"},
    {14, "14_ACHIEVEMENT_FINISH_THE_GAME_QUICK", "FinishTheGameUnderTime"},
    {15, "15_ACHIEVEMENT_FINISH_THE_GAME_IN_HARD", "FinishTheGameInHard"},
    {16, "16_ACHIEVEMENT_FINISH_THE_GAME_IN_HARDCORE", "FinishTheGameInHardcore"},
    {17, "17_ACHIEVEMENT_FINISH_THE_BOSS_RUSH_MODE_ON_EASY", "FinishTheBossRushModeOnEasy"},
    {18, "18_ACHIEVEMENT_FINISH_THE_BOSS_RUSH_MODE_ON_NORMAL", "FinishTheBossRushModeOnNormal"},
    {19, "19_ACHIEVEMENT_FINISH_THE_BOSS_RUSH_MODE_ON_HARD", "FinishTheBossRushModeOnHard"},
    {20, "20_ACHIEVEMENT_FINISH_THE_BOSS_RUSH_MODE_ON_HARDCORE", "FinishTheBossRushModeOnHardcore"},
    {21, "21_ACHIEVEMENT_SOLVE_THE_THEATRE_PUZZLE_WITHOUT_CLUES", "SolveTheTheatrePuzzleWithoutClues"},
    {22, "22_ACHIEVEMENT_SOLVE_THE_CAROUSEL_PUZZLE_WITHOUT_CLUES", "SolveTheCarouselPuzzleWithoutClues"},
    {23, "23_ACHIEVEMENT_KILL_1000_ENEMIES", "Kill1000Enemies"},
};

namespace {

// The start-up thread; null while none exists.
SWorkerThread* s_pStartupThread = nullptr;

// The start-up thread's one job: wait, then end.
void StartupJob(SWorkerThread*) { win32::Sleep(CAchievementManager::kStartupDelayMs); }

}  // namespace

// The thread pointer is a global of the file, not a member, so it would outlive the object if it
// were not released here.
CAchievementManager::~CAchievementManager() { StopStartupThread(); }

bool CAchievementManager::HasStartupThread() { return s_pStartupThread != nullptr; }

// Stops the thread before deleting the object it runs on, then clears the pointer. The cleared
// pointer makes a repeated call harmless, so Init, Update, Reset and the destructor can all call
// this without checking first.
void CAchievementManager::StopStartupThread() {
    if (s_pStartupThread == nullptr) return;  // not started, or already stopped
    StopWorkerThread(s_pStartupThread);
    base::mem::Delete(s_pStartupThread);
    s_pStartupThread = nullptr;
}

// Accepts either name of a row: "23_ACHIEVEMENT_KILL_1000_ENEMIES" and "Kill1000Enemies" find the
// same entry. The comparison is case-sensitive, and only the first m_iCount entries are searched,
// so nothing is found before Init or after Reset.
CAchievementManager::SEntry* CAchievementManager::FindEntry(const char* szName) {
    if (szName == nullptr) return nullptr;  // scripts may name none
    for (int32_t i = 0; i < m_iCount; ++i) {
        const SAchievementRow* pRow = m_aEntries[i].pRow;
        if (std::strcmp(pRow->szName, szName) == 0 || std::strcmp(pRow->szShortId, szName) == 0) return &m_aEntries[i];
    }
    return nullptr;
}

// The result points into the manager's own entries, so a Reset followed by Init overwrites what it
// shows.
const CAchievement* CAchievementManager::Find(const char* szName) const {
    SEntry* pEntry = const_cast<CAchievementManager*>(this)->FindEntry(szName);
    return pEntry != nullptr ? &pEntry->achievement : nullptr;
}

void CAchievementManager::Init(const char* szCallback) {
    // A second call while starting or ready does nothing, and its callback name is dropped; only
    // Reset makes Init work again.
    if (m_eState != E_STATE_NOT_STARTED) return;
    m_eState = E_STATE_STARTING;
    m_sCallback = szCallback != nullptr ? szCallback : "";
    for (const SAchievementRow& row : kAchievementTable) {
        bool bKnown = false;
        for (int32_t i = 0; i < m_iCount; ++i)
            bKnown = bKnown || std::strcmp(m_aEntries[i].pRow->szName, row.szName) == 0;
        // Skips a row whose Steam name already has an entry, and keeps the index below
        // kAchievementCount.
        if (bKnown || m_iCount >= kAchievementCount) continue;
        m_aEntries[m_iCount].pRow = &row;
        m_aEntries[m_iCount].achievement = CAchievement(row.iId);
        ++m_iCount;
    }

    // A thread left over from before must go first, since the next line overwrites the only
    // pointer to it.
    StopStartupThread();
    s_pStartupThread = base::mem::New<SWorkerThread>(base::mem::E_ALLOC_SYS);
    if (s_pStartupThread != nullptr && !StartWorkerThread(s_pStartupThread, &StartupJob, kStartupThreadName, 0)) {
        base::mem::Delete(s_pStartupThread);
        s_pStartupThread = nullptr;
    }
    if (s_pStartupThread == nullptr) {
        FinishStartup();
        return;
    }
    // Signals the started thread; from here on Update watches its done event.
    s_pStartupThread->m_pWakeEvent->Set();
}

// Runs the callback while m_bReady is still unset, so an unlock requested from inside the callback
// returns false. The name is copied first because Reset clears m_sCallback.
void CAchievementManager::FinishStartup() {
    // The script may reset the manager from inside the callback.
    const base::global::CRntString sCallback(m_sCallback);
    if (!sCallback.IsEmpty()) CallLuaFunction(sCallback.CStr(), "");
    m_bReady = true;
    m_eState = E_STATE_READY;
}

void CAchievementManager::Update() {
    if (m_eState != E_STATE_STARTING) return;
    if (s_pStartupThread != nullptr) {
        // Returns at once while the thread still sleeps, so the start-up delay is spread over many
        // calls and does not hold up a frame.
        if (s_pStartupThread->m_pDoneEvent == nullptr || !s_pStartupThread->m_pDoneEvent->IsSet()) return;
        StopStartupThread();
    }
    const int32_t iSteamCount = SteamGetAchievementCount();
    for (int32_t i = 0; i < m_iCount; ++i) {
        SEntry& entry = m_aEntries[i];
        CAchievement& achievement = entry.achievement;
        // Ids count from 1, so they compare directly with Steam's count. If Steam reported 20
        // achievements, ids 21 to 23 would be skipped here and not enabled.
        if (achievement.m_iId > iSteamCount) {
            LOG_DEBUG("achievements", "'%s' is not known to Steam: disabled", entry.pRow->szName);
            continue;
        }
        achievement.m_bEnabled = true;
        // An entry Steam cannot find by name still counts as enabled, but UnlockById later refuses
        // it for want of an index.
        const int iIndex = entry.pRow->szName[0] != 0 ? SteamFindAchievement(entry.pRow->szName) : -1;
        // Takes over unlocks from earlier runs, so UnlockAchievement does not send them to Steam
        // again.
        if (iIndex >= 0 && SteamIsAchievementUnlocked(iIndex)) achievement.m_bUnlocked = true;
    }
    FinishStartup();
}

// Returns true only when this call passed the unlock to Steam. Not ready, unknown, disabled and
// already unlocked all give false, so a second call for the same achievement returns false.
bool CAchievementManager::UnlockAchievement(const char* szName) {
    if (!m_bReady) return false;
    SEntry* pEntry = FindEntry(szName);
    if (pEntry == nullptr) {
        LOG_DEBUG("achievements", "no achievement '%s'", szName != nullptr ? szName : "");
        return false;
    }
    if (!pEntry->achievement.m_bEnabled || pEntry->achievement.m_bUnlocked) return false;
    return UnlockById(pEntry->achievement.m_iId, pEntry->pRow->szName);
}

// Looks up the Steam name from the first entry with this id; the name argument is ignored. The
// enabled and unlocked tests are made in UnlockAchievement, not here.
bool CAchievementManager::UnlockById(int32_t iId, const char*) {
    if (!m_bReady) return false;
    const SEntry* pFirst = nullptr;
    for (int32_t i = 0; i < m_iCount && pFirst == nullptr; ++i)
        if (m_aEntries[i].achievement.m_iId == iId) pFirst = &m_aEntries[i];
    if (pFirst == nullptr || pFirst->pRow->szName[0] == 0) return false;
    const int iIndex = SteamFindAchievement(pFirst->pRow->szName);
    if (iIndex < 0) {
        LOG_DEBUG("achievements", "'%s' has no Steam index", pFirst->pRow->szName);
        return false;
    }
    SteamSetAchievement(iIndex, true);
    // Marks each entry that has the id, not just the first one found.
    for (int32_t i = 0; i < m_iCount; ++i)
        if (m_aEntries[i].achievement.m_iId == iId) m_aEntries[i].achievement.m_bUnlocked = true;
    return true;
}

void CAchievementManager::PrintAchievements() const {
    for (int32_t i = 0; i < m_iCount; ++i) {
        const CAchievement& achievement = m_aEntries[i].achievement;
        LOG_DEBUG("achievements", "%d %s %s %s", achievement.m_iId, m_aEntries[i].pRow->szName,
                  achievement.m_bUnlocked ? "UNLOCKED" : "LOCKED", achievement.m_bEnabled ? "ENABLED" : "DISABLED");
    }
}

// Setting the count to 0 is enough to drop the entries, as every loop stops at m_iCount; Init then
// fills them afresh.
void CAchievementManager::Reset() {
    StopStartupThread();
    m_bReady = false;
    m_iCount = 0;
    m_eState = E_STATE_NOT_STARTED;
    m_sCallback = "";
}
