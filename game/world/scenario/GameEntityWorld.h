// CGameEntityWorld: the game's answers to what an entity meets around it: the
// scenario's segment tests, entity and trigger-launcher lists, and the team
// manager, the life, the entity collision's overlap tests and the target
// component's target.
#pragma once

#include "game/core/entity/IEntityWorld.h"

class CGameEntityWorld : public IEntityWorld {
public:
    CScenarioPoly* SegmentTest(CScenario* pScenario, const base::math::CVector3D& vStart, int32_t iMask,
                               const base::math::CVector3D& vEnd, base::math::CVector3D* pHit,
                               base::math::CVector3D* pSecond, bool bNearest) override;
    CScenarioPoly* SegmentTestFloor(CScenario* pScenario, const base::math::CVector3D& vStart, int32_t iMask,
                                    const base::math::CVector3D& vEnd, float fThreshold, base::math::CVector3D* pHit,
                                    base::math::CVector3D* pSecond) override;
    CScenarioPoly* SegmentTestFloorAny(CScenario* pScenario, const base::math::CVector3D& vStart,
                                       const base::math::CVector3D& vEnd, float fThreshold, base::math::CVector3D* pHit,
                                       base::math::CVector3D* pSecond) override;
    void AddEntityToScenario(CScenario* pScenario, CEntity* pEntity) override;
    const base::global::CRntList<CEntity*>* GetScenarioEntities(CScenario* pScenario) override;
    void AddTriggerLauncher(CScenario* pScenario, CEntity* pEntity) override;
    void RemoveTriggerLauncher(CScenario* pScenario, CEntity* pEntity) override;

    bool OverlapsOtherEntities(CComponent* pEntityCollision) override;
    bool IsCollidingWithAnyEntity(CEntity* pEntity, float fX, float fY, float fZ) override;

    const base::global::CRntList<base::global::CWeakPtr<CEntity>>* GetTeamMembers() override;
    void DistributeAttackers() override;
    bool IsAlive(const CEntity* pEntity) override;
    CEntity* GetTargetEntity(CComponent* pTarget) override;

    // The engine's projection through the level slot's camera.
    void WorldToScreen(const base::math::CVector3D& vPoint, int& iX, int& iY) override;
};
