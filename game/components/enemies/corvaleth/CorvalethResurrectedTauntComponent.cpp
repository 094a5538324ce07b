// CCorvalethResurrectedTauntComponent: the AI component bound after the base.
#include "game/components/enemies/corvaleth/CorvalethResurrectedTauntComponent.h"

#include "base/log/Assert.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/core/entity/Entity.h"

// Holds the owner's AI component beside the base's taunts. A failed base binding returns before
// the lookup, but a missing AI component still counts as bound, so users of GetAI must expect
// null. Binding again keeps a live reference.
DEFINE_TYPE(CCorvalethResurrectedTauntComponent) {}

bool CCorvalethResurrectedTauntComponent::BindSiblings() {
    if (!CTauntComponent::BindSiblings()) return false;
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_AI.Get() == nullptr) {
        CAIComponent* pAI = CAIComponent::Of(m_pOwner);
        m_AI.Assign(pAI != nullptr ? pAI->GetWeakRefTarget() : nullptr);
    }
    return true;
}

CAIComponent* CCorvalethResurrectedTauntComponent::GetAI() const { return static_cast<CAIComponent*>(m_AI.Get()); }
