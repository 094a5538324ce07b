// CEnergyComponent: the pick-up of an energy-orb entity. Half a second after
// the orb came into play, a touch of the player's box (within the orb's
// radius) by a player that has a magic component flashes the pick-up effect
// and removes the orb (at the end of the frame). The orb grants nothing by
// itself; an effect its spawner gives follows it and is given back when the
// orb returns to its pool or dies. Main thread only.
#pragma once

#include "game/core/entity/Component.h"

namespace engine::items::effect {
class IEffect;
}  // namespace engine::items::effect

class CEnergyComponent : public CComponent {
    DECLARE_TYPE(CEnergyComponent, CComponent)

public:
    // Seconds during which a touch is ignored.
    static constexpr float kArmTime = 0.5f;
    static constexpr const char* kPickUpEffect = "system/fx/generic/onenergy.bcptl";

    CEnergyComponent();
    // Gives the effect back.
    ~CEnergyComponent() override;

    // The effect follows the orb; then the touch test once armed.
    void Update(float fElapsed) override;
    // Gives the effect back (the orb returns to its pool).
    void OnReturnToPool() override;
    // Nothing is drawn.
    void DebugDraw() override {}

    // The effect that follows the orb (owned from here; a held one is given back first).
    void SetEffect(engine::items::effect::IEffect* pEffect);
    engine::items::effect::IEffect* GetEffect() const { return m_pEffect; }
    float GetAge() const { return m_fAge; }

protected:
    // Whether the player's touch takes the orb: it has a component under "MAGIC".
    virtual bool CanBeTakenBy(const CEntity& player) const;
    // The effect flashed where the orb is taken.
    virtual const char* GetPickUpEffect() const { return kPickUpEffect; }

private:
    // Switched off, then back to its pool or destroyed; the handle cleared.
    void ReleaseEffect();

    engine::items::effect::IEffect* m_pEffect = nullptr;  // from the effect pools
    float m_fAge = 0.0f;
};
