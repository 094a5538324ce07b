// CWalkingEntityScriptComponent: references, binding and the method dispatch.
#include "game/components/script/WalkingEntityScriptComponent.h"

#include "base/keys/GlobalRntStringsMng.h"
#include "game/components/script/WalkingEntityScriptMethods.h"
#include "game/core/entity/Entity.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;

DEFINE_TYPE(CWalkingEntityScriptComponent) {}

CWalkingEntityScriptComponent::CWalkingEntityScriptComponent() = default;

CWalkingEntityScriptComponent::~CWalkingEntityScriptComponent() {
    m_Push.Reset();
    m_WalkingMovement.Reset();
}

namespace {

// Refills the reference from the owner's component under the key when it is empty or dead.
void Rebind(CEntity* pOwner, base::global::CWeakPtr<CTypedObject>& reference, const CRntString& sKey) {
    if (reference.Get() != nullptr) return;
    CComponent* pComponent = pOwner != nullptr ? pOwner->GetComponentByName(sKey.CStr()) : nullptr;
    reference.Assign(pComponent != nullptr ? pComponent->GetWeakRefTarget() : nullptr);
}

}  // namespace

bool CWalkingEntityScriptComponent::BindSiblings() {
    CScriptComponent::BindSiblings();
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    if (pKeys == nullptr) return true;
    Rebind(m_pOwner, m_WalkingMovement, pKeys->m_sMOVEMENT);
    Rebind(m_pOwner, m_Push, pKeys->m_sPUSH);
    return true;
}

CComponent* CWalkingEntityScriptComponent::GetWalkingMovement() const {
    return static_cast<CComponent*>(m_WalkingMovement.Get());
}

CComponent* CWalkingEntityScriptComponent::GetPush() const { return static_cast<CComponent*>(m_Push.Get()); }

bool CWalkingEntityScriptComponent::AccessVectorProperty(const char* pName, float& x, float& y, float& z, bool bSet) {
    return CScriptComponent::AccessVectorProperty(pName, x, y, z, bSet);
}

bool CWalkingEntityScriptComponent::AccessFloatProperty(const char* pName, float& fValue, bool bSet) {
    return CScriptComponent::AccessFloatProperty(pName, fValue, bSet);
}

bool CWalkingEntityScriptComponent::AccessStringProperty(const char* pName, CRntString& sValue, bool bSet) {
    return CScriptComponent::AccessStringProperty(pName, sValue, bSet);
}

bool CWalkingEntityScriptComponent::AccessBoolProperty(const char* pName, bool& bValue, bool bSet) {
    return CScriptComponent::AccessBoolProperty(pName, bValue, bSet);
}

int CWalkingEntityScriptComponent::CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) {
    const int iAnswer = GetWalkingEntityScriptMethodTable().Dispatch(*this, pName, pArgs, pState);
    if (iAnswer >= 0) return iAnswer;
    return CScriptComponent::CallMethod(pName, pArgs, pState);
}
