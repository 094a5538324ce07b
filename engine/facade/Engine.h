// CEngine: the one object through which the game reaches the engine: item ids
// and their lifetime, the eight scene slots, cameras, the level scene, display
// modes, the loading screen and a few render-system switches. Owns the item
// registry and the scene manager and forwards to them; adds the deferred
// release of finished items, the display-mode table and the checks that make
// every operation safe with a bad slot index or a null item. Made once at
// start-up (tag 4), Init, then Update, Render and EndFrame every frame, and
// Shutdown before it is destroyed.
#pragma once

#include <cstdint>

#include "base/global/ISingleton.h"
#include "base/global/RntList.h"
#include "base/global/StrId.h"
#include "engine/items/IItemEngine.h"
#include "engine/scene/manager/SceneSlot.h"
#include "platform/d3d9/D3D9Types.h"

namespace base::math {
class CVector3D;
}

namespace engine::items {
class IItem;
}

namespace engine::items::light {
class CDirectionalLight;
class CSpotLight;
class COmniLight;
class CAmbientLight;
class CLightSet;
}  // namespace engine::items::light
// Effects: the handles the effect creators below make.
namespace engine::items::effect {
class CParticleSystemEffect;
class CRagdollEffect;
class CCustomMaterialEffect;
class CModelEffect;
class CLightningEffect;
class CLightEffect;
class CCurveParticlesEffect;
class CCurveModelsEffect;
class CTrailEffect;
}  // namespace engine::items::effect

// The handles made by the model, camera, animation and attach-transform creators.
namespace engine::items::model {
class CSkeletalModel;
}
namespace engine::items::transform {
class CAttachTransform;
}
namespace engine::items::camera {
class CCamera;
}
namespace engine::items::animation {
class CCameraAnimation;
class CSkeletalModelAnimation;
class CSkeletalModelSecondaryAnimation;
}  // namespace engine::items::animation
// HUD item handles (engine/items/hud).
namespace engine::items::hud {
class CFont;
class CScreenFade;
class CSprite2D;
class CSpriteGrid2D;
class CText2D;
}  // namespace engine::items::hud

namespace engine::scene {
class CItemRegistry;
class CSceneManager;
}  // namespace engine::scene

class CEngine : public base::global::ISingleton<CEngine>, public engine::items::IItemEngine {
public:
    static constexpr int kMaxVideoModes = 64;
    // The level scene's slot, which several operations always work on.
    static constexpr int kLevelSlot = 0;
    // ClearItems level that also runs the render system's release step.
    static constexpr int kClearLevelRelease = 4;
    static constexpr const char* kFxTexturePack = "system/fx/textures/pack.bctex";
    static constexpr const char* kCompositeLightsParam = "CompositeLights";

    // The game's loading hook (a function of the game manager).
    using TLoadingHook = void (*)();
    using TLightTable = engine::scene::CSceneSlot::TLightTable;
    // Told of every Update ("update", the frame time), Render ("render") and
    // EndFrame ("endframe"), ready or not; for tests.
    using TFrameObserver = void (*)(const char* szStep, float fStep);

    // Not ready; time scale 1; no registry, scene manager or display modes.
    // The item handles reach the singleton through IItemEngine from then on.
    CEngine();
    // Deletes the registry and the scene manager when present and frees the
    // pending list; releases no item (Shutdown does).
    virtual ~CEngine();

    CEngine(const CEngine&) = delete;
    CEngine& operator=(const CEngine&) = delete;

    // ---- Lifetime and frame
    // Render system, registry and scene manager, display modes, then ready.
    void Init();
    // Not ready; every item released; the scene manager and the render system shut down.
    void Shutdown();
    // When ready: time scale to the render system, pending releases, the slots' update.
    void Update(float dt);
    // When ready: the slots' draw.
    void Render();
    // The render system's release step; when ready, the present.
    void EndFrame();
    bool IsReady() const { return m_bReady; }
    void SetTimeScale(float fScale) { m_fTimeScale = fScale; }
    float GetTimeScale() const { return m_fTimeScale; }

    // ---- Display modes
    // Lists the display modes into the table; the count.
    int EnumerateVideoModes();
    int GetVideoModeCount() const { return m_iVideoModeCount; }
    // False when i is not below the count.
    bool GetVideoMode(int i, int& iWidth, int& iHeight) const;
    // Resizes to mode i; on success every slot's viewport is fitted again. False for a bad i.
    bool SetVideoMode(int i, bool bFullScreen);
    int GetDefaultVideoModeIndex() const { return m_iDefaultVideoMode; }

