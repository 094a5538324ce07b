// The start point: its parameters, "OnTeleport" and the player's arrival.
#include "game/components/objects/startpoint/StartPointComponent.h"

#include <cstdio>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptCall.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"

using base::file::CRntFile;
using base::global::CRntString;

// Stores what should happen when the player arrives at a start point and carries it out on
// request. SetScenarioParams reads the settings in a fixed order, and a message can later replace
// the function name. BindSiblings must have found the script component before OnPlayerPlaced, or
// the script call is skipped.
DEFINE_TYPE(CStartPointComponent) {}

namespace {

bool ReadText(CRntFile& file, CRntString& sOut) {
    // Missing text leaves the output untouched, so the caller's earlier value stands.
    if (file.GetCursor() >= file.GetSize()) return false;
    char acText[CRntFile::kTextFieldSize] = {};
    if (file.ReadFormat("s", acText) == 0) return false;
    acText[CRntFile::kTextFieldSize - 1] = '\0';
    sOut = acText;
    return true;
}

bool ReadFlag(CRntFile& file, bool& bOut) {
    if (file.GetCursor() >= file.GetSize()) return false;
    uint8_t u = 0;
    if (file.ReadFormat("b", &u) == 0) return false;
    bOut = u != 0;
    return true;
}

}  // namespace

CStartPointComponent::CStartPointComponent() = default;

CStartPointComponent::~CStartPointComponent() { m_wpScript.Reset(); }

CStartPointComponent* CStartPointComponent::Of(const CEntity* pEntity) {
    return pEntity != nullptr ? pEntity->GetComponent<CStartPointComponent>(CRntString("STARTPOINT")) : nullptr;
}

bool CStartPointComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // The lookup is repeated only while no live script component is held, so binding again is
    // cheap.
    if (m_wpScript.Get() == nullptr) {
        CComponent* pScript = m_pOwner->GetComponentOfClass(CRntString("SCRIPT"), kScriptClass);
        m_wpScript.Assign(pScript != nullptr ? pScript->GetWeakRefTarget() : nullptr);
    }
    return true;
}

void CStartPointComponent::SetScenarioParams(CRntFile& params) {
    params.Seek(0, 0);
    // Reading stops at the first missing field, and the later ones keep their defaults: camera
    // flag on, snap to floor off.
    if (!ReadText(params, m_sFunction)) return;
    if (!ReadText(params, m_sRailCamera)) return;
    if (!ReadFlag(params, m_bCameraFlag)) return;
    ReadFlag(params, m_bSnapToFloor);
}

int32_t CStartPointComponent::OnMessage(SComponentMessage& message) {
    if (message.m_uDirection == E_MESSAGE_SET && message.m_sName == "OnTeleport") {
        message.m_Parameters.Seek(0, 0);
        // A message without text keeps the present function but still counts as handled.
        ReadText(message.m_Parameters, m_sFunction);
        return E_MESSAGE_HANDLED;
    }
    return CComponent::OnMessage(message);
}

void CStartPointComponent::OnPlayerPlaced(CEntity* pPlayer) {
    PROJECT_ASSERT(m_pOwner != nullptr && pPlayer != nullptr);
    CScenario* pScenario = world::GetScenario();
    // The script component is only tested for presence; the call itself goes to a function named
    // after the scenario.
    if (m_wpScript.Get() != nullptr && !m_sFunction.IsEmpty() && pScenario != nullptr) {
        char acName[512];
        const int iLength =
            std::snprintf(acName, sizeof(acName), "%s.%s", pScenario->GetScenarioID().CStr(), m_sFunction.CStr());
        // snprintf returns the full length wanted, so 512 or more means the name was cut, and a
        // cut name must not be called.
        if (iLength > 0 && size_t(iLength) < sizeof(acName))
            CallLuaFunction(acName, "ss", m_pOwner->GetName().CStr(), pPlayer->GetName().CStr());
    }
    // The camera does not depend on the script component or the function, and it comes after the
    // script call.
    if (!m_sRailCamera.IsEmpty() && pScenario != nullptr) pScenario->ActivateLogicCamera(m_sRailCamera, m_bCameraFlag);
}
