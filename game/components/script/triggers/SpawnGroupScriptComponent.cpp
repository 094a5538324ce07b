// CSpawnGroupScriptComponent: the group's properties and methods.
#include "game/components/script/triggers/SpawnGroupScriptComponent.h"

#include "base/log/Assert.h"
#include "game/components/ai/spawn/SpawnGroupComponent.h"
#include "game/components/script/ScriptMethodTable.h"
#include "game/components/script/devices/DeviceScriptSupport.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/types/Props.h"
#include "game/world/scenario/Scenario.h"

using base::global::CRntString;
using namespace device_script;

// Opens a spawn group to scripts by two routes. Most methods act directly on the group held by the
// weak reference that BindSiblings fills, and do nothing when it is empty. Properties do not use
// that reference: they travel as messages to the owner under "SPAWNGROUP". Methods and properties
// not known here, or used in a direction not taken here, go on to the base.
DEFINE_TYPE(CSpawnGroupScriptComponent) {}

namespace {

using TRow = TScriptMethodRow<CSpawnGroupScriptComponent>;

// Shared by the binding and the property messages, so both address the same component key.
constexpr const char* kGroupKey = "SPAWNGROUP";

// Enables the group once and answers the names it spawned at once, keyed by themselves
// (an empty table when it spawned none or was already enabled).
int Enable(CSpawnGroupScriptComponent& script, SScriptCallArgs&, CScriptMethodResults& results) {
    CSpawnGroupComponent* pGroup = script.GetSpawnGroup();
    // Without a group the script gets no value at all, which differs from the empty table of a
    // group that spawned none.
    if (pGroup == nullptr) return 0;  // the script names no spawn group
    CSpawnGroupComponent::TNameList names;
    pGroup->Enable(names);
    CProps table;
    for (const CRntString& sName : names) {
        // Empty names are skipped, as they could not serve as keys. The names "a", "" and "b" give
        // a table with a = "a" and b = "b".
        if (!sName.IsEmpty()) table.SetString(sName, sName.CStr());
    }
    results.PushTable(table);
    return results.GetCount();
}

// Disables an enabled group; a disabled one is left as it is.
void DisableIfEnabled(CSpawnGroupComponent& group) {
    if (group.IsActive()) group.Disable();
}

int Disable(CSpawnGroupScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) {
    if (CSpawnGroupComponent* pGroup = script.GetSpawnGroup()) DisableIfEnabled(*pGroup);
    return 0;
}

// The group's reset touches generators only.
int Reset(CSpawnGroupScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) {
    if (CSpawnGroupComponent* pGroup = script.GetSpawnGroup()) pGroup->Reset();
    return 0;
}

int FindCombatZone(CSpawnGroupScriptComponent& script, SScriptCallArgs&, CScriptMethodResults& results) {
    CEntity* pOwner = script.GetOwner();
    // Needs no spawn group, only the owner, which CallMethod asserts before it dispatches.
    CScenario* pScenario = pOwner->GetScenario();
    const CEntity* pZone = pScenario != nullptr ? pScenario->FindCombatZoneAt(pOwner) : nullptr;
    // No scenario and no zone both give "", so the script receives a string in every case.
    results.PushString(pZone != nullptr ? pZone->GetName().CStr() : "");
    return results.GetCount();
}

int GetCurrentActive(CSpawnGroupScriptComponent& script, SScriptCallArgs&, CScriptMethodResults& results) {
    // Looks the group up from the owner instead of using the weak reference, so it does not depend
    // on BindSiblings.
    const CSpawnGroupComponent* pGroup = CSpawnGroupComponent::Of(script.GetOwner());
    // -1 stands for no group and keeps that case apart from a group with 0 alive.
    results.PushInt(pGroup != nullptr ? pGroup->GetAlive() : -1);
    return results.GetCount();
}

// The count is capped by the group's maximum.
int ResetNumGenerated(CSpawnGroupScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CSpawnGroupComponent* pGroup = script.GetSpawnGroup();
    float fCount = 0.0f;
    if (pGroup == nullptr || args.m_values.ReadFormatFromStart("f", &fCount) == 0) return 0;
    const int32_t iCount = RoundScriptCount(fCount);
    // The smaller of the two is set: with a maximum of 5, a request for 8 sets 5 and a request for
    // 3 sets 3.
    pGroup->SetNumGenerated(iCount < pGroup->GetMaxToGenerate() ? iCount : pGroup->GetMaxToGenerate());
    return 0;
}

int SetCustomEventsEnabled(CSpawnGroupScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CSpawnGroupComponent* pGroup = script.GetSpawnGroup();
    uint8_t uFlag = 0;
    // A failed read returns early; otherwise the initial 0 would switch the custom events off.
    if (pGroup == nullptr || args.m_values.ReadFormatFromStart("b", &uFlag) == 0) return 0;
    pGroup->SetCustomEventsEnabled(uFlag != 0);
    return 0;
}

// The walks over the spawned entities.
template <void (CSpawnGroupComponent::*pWalk)()>
int Walk(CSpawnGroupScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) {
    // The group method is a template argument, so each instantiation is an ordinary function that
    // fits a table row. A further group method without arguments or result needs only a row, no
    // wrapper.
    if (CSpawnGroupComponent* pGroup = script.GetSpawnGroup()) (pGroup->*pWalk)();
    return 0;
}

int DisableAndDelSpawnedEntities(CSpawnGroupScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) {
    CSpawnGroupComponent* pGroup = script.GetSpawnGroup();
    if (pGroup == nullptr) return 0;  // the script names no spawn group
    // The deletion runs for a disabled group too, since only the next step looks at IsActive. The
    // entities go first, while the group's active state is still unchanged.
    pGroup->DeleteSpawnedEntities();
    DisableIfEnabled(*pGroup);
    return 0;
}

// The first column is the name scripts call; the second repeats the format the function reads, so
// "f" and "b" must change in both places.
const TRow kRows[] = {
    {"Enable", "", Enable},
    {"Disable", "", Disable},
    {"Reset", "", Reset},
    {"FindCombatZone", "", FindCombatZone},
    {"GetCurrentActive", "", GetCurrentActive},
    {"ResetNumGenerated", "f", ResetNumGenerated},
    {"SetCustomEventsEnabled", "b", SetCustomEventsEnabled},
    {"EnableSpawnedEntities", "", Walk<&CSpawnGroupComponent::EnableSpawnedEntities>},
    {"DisableSpawnedEntities", "", Walk<&CSpawnGroupComponent::DisableSpawnedEntities>},
    {"DeleteSpawnedEntities", "", Walk<&CSpawnGroupComponent::DeleteSpawnedEntities>},
    {"DisableAndDelSpawnedEntities", "", DisableAndDelSpawnedEntities},
    {"KillSpawnedEnemies", "", Walk<&CSpawnGroupComponent::KillSpawnedEnemies>},
};

const TScriptMethodTable<CSpawnGroupScriptComponent>& Table() {
    static const TScriptMethodTable<CSpawnGroupScriptComponent> s_table(kRows, sizeof(kRows) / sizeof(kRows[0]));
    return s_table;
}

}  // namespace

