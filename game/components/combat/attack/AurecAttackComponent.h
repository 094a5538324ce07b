// CAurecAttackComponent: the player attack of the character without secondary
// weapons and without experience. Its progression items are fixed, as if the
// character had gathered kFixedPX of experience; experience gained changes
// nothing. No state of its own.
#pragma once

#include "game/components/combat/attack/PlayerAttackComponent.h"

class CAurecAttackComponent : public CPlayerAttackComponent {
    DECLARE_TYPE(CAurecAttackComponent, CPlayerAttackComponent)

public:
    // The experience the fixed progression stands for.
    static constexpr float kFixedPX = 22750.0f;

    // Nothing: this character never gains experience.
    void AddPX(float fAmount, const char* pSource, CEntity* pFrom) override;
    // The unlock table of kFixedPX, with or without an inventory.
    void UpdateNextProgressionItem() override;
};
