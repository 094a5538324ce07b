// CFXPoolManager: the singleton through which game logic gets, places and
// gives back effect items. One CFXPool per effect resource path, the live
// list of fire-and-forget effects released once they have played out, the
// effect attachments (owned, newest first), three overlay effects drawn over
// models (damage flash, high and low selection outline) and invisible
// skeletal models kept loaded for character classes.
//
// Effects from GetEffect belong to the caller until ReleaseEffect,
// ReturnEffect or ReleaseWhenDone gives them back. An effect is "pooled"
// when a pool exists under its resource path.
#pragma once

#include <cstdint>

#include "base/global/ISingleton.h"
#include "base/global/RntDictionary.h"
#include "base/global/RntList.h"
#include "base/global/RntVectoredHash.h"
#include "base/global/StrId.h"
#include "base/math/Vector3D.h"
#include "game/world/fx/FXPool.h"

namespace engine::items {
class IPlaceableItem;
}

class CEntity;
class CFXAttachment;

class CFXPoolManager : public base::global::ISingleton<CFXPoolManager> {
public:
    using TPoolHash = base::global::CRntVectoredHash<CFXPool*>;

    static constexpr const char* kDamageOverlayPath = "system/engine/models/damage.bcmdl";
    static constexpr const char* kSelectedHighPath = "system/engine/models/selected_hi.bcmdl";
    static constexpr const char* kSelectedLowPath = "system/engine/models/selected_lo.bcmdl";

    // Destroys the singleton; the next getter makes a new one. Unlike the base's,
    // the instance stays reachable while it dies: the attachments it deletes give
    // their effects back to it.
    static void DestroyInstance();

    // An effect item of the kind from the path through the engine (no folders pushed); null when it cannot be made.
    static engine::items::effect::IEffect* CreateEffectItem(EFXKind eKind, const char* pPath);

    // A visible effect of the path: in scene slot 0 from its pool when one is free,
    // else newly loaded into the slot (not added to any pool). Null when loading fails.
    engine::items::effect::IEffect* GetEffect(const char* pPath, int iSceneSlot, EFXKind eKind = E_FX_KIND_PARTICLES);
    // A one-shot effect at a world point, released by the manager (pooled) or the engine once done.
    engine::items::effect::IEffect* SpawnEffect(const char* pPath, const base::math::CVector3D& vPosition,
                                                const base::math::CVector3D& vRotation, bool bAffectedByTimeFactor);
    // Stops using an effect at once: its attachments go, it leaves parent and children,
    // then back into its pool (slot 0) or destroyed.
    bool ReleaseEffect(engine::items::effect::IEffect* pEffect, int iSceneSlot);
    // Released once played out: to the live list when pooled, else to the engine. Null: nothing.
    void ReturnEffect(engine::items::effect::IEffect* pEffect);
    // As ReturnEffect, but an effect with an attachment is released through it. False for null.
    bool ReleaseWhenDone(engine::items::effect::IEffect* pEffect);
    // Makes the effect follow the entity with the offsets; false for a null effect or no memory.
    bool AttachToEntity(engine::items::effect::IEffect* pEffect, CEntity* pEntity,
                        const base::math::CVector3D& vPositionOffset, const base::math::CVector3D& vRotationOffset);
    // Takes an attachment made by the caller (owned from here; deleted when it cannot be kept).
    void AddAttachment(CFXAttachment* pAttachment);
    // Deletes every attachment of the effect, which is left untouched; true when one was found.
    bool RemoveAttachments(engine::items::effect::IEffect* pEffect);

    // Makes sure a pool of the path holds enough effects: with bAdd its size plus the
    // count, else the count; at most 32 either way. Pools only grow.
    void CreatePool(const char* pPath, int32_t iCount, bool bAdd);
    void CreateRagdollPool(const char* pPath, int32_t iCount, bool bAdd);
    void CreateLightningPool(const char* pPath, int32_t iCount, bool bAdd);
    void CreateCurveParticlePool(const char* pPath, int32_t iCount, bool bAdd);
    // The combat effects' pools, made at every level load.
    void PreloadCombatEffects();
    // Keeps one invisible skeletal model of the path loaded.
    void PreloadModel(const char* pPath);

    // Once a frame: the attachments, then the live effects that have played out.
    void Update();
    // Releases the live effects, the preloaded models and every pool.
    void ClearPools();
    // Diagnostic listing; the debug trace writes nothing.
    void PrintPools();

    // The pool of the path, or null.
    CFXPool* FindPool(const char* pPath) const;
    // True when a pool exists under the effect's resource path.
    bool IsPooled(engine::items::effect::IEffect* pEffect) const;

    engine::items::effect::IEffect* GetDamageOverlay() const { return m_pDamageOverlay; }
    engine::items::effect::IEffect* GetSelectedHighOverlay() const { return m_pSelectedHigh; }
    engine::items::effect::IEffect* GetSelectedLowOverlay() const { return m_pSelectedLow; }
    const base::global::CRntList<CFXAttachment*>& GetAttachments() const { return m_attachments; }
    const base::global::CRntList<engine::items::effect::IEffect*>& GetLiveEffects() const { return m_liveEffects; }
    const TPoolHash& GetPools() const { return m_pools; }
    int32_t GetPreloadedModelCount() const { return m_preloadedModels.GetCount(); }

    // Pushes the texture folders of an effect of the path; the number pushed.
    static int32_t PushEffectFolders(const char* pPath);
    // Pops that many folders.
    static void PopFolders(int32_t iCount);

    CFXPoolManager(const CFXPoolManager&) = delete;
    CFXPoolManager& operator=(const CFXPoolManager&) = delete;

private:
    friend class base::global::ISingleton<CFXPoolManager>;
    // Lists and tables empty; the overlay effects loaded into scene slot 0. Made by the getter.
    CFXPoolManager();
    // The overlays released, the attachments deleted, then ClearPools.
    ~CFXPoolManager();

    void CreatePoolOfKind(EFXKind eKind, const char* pPath, int32_t iCount, bool bAdd);
    engine::items::effect::IEffect* CreateOverlay(const char* pPath);
    void DeleteAttachment(CFXAttachment* pAttachment);

    base::global::CRntList<CFXAttachment*> m_attachments;
    engine::items::effect::IEffect* m_pDamageOverlay = nullptr;
    engine::items::effect::IEffect* m_pSelectedHigh = nullptr;
    engine::items::effect::IEffect* m_pSelectedLow = nullptr;
    TPoolHash m_pools;
    base::global::CRntList<engine::items::effect::IEffect*> m_liveEffects;
    base::global::CRntDictionary<base::global::CStrId, engine::items::IPlaceableItem*> m_preloadedModels;
    // While Update walks the attachments, removals only mark them (the walk deletes them).
    bool m_bUpdatingAttachments = false;
};
