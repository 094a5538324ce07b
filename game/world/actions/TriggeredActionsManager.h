// CTriggeredActionsManager<E>: the triggered actions of one grip point,
// quick-hang point or spawn group, each filed under an event number of E.
// Level data adds them with the message "AddTriggeredAction"; Trigger runs
// those of one event in the order they came, calling the level-script
// function an action names ("<scenario>.<function>") before it runs. The
// owning component, its entity and the entity's script component are held
// by weak reference. Main thread only.
#pragma once

#include <cstdint>
#include <cstdio>

#include "base/file/RntFile.h"
#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/mem/Memory.h"
#include "game/core/entity/Component.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameManager.h"
#include "game/world/actions/TriggeredAction.h"
#include "game/world/scenario/Scenario.h"

template <class E>
class CTriggeredActionsManager {
public:
    // Room for a composed "<scenario>.<function>" name, its terminator included.
    static constexpr uint32_t kFunctionNameSize = 516;

    CTriggeredActionsManager() = default;
    CTriggeredActionsManager(const CTriggeredActionsManager&) = delete;
    CTriggeredActionsManager& operator=(const CTriggeredActionsManager&) = delete;
    ~CTriggeredActionsManager() { Clear(); }

    // Binds the owning component, its entity and the entity's script component (each may be null).
    void Bind(CComponent* pComponent, CEntity* pOwner, CTypedObject* pScript) {
        m_wpComponent.Assign(pComponent != nullptr ? pComponent->GetWeakRefTarget() : nullptr);
        m_wpOwner.Assign(pOwner != nullptr ? pOwner->GetWeakRefTarget() : nullptr);
        m_wpScript.Assign(pScript != nullptr ? pScript->GetWeakRefTarget() : nullptr);
    }

    // Reads "si" at the cursor (a name, unused, and the event counted from 1), then the action
    // record; an event below 1 adds nothing.
    void AddAction(base::file::CRntFile& stream) {
        char acName[base::file::CRntFile::kTextFieldSize] = {};
        int32_t iEvent = 0;
        stream.ReadFormat("si", acName, &iEvent);
        if (iEvent < 1) return;
        SEntry* pEntry = base::mem::New<SEntry>(base::mem::E_ALLOC_LOGIC);
        pEntry->m_iEvent = iEvent - 1;
        pEntry->m_Action.ReadWithOwner(m_wpOwner.Get(), stream);
        m_Actions.PushBack(pEntry);
    }

    // Runs the event's actions on the other entity (null: none).
    void Trigger(E eEvent, CEntity* pOther) {
        CEntity* pOwner = m_wpOwner.Get();
        for (SEntry* pEntry : m_Actions) {
            if (pEntry->m_iEvent != int32_t(eEvent)) continue;
            STriggeredAction& action = pEntry->m_Action;
            if (m_wpScript.Get() != nullptr && !action.m_bScriptEvent && pOwner != nullptr) {
                char acName[kFunctionNameSize];
                if (ComposeLevelFunction(action.m_sEventFunction, acName)) {
                    CallLuaFunctionByName(acName, "ss", pOwner->GetName().CStr(),
                                          pOther != nullptr ? pOther->GetName().CStr() : "");
                }
            }
            action.Execute(pOther);
        }
    }

    // Destroys every action.
    void Clear() {
        for (SEntry* pEntry : m_Actions) base::mem::Delete(pEntry);
        m_Actions.Clear();
    }

    int32_t GetActionCount() const { return m_Actions.GetCount(); }
    // The number of actions filed under the event.
    int32_t GetActionCount(E eEvent) const {
        int32_t iCount = 0;
        for (const SEntry* pEntry : m_Actions) iCount += pEntry->m_iEvent == int32_t(eEvent) ? 1 : 0;
        return iCount;
    }
    CComponent* GetComponent() const { return static_cast<CComponent*>(m_wpComponent.Get()); }

    // "<scenario>.<function>" into the buffer; false (call nothing) for an empty function,
    // without a scenario, or when the name does not fit.
    static bool ComposeLevelFunction(const base::global::CRntString& sFunction, char (&acName)[kFunctionNameSize]) {
        if (sFunction.IsEmpty()) return false;
        // Between levels there is no scenario and no level script.
        CScenario* pScenario = CGameManager::Get().GetScenario();
        if (pScenario == nullptr) return false;
        const int iLength =
            std::snprintf(acName, kFunctionNameSize, "%s.%s", pScenario->GetScenarioID().CStr(), sFunction.CStr());
        return iLength >= 0 && uint32_t(iLength) < kFunctionNameSize;
    }

private:
    struct SEntry {
        int32_t m_iEvent = 0;
        STriggeredAction m_Action;
    };

    base::global::CRntList<SEntry*> m_Actions;  // owned
    base::global::CWeakPtr<CTypedObject> m_wpComponent;
    base::global::CWeakPtr<CEntity> m_wpOwner;
    base::global::CWeakPtr<CTypedObject> m_wpScript;
};
