// CCameraCtrl: the base of every camera controller. Owns a current camera
// (position, direction, field of view, roll, focus depth) and a desired one;
// the camera component ticks the top controller of its active list, which
// recomputes the desired camera at its period (the subclass framing, then the
// camera tracks of the target's animation and the safe-zone fit that keeps
// chosen entities on screen) and blends the current camera toward it.
// Created by class name; owned by the camera component. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/core/input/SPadObserverData.h"
#include "game/core/types/TypeRegistration.h"

class CCameraComponent;
class CEntity;
class CProps;
struct SComponentMessage;
struct SSafeZoneEntity;

namespace engine::items::camera {
class ICamera;
}

class CCameraCtrl : public CTypedObject {
    DECLARE_TYPE(CCameraCtrl, CTypedObject)

public:
    // One safe-zone override: when in force its fraction replaces the axis fraction.
    struct SSafeZoneOverride {
        bool m_bInForce = false;
        float m_fPct = -1.0f;
    };

    // Interpolation modes of Tick.
    enum EInterpMode : int32_t { E_INTERP_SMOOTHED = 0, E_INTERP_PERIODIC = 1, E_INTERP_IMMEDIATE = 2 };

    // Largest distance between an entity and the floor kept in view.
    static constexpr float kMaxFloorDistance = 610.0f;
    // Default period of the desired camera's recomputation, in seconds.
    static constexpr float kUpdatePeriod = 0.15f;

    CCameraCtrl();
    // Unregisters the pad observer.
    ~CCameraCtrl() override;

    // Binds the owner and the name; current and desired camera both take the pose.
    void Init(CCameraComponent* pComponent, const base::math::CVector3D& vDirection,
              const base::global::CRntString& sName, const base::math::CVector3D& vPosition, float fFov, float fRoll,
              float fDepth);

    // Safe-zone fractions, the ignore-tracks switch, then the component's own notification.
    void OnVariableChanged(const SVariable* pVariable) override;
    // Called before the component inserts the controller in the active list.
    virtual void Push() {}
    // Starts driving the camera item: jumps to its framing or blends in from the item's camera.
    virtual void Activate(engine::items::camera::ICamera* pCamera);
    // Stops driving: inactive, no camera item, the pad observer unregistered.
    virtual void Deactivate();
    // Recomputes the desired camera (the framing, the tracks, the safe-zone fit).
    virtual void Update();
    // Reads the camera tracks of the target's current animation; true when one set the desired camera.
    virtual bool ApplyCameraTracks();
    // The subclass framing; the base takes the component's default field of view and roll.
    virtual void UpdateDesired();
    // One frame: the periodic recomputation, then the blend of the current camera.
    virtual void Tick(float fDt);
    // True when m_bEnabled is false.
    virtual bool IsDisabled() const { return !m_bEnabled; }
    // Forgets per-scenario state (the component's ResetCtrls).
    virtual void Reset() {}
    // Whether the safe-zone fit runs.
    virtual bool KeepsSafeZone();
    // Snaps the controller to its desired camera.
    virtual void PrepareValues();
    // "Pos", "Dir", "DestPos", "DestDir" by object reference: 1 moved, 0 not, -1 another name.
    virtual int32_t OnValueMessage(SComponentMessage& message);
    // Stores the desired position.
    virtual void SetPosition(const base::math::CVector3D& vPosition) { m_vDesiredPos = vPosition; }
    // Stores the desired direction.
    virtual void SetDirection(const base::math::CVector3D& vDirection) { m_vDesiredDir = vDirection; }
    // A mode flag of the subclass; false in the base.
    virtual bool QueryModeFlag() { return false; }
    // How the sound listener follows this controller: 0 none, 1 at the camera, 2 at the focus point.
    virtual int32_t GetListenerMode() { return 0; }
    // Debug drawing of the subclass.
    virtual void DebugDraw() {}
    // Hooks of the subclasses, empty in the base.
    virtual void PostSafeZoneDesired(float fDt) { (void)fDt; }
    virtual void PreSafeZoneCurrent(float fDt) { (void)fDt; }
    virtual void PostUpdate(float fDt) { (void)fDt; }
    virtual void PostPrepare(float fDt) { (void)fDt; }
    virtual void PostActivate(float fDt) { (void)fDt; }

