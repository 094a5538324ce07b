// CGripScriptComponent: the grip's event functions and its switch.
#include "game/components/script/devices/GripScriptComponent.h"

#include "base/log/Assert.h"
#include "game/components/combat/level/GripPointComponent.h"
#include "game/components/script/ScriptMethodTable.h"
#include "game/components/script/devices/DeviceScriptSupport.h"
#include "game/core/script/SScriptCallArgs.h"

using base::global::CRntString;
using namespace device_script;

DEFINE_TYPE(CGripScriptComponent) {}

namespace {

using TRow = TScriptMethodRow<CGripScriptComponent>;

constexpr const char* kGripKey = "GRIP";

int Switch(CGripScriptComponent& script, bool bEnabled) {
    if (CGripPointComponent* pGrip = script.GetGrip()) pGrip->SetEnabled(bEnabled);
    return 0;
}

int Enable(CGripScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) { return Switch(script, true); }

int Disable(CGripScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) { return Switch(script, false); }

const TRow kRows[] = {
    {"Enable", "", Enable},
    {"Disable", "", Disable},
};

const TScriptMethodTable<CGripScriptComponent>& Table() {
    static const TScriptMethodTable<CGripScriptComponent> s_table(kRows, sizeof(kRows) / sizeof(kRows[0]));
    return s_table;
}

}  // namespace

CGripScriptComponent::~CGripScriptComponent() = default;

CGripPointComponent* CGripScriptComponent::GetGrip() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    return CGripPointComponent::Of(m_pOwner);
}

bool CGripScriptComponent::AccessStringProperty(const char* pName, CRntString& sValue, bool bSet) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (pName != nullptr && bSet) {
        // The ungrip function travels as "OnUnGrip".
        if (Is(pName, "OnGrip")) {
            SendText(*m_pOwner, kGripKey, "OnGrip", sValue.CStr());
            return true;
        }
        if (Is(pName, "OnUngrip")) {
            SendText(*m_pOwner, kGripKey, "OnUnGrip", sValue.CStr());
            return true;
        }
    }
    return CScriptComponent::AccessStringProperty(pName, sValue, bSet);
}

int CGripScriptComponent::CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const int iAnswer = Table().Dispatch(*this, pName, pArgs, pState);
    if (iAnswer >= 0) return iAnswer;
    return CScriptComponent::CallMethod(pName, pArgs, pState);
}
