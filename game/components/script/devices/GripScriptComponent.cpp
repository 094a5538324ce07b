// CGripScriptComponent: the grip's event functions, its switch and its swing limits.
#include "game/components/script/devices/GripScriptComponent.h"

#include <cstdint>

#include "base/log/Assert.h"
#include "game/components/combat/level/GripPointComponent.h"
#include "game/components/script/ScriptMethodTable.h"
#include "game/components/script/devices/DeviceScriptSupport.h"
#include "game/core/script/SScriptCallArgs.h"

using base::global::CRntString;
using namespace device_script;

// Lets scripts switch a grip point, set its swing limits and name the functions for its grip
// events. Two paths lead there: methods go through the static row table and call the grip point
// component directly, while the two event properties travel as messages to the owner's component
// under the grip key. The component is looked up from the owner on each call, so no binding step
// in this code has to come first. Names that neither path takes fall through to the base class.
DEFINE_TYPE(CGripScriptComponent) {}

namespace {

using TRow = TScriptMethodRow<CGripScriptComponent>;

// Addresses the event messages; GetGrip finds the component without it.
constexpr const char* kGripKey = "GRIP";

// Shared by Enable and Disable; without a grip point it still returns 0.
int Switch(CGripScriptComponent& script, bool bEnabled) {
    if (CGripPointComponent* pGrip = script.GetGrip()) pGrip->SetEnabled(bEnabled);
    return 0;
}

int Enable(CGripScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) { return Switch(script, true); }

int Disable(CGripScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) { return Switch(script, false); }

// One number ("f") or one flag ("b") into the grip point's setter.
template <void (CGripPointComponent::*Set)(float)>
int SetNumber(CGripScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CGripPointComponent* pGrip = script.GetGrip();
    float fValue = 0.0f;
    // Without a number the setter is not called, so the grip point keeps its value instead of
    // getting the 0 above.
    if (pGrip == nullptr || args.m_values.ReadFormatFromStart("f", &fValue) == 0) return 0;
    (pGrip->*Set)(fValue);
    return 0;
}

// Needs its own template because a pointer to a bool setter is a different type from a pointer to
// a float one. The byte becomes a bool: 0 gives false, 2 gives true.
template <void (CGripPointComponent::*Set)(bool)>
int SetFlag(CGripScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CGripPointComponent* pGrip = script.GetGrip();
    uint8_t uValue = 0;
    if (pGrip == nullptr || args.m_values.ReadFormatFromStart("b", &uValue) == 0) return 0;
    (pGrip->*Set)(uValue != 0);
    return 0;
}

int SetMinRadiusAsRappelLimit(CGripScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CGripPointComponent* pGrip = script.GetGrip();
    uint8_t uLimit = 0;
    float fRadius = 0.0f;
    if (pGrip == nullptr || args.m_values.ReadFormatFromStart("bf", &uLimit, &fRadius) == 0) return 0;
    // The radius is passed along even when the flag is false.
    pGrip->SetMinRadiusAsRappelLimit(uLimit != 0, fRadius);
    return 0;
}

// The compiler checks that a setter suits its template but not the format text: SetNumber rows
// must say "f" and SetFlag rows "b".
const TRow kRows[] = {
    {"Enable", "", Enable},
    {"Disable", "", Disable},
    {"SetInnerLimit", "f", SetNumber<&CGripPointComponent::SetInnerLimit>},
    {"SetHardLimit", "b", SetFlag<&CGripPointComponent::SetHardLimit>},
    {"SetMaxRadius", "f", SetNumber<&CGripPointComponent::SetMaxRadius>},
    {"SetMaxSpeed", "f", SetNumber<&CGripPointComponent::SetMaxSpeed>},
    {"SetArchLimitThreshold", "f", SetNumber<&CGripPointComponent::SetArchLimitThreshold>},
    {"SetNeedsCheckNavigationToGrip", "b", SetFlag<&CGripPointComponent::SetNeedsCheckNavigationToGrip>},
    {"SetDisablesOutOfFustrum", "b", SetFlag<&CGripPointComponent::SetDisablesOutOfFustrum>},
    {"SetMinRadiusAsRappelLimit", "bf", SetMinRadiusAsRappelLimit},
};

// Filled on the first call and reused by every grip script component after that.
const TScriptMethodTable<CGripScriptComponent>& Table() {
    static const TScriptMethodTable<CGripScriptComponent> s_table(kRows, sizeof(kRows) / sizeof(kRows[0]));
    return s_table;
}

}  // namespace

CGripScriptComponent::~CGripScriptComponent() = default;

// Asks anew each time and keeps nothing, so callers test the result for null on each use. The
// owner must be set.
CGripPointComponent* CGripScriptComponent::GetGrip() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    return CGripPointComponent::Of(m_pOwner);
}

bool CGripScriptComponent::AccessStringProperty(const char* pName, CRntString& sValue, bool bSet) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Only writes are taken; reading either event name goes to the base.
    if (pName != nullptr && bSet) {
        // The ungrip function travels as "OnUnGrip".
        if (Is(pName, "OnGrip")) {
            // SendText reports nothing back, so the write counts as taken even when no component
            // answers.
            SendText(*m_pOwner, kGripKey, "OnGrip", sValue.CStr());
            return true;
        }
        // Names compare exactly, so a script must write "OnUngrip"; the message spelling
        // "OnUnGrip" would not match and would go to the base.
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
    // The base is asked only after a negative answer from the grip's table.
    if (iAnswer >= 0) return iAnswer;
    return CScriptComponent::CallMethod(pName, pArgs, pState);
}
