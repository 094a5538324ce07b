// CScheduledFunctionManager: the list of scheduled script calls, a singleton
// made on first use. New calls wait in the added list until the next update
// moves them to the active list; the to-delete list names active calls to be
// removed at the end of an update, each at most once. Ids count up from 0 and
// are never reused. A called script may add, cancel and clear calls while the
// update walks the active list: nothing the walk holds is freed before the
// update's purge.
#pragma once

#include <cstdint>

#include "base/global/ISingleton.h"
#include "base/global/RntList.h"
#include "base/global/RntString.h"

class CProps;
class CScheduledFunction;
class ILuaFunction;

class CScheduledFunctionManager : public base::global::ISingleton<CScheduledFunctionManager> {
public:
    using TList = base::global::CRntList<CScheduledFunction*>;

    // Makes a call with the next id at the end of the added list and answers the id;
    // takes ownership of handle and block (destroyed at once when memory ran out,
    // the answer then being -1).
    int32_t Add(bool bPersistent, bool bRunsWhilePaused, float fDelay, ILuaFunction* pFunction,
                const base::global::CRntString& sFormat, CProps* pParams);

    // Marks every active call of that id for deletion and deletes the added ones
    // of that id at once; nothing when no call has it.
    void DeleteById(int32_t iId);
    // As DeleteById for every call whose function's name equals the name,
    // ignoring case.
    void DeleteByName(const char* pszName);
    // Deletes every call whose persistent flag equals bPersistent: the active
    // ones (also dropped from the to-delete list) and the added ones. Reached
    // from a call inside Update, the active ones are only marked for deletion
    // and are not called any more; the update's purge frees them.
    void ClearByPersistence(bool bPersistent);
    // Counts the active calls down by the step (while paused, only those that
    // run while paused), calls each whose delay reaches 0 or less and marks it
    // for deletion; then deletes the marked calls and appends the added ones
    // to the active list.
    void Update(bool bPaused, float fStep);

    // The calls being counted down, in order of arrival.
    TList& GetActive() { return m_active; }
    // The calls made since the last update.
    TList& GetAdded() { return m_added; }
    // Active calls to be removed at the end of the update.
    TList& GetToDelete() { return m_toDelete; }
    // The id the next call gets.
    int32_t GetNextId() const { return m_iNextId; }

    CScheduledFunctionManager(const CScheduledFunctionManager&) = delete;
    CScheduledFunctionManager& operator=(const CScheduledFunctionManager&) = delete;

private:
    friend class base::global::ISingleton<CScheduledFunctionManager>;
    // An empty manager; made by GetInstance.
    CScheduledFunctionManager() = default;
    // Destroys every call of the active and added lists.
    ~CScheduledFunctionManager();

    // Puts the call on the to-delete list unless it is there.
    void MarkForDeletion(CScheduledFunction* pCall);
    // Deletes the added calls that match, in list order.
    template <class TMatch>
    void DeleteAdded(TMatch match);

    TList m_active;
    TList m_added;
    TList m_toDelete;
    int32_t m_iNextId = 0;
    // True while Update walks the active list.
    bool m_bWalking = false;
    // Active calls cleared during the walk: skipped by it, freed by the purge.
    TList m_cleared;
};

// Adds a scheduled call to the manager (made when missing) and answers its id.
uint32_t AddScheduledFunction(bool bPersistent, bool bRunsWhilePaused, float fDelay, ILuaFunction* pFunction,
                              const base::global::CRntString& sFormat, CProps* pParams);
