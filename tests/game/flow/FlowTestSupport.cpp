/*
 * Each call on a component double or test mode becomes one short line of text in a static list,
 * which a test then compares in order. The recording component and the wrapped real components all
 * write through the same static Record functions, so their calls share one sequence; modes keep a
 * separate list. FlowTest::SetUp empties the component list but not the mode list, which keeps its
 * lines until something clears it.
 */
#include "tests/game/flow/FlowTestSupport.h"

#include <algorithm>
#include <cstdio>

using base::global::CRntString;

std::vector<std::string> CRecordingComponent::s_Calls;
std::vector<std::string> CTestMode::s_Log;

// An empty argument drops its colon too: Log("Init") on mode INGAME gives "Init:INGAME", while
// Log("Update", "0.5") gives "Update:INGAME:0.5".
void CTestMode::Log(const std::string& sWhat, const std::string& sArgument) const {
    s_Log.push_back(sWhat + ":" + GetName().CStr() + (sArgument.empty() ? "" : ":" + sArgument));
}

void CTestMode::Update(float fDt) {
    char szText[32];
    std::snprintf(szText, sizeof(szText), "%g", fDt);
    Log("Update", szText);
}

void CTestMode::Enter(const CRntString& sPrevious) {
    // The dash marks an empty previous mode; without it Log would drop the argument altogether.
    Log("Enter", sPrevious.IsEmpty() ? "-" : sPrevious.CStr());
    if (!m_sRequestOnEnter.empty()) CGameManager::GetInstance()->RequestGameMode(CRntString(m_sRequestOnEnter.c_str()));
}

void CTestMode::Exit(const CRntString& sNext) { Log("Exit", sNext.CStr()); }

void CTestMode::OnAnalogInput(float fFirst, float fSecond) {
    char szText[64];
    std::snprintf(szText, sizeof(szText), "%g:%g", fFirst, fSecond);
    Log("Analog", szText);
}

CTestMode* AddTestMode(CGameManager* pManager, const char* szName, bool bInit) {
    // A test mode takes the place of a mode the manager built under that name.
    CGameModeBase* pBuilt = pManager->GetGameMode(base::global::CRntString(szName));
    // A test mode already under that name, or the mode now current, stays in the list; deleting
    // the current one would leave the manager pointing at freed memory.
    if (pBuilt != nullptr && dynamic_cast<CTestMode*>(pBuilt) == nullptr && pManager->GetCurrentGameMode() != pBuilt) {
        auto& modes = const_cast<CGameManager::TModeList&>(pManager->GetGameModes());
        for (auto* pNode = modes.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
            if (pNode->m_value != pBuilt) continue;
            // The node leaves the list before its mode is deleted, and the loop stops because the
            // removed node must not be used to step on.
            modes.RemoveNode(pNode);
            base::mem::Delete(pBuilt);
            break;
        }
    }
    CTestMode* pMode = base::mem::New<CTestMode>(base::mem::E_ALLOC_LOGIC, szName);
    if (!pManager->AddGameMode(pMode, bInit)) {
        // A refused mode is still owned here, so it is deleted and the caller gets nullptr.
        base::mem::Delete(pMode);
        return nullptr;
    }
    return pMode;
}

DEFINE_TYPE(CRecordingComponent) {}
DEFINE_TYPE(CTestInputComponent) {}
DEFINE_TYPE(CTestCameraComponent) {}
DEFINE_TYPE(CTestModelUpdaterComponent) {}
DEFINE_TYPE_AS(CTestAIComponent, "CFlowTestAI") {}
DEFINE_TYPE(CTestCharClass) {}

CRecordingComponent::~CRecordingComponent() {
    // GetInstancePtr keeps a component that dies after the manager from bringing a new one to life
    // through GetInstance.
    if (!m_sDestroyOnDeath.empty() && CGameManager::GetInstancePtr() != nullptr) DestroyNamed(m_sDestroyOnDeath);
}

void CRecordingComponent::RecordBeginPlay(const CComponent& component) {
    s_Calls.push_back(std::string("BeginPlay:") + component.GetOwner()->GetName().CStr());
}

void CRecordingComponent::RecordUpdate(const CComponent& component, float fElapsed) {
    char szText[64];
    std::snprintf(szText, sizeof(szText), "Update:%s:%g", component.GetOwner()->GetName().CStr(), fElapsed);
    s_Calls.push_back(szText);
}

void CRecordingComponent::RecordSetEnabled(const CComponent& component, bool bEnabled) {
    s_Calls.push_back(std::string("SetEnabled:") + component.GetOwner()->GetName().CStr() + (bEnabled ? ":1" : ":0"));
}

void CRecordingComponent::DestroyNamed(const std::string& sName) {
    // The named entity may already be gone (or being deleted): nothing to destroy then.
    CGameManager* pManager = CGameManager::GetInstance();
    if (CEntity* pEntity = pManager->FindEntity(CRntString(sName.c_str()))) pManager->DestroyEntity(pEntity);
}

void CRecordingComponent::BeginPlay() {
    RecordBeginPlay(*this);
    // Created after the recording, so the owner's line comes before anything the new entity
    // records.
    if (!m_sCreateOnBeginPlay.empty()) CGameManager::GetInstance()->CreateEntity(m_sCreateOnBeginPlay.c_str(), true);
}

void CRecordingComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    RecordUpdate(*this, fElapsed);
    if (!m_sDestroyOnUpdate.empty()) DestroyNamed(m_sDestroyOnUpdate);
}

void CRecordingComponent::SetEnabled(bool bEnabled) {
    CComponent::SetEnabled(bEnabled);
    RecordSetEnabled(*this, bEnabled);
}

base::global::CWeakPtr<CEntity> WeakOf(CEntity* pEntity) {
    return base::global::CWeakPtr<CEntity>(pEntity->GetWeakRefTarget());
}
