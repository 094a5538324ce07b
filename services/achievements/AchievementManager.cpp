// The game's achievement manager.
#include "services/achievements/AchievementManager.h"

#include <cstring>

#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "base/thread/SWorkerThread.h"
#include "game/core/script/ScriptCall.h"
#include "platform/win32/Clock.h"
#include "services/steam/SteamFacade.h"

namespace {

// The start-up thread; null while none exists.
SWorkerThread* s_pStartupThread = nullptr;

// The start-up thread's one job: wait, then end.
void StartupJob(SWorkerThread*) { win32::Sleep(CAchievementManager::kStartupDelayMs); }

}  // namespace

// The thread pointer is file-wide rather than a member, so destroying the manager has to stop and
// free the thread explicitly.
CAchievementManager::~CAchievementManager() { StopStartupThread(); }

bool CAchievementManager::HasStartupThread() { return s_pStartupThread != nullptr; }

void CAchievementManager::StopStartupThread() {
    // This early return makes the call repeatable: the destructor, Init, Update and Reset all call
    // it without checking first.
    if (s_pStartupThread == nullptr) return;  // not started, or already stopped
    StopWorkerThread(s_pStartupThread);
    // The worker is stopped before its object is freed, and the pointer is then cleared so that
    // HasStartupThread answers false and a later call does not free it twice.
    base::mem::Delete(s_pStartupThread);
    s_pStartupThread = nullptr;
}

CAchievementManager::SEntry* CAchievementManager::FindEntry(const char* szName) {
    if (szName == nullptr) return nullptr;  // scripts may name none
    for (int32_t i = 0; i < m_iCount; ++i) {
        const SEntry& entry = m_aEntries[i];
        // Either name matches exactly, letter case included: "DefeatMorvane" and
        // "06_ACHIEVEMENT_DEFEAT_MORVANE" find the same entry.
        if (std::strcmp(entry.textKey.CStr(), szName) == 0 || std::strcmp(entry.id.CStr(), szName) == 0)
            return &m_aEntries[i];
    }
    return nullptr;
}

CAchievementManager::SEntry* CAchievementManager::FindEntry(const base::global::CStrId& name) {
    // An empty name finds nothing, even if some entry was added with an empty text key.
    if (name.IsEmpty()) return nullptr;
    for (int32_t i = 0; i < m_iCount; ++i)
        if (m_aEntries[i].id == name || m_aEntries[i].textKey == name) return &m_aEntries[i];
    return nullptr;
}

// A 0 does not prove the name unknown, since the table's last row is registered with flag 0 as
// well; Find tells the two apart.
uint8_t CAchievementManager::GetFlag(const char* szName) const {
    const SEntry* pEntry = const_cast<CAchievementManager*>(this)->FindEntry(szName);
    return pEntry != nullptr ? pEntry->uFlag : 0;
}

bool CAchievementManager::AddAchievement(int32_t iNumber, uint8_t uFlag, const base::global::CStrId& textKey,
                                         const base::global::CStrId& id) {
    // Only the id must be unique. Entries may share a number, which is why UnlockById marks every
    // entry that has it.
    for (int32_t i = 0; i < m_iCount; ++i)
        if (m_aEntries[i].id == id) return false;
    if (m_iCount >= kAchievementCount) return false;
    SEntry& entry = m_aEntries[m_iCount++];
    entry.id = id;
    entry.textKey = textKey;
    entry.uFlag = uFlag;
    entry.achievement = CAchievement(iNumber);
    return true;
}

void CAchievementManager::RegisterAchievementTable() {
    // AddAchievement takes the text key before the id, the reverse of the row's field order.
    for (const SAchievementRow& row : AchievementTable) AddAchievement(row.iNumber, row.uFlag, row.textKey, row.id);
}

// The pointer leads into m_aEntries, so it stays the manager's, and Reset overwrites what it shows
// with a default achievement.
const CAchievement* CAchievementManager::Find(const char* szName) const {
    SEntry* pEntry = const_cast<CAchievementManager*>(this)->FindEntry(szName);
    return pEntry != nullptr ? &pEntry->achievement : nullptr;
}

void CAchievementManager::Init(const char* szCallback) {
    // A second call while starting or ready changes nothing, not even the callback; Reset must
    // come first.
    if (m_eState != E_STATE_NOT_STARTED) return;
    m_eState = E_STATE_STARTING;
    m_sCallback = szCallback != nullptr ? szCallback : "";
    // The entries exist from here on, so Find works during start-up, but they stay locked and
    // disabled until Update has asked Steam.
    RegisterAchievementTable();

    StopStartupThread();
    s_pStartupThread = base::mem::New<SWorkerThread>(base::mem::E_ALLOC_SYS);
    if (s_pStartupThread != nullptr && !StartWorkerThread(s_pStartupThread, &StartupJob, kStartupThreadName, 0)) {
        // A worker that failed to start is freed at once, leaving the null pointer that the next
        // test takes as having no thread to wait for.
        base::mem::Delete(s_pStartupThread);
        s_pStartupThread = nullptr;
    }
    if (s_pStartupThread == nullptr) {
        FinishStartup();
        return;
    }
    s_pStartupThread->m_pWakeEvent->Set();
}

