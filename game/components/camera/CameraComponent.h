// CCameraComponent: the component under "CAMERA" of the camera entity. Owns
// the engine camera item, one camera controller of every kind by name, the
// list of active controllers (the first drives the camera), the camera
// effects, the parameter offsets every controller shares, the entities the
// camera keeps in view (the safe zone) and a stack of saved offset sets.
// Nothing exists until the "Init" message; main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntHash.h"
#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/camera/SSafeZoneEntity.h"
#include "game/components/camera/stCameraValues.h"
#include "game/core/entity/Component.h"
#include "game/core/input/SPadObserverData.h"

class CCameraCtrl;
class CEntity;
class CProps;
struct SLogicCamera;

namespace engine::items::camera {
class ICamera;
}

class CCameraComponent : public CComponent {
    DECLARE_TYPE(CCameraComponent, CComponent)

public:
    // A running camera effect and whether the list owns (deletes) it.
    struct SEffect {
        CTypedObject* m_pEffect = nullptr;
        bool m_bOwned = false;
    };
    using TCtrlHash = base::global::CRntHash<CCameraCtrl*>;
    using TSafeZoneList = base::global::CRntList<SSafeZoneEntity>;

    // Class names of the controllers that Init makes, in its order, with their names.
    static constexpr int32_t kCtrlCount = 11;
    // Seconds between two looks for the combat camera.
    static constexpr float kCombatCheckPeriod = 1.0f;
    // Offsets nearer than this to their targets do not move.
    static constexpr float kOffsetTolerance = 5.0f;
    // Buttons of the edit-mode pad observer: d-pad, r1, l1 and the left stick.
    static constexpr uint32_t kEditButtonMask = 0x6003F0u;

    CCameraComponent();
    // The camera entity's camera component, or null.
    static CCameraComponent* Of(const CEntity* pCamera);
    // Unregisters the pad observer, deactivates the top controller, removes the camera
    // item, deletes the controllers and frees the lists.
    ~CCameraComponent() override;

    // Any reflected member: the offsets start moving; the target's facing is kept.
    void OnVariableChanged(const SVariable* pVariable) override;
    // Binds the owner's "SCRIPT" component.
    bool BindSiblings() override;
    // The frame: offsets, combat check, the top controller and its tick, effects, the camera item.
    void Update(float fElapsed) override;
    // The camera messages (after the top controller's value messages), else the base's.
    int32_t OnMessage(SComponentMessage& message) override;
    // The disable timer back to -1 and the flag stored.
    void SetEnabled(bool bEnabled) override;
    // The top controller's debug drawing.
    void DebugDraw() override;
    // Reset of every controller (leaving a scenario).
    virtual void ResetCtrls();

    // --- Controllers ---
    // Creates the camera item and the controllers ("Init" message).
    void Init(float fFov, float fNear, float fFar, const base::math::CVector3D& vPosition,
              const base::math::CVector3D& vDirection);
    // Makes the controller the top one (or places it by priority); raw: jump instead of blend.
    void ActivateCtrl(CCameraCtrl* pCtrl, bool bRawChange);
    // ActivateCtrl of the enabled controller of that name; nothing for an unknown name.
    void ActivateCtrlByName(const base::global::CRntString& sName, bool bRawChange);
    // Deactivates and removes every active controller.
    void DeactivateAll();
    // Updates the top controller (or the first enabled one below) and sets its blend-in.
    void SnapActiveCtrl(bool bRawChange);
    // Sets the blend-in flag of every controller.
    void SnapAllCtrls();
    // The current offsets take the desired ones at once.
    void SnapOffsets();
    // The controller of that name (case-insensitive), or null.
    CCameraCtrl* GetCtrl(const base::global::CRntString& sName) const;
    // The controller of that name when its class, or one of its bases, bears the class name; else null.
    CCameraCtrl* GetCtrlOfClass(const base::global::CRntString& sName, const char* szClass) const;
    // The controller of that name when its class is exactly "CCombatCameraCtrl" (a derived
    // class does not count); else null.
    CCameraCtrl* GetCombatCameraCtrl(const base::global::CRntString& sName) const;
    // The first entry of the active list, or null.
    CCameraCtrl* GetTopCtrl() const;
    // Activates "ZOOM" (when enabled); when the zoom camera is then on top it starts the zoom
    // on the named entity (StartZoom).
    void ActivateZoom(const base::global::CRntString& sEntity, float fDuration, float fDistance,
                      const base::global::CRntString& sNode, float fTimeScale);
    // While the top controller is of the class it is deactivated and leaves the active list,
    // and the new top, if any, is activated (a grab drops the short-lived cameras this way).
    void DropTopCtrlsOfClass(const CType* pType);
    // The grab's start: the synchronized-block controller, then the level-up one, dropped from the top.
    void DropGrabCoveredCtrls();
    // The first enabled controller after the top; null with fewer than two.
    CCameraCtrl* GetSecondActiveCtrl() const;
    // True when a controller of that name is in the active list.
    bool IsCtrlActive(const base::global::CRntString& sName) const;
    // The top controller's current position or direction (zero without a top), and their setters.
    void SetTopCtrlPosition(const base::math::CVector3D& vPosition);
    void SetTopCtrlDirection(const base::math::CVector3D& vDirection);
    base::math::CVector3D GetTopCtrlPosition() const;
    base::math::CVector3D GetTopCtrlDirection() const;
    // The top controller's position and viewing direction; false (nothing written) without a top.
    bool GetView(base::math::CVector3D& vPosition, base::math::CVector3D& vDirection) const;
    // The top controller when it is the free camera (named "FREECAMERA"), else null.
    CCameraCtrl* GetActiveFreeCameraCtrl() const;
    // Where the sound listener goes; false (nothing written) in mode 0 or without a top.
    bool GetSoundListener(base::math::CVector3D& vPosition, base::math::CVector3D& vUp,
                          base::math::CVector3D& vLookAt) const;
    // Configures (and activates) the controller a logic camera of the scenario names.
    void ActivateRailCamera(const SLogicCamera& camera, bool bRawChange, bool bApplyInterp, bool bActivate);
    // Sets up the "ANIMATED" controller with the block and the relative entity (may be null)
    // and activates it with the block's "RawChange"; a running freeze clock ends first.
    void PlayCameraAnimation(CProps& params, CEntity* pRelative);
    // The "ANIMATED" controller's animation, not finished yet, finishes (its end callback runs).
    void StopCameraAnimation();
    // As PlayCameraAnimation for "ANIMATEDBYAXIS" with "Raw Change". Without a block the
    // controller's set-up is emptied and nothing is activated (a level load's restart).
    void PlayCameraAnimationByAxis(CProps* pParams);
    // The "ANIMATEDBYAXIS" controller, not finished yet, finishes.
    void StopCameraAnimationByAxis();
    // The focus depth for the entity seen from the camera position.
    float ComputeFocusDepth(CEntity* pEntity, const base::math::CVector3D& vCameraPos);
    // The saved far or near plane takes the default one, or, while a cutscene plays,
    // the cutscene's (the plane it gives back at its end).
    void SaveFarPlane();
    void SaveNearPlane();

