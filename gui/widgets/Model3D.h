// CModel3D: a view of live game entities in a small 3D scene. A main entity
// built from a character class or from an inline model, any number of
// background entities and a light environment live in the engine scene slot
// of the object's stage, whose camera looks at them; the scene itself is a
// level scene of the map "c50_gui" loaded into that slot. The widget places
// the main entity in front of the camera, eases the camera's distance,
// height, pitch and depth and the entity's yaw toward their targets, turns
// the entity by pad input or at a constant speed, follows a camera path,
// replays an action while the entity idles and can drive the sound listener.
// Owns its entities, its camera path item and its pad observer.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "engine/facade/Engine.h"
#include "game/core/input/SPadObserverData.h"
#include "gui/core/DisplayObject.h"

class CEntity;

namespace engine::items::animation {
class CCameraAnimation;
}

namespace GUI {

class CStage;

class CModel3D : public CDisplayObject {
    DECLARE_TYPE(CModel3D, CDisplayObject)
public:
    // Definition modes.
    enum EDefMode : int32_t { E_DEF_CHAR_CLASS = 0, E_DEF_INLINE = 1, E_DEF_NONE = 3 };
    // The scene slot that means none.
    static constexpr int32_t kNoSlot = 2147483647;
    // The pad events the view observes (bits 10, 11, 16, 17, 19 and 20).
    static constexpr uint32_t kPadMask = 1772544u;
    static constexpr uint32_t kZoomInButton = 65536u;
    static constexpr uint32_t kZoomOutButton = 131072u;
    static constexpr uint32_t kTurnLeftButton = 524288u;
    static constexpr uint32_t kTurnRightButton = 1048576u;
    // The main entity's name.
    static constexpr const char* kMainEntityName = "Model3DMainEntity";
    // The map whose scenes the view loads.
    static constexpr const char* kSceneMap = "c50_gui";

    // One background entity: owned, placed relative to the view's yaw or not.
    struct SBackgroundEntity {
        CEntity* m_pEntity = nullptr;
        bool m_bRelative = true;
        base::math::CVector3D m_vPosOffset;
        base::math::CVector3D m_vAngOffset;
        float m_fScale = 1.0f;
    };

    CModel3D();
    // Deletes what Release did not (entities, camera path item).
    ~CModel3D() override;

    // The object at the dotted path below the object (a container) when it is a 3D model view; null otherwise.
    static CModel3D* Find(CDisplayObject* pObject, const char* pszPath);

    // ---- Overrides
    // The display object's, then the table's defaults (the construction values stay).
    void SetDefaults() override;
    // The pad observer, the camera path, the entities and the scene go.
    void OnRelease() override;
    // Pad input, camera path, the entities' update, the sound listener, redraw.
    void Update(float fDt) override;
    // Globals; a pending rebuild builds the main entity and the viewport; the refresh.
    void Redraw() override;
    // The sort key override, or the draw order, to the entities' models and effects.
    void ApplySortKey() override;
    bool SetBoolProperty(const base::global::CRntString& sName, bool bValue) override;
    bool SetFloatProperty(const base::global::CRntString& sName, float fValue) override;
    bool SetStringProperty(const base::global::CRntString& sName, const char* pValue) override;
    int CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs, lua_State* pState) override;
    // A pending inline definition becomes mode 1 (the class name emptied) and the content is invalidated.
    void OnPropertiesApplied() override;
    // Redraw and rebuild pending.
    void InvalidateContent() override;
    void OnEnabled(SGUIEvent& event) override;
    void OnDisabled(SGUIEvent& event) override;

    // ---- Operations
    // The "c50_gui" scene of the name into the stage's slot, its packs mounted first.
    void LoadScene(const base::global::CRntString& sName);
    // The slot reset to an empty scene, the lights forgotten, the items cleared; the packs unloaded.
    void UnloadScene();
    // An entity of the class (loaded when missing) under the name; null when the class cannot be had.
    CEntity* CreateClassEntity(const base::global::CRntString& sClass, const base::global::CRntString& sName);
    // Deletes the main entity (with bClear the definition goes too); the sound banks are released.
    void DestroyMainEntity(bool bClear);
    // The replay action; with a main entity the action is asked for (priority 1, forced unless bFlag).
    void SetAction(const base::global::CRntString& sAction, bool bFlag);
    // The path time clamped to [0, the animation's length]; redraw.
    void SetCameraPathTime(float fTime);
    // Registers or removes the pad observer as the view wants input now.
    void UpdateInputRegistration();

