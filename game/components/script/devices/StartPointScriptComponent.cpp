// CStartPointScriptComponent: the start point's function by "OnTeleport".
#include "game/components/script/devices/StartPointScriptComponent.h"

#include "base/log/Assert.h"
#include "game/components/script/devices/DeviceScriptSupport.h"

using base::global::CRntString;
using namespace device_script;

// Forwards a script's write of "OnTeleport" as a text message to the owner's "STARTPOINT"; the
// value is not stored here.
DEFINE_TYPE(CStartPointScriptComponent) {}

CStartPointScriptComponent::~CStartPointScriptComponent() = default;

bool CStartPointScriptComponent::AccessStringProperty(const char* pName, CRntString& sValue, bool bSet) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Only the write is taken: a read of "OnTeleport" falls through to the base, like any other
    // name.
    if (pName != nullptr && bSet && Is(pName, "OnTeleport")) {
        SendText(*m_pOwner, "STARTPOINT", pName, sValue.CStr());
        return true;
    }
    return CScriptComponent::AccessStringProperty(pName, sValue, bSet);
}
