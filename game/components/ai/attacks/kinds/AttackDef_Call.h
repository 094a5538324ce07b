// CAttackDef_Call: a call for help, played to the side the owner faces, during
// which the owner's enemy movement stands still.
#pragma once

#include "game/components/ai/attacks/AttackDefinition.h"

class CAttackDef_Call : public CAttackDefinition {
    DECLARE_TYPE(CAttackDef_Call, CAttackDefinition)

public:
    // The base marking, then both gates of the enemy movement closed.
    void OnLaunched(CEntity* pOwner) override;
    // Both gates open again.
    void OnFinished(CEntity* pOwner) override;
    // Only the right and the left animation.
    bool MatchesAnimation(const base::global::CRntString& sName) const override;
    // The left animation while the owner faces +x (yaw above 0), else the right one.
    const base::global::CRntString* GetAnimation(CEntity* pOwner) override;

    base::global::CRntString m_sRightAnimation;
    base::global::CRntString m_sLeftAnimation;
};