    // The safe-zone fractions after the overrides and the "Tweak Safe Zone" track.
    void GetSafeZonePct(float& fX, float& fY);
    // A camera position framing every safe-zone entity from the direction.
    base::math::CVector3D FitSafeZone(const base::math::CVector3D& vPosition, const base::math::CVector3D& vDirection);
    // Pushes (apply) or tests (measure) one axis of one entity against the safe zone; false when outside.
    bool KeepEntityInSafeZone(bool bApply, base::math::CVector3D& vCameraPos, bool bMeasure, float& fDistX,
                              float& fDistY, const base::math::CVector3D& vDirection, float fDt, CEntity* pEntity,
                              float fPctX, float fPctY, bool bCheckFloor);
    // Moves the position by the shift, smoothed by the entity's "Interpolate Camera Limits" track.
    void ShiftCamera(base::math::CVector3D& vPosition, const base::math::CVector3D& vShift, float fDt,
                     CEntity* pEntity);
    // The focus depth that keeps the nearest safe-zone entity (else the player) sharp; at least 1.
    float ComputeDesiredFocusDepth();
    // The controller when it is a combat camera controller, else null.
    static CCameraCtrl* IsCombatCameraCtrl(CCameraCtrl* pCtrl);

    const base::global::CRntString& GetName() const { return m_sName; }
    int32_t GetPriority() const { return m_iPriority; }
    bool IsActive() const { return m_bActive; }
    bool IsRemovedWhenCovered() const { return m_bRemoveWhenCovered; }
    bool IsBlendIn() const { return m_bBlendIn; }
    void SetBlendIn(bool bBlendIn) { m_bBlendIn = bBlendIn; }
    bool IsTrackApplied() const { return m_bTrackApplied; }
    float GetTimeActive() const { return m_fTimeActive; }
    float GetOwnInterp() const { return m_fInterp; }
    float GetTrackInterp() const { return m_fTrackInterp; }
    int32_t GetInterpMode() const { return m_iInterpMode; }
    void SetInterpMode(int32_t iMode) { m_iInterpMode = iMode; }
    float GetBlendFactor() const { return m_fBlendFactor; }
    // The component that owns the controller, while it lives.
    CCameraComponent* GetComponent() const;
    // Reads the current camera from the item (position, direction, field of view, roll, focus depth).
    void ReadCurrentFromCamera(engine::items::camera::ICamera* pCamera);
    // Pushes the current camera into the item.
    void WriteCurrentToCamera(engine::items::camera::ICamera* pCamera);

    // Reflected members.
    bool m_bEnabled = true;
    float m_fSafeZonePctX = -1.0f;
    float m_fSafeZonePctY = -1.0f;
    bool m_bSafeZoneCheckFloor = false;
    float m_fTrackLookAngleX = 13.0f;
    float m_fTrackLookAngleY = 13.0f;
    bool m_bIgnoreCameraTracks = false;
    bool m_bMaxZoomIn = false;
    bool m_bUseBoundingBoxForCameraDist = true;

