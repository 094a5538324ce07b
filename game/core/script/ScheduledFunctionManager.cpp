// The scheduled-call list.
#include "game/core/script/ScheduledFunctionManager.h"

#include "base/mem/Memory.h"
#include "game/core/script/ILuaFunction.h"
#include "game/core/script/ScheduledFunction.h"
#include "game/core/types/Props.h"

CScheduledFunctionManager* CScheduledFunctionManager::s_pInstance = nullptr;

CScheduledFunctionManager* CScheduledFunctionManager::GetInstance() {
    if (s_pInstance == nullptr) s_pInstance = base::mem::New<CScheduledFunctionManager>(base::mem::E_ALLOC_APP);
    return s_pInstance;
}

void CScheduledFunctionManager::DestroyInstance() {
    base::mem::Delete(s_pInstance);
    s_pInstance = nullptr;
}

CScheduledFunctionManager::~CScheduledFunctionManager() {
    // The to-delete list only names active calls.
    m_toDelete.Clear();
    for (CScheduledFunction* pCall : m_active) base::mem::Delete(pCall);
    for (CScheduledFunction* pCall : m_added) base::mem::Delete(pCall);
    m_active.Clear();
    m_added.Clear();
}

int32_t CScheduledFunctionManager::Add(bool bPersistent, bool bRunsWhilePaused, float fDelay, ILuaFunction* pFunction,
                                       const base::global::CRntString& sFormat, CProps* pParams) {
    int32_t iId = m_iNextId;
    CScheduledFunction* pCall = base::mem::New<CScheduledFunction>(base::mem::E_ALLOC_LOGIC, iId, bPersistent,
                                                                   bRunsWhilePaused, fDelay, pFunction, sFormat, pParams);
    if (pCall == nullptr) {
        base::mem::Delete(pParams);
        base::mem::Delete(pFunction);
        return -1;
    }
    if (m_added.PushBack(pCall) == nullptr) {
        base::mem::Delete(pCall);
        return -1;
    }
    ++m_iNextId;
    return iId;
}

uint32_t AddScheduledFunction(bool bPersistent, bool bRunsWhilePaused, float fDelay, ILuaFunction* pFunction,
                              const base::global::CRntString& sFormat, CProps* pParams) {
    CScheduledFunctionManager* pManager = CScheduledFunctionManager::GetInstance();
    if (pManager == nullptr) {
        base::mem::Delete(pParams);
        base::mem::Delete(pFunction);
        return static_cast<uint32_t>(-1);
    }
    return static_cast<uint32_t>(pManager->Add(bPersistent, bRunsWhilePaused, fDelay, pFunction, sFormat, pParams));
}
