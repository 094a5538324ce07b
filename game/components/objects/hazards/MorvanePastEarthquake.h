// CMorvanePastEarthquake: the quake of the vampire lord's past self. The boss
// raises two walls at the ends of its span (fencing the player in) and the
// boss script runs its damage test, which hurts a player standing within the
// span at most once per quake. The walls are scenario polygons of its own,
// entered into the scenario's lists and leaves and taken out again when the
// component is returned to its pool or destroyed. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "game/components/life/LifeComponent.h"
#include "game/core/entity/Component.h"

class CScenarioPoly;

class CMorvanePastEarthquake : public CComponent {
    DECLARE_TYPE(CMorvanePastEarthquake, CComponent)

public:
    // Height and half depth of the walls.
    static constexpr float kWallHeight = 100000.0f;
    static constexpr float kWallHalfDepth = 300.0f;
    // Collision kind of the walls.
    static constexpr int32_t kWallKind = 2;

    // The component as an earthquake, or null (null included).
    static CMorvanePastEarthquake* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CMorvanePastEarthquake*>(pComponent)
                                                              : nullptr;
    }

    CMorvanePastEarthquake() = default;
    // The walls go.
    ~CMorvanePastEarthquake() override;

    // Armed again: the hit flag cleared.
    void Reset() override;
    // The walls go.
    void OnReturnToPool() override;
    // "SetDamageParams"; others go to the base.
    int32_t OnMessage(SComponentMessage& message) override;

    // The two walls at the span's ends, into the current scenario.
    void BuildWalls();
    // The walls out of the current scenario, freed.
    void RemoveWalls();
    // The player within the span (any height or depth) is hit, once per quake.
    void TryToDamage();

    const base::global::CRntList<CScenarioPoly*>& GetWalls() const { return m_Walls; }

    // ---- Fields, in order

    int32_t m_iHit = 0;
    float m_fRadius = 50.0f;
    CLifeComponent::SDamageInfo m_DamageInfo;

private:
    base::global::CRntList<CScenarioPoly*> m_Walls;
    [[maybe_unused]] int32_t m_iUnused = 0;
};
