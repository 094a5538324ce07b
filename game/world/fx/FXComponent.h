// CFXComponent: the entity component that owns the entity's visual effects.
// A table of named effects that animation callbacks, messages and scripts
// create, link, show, hide, fade and stop; the dissolve of the model at
// death; a short damage flash over the model; and the selection outline
// over the model while the player is near. Effects come from the effect
// pools and are placed through the attachment kinds.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/RntVectoredHash.h"
#include "base/math/Vector3D.h"
#include "game/core/entity/Component.h"
#include "game/world/fx/FXPool.h"

namespace engine::items {
class IPlaceableItem;
}
namespace engine::items::effect {
class CCurveParticlesEffect;
class CCustomMaterialEffect;
class CLightEffect;
class CLightningEffect;
class CModelEffect;
class CRagdollEffect;
}  // namespace engine::items::effect

class CEngine;
class CFXPoolManager;

// A custom-material effect of the resource, made by the engine and added to
// scene slot 0; hands it out when asked. Its item number, or -1 when none was made.
int32_t CreateAndPlaceCustomMaterialEffect(CEngine* pEngine, const char* pName,
                                           engine::items::effect::CCustomMaterialEffect** ppOut);

class CFXComponent : public CComponent {
    DECLARE_TYPE(CFXComponent, CComponent)

public:
    // One named effect with the visibility and render flags saved by SetEnabled and SetVisible.
    struct TEffectInfo {
        engine::items::effect::IEffect* m_pEffect = nullptr;
        bool m_bSavedVisible = true;
        bool m_bSavedRender = true;
    };
    using TEffectHash = base::global::CRntVectoredHash<TEffectInfo>;

    // Link types of AttachEffect.
    enum ELinkType : int32_t {
        E_LINK_WORLD = 0,
        E_LINK_TARGET_FRAME = 1,
        E_LINK_MODEL_FRAME = 2,
        E_LINK_NODE_FRAME = 3,
        E_LINK_FOLLOW_ENTITY = 4,
        E_LINK_MODEL = 5,
        E_LINK_MODEL_NODE = 6
    };

    static constexpr const char* kDissolvePath = "system/engine/models/disolve.bcmdl";
    static constexpr const char* kFxControlTrack = "FX Control";
    static constexpr const char* kPlayerTarget = "_player_";
    // Floor search below an effect dropped to the floor.
    static constexpr float kDropDistance = 5000.0f;
    static constexpr float kDropFloorThreshold = 0.1f;

    CFXComponent();
    // ClearEffects, then the dissolve effect released.
    ~CFXComponent() override;

    bool Initialize() override { return true; }
    bool BindSiblings() override { return true; }
    // Both run the parameter reset (ClearEffects).
    void SetParams(base::file::CRntFile& params) override;
    void SetScenarioParams(base::file::CRntFile& params) override;
    void Update(float fElapsed) override;
    int32_t OnMessage(SComponentMessage& message) override;
    void SetEnabled(bool bEnabled) override;
    void SetVisible(bool bVisible) override;
    void OnCallback(int32_t iCallbackId, CProps& params) override;

    // ---- Named effects (names compare with their letter case)
    engine::items::effect::IEffect* FindEffect(const char* pName) const;
    // An empty name destroys the effect; otherwise the effect under the name is stopped
    // first and the new one registered with its current visible and render flags.
    void SetNamedEffect(const char* pName, engine::items::effect::IEffect* pEffect);
    // Its entry goes, then it is released at once.
    bool StopEffect(engine::items::effect::IEffect* pEffect);
    // Its entry goes, then it plays out and goes back to its pool.
    bool DestroyEffect(engine::items::effect::IEffect* pEffect);
    // An effect of the kind for the component's scene slot, with its time-factor flag and scale 1.
    engine::items::effect::IEffect* CreateEffect(const char* pPath, int32_t iKind);
    // Places or attaches the effect; false for an unknown type or a missing target or model.
    bool AttachEffect(const char* pTarget, int32_t iIgnored, engine::items::effect::IEffect* pEffect, int32_t iLinkType,
                      const base::math::CVector3D& vPosition, const base::math::CVector3D& vRotation,
                      const char* pNode);
    void SetEmittingByName(const char* pName, bool bOn);
    void StopAllEmitting();
    void FadeEffectIntensity(const char* pName, float fTime, float fSource, float fTarget, bool bShowFirst,
                             bool bHideAtEnd);
    // Moves the effect down onto the floor hit within 5000 units below it (none: unmoved).
    void DropEffectToFloor(engine::items::effect::IEffect* pEffect);
    // The overlays off the model, the dissolve stopped, every named effect released.
    void ClearEffects();