    // Current and desired camera.
    base::math::CVector3D m_vCurrentPos;
    base::math::CVector3D m_vCurrentDir;
    float m_fCurrentFov = 45.0f;
    float m_fCurrentRoll = 0.0f;
    float m_fCurrentFocusDepth = 0.0f;
    base::math::CVector3D m_vDesiredPos;
    base::math::CVector3D m_vDesiredDir;
    float m_fDesiredFov = 45.0f;
    float m_fDesiredRoll = 0.0f;
    float m_fDesiredFocusDepth = 0.0f;

protected:
    // The entity whose tracks the controller reads: the component's target, else the player.
    CEntity* GetTrackEntity() const;
    // The player entity, or null.
    static CEntity* GetPlayer();
    // Field of view of the camera item (the cached one without an item).
    float GetCameraFov();
    // The tangent of the vertical half angle for the horizontal field of view.
    float GetVerticalHalfTangent(float fFov);
    // Registers or unregisters the pad observer.
    void RegisterPadObserver(bool bRegister);

    engine::items::camera::ICamera* m_pCamera = nullptr;
    base::global::CRntString m_sName;
    int32_t m_iPriority = 0;
    float m_fTimeActive = 0.0f;
    float m_fCachedFov = 45.0f;
    bool m_bActive = false;
    bool m_bRemoveWhenCovered = false;
    float m_fInterp = 0.0f;
    float m_fTrackInterp = 0.0f;
    bool m_bBlendIn = true;
    int32_t m_iInterpMode = E_INTERP_PERIODIC;
    float m_fAccumulator = 1.0f;
    float m_fUpdatePeriod = kUpdatePeriod;
    bool m_bTrackApplied = false;
    bool m_bTrackKeepsSafeZone = false;
    float m_fMaxFloorDistance = kMaxFloorDistance;
    base::math::CVector3D m_vSavedDesiredPos;
    base::math::CVector3D m_vSavedDesiredDir;
    // The key records of the camera tracks: the two follow tracks share the first.
    CProps* m_pFollowParams = nullptr;
    CProps* m_pFixedLookAtParams = nullptr;
    CProps* m_pFollowNodeParams = nullptr;
    CProps* m_pEntityLookParams = nullptr;
    CProps* m_pTweakSafeZoneParams = nullptr;
    float m_fLastPctX = -1.0f;
    float m_fLastPctY = -1.0f;
    SSafeZoneOverride m_aSafeZoneOverrides[4];
    // Per-side enemy statistics of the combat controller: left, then right.
    int32_t m_aiEnemyCount[2] = {0, 0};
    float m_afNearestEnemyDistance[2] = {0.0f, 0.0f};
    base::global::CWeakPtr<CEntity> m_awpNearestEnemy[2];
    float m_fBlendFactor = 0.0f;
    SPadObserverData m_PadObserver;
    bool m_bPadObserverRegistered = false;
    base::global::CWeakPtr<CTypedObject> m_wpComponent;

private:
    // The five tracks, each true when its key at the current frame set the desired camera.
    bool ApplyFromPlayerToEntity(CEntity* pEntity, int32_t iFrame, bool bFacesLeft);
    bool ApplyFollowEntity(CEntity* pEntity, int32_t iFrame, bool bFacesLeft);
    bool ApplyFollowNode(CEntity* pEntity, int32_t iFrame, bool bFacesLeft);
    bool ApplyEntityLook(CEntity* pEntity, int32_t iFrame);
    bool ApplyFixedLookAt(CEntity* pEntity, int32_t iFrame);
    // A new key: resets the safe zone and calls its "Activation Callback".
    void OnNewTrackKey(CEntity* pEntity, CProps& params, bool bCallback);
    // The current camera takes the desired position and direction.
    void SnapCurrentToDesired();
    // Tests both axes of an entry against the current camera; true when both pass.
    bool TestEntryInside(SSafeZoneEntity& entry, float fPctX, float fPctY);
    // The vertical half-height push with the floor kept in view.
    void PushWithFloor(base::math::CVector3D& vCameraPos, const base::math::CVector3D& vDirection, float fDt,
                       CEntity* pEntity, float fPctY, float fTangent);

    base::math::CVector3D m_vLastLook;
    bool m_bHasLastLook = false;
    float m_fFixedLookAtDepth = -1.0f;
};
