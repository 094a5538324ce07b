// CCombatCameraCtrl ("COMBAT", priority 2): frames a fight. Builds a box
// around the camera target and the enemies fighting in its combat zone (and
// the entities forced into the fight), stands straight in front of it at the
// distance that fits it, shifts the view toward the side the enemies stand on,
// keeps the zone's walls out of view and widens the horizontal safe zone when
// enemies stand far away or the target nears a wall. Disabled while it has
// nothing to frame. Every entity it keeps is held by weak reference.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/camera/controllers/CameraCtrl.h"

class CCombatZoneComponent;
class CAIComponent;
class CComponent;

class CCombatCameraCtrl : public CCameraCtrl {
    DECLARE_TYPE(CCombatCameraCtrl, CCameraCtrl)

public:
    using TEntityList = base::global::CRntList<base::global::CWeakPtr<CEntity>>;

    static constexpr float kStartDistance = 900.0f;
    // The horizontal and vertical half angles of the framing, in degrees.
    static constexpr float kHalfFovX = 22.5f;
    static constexpr float kHalfFovBase = 11.25f;
    static constexpr float kNearEnemy = 350.0f;
    static constexpr float kFarEnemy = 700.0f;
    static constexpr float kWallMargin = 100.0f;
    static constexpr float kWallRange = 1000.0f;
    static constexpr float kRescanPeriod = 4.0f;
    static constexpr float kFloorProbe = 1000000.0f;
    static constexpr float kFloorMargin = 50.0f;
    static constexpr float kScanRaise = 150.0f;

    CCombatCameraCtrl();
    ~CCombatCameraCtrl() override;

    // The camera entity's top controller is a combat camera holding a forced entity that lives.
    static bool HasForcedCombatCameraEntity(CEntity* pCamera);

    // Registered defaults, then the safe-zone fractions and the floor check.
    void ApplyDefaults() override;
    // The base's handling; the rotation share also resets the safe-zone entities.
    void OnVariableChanged(const SVariable* pVariable) override;
    void Push() override;
    void Activate(engine::items::camera::ICamera* pCamera) override;
    void Deactivate() override;
    void Update() override;
    // The framing box, the desired camera and the dynamic safe zone.
    void UpdateDesired() override;
    void Tick(float fDt) override;
    bool IsDisabled() const override;
    void Reset() override;
    void PostSafeZoneDesired(float fDt) override;
    void PreSafeZoneCurrent(float fDt) override;
    void PostUpdate(float fDt) override;
    void PostPrepare(float fDt) override;
    void PostActivate(float fDt) override;

    // Keeps the entity framed (listed once); null: nothing.
    void AddForcedEntity(CEntity* pEntity);
    // Lets the first listed reference to the entity go; null: nothing.
    void RemoveForcedEntity(CEntity* pEntity);
    // While it lives, the entity decides the side the view favours (null: the enemies decide).
    void SetForcedRotationEntity(CEntity* pEntity);
    CEntity* GetForcedRotationEntity() const { return m_wpForcedRotation.Get(); }
    const TEntityList& GetForcedEntities() const { return m_ForcedEntities; }

    // Combat state read by the tests and the team manager.
    bool IsNothingToFrame() const { return m_bNothingToFrame; }
    float GetFramingDistance() const { return m_fDistance; }
    float GetLookAtShift() const { return m_fLookAtShift; }
    float GetPositionShift() const { return m_fPositionShift; }
    const base::math::CVector3D& GetBoxMin() const { return m_vBoxMin; }
    const base::math::CVector3D& GetBoxMax() const { return m_vBoxMax; }
    int32_t GetEnemyCount(int32_t iSide) const { return m_aiEnemyCount[iSide == 1 ? 1 : 0]; }
    float GetSafeZoneOverrideX() const { return m_aSafeZoneOverrides[0].m_fPct; }
    bool IsSafeZoneOverrideXInForce() const { return m_aSafeZoneOverrides[0].m_bInForce; }
    bool IsLeftWallFound() const { return m_bLeftWallFound; }
    bool IsRightWallFound() const { return m_bRightWallFound; }
    float GetLeftLimit() const { return m_fLeftLimit; }
    float GetRightLimit() const { return m_fRightLimit; }
    bool IsLeftWallInView() const { return m_bLeftWallInView; }
    bool IsRightWallInView() const { return m_bRightWallInView; }