CSpawnGroupScriptComponent::~CSpawnGroupScriptComponent() { m_SpawnGroup.Reset(); }

bool CSpawnGroupScriptComponent::BindSiblings() {
    const bool bResult = CScriptComponent::BindSiblings();
    // The owner must be set by now, as it is dereferenced here. The base's result is returned
    // whether or not a group was found.
    Rebind(m_SpawnGroup, *m_pOwner, kGroupKey, CSpawnGroupComponent::GetStaticType());
    return bResult;
}

CSpawnGroupComponent* CSpawnGroupScriptComponent::GetSpawnGroup() const {
    // The downcast rests on BindSiblings asking Rebind for CSpawnGroupComponent's type.
    return static_cast<CSpawnGroupComponent*>(m_SpawnGroup.Get());
}

bool CSpawnGroupScriptComponent::AccessFloatProperty(const char* pName, float& fValue, bool bSet) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (pName != nullptr && Is(pName, "MaxToGenerate")) {
        // The count passes through the script's float in both directions, with bSet choosing
        // which. True is returned because the name belongs here; it does not say that a group
        // answered.
        AccessCountMessage(*m_pOwner, kGroupKey, pName, fValue, bSet);
        return true;
    }
    return CScriptComponent::AccessFloatProperty(pName, fValue, bSet);
}

bool CSpawnGroupScriptComponent::AccessBoolProperty(const char* pName, bool& bValue, bool bSet) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (pName != nullptr) {
        // The one bool property taken in both directions: a write is sent to the group, a read
        // asks it and puts the answer in bValue.
        if (Is(pName, "IsGenerator")) {
            if (bSet) {
                SendBool(*m_pOwner, kGroupKey, pName, bValue);
            } else {
                QueryBool(*m_pOwner, kGroupKey, pName, bValue);
            }
            return true;
        }
        // These three are read-only here; a write skips the block and is offered to the base.
        if (!bSet && (Is(pName, "GenerateScavens") || Is(pName, "IsAutoenabled") || Is(pName, "IsAutomanaged"))) {
            QueryBool(*m_pOwner, kGroupKey, pName, bValue);
            return true;
        }
    }
    return CScriptComponent::AccessBoolProperty(pName, bValue, bSet);
}

bool CSpawnGroupScriptComponent::AccessStringProperty(const char* pName, CRntString& sValue, bool bSet) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // The reverse of the read-only flags: the two event functions can only be written here, and a
    // read goes to the base.
    if (pName != nullptr && bSet && (Is(pName, "OnBeforeGenerate") || Is(pName, "OnEntityGenerated"))) {
        SendText(*m_pOwner, kGroupKey, pName, sValue.CStr());
        return true;
    }
    return CScriptComponent::AccessStringProperty(pName, sValue, bSet);
}

int CSpawnGroupScriptComponent::CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const int iAnswer = Table().Dispatch(*this, pName, pArgs, pState);
    // Disable returns 0 and is finished here; only a negative answer lets the base look for the
    // name.
    if (iAnswer >= 0) return iAnswer;
    return CScriptComponent::CallMethod(pName, pArgs, pState);
}
