// The quick-hang point: its record, links, range and events.
#include "game/components/combat/level/QuickHangComponent.h"

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/Scenario.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

// Loads a hang point from its level record, keeps the owner in the scenario's holder list between
// entering and leaving, and answers the range and link questions. Links are stored as names and
// turned into entities on request. A hang or unhang runs the configured level function and then
// the actions bound in Initialize, while messages can replace the function names or add actions at
// run time.
DEFINE_TYPE(CQuickHangComponent) {}

namespace {

bool HasData(CRntFile& stream) { return stream.GetCursor() < stream.GetSize(); }

CEntity* EntityNamed(const CRntString& sName) {
    return sName.IsEmpty() ? nullptr : IEntityRegistry::Get().FindEntity(sName);
}

}  // namespace

CQuickHangComponent* CQuickHangComponent::Of(const CEntity* pEntity) {
    return pEntity != nullptr ? pEntity->GetQuickHangComponent(CRntString("QUICKHANG")) : nullptr;
}

CQuickHangComponent* CQuickHangComponent::From(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CQuickHangComponent*>(pComponent) : nullptr;
}

bool CQuickHangComponent::Initialize() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_TriggeredActions.Bind(this, m_pOwner, m_pOwner->GetComponent<CScriptComponent>(CRntString("SCRIPT")));
    return true;
}

void CQuickHangComponent::SetScenarioParams(CRntFile& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Rewinds first, so the fields are read from the start of the record wherever the cursor was
    // left.
    params.Seek(0, 0);
    uint8_t uEnabled = 1;
    char acUp[CRntFile::kTextFieldSize] = {};
    char acDown[CRntFile::kTextFieldSize] = {};
    params.ReadFormat("bss", &uEnabled, acUp, acDown);
    m_sUpLink = acUp;
    m_sDownLink = acDown;
    // The optional groups follow in a fixed order, so a record that names functions must also give
    // a side. A record that ends here leaves the side at 1 and both function names as they were.
    if (HasData(params)) {
        int32_t iSide = 1;
        params.ReadFormat("i", &iSide);
        // Stored unscaled as a factor along x: the marker code multiplies its probe and its offset
        // by it, so another magnitude than 1 would stretch both.
        m_fHangSide = float(iSide);
    }
    if (HasData(params)) {
        char acOnHang[CRntFile::kTextFieldSize] = {};
        char acOnUnhang[CRntFile::kTextFieldSize] = {};
        params.ReadFormat("ss", acOnHang, acOnUnhang);
        m_sOnHangFunction = acOnHang;
        m_sOnUnhangFunction = acOnUnhang;
    }
    m_pOwner->SetComponentsEnabled(uEnabled != 0);
    CGameManager::Get().AddAnimSetToLoad(CRntString("QUICKHANG"));
}

void CQuickHangComponent::OnEnterScenario(CScenario* pScenario) {
    PROJECT_ASSERT(m_pOwner != nullptr && pScenario != nullptr);
    // The check matters because OnLeaveScenario removes a single node; a second entry would leave
    // the owner listed after it left.
    if (!pScenario->GetQuickHangHolders().Contains(m_pOwner)) pScenario->GetQuickHangHolders().PushBack(m_pOwner);
}

void CQuickHangComponent::OnLeaveScenario(CScenario* pScenario) {
    PROJECT_ASSERT(m_pOwner != nullptr && pScenario != nullptr);
    CScenario::TEntityList& holders = pScenario->GetQuickHangHolders();
    for (auto* pNode = holders.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (pNode->m_value == m_pOwner) {
            holders.RemoveNode(pNode);
            // Leaves at once, since the loop step would otherwise read the next pointer of a node
            // that was just removed.
            return;
        }
    }
}

int32_t CQuickHangComponent::OnMessage(SComponentMessage& message) {
    const bool bSet = message.m_uDirection == E_MESSAGE_SET;
    const CRntString& sName = message.m_sName;
    // Replacing a function name needs the set direction; with another direction these names go on
    // to the base class. Adding an action, below, is accepted in either direction.
    if (bSet && (sName == "OnHang" || sName == "OnUnhang")) {
        char acName[CRntFile::kTextFieldSize] = {};
        message.m_Parameters.ReadFormatFromStart("s", acName);
        (sName == "OnHang" ? m_sOnHangFunction : m_sOnUnhangFunction) = acName;
        return E_MESSAGE_HANDLED;
    }
    if (sName == "AddTriggeredAction") {
        m_TriggeredActions.AddAction(message.m_Parameters);
        return E_MESSAGE_HANDLED;
    }
    return CComponent::OnMessage(message);
}

bool CQuickHangComponent::IsInRange(const CVector3D& vPoint, float fRadius) const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CVector3D& v = m_pOwner->GetPosition();
    const float dx = vPoint.x - v.x;
    const float dy = vPoint.y - v.y;
    // Compares squares to avoid a root, and the edge is outside: offsets of 60 and 80 give 10000,
    // which is not below the square of a radius of 100.
    return dx * dx + dy * dy < fRadius * fRadius;
}

// Looked up anew on each call, so the answer follows the registry and may turn null.
CEntity* CQuickHangComponent::GetUpLinkEntity() const { return EntityNamed(m_sUpLink); }

CEntity* CQuickHangComponent::GetDownLinkEntity() const { return EntityNamed(m_sDownLink); }

void CQuickHangComponent::CallLevelFunction(const CRntString& sFunction) const {
    char acName[CTriggeredActionsManager<enmQuickHangEvent>::kFunctionNameSize];
    // On a false result the buffer is not used and no script runs.
    if (!CTriggeredActionsManager<enmQuickHangEvent>::ComposeLevelFunction(sFunction, acName)) return;
    CallLuaFunction(acName, "s", m_pOwner->GetName().CStr());
}

void CQuickHangComponent::OnHang() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // The name is read at the moment of the event, so one set by message counts from the next
    // hang.
    CallLevelFunction(m_sOnHangFunction);
    m_TriggeredActions.Trigger(E_QUICKHANG_EVENT_HANG, nullptr);
}

void CQuickHangComponent::OnUnhang() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CallLevelFunction(m_sOnUnhangFunction);
    m_TriggeredActions.Trigger(E_QUICKHANG_EVENT_UNHANG, nullptr);
}