    // Reflected members.
    float m_fMinDist = 900.0f;
    float m_fMaxDist = 1600.0f;
    float m_fBoundingMinExpand = 200.0f;
    float m_fRotationBehaviorPct = 0.25f;
    float m_fRotationBehaviorBothSidesFactor = 1.0f;
    float m_fRotationBehaviorInterp = 10.0f;
    float m_fForceRotationBehavior = 0.0f;
    bool m_bDynamicSafeZone = true;
    float m_fDynamicSafeZonePctX = 0.8f;
    bool m_bCombatZoneRotationTweakEnabled = true;

private:
    // Activation and deactivation: the X override off, counts and shifts and walls forgotten.
    void ResetCombatState();
    // The box around the target and the enemies; true when there is nothing to frame.
    bool ComputeFramingBox();
    // Counts a framed enemy on its side and keeps the nearest of each side.
    void CountOnSide(int32_t iSide, float fDistance, CEntity* pEntity);
    // Grows the box by the AI component's framing box.
    void GrowByAIBox(CAIComponent* pAI);
    void GrowBox(const base::math::CVector3D& vPoint);
    // The side shifts eased toward their targets; the desired camera from the box.
    void ComputeDesired();
    // The zone's walls left and right of the player.
    void ScanWalls();
    void ForgetWalls();
    void UpdateDynamicSafeZone();
    // The wall pushes of the desired and of the current camera.
    void CorrectDesiredForWalls(float fDt);
    void CorrectCurrentForWalls(float fDt);
    void UpdateWallVisibility();
    // The player's centre seen along the view line: false when it lies behind the camera.
    bool MeasureWalls(const base::math::CVector3D& vPos, const base::math::CVector3D& vDir, CEntity* pPlayer,
                      float& fLeft, float& fRight);
    // Pushes the position away from a wall inside the view; with bLeftViewOnly only from a wall
    // that has once left the view.
    void PushFromWalls(base::math::CVector3D& vPos, const base::math::CVector3D& vDir, CEntity* pPlayer, float fDt,
                       bool bLeftViewOnly);
    // The live scanned zone and whether this controller is the camera's "COMBAT".
    CCombatZoneComponent* GetScannedZone() const;
    bool IsRegisteredCombat() const;

    base::global::CWeakPtr<CEntity> m_wpForcedRotation;
    float m_fNearEnemyDistance = kNearEnemy;
    float m_fFarEnemyDistance = kFarEnemy;
    float m_fLeftMargin = kWallMargin;
    float m_fRightMargin = kWallMargin;
    float m_fLeftRange = kWallRange;
    float m_fRightRange = kWallRange;
    float m_fLookAtShift = 0.0f;
    float m_fTargetLookAtShift = 0.0f;
    float m_fPositionShift = 0.0f;
    float m_fTargetPositionShift = 0.0f;
    float m_fDistance = kStartDistance;
    bool m_bNothingToFrame = false;
    base::math::CVector3D m_vBoxMin;
    base::math::CVector3D m_vBoxMax;
    TEntityList m_ForcedEntities;
    float m_fRescanTimer = 0.0f;
    base::global::CWeakPtr<CTypedObject> m_wpScannedZone;
    bool m_bLeftWallInView = true;
    bool m_bRightWallInView = true;
    float m_fLeftLimit = 0.0f;
    float m_fRightLimit = 0.0f;
    bool m_bLeftWallFound = false;
    bool m_bRightWallFound = false;
};
