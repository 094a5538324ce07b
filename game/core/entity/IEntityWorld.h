// IEntityWorld: what an entity meets around it: the scenario's polygons and
// entity lists, the other entities' collision, the teams, life and targets.
// Without an implementation installed the null one answers as a game without
// them: no polygon is hit, no entity list, no overlap, no team, nobody alive,
// no target, no point on the screen, and registrations change nothing.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"

class CComponent;
class CEntity;
class CScenario;
class CScenarioPoly;

class IEntityWorld {
public:
    virtual ~IEntityWorld() = default;

    // --- Scenario ---
    // Segment test on the polygons meeting the mask; the first hit, or the nearest.
    virtual CScenarioPoly* SegmentTest(CScenario* /*pScenario*/, const base::math::CVector3D& /*vStart*/,
                                       int32_t /*iMask*/, const base::math::CVector3D& /*vEnd*/,
                                       base::math::CVector3D* /*pHit*/, base::math::CVector3D* /*pSecond*/,
                                       bool /*bNearest*/) {
        return nullptr;
    }
    // Nearest hit on polygons meeting the mask with a normal Y above the threshold.
    virtual CScenarioPoly* SegmentTestFloor(CScenario* /*pScenario*/, const base::math::CVector3D& /*vStart*/,
                                            int32_t /*iMask*/, const base::math::CVector3D& /*vEnd*/,
                                            float /*fThreshold*/, base::math::CVector3D* /*pHit*/,
                                            base::math::CVector3D* /*pSecond*/) {
        return nullptr;
    }
    // As SegmentTestFloor on every enabled polygon, whatever its kind.
    virtual CScenarioPoly* SegmentTestFloorAny(CScenario* /*pScenario*/, const base::math::CVector3D& /*vStart*/,
                                               const base::math::CVector3D& /*vEnd*/, float /*fThreshold*/,
                                               base::math::CVector3D* /*pHit*/, base::math::CVector3D* /*pSecond*/) {
        return nullptr;
    }
    // Registers the entity with the scenario (which calls CEntity::SetScenario).
    virtual void AddEntityToScenario(CScenario* /*pScenario*/, CEntity* /*pEntity*/) {}
    // The scenario's entity list, in registration order, or null.
    virtual const base::global::CRntList<CEntity*>* GetScenarioEntities(CScenario* /*pScenario*/) { return nullptr; }
    // Appends the entity to the scenario's trigger-launcher list (once).
    virtual void AddTriggerLauncher(CScenario* /*pScenario*/, CEntity* /*pEntity*/) {}
    // Removes the entity from the scenario's trigger-launcher list.
    virtual void RemoveTriggerLauncher(CScenario* /*pScenario*/, CEntity* /*pEntity*/) {}

    // --- Entity collision ---
    // Whether the entity's collision box placed at the point overlaps another enabled entity's.
    virtual bool IsCollidingWithAnyEntity(CEntity* /*pEntity*/, float /*fX*/, float /*fY*/, float /*fZ*/) {
        return false;
    }
    // Whether the owner's collision cylinder overlaps another entity's.
    virtual bool OverlapsOtherEntities(CComponent* /*pEntityCollision*/) { return false; }

    // --- Teams, life and targets ---
    // The team members, in list order, or null (no members).
    virtual const base::global::CRntList<base::global::CWeakPtr<CEntity>>* GetTeamMembers() { return nullptr; }
    // Recomputes which enemies may attack the player.
    virtual void DistributeAttackers() {}
    // Whether the entity has a life component whose life state is not dead.
    virtual bool IsAlive(const CEntity* /*pEntity*/) { return false; }
    // The entity the target component's reference points to, or null.
    virtual CEntity* GetTargetEntity(CComponent* /*pTarget*/) { return nullptr; }

    // --- Screen ---
    // The screen position of a world point; iX and iY stay as they are when
    // nothing projects it (no engine, or no camera in the level slot).
    virtual void WorldToScreen(const base::math::CVector3D& /*vPoint*/, int& /*iX*/, int& /*iY*/) {}

    // The installed implementation, else the null one; never null.
    static IEntityWorld& Get();
    // Installs the implementation (null: the null one again).
    static void Install(IEntityWorld* pWorld);
    // True while an implementation other than the null one is installed.
    static bool IsInstalled();
};
