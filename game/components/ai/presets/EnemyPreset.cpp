// CEnemyPreset: a behaviour stage's activation, its life cap and its test.
#include "game/components/ai/presets/EnemyPreset.h"

#include "game/components/ai/component/AIComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/core/entity/Entity.h"

DEFINE_TYPE(CEnemyPreset) {}

CEnemyPreset::CEnemyPreset() = default;

CEnemyPreset::~CEnemyPreset() = default;

void CEnemyPreset::OnCreated() {}

void CEnemyPreset::Activate(CEntity* pOwner) {
    PROJECT_ASSERT(pOwner != nullptr);
    if (m_fLifeRatio > 0.0f) {
        if (CLifeComponent* pLife = CLifeComponent::Of(pOwner)) {
            // A stage never leaves its owner with more life than its threshold allows.
            if (m_fLifeRatio < pLife->GetLifeRatio()) pLife->SetLife(m_fLifeRatio * pLife->GetMaxLife(), true);
        }
    }
    if (CAIComponent* pAI = CAIComponent::Of(pOwner)) {
        if (m_bClearAttackHistory) pAI->ClearAttackHistory();
        pAI->OnBehaviorPresetActivated(this);
    }
}

void CEnemyPreset::Exit(CEntity* /*pOwner*/) {}

bool CEnemyPreset::CanActivate(CEntity* pOwner) {
    if (!(m_fLifeRatio > 0.0f) || pOwner == nullptr) return false;  // no life threshold, or no owner given
    const CLifeComponent* pLife = CLifeComponent::Of(pOwner);
    if (pLife == nullptr) return false;  // the class may not give the entity this component
    return pLife->GetCurrentLife() <= m_fLifeRatio * pLife->GetMaxLife();
}