    // The camera item takes the kept field of view and planes again (before a level loads).
    void RestoreCameraProjection();
    // The first controller made by Init, or null.
    CCameraCtrl* GetFirstCtrl() const;
    // The first controller placed at the position, looking along the direction; none: nothing.
    void PlaceFirstCtrl(const base::math::CVector3D& vPosition, const base::math::CVector3D& vDirection);

    // --- Target and safe zone ---
    // Follows the named entity; the safe zone then holds it alone.
    void SetTargetEntityByName(const base::global::CRntString& sName);
    // The followed entity, while it lives.
    CEntity* GetTargetEntity() const { return m_wpTarget.Get(); }
    void AddSafeZoneEntity(CEntity* pEntity);
    void RemoveSafeZoneEntity(CEntity* pEntity);
    void RemoveAllSafeZoneEntities();
    void RestoreSafeZoneEntities();
    void ResetSafeZoneEntities();
    TSafeZoneList& GetSafeZoneEntities() { return m_SafeZone; }

    // --- Saved offsets ---
    void PushCameraValues();
    void PopCameraValues();
    int32_t GetSavedValuesCount() const { return m_SavedValues.GetCount(); }

    // --- Effects ---
    // Appends an effect; the list deletes it when owned.
    void AddEffect(CTypedObject* pEffect, bool bOwned);
    // Takes every effect whose "m_sID" is the id off the list; the list deletes those it owns,
    // the others stay with their creator.
    void RemoveEffectsById(const base::global::CRntString& sId);
    // Takes every shake off the list at once: each stops its vibration, then is deleted when
    // owned or told OnRemoved otherwise. Other effects stay.
    void RemoveShakes();
    int32_t GetEffectCount() const { return m_Effects.GetCount(); }

    // --- State read by the controllers ---
    engine::items::camera::ICamera* GetCameraItem() const { return m_pCameraItem; }
    float GetCurrentInterp() const { return m_fCurrentInterp; }
    float GetDefaultFov() const { return m_fDefaultFov; }
    // The top controller's field of view, else the default one.
    float GetCurrentFov() const;
    void SetDefaultFov(float fFov) { m_fDefaultFov = fFov; }
    float GetDefaultRoll() const { return m_fDefaultRoll; }
    float& CtrlUpdateTimer() { return m_fCtrlUpdateTimer; }
    bool IsParamsChanging() const { return m_bParamsChanging; }
    void SetParamsChanging(bool bChanging) { m_bParamsChanging = bChanging; }
    const base::math::CVector3D& GetFacingAtChange() const { return m_vFacingAtChange; }
    float GetDepth() const { return m_fDepth; }
    void SetFixedFocusDepth(float fDepth) { m_fFixedFocusDepth = fDepth; }
    void SetFocusDepthMode(int32_t iMode, float fValue) {
        m_iFocusDepthMode = iMode;
        m_fFocusDepthValue = fValue;
    }
    // The current offsets, in the order of the desired ones.
    const float* GetCurrentOffsets() const { return m_afCurrentOffsets; }
    const base::global::CRntString& GetLastLogicCameraName() const { return m_sLastLogicCamera; }
    bool IsEditMode() const { return m_bEditMode; }
    bool IsIgnoringSlomo() const { return m_bIgnoreSlomo; }
    void SetFreeCameraRequest(bool bRequest) { m_bFreeCameraRequest = bRequest; }
    bool IsFreeCameraRequested() const { return m_bFreeCameraRequest; }
    void SetTemporaryInterp(float fInterp, float fSeconds) {
        m_fTemporaryInterp = fInterp;
        m_fTemporaryInterpTimer = fSeconds;
    }
    // The sound-listener override (script): its flag and mode.
    void SetSoundListenerOverride(bool bOverride, int32_t iMode) {
        m_bListenerOverride = bOverride;
        m_iListenerMode = iMode;
    }
    bool IsSoundListenerOverridden() const { return m_bListenerOverride; }
    int32_t GetSoundListenerOverrideMode() const { return m_iListenerMode; }
    float GetSavedNear() const { return m_fSavedNear; }
    float GetSavedFar() const { return m_fSavedFar; }

