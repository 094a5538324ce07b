// The game's achievement manager: knows the game's 23 achievements, learns
// from Steam at start which exist and which the user already earned, and
// unlocks them on request. Start-up (Init) waits half a second on a worker
// thread; the frame loop's Update finishes it on the main thread. Unlocks
// before then are refused, not remembered. Main thread only; one instance,
// created on first use.
#pragma once

#include <cstdint>

#include "base/global/ISingleton.h"
#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "services/achievements/Achievement.h"
#include "services/achievements/AchievementTable.h"

class CAchievementManager : public base::global::ISingleton<CAchievementManager> {
public:
    // Writing (3): saved-game writes and reads wait while the manager writes. None of its
    // steps enters it: an unlock reaches Steam at once.
    enum EState : int32_t { E_STATE_NOT_STARTED = 0, E_STATE_STARTING = 1, E_STATE_READY = 2, E_STATE_WRITING = 3 };

    static constexpr int32_t kAchievementCount = ::kAchievementCount;
    // How long the start-up thread waits.
    static constexpr uint32_t kStartupDelayMs = 500;
    // Name of the start-up thread.
    static constexpr const char* kStartupThreadName = "AchievementInitialization";

    CAchievementManager() = default;
    virtual ~CAchievementManager();
    CAchievementManager(const CAchievementManager&) = delete;
    CAchievementManager& operator=(const CAchievementManager&) = delete;

    // Registers AchievementTable and starts the start-up thread; szCallback (a
    // dotted script function name, may be empty) runs once start-up ends.
    // Only when not started.
    void Init(const char* szCallback);
    // Finishes start-up once the start-up thread has ended; once a frame.
    void Update();
    // Adds an achievement under its id, locked and not enabled, unless the id
    // is already present; the text key is the name Steam knows it by. False
    // when present or full.
    bool AddAchievement(int32_t iNumber, uint8_t uFlag, const base::global::CStrId& textKey,
                        const base::global::CStrId& id);
    // Adds every row of AchievementTable, in order.
    void RegisterAchievementTable();
    // Unlocks an achievement by its API name or its short id; false unless
    // ready, known, enabled and still locked.
    bool UnlockAchievement(const char* szName);
    // The same, by id or text key, compared by identity.
    bool UnlockAchievement(const base::global::CStrId& name);
    // Tells Steam to set the first achievement with the id achieved and marks
    // every achievement with the id unlocked; false unless ready and Steam knows it.
    bool UnlockById(int32_t iId, const char* szName);
    // One debug line per achievement: id, name, locked state, enabled state.
    void PrintAchievements() const;
    // Forgets every achievement and the callback (on sign-out); Init must run again.
    void Reset();

    bool IsReady() const { return m_bReady; }
    EState GetState() const { return m_eState; }
    bool IsWriting() const { return m_eState == E_STATE_WRITING; }
    // Achievements registered.
    int32_t GetCount() const { return m_iCount; }
    // The achievement of an API name or short id, or null.
    const CAchievement* Find(const char* szName) const;
    // The flag the achievement was added with (0 when unknown).
    uint8_t GetFlag(const char* szName) const;
    const char* GetCallback() const { return m_sCallback.CStr(); }
    // True while the start-up thread exists.
    static bool HasStartupThread();

private:
    // Tests put the manager in a state no step of its own reaches.
    friend struct SAchievementManagerTestAccess;

    struct SEntry {
        base::global::CStrId id;
        base::global::CStrId textKey;  // the API name, also the platform name
        uint8_t uFlag = 0;
        CAchievement achievement;
    };

    // The entry of an API name or short id, or null.
    SEntry* FindEntry(const char* szName);
    SEntry* FindEntry(const base::global::CStrId& name);
    // Unlocks a found entry (see UnlockAchievement).
    bool UnlockEntry(const SEntry* pEntry);
    // Stops and frees the start-up thread, when there is one.
    static void StopStartupThread();
    // Start-up ends: the callback runs and unlocks are accepted.
    void FinishStartup();

    SEntry m_aEntries[kAchievementCount];
    int32_t m_iCount = 0;
    bool m_bReady = false;
    base::global::CRntString m_sCallback;
    EState m_eState = E_STATE_NOT_STARTED;
};
