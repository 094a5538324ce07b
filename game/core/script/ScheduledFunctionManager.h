// CScheduledFunctionManager: the list of scheduled script calls, a singleton
// made on first use. New calls wait in the added list until the next update
// moves them to the active list; the to-delete list names active calls to be
// removed at the end of an update. Ids count up from 0.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"

class CProps;
class CScheduledFunction;
class ILuaFunction;

class CScheduledFunctionManager {
public:
    using TList = base::global::CRntList<CScheduledFunction*>;

    // The manager, made on first use (null only when memory ran out).
    static CScheduledFunctionManager* GetInstance();
    // The manager when it exists, else null.
    static CScheduledFunctionManager* GetExisting() { return s_pInstance; }
    // Destroys the manager and every call it holds.
    static void DestroyInstance();

    // Makes a call with the next id at the end of the added list and answers the id;
    // takes ownership of handle and block (destroyed at once when memory ran out,
    // the answer then being -1).
    int32_t Add(bool bPersistent, bool bRunsWhilePaused, float fDelay, ILuaFunction* pFunction,
                const base::global::CRntString& sFormat, CProps* pParams);

    // The calls being counted down, in order of arrival.
    TList& GetActive() { return m_active; }
    // The calls made since the last update.
    TList& GetAdded() { return m_added; }
    // Active calls to be removed at the end of the update.
    TList& GetToDelete() { return m_toDelete; }
    // The id the next call gets.
    int32_t GetNextId() const { return m_iNextId; }

    // An empty manager; use GetInstance.
    CScheduledFunctionManager() = default;
    CScheduledFunctionManager(const CScheduledFunctionManager&) = delete;
    CScheduledFunctionManager& operator=(const CScheduledFunctionManager&) = delete;
    // Destroys every call of the active and added lists.
    ~CScheduledFunctionManager();

private:
    TList m_active;
    TList m_added;
    TList m_toDelete;
    int32_t m_iNextId = 0;

    static CScheduledFunctionManager* s_pInstance;
};

// Adds a scheduled call to the manager (made when missing) and answers its id.
uint32_t AddScheduledFunction(bool bPersistent, bool bRunsWhilePaused, float fDelay, ILuaFunction* pFunction,
                              const base::global::CRntString& sFormat, CProps* pParams);