    // Reflected members: the desired offsets, then the speeds and planes.
    float m_fDesiredExtraZDist = 0.0f;
    float m_fDesiredHorizontalPOVOffset = 0.0f;
    float m_fDesiredVerticalPOVOffset = 0.0f;
    float m_fDesiredHorizontalOffset = 0.0f;
    float m_fDesiredVerticalOffset = 0.0f;
    float m_fParamsInterp = 1.0f;
    float m_fDefaultInterp = 1.0f;
    float m_fCurrentInterp = 1.0f;
    float m_fCurrentInterpChangeSpeed = -1.0f;
    float m_fDefaultNear = 100.0f;
    float m_fDefaultFar = 60000.0f;
    bool m_bRelativeToDirection = true;

protected:
    // Makes the controller of the class (null when the class is not registered).
    virtual CCameraCtrl* CreateCtrl(const char* szClass) const;

private:
    // The desired offsets in their order (pointers into the reflected members).
    float* DesiredOffset(int32_t i);
    // The update's offset blend: the offsets move so that all five arrive together.
    void UpdateOffsets(float fDt);
    // The update's periodic look for the combat camera.
    void UpdateCombatCheck(float fDt);
    // In edit mode, the pad events move the desired offsets.
    void ReadEditPad();
    // Drops the disabled controllers from the head; false when none is left.
    bool ChooseTopCtrl();
    // Moves the controller interpolation speed towards its goal.
    void UpdateInterp(float fDt);
    // The camera item takes the top controller's camera (the update's last act).
    void ApplyToCamera(const base::math::CVector3D& vPosition, const base::math::CVector3D& vDirection, float fFov,
                       float fRoll, float fFocusDepth);
    // Edit mode on or off: the player's input and the pad observer.
    void SetEditMode(bool bEditMode);
    // Inserts pCtrl at index i of the active list.
    void InsertActive(uint32_t i, CCameraCtrl* pCtrl);
    // Removes pCtrl from the active list; true when it was there.
    bool RemoveActive(CCameraCtrl* pCtrl);
    // The entity whose facing the offsets keep: the target, else the player.
    CEntity* GetFacingEntity() const;
    // Deletes an effect when the list owns it.
    static void ReleaseEffect(const SEffect& effect);

    engine::items::camera::ICamera* m_pCameraItem = nullptr;
    float m_fDepth = -1.0f;
    float m_fFixedFocusDepth = -1.0f;
    base::global::CWeakPtr<CEntity> m_wpTarget;
    bool m_bEditMode = false;
    base::global::CRntVector<CCameraCtrl*> m_Active;
    float m_fCombatCheckTimer = 0.0f;
    TCtrlHash m_Ctrls;
    base::global::CRntList<SEffect> m_Effects;
    float m_fCurrentFov = 45.0f;
    float m_fCurrentNear = 100.0f;
    float m_fCurrentFar = 60000.0f;
    float m_fDefaultFov = 45.0f;
    float m_fDefaultRoll = 0.0f;
    float m_fSavedNear = 100.0f;
    float m_fSavedFar = 60000.0f;
    float m_afCurrentOffsets[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    bool m_bParamsChanging = false;
    base::math::CVector3D m_vFacingAtChange;
    float m_fCtrlUpdateTimer = 0.0f;
    float m_fTemporaryInterp = 0.0f;
    float m_fTemporaryInterpTimer = 0.0f;
    bool m_bFreeCameraRequest = false;
    int32_t m_iFocusDepthMode = 2;
    float m_fFocusDepthValue = 500.0f;
    base::global::CRntString m_sLastLogicCamera;
    base::global::CRntList<stCameraValues> m_SavedValues;
    TSafeZoneList m_SafeZone;
    TSafeZoneList m_SavedSafeZone;
    SPadObserverData m_PadObserver;
    bool m_bPadObserverRegistered = false;
    bool m_bIgnoreSlomo = false;
    float m_fDisableTimer = -1.0f;
    bool m_bListenerOverride = false;
    int32_t m_iListenerMode = 0;
    base::global::CWeakPtr<CTypedObject> m_wpScript;
};
