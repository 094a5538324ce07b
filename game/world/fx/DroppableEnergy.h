// CDroppableEnergy: an orb of magic energy dropped by an enemy. It drifts out
// from the drop, flies to the player and is collected when it touches the
// player's box: the player's magic component takes its amount and a small
// pick-up effect plays. The game manager owns the orbs and spawns them.
#pragma once

#include "game/world/fx/DroppableOrbState.h"

class CDroppableEnergy {
public:
    static constexpr const char* kPickUpEffect = "system/fx/generic/onenergy.bcptl";

    CDroppableEnergy() = default;
    // A held effect stops emitting and goes back to be released when done.
    ~CDroppableEnergy();
    CDroppableEnergy(const CDroppableEnergy&) = delete;
    CDroppableEnergy& operator=(const CDroppableEnergy&) = delete;

    // The held effect is hidden and given back, then the new one is held.
    void SetEffect(engine::items::effect::IEffect* pEffect);
    // The held effect given back; every field at its initial value (inactive).
    void Reset();
    // Motion and the pick-up test (active orbs only).
    void Update(float fElapsed);
    // The player takes the amount (with the pick-up effect when asked); then the orb resets.
    // Nothing without a player or its magic component.
    void Collect(bool bWithEffect);

    // The orb's state, which the game manager's spawning fills.
    SDroppableOrbState& GetState() { return m_state; }
    const SDroppableOrbState& GetState() const { return m_state; }
    float GetAmount() const { return m_state.m_fAmount; }
    bool IsActive() const { return m_state.m_bActive; }

private:
    SDroppableOrbState m_state;
};
