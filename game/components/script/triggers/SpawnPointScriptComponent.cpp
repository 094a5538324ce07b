// CSpawnPointScriptComponent: the point's properties and methods.
#include "game/components/script/triggers/SpawnPointScriptComponent.h"

#include "base/log/Assert.h"
#include "game/components/ai/spawn/SpawnPointComponent.h"
#include "game/components/script/ScriptMethodTable.h"
#include "game/components/script/devices/DeviceScriptSupport.h"
#include "game/core/script/SScriptCallArgs.h"

using base::global::CRntString;
using namespace device_script;

// Lets scripts drive a spawn point by name. The limit and the two hooks travel as messages to the
// owner under one key, while the methods and the group name read look the component up and call it
// directly. A name that is not handled here passes on to CScriptComponent, so this class only adds
// to the base's set. No state is kept between calls, but the owner must be set before any access.
DEFINE_TYPE(CSpawnPointScriptComponent) {}

namespace {

using TRow = TScriptMethodRow<CSpawnPointScriptComponent>;

constexpr const char* kPointKey = "SPAWNPOINT";

// The name of what the spawn made (the empty text when nothing was made).
int GenerateEntity(CSpawnPointScriptComponent& script, SScriptCallArgs&, CScriptMethodResults& results) {
    CSpawnPointComponent* pPoint = script.GetSpawnPoint();
    if (pPoint == nullptr) return 0;  // the script names no spawn point
    const CRntString sName = pPoint->SpawnEntity();
    results.PushString(sName.CStr());
    return results.GetCount();
}

// No cap here: the point's own maximum limits only its spawning.
int ResetNumGenerated(CSpawnPointScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CSpawnPointComponent* pPoint = script.GetSpawnPoint();
    float fCount = 0.0f;
    // The lookup is tested first, so the arguments are read only when there is a point to change.
    // A result of 0 means no number could be read, and the count then stays as it was.
    if (pPoint == nullptr || args.m_values.ReadFormatFromStart("f", &fCount) == 0) return 0;
    // Scripts pass numbers as floats, so the value becomes a whole count here.
    pPoint->SetNumGenerated(RoundScriptCount(fCount));
    return 0;
}

// Each row holds the script name, the argument format and the function; the format has to match
// what the function reads.
const TRow kRows[] = {
    {"GenerateEntity", "", GenerateEntity},
    {"ResetNumGenerated", "f", ResetNumGenerated},
};

// The table is built at the first call and then shared by all components of this type.
const TScriptMethodTable<CSpawnPointScriptComponent>& Table() {
    static const TScriptMethodTable<CSpawnPointScriptComponent> s_table(kRows, sizeof(kRows) / sizeof(kRows[0]));
    return s_table;
}

}  // namespace

CSpawnPointScriptComponent::~CSpawnPointScriptComponent() = default;

CSpawnPointComponent* CSpawnPointScriptComponent::GetSpawnPoint() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    return CSpawnPointComponent::Of(m_pOwner);
}

bool CSpawnPointScriptComponent::AccessFloatProperty(const char* pName, float& fValue, bool bSet) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (pName != nullptr && Is(pName, "MaxToGenerate")) {
        AccessCountMessage(*m_pOwner, kPointKey, pName, fValue, bSet);
        return true;
    }
    return CScriptComponent::AccessFloatProperty(pName, fValue, bSet);
}

bool CSpawnPointScriptComponent::AccessStringProperty(const char* pName, CRntString& sValue, bool bSet) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Only writes are claimed; reading a hook falls through to the base.
    if (pName != nullptr && bSet && (Is(pName, "OnBeforeGenerate") || Is(pName, "OnEntityGenerated"))) {
        SendText(*m_pOwner, kPointKey, pName, sValue.CStr());
        return true;
    }
    if (pName != nullptr && !bSet && Is(pName, "SpawnGroupID")) {
        // Without a spawn point the value stays.
        if (const CSpawnPointComponent* pPoint = GetSpawnPoint()) sValue = pPoint->GetSpawnGroup();
        return true;
    }
    return CScriptComponent::AccessStringProperty(pName, sValue, bSet);
}

int CSpawnPointScriptComponent::CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const int iAnswer = Table().Dispatch(*this, pName, pArgs, pState);
    // Zero is a valid answer, a method without results, so only a negative one goes on to the
    // base.
    if (iAnswer >= 0) return iAnswer;
    return CScriptComponent::CallMethod(pName, pArgs, pState);
}