    // ---- Free-standing effects of the pool manager's pools (null: none)
    // An effect of the kind, shown: unless forced, the first free one of the pool of its
    // name (when that pool is of the kind); else a new one made in scene slot 0 with the
    // effect's texture folders searched first. Null when none can be made.
    static engine::items::effect::CRagdollEffect* LoadRagdollEffect(CFXPoolManager* pPools, const char* pName,
                                                                    bool bForceNew);
    static engine::items::effect::CLightEffect* LoadLightEffect(CFXPoolManager* pPools, const char* pName,
                                                                bool bForceNew);
    static engine::items::effect::CCustomMaterialEffect* LoadCustomMaterialEffect(CFXPoolManager* pPools,
                                                                                  const char* pName, bool bForceNew);
    static engine::items::effect::CModelEffect* LoadModelEffect(CFXPoolManager* pPools, const char* pName,
                                                                bool bForceNew);
    static engine::items::effect::CLightningEffect* LoadLightningEffect(CFXPoolManager* pPools, const char* pName,
                                                                        bool bForceNew);
    static engine::items::effect::CCurveParticlesEffect* LoadCurveParticlesEffect(CFXPoolManager* pPools,
                                                                                  const char* pName, bool bForceNew);
    // Loads the effect (not forced), places it, shows it and starts its emission; the pool
    // manager keeps it until it has played out when a pool has its name, else the engine.
    static engine::items::effect::CRagdollEffect* SpawnUnlinkedRagdollEffect(const base::math::CVector3D& vPosition,
                                                                             const base::math::CVector3D& vRotation,
                                                                             const char* pName, CFXPoolManager* pPools);
    static engine::items::effect::CLightEffect* SpawnUnlinkedLightEffect(const base::math::CVector3D& vPosition,
                                                                         const base::math::CVector3D& vRotation,
                                                                         const char* pName, CFXPoolManager* pPools);
    static engine::items::effect::CCustomMaterialEffect* SpawnUnlinkedCustomMaterialEffect(
        const base::math::CVector3D& vPosition, const base::math::CVector3D& vRotation, const char* pName,
        CFXPoolManager* pPools);
    static engine::items::effect::CModelEffect* SpawnUnlinkedModelEffect(const base::math::CVector3D& vPosition,
                                                                         const base::math::CVector3D& vRotation,
                                                                         const char* pName, CFXPoolManager* pPools);
    static engine::items::effect::CLightningEffect* SpawnUnlinkedLightningEffect(const base::math::CVector3D& vPosition,
                                                                                 const base::math::CVector3D& vRotation,
                                                                                 const char* pName,
                                                                                 CFXPoolManager* pPools);
    static engine::items::effect::CCurveParticlesEffect* SpawnUnlinkedCurveParticlesEffect(
        const base::math::CVector3D& vPosition, const base::math::CVector3D& vRotation, const char* pName,
        CFXPoolManager* pPools);

    // ---- Model overlays
    void ShowOverlayModel(float fTime);
    void UpdateDamageOverlay(float fElapsed);
    void StartModelFade(float fTime);
    void StopModelFade();
    void SetSelectedFXEnabled(bool bOn);
    bool IsSelectedFXEnabled() const { return m_bSelectionEnabled; }
    void SetSelectedFXLocked(bool bOn);
    void HideOverlayModel();
    // The damage flash ends: its time back to 0, the owner's model off the damage overlay.
    void RemoveDamageOverlay();
    // Applies the current action's "FX Control" block when it changed.
    void UpdateFXControl();

    // ---- State
    int32_t GetSceneSlot() const { return m_iSceneSlot < 0 ? 0 : m_iSceneSlot; }
    const TEffectHash& GetEffects() const { return m_effects; }
    engine::items::effect::IEffect* GetLastCreated() const { return m_pLastCreated; }
    engine::items::effect::IEffect* GetDissolve() const { return m_pDissolve; }
    int32_t GetSelectionLevel() const { return m_iSelectionLevel; }
    float GetDamageFlashTime() const { return m_fDamageFlashTime; }
    const base::global::CRntString& GetHitType() const { return m_sHitType; }
    bool IsComponentVisible() const { return m_bVisible; }
    bool IsAffectedByTimeFactor() const { return m_bAffectedByTimeFactor; }

    float m_fSelectedHighRadius = 250.0f;
    float m_fSelectedLowRadius = 350.0f;

private:
    // The owner's model item, or null.
    engine::items::IPlaceableItem* OwnerModel() const;
    engine::items::IPlaceableItem* FlashedModel() const;
    bool IsOwnerDestroyed() const;
    void UpdateSelection();
    void SetSelectionLevel(int32_t iLevel);
    TEffectHash::SElement* FindEntry(engine::items::effect::IEffect* pEffect) const;
    bool RemoveEntry(engine::items::effect::IEffect* pEffect);
    // The death dissolve of callback 74.
    void StartDeathDissolve(float fTime);

    int32_t m_iSceneSlot = -1;
    TEffectHash m_effects;
    engine::items::effect::IEffect* m_pLastCreated = nullptr;
    base::global::CRntString m_sHitType;
    bool m_bVisible = true;
    float m_fDamageFlashTime = 0.0f;
    engine::items::effect::IEffect* m_pDissolve = nullptr;
    int32_t m_iSelectionLevel = -1;
    bool m_bSelectionEnabled = false;
    bool m_bSelectionLocked = false;
    // The block applied last, compared by identity only; its lists are kept as texts,
    // since the animation may free the block once its action changes.
    const CProps* m_pCurrentFxControl = nullptr;
    base::global::CRntString m_sControlEnabled;
    base::global::CRntString m_sControlActive;
    // The model carrying the damage flash, by item id (the model may be gone since).
    uint32_t m_uFlashedModelId = 0;
    bool m_bAffectedByTimeFactor = true;
};
