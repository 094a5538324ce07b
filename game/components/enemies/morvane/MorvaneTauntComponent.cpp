// CMorvaneTauntComponent: the AI component bound after the base.
#include "game/components/enemies/morvane/MorvaneTauntComponent.h"

#include "base/log/Assert.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/core/entity/Entity.h"

// Adds a weak reference to the owner's AI component on top of the base taunt binding.
DEFINE_TYPE(CMorvaneTauntComponent) {}

bool CMorvaneTauntComponent::BindSiblings() {
    if (!CTauntComponent::BindSiblings()) return false;
    PROJECT_ASSERT(m_pOwner != nullptr);
    // A live reference is kept on a repeated bind; one whose component has died reads as null and
    // is looked up again.
    if (m_AI.Get() == nullptr) {
        CAIComponent* pAI = CAIComponent::Of(m_pOwner);
        m_AI.Assign(pAI != nullptr ? pAI->GetWeakRefTarget() : nullptr);
    }
    return true;
}

CAIComponent* CMorvaneTauntComponent::GetAI() const { return static_cast<CAIComponent*>(m_AI.Get()); }
