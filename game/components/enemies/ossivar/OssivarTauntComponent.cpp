// COssivarTauntComponent: the opening taunt.
#include "game/components/enemies/ossivar/OssivarTauntComponent.h"

#include "base/log/Assert.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/core/entity/Entity.h"

// Plays one opening taunt, found by name, unless the fight resumes in a later stage. BindSiblings
// must run first to fill the weak AI reference; BeginPlay then reads the preset index through it,
// so the AI component has to have restored its stage by that time.
DEFINE_TYPE(COssivarTauntComponent) {}

COssivarTauntComponent::COssivarTauntComponent() : m_sOpeningTaunt("ossivar_taunt_0") {}

bool COssivarTauntComponent::BindSiblings() {
    if (!CTauntComponent::BindSiblings()) return false;
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_AI.Get() == nullptr) {
        CAIComponent* pAI = CAIComponent::Of(m_pOwner);
        m_AI.Assign(pAI != nullptr ? pAI->GetWeakRefTarget() : nullptr);
    }
    return true;
}

// The cast holds because BindSiblings assigns only a CAIComponent's target to m_AI.
CAIComponent* COssivarTauntComponent::GetAI() const { return static_cast<CAIComponent*>(m_AI.Get()); }

void COssivarTauntComponent::BeginPlay() {
    CTauntComponent::BeginPlay();
    const CAIComponent* pAI = GetAI();
    // A missing AI component counts as a fresh fight, so the taunt still plays.
    if (pAI != nullptr && pAI->GetBehaviorPresetIndex() != 0) return;
    // The taunt is data of the fight; without it nothing plays.
    if (CTaunt* pTaunt = FindTaunt(m_sOpeningTaunt)) PlayTaunt(pTaunt);
}