    // ---- Reading
    CEntity* GetMainEntity() const { return m_pMainEntity; }
    const base::global::CRntList<SBackgroundEntity*>& GetBackgroundEntities() const { return m_backgroundEntities; }
    int32_t GetSceneSlot() const { return m_iSceneSlot; }
    const base::global::CRntString& GetSceneName() const { return m_sSceneName; }
    int32_t GetDefMode() const { return m_iDefMode; }
    bool IsRebuildPending() const { return m_bRebuildPending; }
    bool IsInputRegistered() const { return m_bInputRegistered; }
    const SPadObserverData& GetPadObserver() const { return m_padObserver; }
    SPadObserverData& GetPadObserver() { return m_padObserver; }
    float GetCurrentModelDistance() const { return m_fCurrentModelDistance; }
    float GetCameraDistance() const { return m_fCameraDistance; }
    float GetCameraHeight() const { return m_fCameraHeight; }
    float GetCameraPitch() const { return m_fCameraPitch; }
    float GetCameraDepth() const { return m_fCameraDepth; }
    float GetEntityYaw() const { return m_fEntityYaw; }
    float GetFieldOfView() const { return m_fFieldOfView; }
    int32_t GetLightCount() const { return m_lights.GetCount(); }
    engine::items::animation::CCameraAnimation* GetCameraPath() const { return m_pCameraPath; }

private:
    // The path of the scene's description under the level folder prefix.
    base::global::CRntString ScenePath(const base::global::CRntString& sName) const;
    // The stage whose scene slot is the object's; null when none.
    CStage* FindStageOfSlot() const;
    // The main entity from the definition: a class entity or an inline model.
    void BuildMainEntity();
    // An entity with a model updater and an animation component made by class name over the inline model.
    CEntity* CreateInlineEntity();
    // The eased values, the entities and the camera.
    void Refresh();
    void ApplyEasing();
    void PlaceMainEntity(bool bShown);
    void PlaceBackgroundEntities(bool bShown);
    void ApplyCamera(CStage& stage, bool bShown);
    // The viewport of the object's slot from its global rectangle on the parent's stage.
    void ApplyViewport();
    void ProcessPadEvents(float fDt);
    void FollowCameraPath();
    // The record of the entity name (length, hash, then the text without regard to case); null when none.
    SBackgroundEntity* FindBackground(const base::global::CRntString& sName) const;
    void DestroyBackgroundEntity(SBackgroundEntity* pRecord);
    void DestroyAllBackgroundEntities();
    void DestroyCameraPath();
    // "ResetMainEntityFX", "SetMainEntityFXEnabled", "SetMainEntityFXActive".
    void SetMainEntityFX(const char* szName, int32_t iVisible, int32_t iActive, bool bReset);
    void SetActivePower(float fPower);
    void SetIlvaroState(float fState);
    void LoadSceneEnvironment(const base::global::CRntString& sName);
    // Shown: enabled and visible (inherited) with an alpha above 0.
    bool IsShown();

    bool m_bRebuildPending = true;
    float m_fAutorotateVelocity = 0.0f;
    float m_fDefaultCenterToFloorDist = 100.0f;
    bool m_bApplyScaleToEntities = false;
    int32_t m_iDefMode = E_DEF_NONE;
    base::global::CRntString m_sCharClass;
    base::global::CRntString m_sInlineModelPath;
    base::global::CRntString m_sInlineAnimPath;
    bool m_bInlinePending = false;
    base::global::CRntString m_sSceneName;
    int32_t m_iSceneSlot = kNoSlot;
    float m_fCameraDistance = -1.0f;
    float m_fCurrentModelDistance = 0.0f;
    float m_fDistanceInterpSpeed = -1.0f;
    float m_fMinModelDistance = -3.4028235e38f;
    float m_fMaxModelDistance = 3.4028235e38f;
    float m_fHeightInterpSpeed = -1.0f;
    float m_fHeightTarget = 0.0f;
    float m_fCameraHeight = -1.0f;
    float m_fRotationInterpSpeed = -1.0f;
    float m_fEntityYaw = -10000.0f;
    float m_fPitchInterpSpeed = -1.0f;
    float m_fPitchTarget = 0.0f;
    float m_fCameraPitch = 0.0f;
    float m_fDepthInterpSpeed = -1.0f;
    float m_fDepthTarget = 0.0f;
    float m_fCameraDepth = 0.0f;
    float m_fCameraDepthOffset = 0.0f;
    base::global::CRntString m_sCameraTargetNode;
    float m_fFieldOfView = 40.0f;
    base::math::CVector3D m_vPosOffset;
    base::math::CVector3D m_vActionPosOffset;
    bool m_bSnapPosition = false;
    // Owned; null when none.
    CEntity* m_pMainEntity = nullptr;
    base::global::CRntString m_sReplayAction;
    float m_fReplayPeriod = -1.0f;
    float m_fReplayClock = -1.0f;
    // Owned records and entities.
    base::global::CRntList<SBackgroundEntity*> m_backgroundEntities;
    float m_fOverrideNear = 10.0f;
    float m_fOverrideFar = 50000.0f;
    float m_fOverrideFov = 40.0f;
    base::math::CVector3D m_vOverridePos;
    base::math::CVector3D m_vOverrideDir = base::math::CVector3D(0.0f, 0.0f, -1.0f);
    float m_fOverrideDepth = -500.0f;
    bool m_bOverrideEnabled = false;
    // The environment's lights (the slot's scene holds them).
    CEngine::TLightTable m_lights;
    float m_fManualRotationSpeed = 5.0f;
    float m_fManualZoomSpeed = 5.0f;
    bool m_bProcessInput = false;
    bool m_bInputRegistered = false;
    SPadObserverData m_padObserver;
    // Owned engine item; null when none.
    engine::items::animation::CCameraAnimation* m_pCameraPath = nullptr;
    float m_fCameraPathTime = 0.0f;
    float m_fCameraPathSpeed = 1.0f;
    bool m_bUpdateSoundListener = false;
    bool m_bManagesViewport = true;
};

}  // namespace GUI
