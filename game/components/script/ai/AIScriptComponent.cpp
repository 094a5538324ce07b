// CAIScriptComponent: binding, "BehPreset" and the method dispatch.
#include "game/components/script/ai/AIScriptComponent.h"

#include <cstring>

#include "base/log/Assert.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/life/captions/TauntComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/core/entity/Entity.h"

using base::global::CRntString;

// Connects an enemy's script to its AI, attack and taunt components and routes method calls to
// them. BindSiblings has to run before the getters give anything but null, and the method handlers
// fetch their components through those getters at each call. CallMethod tries CallOwnMethod, then
// the walking-entity component, treating any answer of zero or more as final.
DEFINE_TYPE(CAIScriptComponent) {}

namespace {

// Binds the reference to the owner's component under the key when it is empty or dead and
// the component is of the type.
void Rebind(base::global::CWeakPtr<CTypedObject>& reference, CEntity& owner, const char* pKey, const CType* pType) {
    // A live reference is kept, so binding again only fills the gaps.
    if (reference.Get() != nullptr) return;
    CComponent* pFound = owner.GetComponentByName(pKey);
    // The type test also guards the dereference, since pFound may be null. It is what makes the
    // static_cast in the getters valid: a component of another type under the key is stored as
    // null.
    reference.Assign(CTypedObject::IsA(pFound, pType) ? pFound->GetWeakRefTarget() : nullptr);
}

}  // namespace

CAIScriptComponent::~CAIScriptComponent() {
    m_Taunt.Reset();
    m_AIAttack.Reset();
    m_AI.Reset();
}

bool CAIScriptComponent::BindSiblings() {
    if (!CWalkingEntityScriptComponent::BindSiblings()) return false;
    Rebind(m_AI, *m_pOwner, "AI", CAIComponent::GetStaticType());
    Rebind(m_AIAttack, *m_pOwner, "ATTACK", CAIAttackComponent::GetStaticType());
    Rebind(m_Taunt, *m_pOwner, "TAUNT", CTauntComponent::GetStaticType());
    // Missing attack or taunt components do not fail the binding; their getters return null and
    // the handlers have to check.
    return GetAI() != nullptr;
}

CAIComponent* CAIScriptComponent::GetAI() const { return static_cast<CAIComponent*>(m_AI.Get()); }

CAIAttackComponent* CAIScriptComponent::GetAIAttack() const {
    return static_cast<CAIAttackComponent*>(m_AIAttack.Get());
}

CTauntComponent* CAIScriptComponent::GetTaunt() const { return static_cast<CTauntComponent*>(m_Taunt.Get()); }

bool CAIScriptComponent::AccessFloatProperty(const char* pName, float& fValue, bool bSet) {
    if (pName != nullptr && !bSet && std::strcmp(pName, "BehPreset") == 0) {
        const CAIComponent* pAI = GetAI();
        // Without an AI component the script reads 0, the same number as preset 0.
        fValue = pAI != nullptr ? static_cast<float>(pAI->GetBehaviorPresetIndex()) : 0.0f;
        return true;
    }
    return CWalkingEntityScriptComponent::AccessFloatProperty(pName, fValue, bSet);
}

// The hook comes first, so a method the AI component takes hides the table row of the same name.
// The result count belongs to a real call; a probe gets 1 instead.
int CAIScriptComponent::CallOwnMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CAIComponent* pAI = GetAI();
    if (pAI != nullptr && pName != nullptr) {
        CScriptMethodResults results(pState);
        // A probe without a record only asks whether the method exists.
        if (pAI->CallScriptMethod(CRntString(pName), pArgs, results)) return pArgs != nullptr ? results.GetCount() : 1;
    }
    return GetAIScriptMethodTable().Dispatch(*this, pName, pArgs, pState);
}

int CAIScriptComponent::CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) {
    const int iAnswer = CallOwnMethod(pName, pArgs, pState);
    if (iAnswer >= 0) return iAnswer;
    return CWalkingEntityScriptComponent::CallMethod(pName, pArgs, pState);
}