    // ---- Items
    // Records the slot in the item; an item owning a scene item joins the slot. False otherwise.
    bool AddItemToSceneSlot(engine::items::IItem* pItem, int iSlot);
    // Takes the item's scene item out of the slot it records; false without a scene item.
    bool RemoveItemFromScene(engine::items::IItem* pItem);
    // Out of the scene and onto the registry's deletion list; deleted at the next ClearItems.
    bool DestroyItem(engine::items::IItem* pItem) override;
    bool DestroyItemById(uint32_t uId);
    // Unregisters the item and keeps it drawing until its scene item is no longer active.
    bool ReleaseItemWhenDone(engine::items::IItem* pItem);
    // Releases the pending items that are no longer active.
    void ProcessPendingRemovals();
    // Releases every pending item.
    void FlushPendingRemovals();
    // Compacts every slot's scene and deletes the registry's deletion list;
    // level 4 also runs the render system's release step.
    void ClearItems(int iLevel);
    // Links the child's scene node under the parent's; false for a null child or an existing link.
    bool AttachItem(engine::items::IItem* pChild, engine::items::IItem* pParent);
    bool DetachItem(engine::items::IItem* pItem) override;
    bool DetachChildren(engine::items::IItem* pItem);

    // ---- Scene slots
    // Clears the items, builds the level scene and makes it slot i's scene.
    void LoadSceneIntoSlot(int i, const char* pPrefix, const char* pLevel, const char* pScenario, bool bFlag);
    // Flushes the pending releases, destroys slot i's scene, clears the render system's level lists.
    void UnloadSceneSlot(int i);
    void AddLightSetToSceneSlot(int i, const char* pPath, TLightTable& lights);
    void EnableSceneUpdate(int i, bool bEnable);
    void EnableSceneDraw(int i, bool bEnable);
    // Slot 0's update enable.
    bool IsSceneUpdateEnabled() const;
    void SetSceneSlotViewport(int i, const d3d9::D3DVIEWPORT9& viewport);
    void GetSceneSlotViewport(int i, d3d9::D3DVIEWPORT9& out) const;
    bool GetSceneSlotSize(int i, int& iWidth, int& iHeight) const;
    void SetSceneSlotColorClear(int i, bool bClear);
    // A named option of slot i's draw service ("MOTION_BLUR_ENABLED", "MLAA_ENABLED",
    // "DOF_CFG", "ENABLE_SCENE_POSTPROCESS").
    void SetSceneSlotOption(int i, base::global::CStrId key, const float value[4]);
    bool IsActiveCamera(engine::items::IItem* pCamera, int i) const;
    void SetActiveCamera(engine::items::IItem* pCamera, int i);
    // Slot 0's culling and the render system's.
    void EnableCulling(bool bEnable);
    // Hides or shows every item of the level scene.
    void SetLevelSceneHidden(bool bHidden);
    bool SetSceneItemHiddenByName(const char* pName, bool bHidden);
    void EnableDefaultLight(bool bEnable);
    bool IsDefaultLightEnabled() const;
    // The point in pixels of slot 0's viewport (from its top-left corner); x and y
    // are left unchanged without a camera.
    void WorldToScreen(const base::math::CVector3D& point, int& iX, int& iY) const;

    // ---- Render-system switches
    void SetLoadingScreen(bool bOn);
    bool IsLoadingScreenActive() const;
    // Makes the game's loading hook the scene manager's pre-draw hook.
    void InstallLoadingHook();
    // The loading hook InstallLoadingHook installs (set by the game).
    void SetLoadingHook(TLoadingHook pfnHook) { m_pfnLoadingHook = pfnHook; }
    // The second loading-screen callback draws nothing again.
    void ResetLoadingCallback();
    void SetCinematicMode(bool bOn);
    bool IsCinematicMode() const;
    void SetRenderParam(base::global::CStrId name, float fValue);
    // The "CompositeLights" parameter; false when not set.
    bool GetCompositeLights(float& fOut) const;
    // Blank, 1, 0, 684542.
    void GetVersion(char& cSuffix, int& iMajor, int& iMinor, int& iBuild) const;
    // Accepted and ignored.
    void DebugDrawPoint(const base::math::CVector3D& point, uint32_t uColor);
    void DebugDrawLines(const base::math::CVector3D* pPoints, int iCount, uint32_t uColor);
    // Keeps the effects' texture pack loaded when the file exists.
    void LoadFxTexturePack();
    void EnsureResourceManager();

    // ---- For the item creators and tests
    // The next item id; the counter moves on (0 without a registry).
    uint32_t TakeNextItemId();
    // The creation steps after construction: Init, the resource of the path
    // (none for null) with the item's resource type, registration. False when
    // the registry refuses the item.
    bool FinishItemCreation(engine::items::IItem* pItem, const char* pPath);
    // The registered item of the id, or null.
    engine::items::IItem* FindItem(uint32_t uId) const override;
    engine::scene::CItemRegistry* GetItemRegistry() const { return m_pItemRegistry; }
    engine::scene::CSceneManager* GetSceneManager() const override { return m_pSceneManager; }
    engine::scene::CSceneSlot* GetSceneSlot(int i) const;
    int32_t GetPendingReleaseCount() const { return m_pendingReleases.GetCount(); }
    // Builds the registry and the given scene manager (owned) without the
    // render system, then ready (tests).
    void InitWith(engine::scene::CSceneManager* pSceneManager);
    static void SetFrameObserver(TFrameObserver pfnObserver) { s_pfnFrameObserver = pfnObserver; }

