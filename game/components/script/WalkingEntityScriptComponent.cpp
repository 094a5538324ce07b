// CWalkingEntityScriptComponent: references, binding and the method dispatch.
#include "game/components/script/WalkingEntityScriptComponent.h"

#include "base/keys/GlobalRntStringsMng.h"
#include "base/log/Assert.h"
#include "game/components/script/WalkingEntityScriptMethods.h"
#include "game/core/entity/Entity.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;

// Extends the script component with weak references to two sibling components and a method table
// that is asked before the inherited one. Binding refills only references that are empty or dead,
// so it can be repeated, and the getters give null in between.
DEFINE_TYPE(CWalkingEntityScriptComponent) {}

CWalkingEntityScriptComponent::CWalkingEntityScriptComponent() = default;

CWalkingEntityScriptComponent::~CWalkingEntityScriptComponent() {
    m_Push.Reset();
    m_WalkingMovement.Reset();
}

namespace {

// Refills the reference from the owner's component under the key when it is empty or dead.
void Rebind(CEntity* pOwner, base::global::CWeakPtr<CTypedObject>& reference, const CRntString& sKey) {
    // Still bound to a living sibling.
    if (reference.Get() != nullptr) return;
    CComponent* pComponent = pOwner->GetComponentByName(sKey.CStr());
    // A missing component leaves the reference empty, so the next binding tries again.
    reference.Assign(pComponent != nullptr ? pComponent->GetWeakRefTarget() : nullptr);
}

}  // namespace

bool CWalkingEntityScriptComponent::BindSiblings() {
    CScriptComponent::BindSiblings();
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    Rebind(m_pOwner, m_WalkingMovement, pKeys->m_sMOVEMENT);
    Rebind(m_pOwner, m_Push, pKeys->m_sPUSH);
    return true;
}

CComponent* CWalkingEntityScriptComponent::GetWalkingMovement() const {
    // The downcast holds because Rebind fills the reference only from a CComponent.
    return static_cast<CComponent*>(m_WalkingMovement.Get());
}

CComponent* CWalkingEntityScriptComponent::GetPush() const { return static_cast<CComponent*>(m_Push.Get()); }

int CWalkingEntityScriptComponent::CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const int iAnswer = GetWalkingEntityScriptMethodTable().Dispatch(*this, pName, pArgs, pState);
    // Zero is a served call without results; only a negative answer means that no row took it and
    // the base class should try.
    if (iAnswer >= 0) return iAnswer;
    return CScriptComponent::CallMethod(pName, pArgs, pState);
}
