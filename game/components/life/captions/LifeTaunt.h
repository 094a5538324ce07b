// CLifeTaunt: a taunt that plays by itself once its entity's life has fallen
// to a share of the maximum.
#pragma once

#include "game/components/life/captions/Taunt.h"

class CLifeTaunt : public CTaunt {
    DECLARE_TYPE(CLifeTaunt, CTaunt)

public:
    CLifeTaunt() = default;
    ~CLifeTaunt() override = default;

    // The entity has a life component whose current-to-maximum ratio is at or below the life ratio.
    bool CanPlay(CEntity* pEntity) const override;

    float m_fLifeRatio = -1.0f;
};
