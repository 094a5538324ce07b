// CNecromancerTauntComponent: the taunts bound to the boss's AI.
#include "game/components/enemies/necromancer/NecromancerTauntComponent.h"

#include "base/log/Assert.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/core/entity/Entity.h"

// Leaves the taunts themselves to the base class and adds a weak reference to the owner's AI,
// which GetAI hands out while that component lives.
DEFINE_TYPE(CNecromancerTauntComponent) {}

CNecromancerTauntComponent::CNecromancerTauntComponent() = default;

CNecromancerTauntComponent::~CNecromancerTauntComponent() = default;

bool CNecromancerTauntComponent::BindSiblings() {
    if (!CTauntComponent::BindSiblings()) return false;
    PROJECT_ASSERT(m_pOwner != nullptr);
    // A live reference is kept when binding runs again. An owner without an AI still binds
    // successfully, so users of GetAI must expect null.
    if (m_AI.Get() == nullptr) {
        CAIComponent* pAI = CAIComponent::Of(m_pOwner);
        m_AI.Assign(pAI != nullptr ? pAI->GetWeakRefTarget() : nullptr);
    }
    return true;
}

void CNecromancerTauntComponent::BeginPlay() { CTauntComponent::BeginPlay(); }

void CNecromancerTauntComponent::Update(float fElapsed) { CTauntComponent::Update(fElapsed); }

CAIComponent* CNecromancerTauntComponent::GetAI() const { return static_cast<CAIComponent*>(m_AI.Get()); }
