// CLifeTaunt: the life-ratio condition.
#include "game/components/life/captions/LifeTaunt.h"

#include "game/components/life/LifeComponent.h"

DEFINE_TYPE(CLifeTaunt) {}

bool CLifeTaunt::CanPlay(CEntity* pEntity) const {
    const CLifeComponent* pLife = CLifeComponent::Of(pEntity);
    // The default ratio of -1 lies below any life ratio of 0 or more, so it never lets the taunt
    // play.
    return pLife != nullptr && pLife->GetLifeRatio() <= m_fLifeRatio;
}
