// CCombatZoneComponent: under "COMBATZONE", turns its entity into a combat
// arena. Its scenario parameters give three boxes around the entity: the zone
// box (the arena, walled on its two sides and its top), the combat box (where
// the fight takes place; the entity moves to its centre) and the waiting box
// (beyond whose ends enemies queue). It holds the attacker limits that the
// team manager applies while the player stands in the zone, and lists its
// entity with the scenario, whose FindCombatZoneAt asks IsInZoneBox.
//
// The wall polygons belong to the scenario that the zone added them to; the
// zone only switches their kind. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/math/Box.h"
#include "base/math/Vector3D.h"
#include "game/core/entity/Component.h"

class CScenarioPoly;

class CCombatZoneComponent : public CComponent {
    DECLARE_TYPE(CCombatZoneComponent, CComponent)

public:
    // The attacker limits, in the order the team manager numbers them.
    enum ELimit : int32_t {
        E_LIMIT_GROUND_ATTACKERS = 0,
        E_LIMIT_AIR_ATTACKERS,
        E_LIMIT_MELEE_ATTACK_TYPES,
        E_LIMIT_RANGED_ATTACK_TYPES,
        E_LIMIT_TOTAL_ATTACKS,
        E_LIMIT_COUNT
    };

    // No box is thinner than this in depth.
    static constexpr float kMinDepth = 1600.0f;
    // Enemies wait this far apart along the waiting box.
    static constexpr float kWaitingSpacing = 250.0f;
    // Polygon kinds of the walls: the player and the AI collide (on), the AI only (off).
    static constexpr int32_t kWallKindOn = 10;
    static constexpr int32_t kWallKindOff = 2;

    CCombatZoneComponent() = default;

    // The component under "COMBATZONE" of the entity when it is a combat zone, else null.
    static CCombatZoneComponent* Of(const CEntity* pEntity);
    // The component as a combat zone when it is one, else null.
    static CCombatZoneComponent* From(CComponent* pComponent);

    // --- Component overrides ---

    // Every limit becomes 1.
    bool Initialize() override;
    // "fffffffff" (zone, combat and waiting sizes as width, depth, height), then, each while
    // data is left, "bbb" (unused), "ffffff" (combat and waiting offsets) and "b" (collision).
    void SetScenarioParams(base::file::CRntFile& params) override;
    // Joins (leaves) the scenario's list of combat zones.
    void OnEnterScenario(CScenario* pScenario) override;
    void OnLeaveScenario(CScenario* pScenario) override;

    // --- Walls ---

    // Six triangles over the zone box (its two x faces and its top), added to the current
    // scenario and the leaves they touch; kind 10 with collision on, 2 off.
    void BuildZoneWalls(bool bCollision);
    // Every wall polygon takes kind 10 (on) or 2 (off).
    void SetCollisionEnabled(bool bEnabled);

    // --- Queries ---

    // The sphere of the entity's position and radius meets the box; false without an entity.
    bool IsInCombatBox(const CEntity* pEntity) const;
    bool IsInZoneBox(const CEntity* pEntity) const;
    // Where an enemy that may not attack waits, by its rank among the team manager's members.
    base::math::CVector3D GetWaitingPoint(CEntity* pEntity) const;

    // --- Limits ---

    int32_t GetLimit(int32_t iLimit) const;
    void SetLimit(int32_t iLimit, int32_t iValue);
    // All five at once ("Configure"), each cut to an integer.
    void Configure(float fGround, float fAir, float fMelee, float fRanged, float fTotal);
    // Every limit back to 1 ("Reset").
    void ResetLimits();

    bool UsesCombatCamera() const { return m_bUseCombatCamera; }
    const base::math::CBox& GetWaitingBox() const { return m_WaitingBox; }
    const base::math::CBox& GetCombatBox() const { return m_CombatBox; }
    const base::math::CBox& GetZoneBox() const { return m_ZoneBox; }
    const base::global::CRntList<CScenarioPoly*>& GetWalls() const { return m_Walls; }

    // Reflected: when false, the combat camera counts as disabled while the player is in the zone.
    bool m_bUseCombatCamera = true;

private:
    int32_t m_aiLimits[E_LIMIT_COUNT] = {1, 1, 1, 1, 1};
    base::global::CRntList<CScenarioPoly*> m_Walls;  // owned by the scenario
    base::math::CBox m_WaitingBox;
    base::math::CBox m_CombatBox;
    base::math::CBox m_ZoneBox;
};