    // Lights (EngineLights.cpp)
    // A light of the name, bound to its record in the light set of the path
    // (none for null), registered and added to the slot; the id, or 0 (and
    // null) when it could not be made.
    uint32_t CreateDirectionalLight(const char* pName, const char* pPath, int iSlot,
                                    engine::items::light::CDirectionalLight*& pOut) override;
    uint32_t CreateSpotLight(const char* pName, const char* pPath, int iSlot,
                             engine::items::light::CSpotLight*& pOut) override;
    uint32_t CreateOmniLight(const char* pName, const char* pPath, int iSlot,
                             engine::items::light::COmniLight*& pOut) override;
    uint32_t CreateAmbientLight(const char* pName, const char* pPath, int iSlot,
                                engine::items::light::CAmbientLight*& pOut) override;
    // A light-set handle of the path, registered; its lights are made as the
    // set is given its resource. The id, or 0 (and null).
    uint32_t CreateLightSet(const char* pPath, engine::items::light::CLightSet*& pOut);

    // Models, cameras, animations, attach transforms (EngineModelCreators.cpp, EngineCameraCreator.cpp)
    // Each takes the next id, builds the handle (tag 9), runs Init, requests the
    // path's resource (none for null) and registers it; null when it cannot be
    // made or registered.
    engine::items::model::CSkeletalModel* CreateSkeletalModel(const char* pPath);
    engine::items::transform::CAttachTransform* CreateAttachTransform();
    engine::items::camera::CCamera* CreateCamera();
    engine::items::animation::CCameraAnimation* CreateCameraAnimation(const char* pPath);
    engine::items::animation::CSkeletalModelAnimation* CreateSkeletalModelAnimation(const char* pPath);
    engine::items::animation::CSkeletalModelSecondaryAnimation* CreateSkeletalModelSecondaryAnimation(
        const char* pPath);

    // Effects (EngineEffectCreators.cpp)
    // Each makes the handle under the next id (tag 9), Init, the resource of
    // the path (none for null), registration; null when any step fails. The
    // scene effects read this engine's time scale.
    engine::items::effect::CParticleSystemEffect* CreateParticleSystemEffect(const char* pPath);
    engine::items::effect::CRagdollEffect* CreateRagdollEffect(const char* pPath);
    engine::items::effect::CCustomMaterialEffect* CreateCustomMaterialEffect(const char* pPath);
    engine::items::effect::CModelEffect* CreateModelEffect(const char* pPath);
    engine::items::effect::CLightningEffect* CreateLightningEffect(const char* pPath);
    engine::items::effect::CLightEffect* CreateLightEffect(const char* pPath);
    engine::items::effect::CCurveParticlesEffect* CreateCurveParticlesEffect(const char* pPath);
    engine::items::effect::CCurveModelsEffect* CreateCurveModelsEffect(const char* pPath);
    engine::items::effect::CTrailEffect* CreateTrailEffect(const char* pPath);

    // HUD items (EngineHudCreators.cpp)
    // Each makes its handle (tag 9) with the next id and runs the creation
    // steps; the id goes to puId when given. Null (and no id used up by a
    // registered item) when the handle cannot be made or registered.
    // A sprite with the texture of the path (none for null).
    engine::items::hud::CSprite2D* CreateSprite2D(const char* pTexturePath, uint32_t* puId = nullptr);
    // A sprite grid with the texture of the path (none for null: no grid mesh).
    engine::items::hud::CSpriteGrid2D* CreateSpriteGrid2D(const char* pTexturePath, uint32_t* puId = nullptr);
    engine::items::hud::CText2D* CreateText2D(uint32_t* puId = nullptr);
    // A font with the font file of the path.
    engine::items::hud::CFont* CreateFont(const char* pFontPath, uint32_t* puId = nullptr);
    // A screen fade (no resource).
    engine::items::hud::CScreenFade* CreateScreenFade(uint32_t* puId = nullptr);

private:
    // Releases a pending item: out of the scene, Release, delete, its resource released.
    void ReleasePendingItem(engine::items::IItem* pItem);

    float m_fTimeScale = 1.0f;
    bool m_bReady = false;
    engine::scene::CItemRegistry* m_pItemRegistry = nullptr;
    engine::scene::CSceneManager* m_pSceneManager = nullptr;
    base::global::CRntList<engine::items::IItem*> m_pendingReleases;
    struct SVideoMode {
        int iWidth = 0;
        int iHeight = 0;
    };
    SVideoMode m_aVideoModes[kMaxVideoModes];
    int m_iVideoModeCount = 0;
    int m_iDefaultVideoMode = -1;
    bool m_bLoadingScreen = false;
    TLoadingHook m_pfnLoadingHook = nullptr;
    static inline TFrameObserver s_pfnFrameObserver = nullptr;
};
