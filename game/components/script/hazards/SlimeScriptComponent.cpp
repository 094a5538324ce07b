// CSlimeScriptComponent: the slime's thrower for its scripts.
#include "game/components/script/hazards/SlimeScriptComponent.h"

#include "base/log/Assert.h"
#include "game/components/objects/weapons/SlimeMovement.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/components/script/ScriptMethodTable.h"
#include "game/core/entity/Entity.h"

// Adds one method to the walking-entity script component: the name of the entity that threw the
// slime. The path runs from the weakly held slime movement to its thrower and on to that entity's
// name. BindSiblings fills the reference from the owner's cached movement component, and
// CallMethod falls back to the walking-entity methods.
DEFINE_TYPE(CSlimeScriptComponent) {}

namespace {

using TRow = TScriptMethodRow<CSlimeScriptComponent>;

int GetOwnerName(CSlimeScriptComponent& script, SScriptCallArgs&, CScriptMethodResults& results) {
    const CSlimeMovement* pMovement = script.GetSlimeMovement();
    // A missing movement and a missing thrower end the same way: 0 results, so the script gets no
    // value rather than an empty string.
    const CEntity* pThrower = pMovement != nullptr ? pMovement->GetThrower() : nullptr;
    // A thrower that is gone has no name to give.
    if (pThrower == nullptr) return 0;
    results.PushString(pThrower->GetName().CStr());
    return results.GetCount();
}

const TRow kRows[] = {
    {"GetOwnerName", "", GetOwnerName},
};

const TScriptMethodTable<CSlimeScriptComponent>& Table() {
    static const TScriptMethodTable<CSlimeScriptComponent> s_table(kRows, sizeof(kRows) / sizeof(kRows[0]));
    return s_table;
}

}  // namespace

CSlimeScriptComponent::~CSlimeScriptComponent() { m_SlimeMovement.Reset(); }

bool CSlimeScriptComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const bool bResult = CWalkingEntityScriptComponent::BindSiblings();
    // A live reference is kept, so binding again costs no lookup; only an empty or dead one is
    // filled anew.
    if (m_SlimeMovement.Get() == nullptr) {
        CSlimeMovement* pMovement = CSlimeMovement::From(m_pOwner->GetCachedComponent(E_CACHED_MOVEMENT));
        // From can give null, for instance when the movement is of another type; the reference is
        // then left empty and GetSlimeMovement answers null.
        m_SlimeMovement.Assign(pMovement != nullptr ? pMovement->GetWeakRefTarget() : nullptr);
    }
    return bResult;
}

CSlimeMovement* CSlimeScriptComponent::GetSlimeMovement() const {
    return static_cast<CSlimeMovement*>(m_SlimeMovement.Get());
}

int CSlimeScriptComponent::CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const int iAnswer = Table().Dispatch(*this, pName, pArgs, pState);
    // Zero results is still an answer: GetOwnerName without a thrower stops here and is not
    // retried in the base.
    if (iAnswer >= 0) return iAnswer;
    return CWalkingEntityScriptComponent::CallMethod(pName, pArgs, pState);
}