void CAchievementManager::FinishStartup() {
    // The script may reset the manager from inside the callback.
    const base::global::CRntString sCallback(m_sCallback);
    // The callback runs before m_bReady is set, so an unlock requested from inside it is refused.
    if (!sCallback.IsEmpty()) CallLuaFunction(sCallback.CStr(), "");
    m_bReady = true;
    m_eState = E_STATE_READY;
}

void CAchievementManager::Update() {
    if (m_eState != E_STATE_STARTING) return;
    if (s_pStartupThread != nullptr) {
        // The event is only polled, so the frame loop never blocks on the delay; the work below
        // waits for a later frame.
        if (s_pStartupThread->m_pDoneEvent == nullptr || !s_pStartupThread->m_pDoneEvent->IsSet()) return;
        StopStartupThread();
    }
    const int32_t iSteamCount = SteamGetAchievementCount();
    for (int32_t i = 0; i < m_iCount; ++i) {
        SEntry& entry = m_aEntries[i];
        CAchievement& achievement = entry.achievement;
        // Numbers start at 1, so they compare directly with Steam's count: with a count of 20,
        // entries 21 to 23 stay disabled and 20 is still enabled.
        if (achievement.m_iId > iSteamCount) {
            LOG_DEBUG("achievements", "'%s' is not known to Steam: disabled", entry.textKey.CStr());
            continue;
        }
        achievement.m_bEnabled = true;
        // An entry without a text key gets -1, which skips the Steam query and leaves it locked
        // though enabled.
        const int iIndex = !entry.textKey.IsEmpty() ? SteamFindAchievement(entry.textKey.CStr()) : -1;
        if (iIndex >= 0 && SteamIsAchievementUnlocked(iIndex)) achievement.m_bUnlocked = true;
    }
    // This moves the state to ready, so the Steam pass above runs once per Init.
    FinishStartup();
}

bool CAchievementManager::UnlockAchievement(const char* szName) {
    if (!m_bReady) return false;
    const SEntry* pEntry = FindEntry(szName);
    // A miss is only logged here; UnlockEntry turns the null entry into false. The log gets "" in
    // place of a null name because %s needs a string.
    if (pEntry == nullptr) LOG_DEBUG("achievements", "no achievement '%s'", szName != nullptr ? szName : "");
    return UnlockEntry(pEntry);
}

bool CAchievementManager::UnlockAchievement(const base::global::CStrId& name) {
    if (!m_bReady) return false;
    const SEntry* pEntry = FindEntry(name);
    if (pEntry == nullptr) LOG_DEBUG("achievements", "no achievement '%s'", name.CStr());
    return UnlockEntry(pEntry);
}

bool CAchievementManager::UnlockEntry(const SEntry* pEntry) {
    // An achievement already unlocked also answers false, so true means that this call sent it to
    // Steam.
    if (pEntry == nullptr || !pEntry->achievement.m_bEnabled || pEntry->achievement.m_bUnlocked) return false;
    return UnlockById(pEntry->achievement.m_iId, pEntry->textKey.CStr());
}

// Works from the number alone and does not test m_bEnabled or m_bUnlocked; UnlockEntry has done so
// for calls that come by name.
bool CAchievementManager::UnlockById(int32_t iId, const char*) {
    if (!m_bReady) return false;
    const SEntry* pFirst = nullptr;
    for (int32_t i = 0; i < m_iCount && pFirst == nullptr; ++i)
        if (m_aEntries[i].achievement.m_iId == iId) pFirst = &m_aEntries[i];
    if (pFirst == nullptr || pFirst->textKey.IsEmpty()) return false;
    const int iIndex = SteamFindAchievement(pFirst->textKey.CStr());
    if (iIndex < 0) {
        LOG_DEBUG("achievements", "'%s' has no Steam index", pFirst->textKey.CStr());
        return false;
    }
    SteamSetAchievement(iIndex, true);
    // Marking every entry with the number keeps entries that share it in step, so a later unlock
    // by another name stops in UnlockEntry.
    for (int32_t i = 0; i < m_iCount; ++i)
        if (m_aEntries[i].achievement.m_iId == iId) m_aEntries[i].achievement.m_bUnlocked = true;
    return true;
}

void CAchievementManager::PrintAchievements() const {
    for (int32_t i = 0; i < m_iCount; ++i) {
        const CAchievement& achievement = m_aEntries[i].achievement;
        LOG_DEBUG("achievements", "%d %s %s %s", achievement.m_iId, m_aEntries[i].textKey.CStr(),
                  achievement.m_bUnlocked ? "UNLOCKED" : "LOCKED", achievement.m_bEnabled ? "ENABLED" : "DISABLED");
    }
}

void CAchievementManager::Reset() {
    StopStartupThread();
    m_bReady = false;
    // The entries are cleared before m_iCount drops to 0, because the count bounds the loop.
    for (int32_t i = 0; i < m_iCount; ++i) m_aEntries[i] = SEntry();
    m_iCount = 0;
    m_eState = E_STATE_NOT_STARTED;
    m_sCallback = "";
}
