// CGUIManager: the singleton that owns what the GUI shares: the root of the
// display-object tree, the seven stages, the fonts with their engine font
// items per scene slot, the pools of engine 2D sprites and the persistent
// sounds. Made and initialised by the game's start-up, updated once a frame
// by the game manager, shut down by the game's shut-down. Screens are built
// by scripts ("<name>.Create"); the manager hands them out as weak references.
#pragma once

#include <cstdint>

#include "base/global/ISingleton.h"
#include "base/global/RntHash.h"
#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector2D.h"
#include "game/core/types/TypedObject.h"

class CType;
class CProps;

namespace engine::items::hud {
class CFont;
class CSprite2D;
}  // namespace engine::items::hud

namespace GUI {

class CDisplayObject;
class CDisplayObjectContainer;
class CStage;

// A weak reference to a display object: reads null once the object died.
class CDisplayObjectRef {
public:
    CDisplayObjectRef() = default;
    explicit CDisplayObjectRef(CDisplayObject* pObject);
    // The object, or null when there was none or it was destroyed.
    CDisplayObject* Get() const;
    bool IsAlive() const { return Get() != nullptr; }

private:
    // Compared only, never followed.
    CTypedObject* m_pObject = nullptr;
    base::global::CWeakPtr<CTypedObject> m_ref;
};

class CGUIManager : public base::global::ISingleton<CGUIManager> {
public:
    // The design resolution the screen scales are measured against.
    static constexpr float kDesignWidth = 1200.0f;
    static constexpr float kDesignHeight = 720.0f;
    static constexpr int32_t kSceneSlots = 8;

    struct SFontInfo {
        base::global::CRntString m_sFontFile;
        base::global::CRntString m_sSecondName;
        int32_t m_iKind = 0;
        bool m_bFlag = false;
    };

    struct SSprite2DPool {
        uint32_t m_uCapacity = 0;
        uint32_t m_uCount = 0;
        // Capacity entries; the first count hold the pool's free sprites.
        engine::items::hud::CSprite2D** m_ppSprites = nullptr;
    };

    // ---- Lifetime and frame
    // The root "Root", the seven stages (the HUD stages enabled), the screen
    // scales, and "gui/scripts/guimanager.lua" imported as "GUIManager".
    void Init();
    // The draw order when dirty, then the whole tree's update.
    void Update(float fDt);
    // "GUIManager.OnDestroying", then everything the manager owns goes.
    void Shutdown();
    bool IsInitialised() const { return m_pRoot != nullptr; }
    // The screen scales from slot 0's size; the root redrawn.
    void ApplyScreenSize();

    // The named stage shown: enabled, its blend and camera applied again. Nothing for an unknown name.
    void ShowStage(const char* pszName);
    // The root updated with time 0 and redrawn.
    void RefreshRoot();

    // ---- Screens built by scripts
    // Imports the path as the library of its base name and calls "<name>.Create"
    // with the instance name; the object made, or a null reference.
    CDisplayObjectRef CreateScriptComponent(const char* pszPath, const char* pszInstanceName);
    // The same for "gui/scripts/<name>.lua", with the properties as a table
    // after the instance name (null: an empty table).
    CDisplayObjectRef CreateScriptComponentEx(const char* pszName, CProps* pProps, const char* pszInstanceName);
    // An object of the type (tag 13); null when the type is not a display object.
    static CDisplayObject* CreateDisplayObjectOfType(const CType* pType);
    // Out of its parent's list, released and deleted.
    static void DestroyDisplayObject(CDisplayObject* pObject);

    // ---- Fonts
    void AddFont(const char* pszName, const char* pszFontFile, const char* pszSecondName, int32_t iKind, bool bFlag);
    base::global::CRntString GetFontFile(const char* pszName) const;
    base::global::CRntString GetFontSecondName(const char* pszName) const;
    // The engine font of the font's file in the slot, made when missing; null
    // for an unknown font, an empty file or a slot out of range.
    engine::items::hud::CFont* GetEngineFont(const char* pszName, int32_t iSlot);

    // ---- Sprite2D pools
    void CreateSprite2DPool(const char* pszTexture, uint32_t uCount);
    // The pool's last free sprite, put into the slot's scene; null when none.
    engine::items::hud::CSprite2D* TakeSprite2D(const char* pszTexture, int32_t iSlot);
    // Hidden and out of its scene; back into its pool while there is room, else destroyed.
    void ReleaseSprite2D(engine::items::hud::CSprite2D* pSprite);
    const SSprite2DPool* FindSprite2DPool(const char* pszTexture) const;
    uint32_t GetLargestPoolFill() const { return m_uLargestPoolFill; }

    // ---- Persistent sounds
    void PrefetchPersistentSound(const char* pszName);
    const base::global::CRntVector<base::global::CRntString>& GetPersistentSounds() const { return m_persistentSounds; }

    // ---- Coordinates (w and h: the slot's size in pixels)
    base::math::CVector2D ScreenToCentered(const base::math::CVector2D& p, int32_t iSlot) const;
    base::math::CVector2D ScreenToAspect(const base::math::CVector2D& p, int32_t iSlot) const;
    base::math::CVector2D DesignToScreen(const base::math::CVector2D& p, int32_t iSlot) const;
    base::math::CVector2D ScreenToDesign(const base::math::CVector2D& p, int32_t iSlot) const;
    base::math::CVector2D ScreenToPixels(const base::math::CVector2D& p, int32_t iSlot) const;
    base::math::CVector2D SnapToPixels(const base::math::CVector2D& p, int32_t iSlot) const;
    // False for a slot the engine does not have.
    static bool GetSceneSlotSize(int32_t iSlot, int& iWidth, int& iHeight);

    // ---- Reading
    CDisplayObjectContainer* GetRoot() const { return m_pRoot; }
    // The stage of the name (without regard to case), or null.
    CStage* FindStage(const char* pszName) const;
    int32_t GetStageCount() const { return m_stages.GetCount(); }
    float GetScreenScaleX() const { return m_fScreenScaleX; }
    float GetScreenScaleY() const { return m_fScreenScaleY; }
    void SetDrawOrderDirty() { m_bDrawOrderDirty = true; }
    bool IsDrawOrderDirty() const { return m_bDrawOrderDirty; }

private:
    friend class base::global::ISingleton<CGUIManager>;
    CGUIManager();
    ~CGUIManager();

    // Imports the library and calls "<name>.Create" with the instance name and,
    // when bWithTable, the properties as a table.
    CDisplayObjectRef CallCreate(const char* pszLibrary, const char* pszPath, const char* pszInstanceName,
                                 bool bWithTable, CProps* pProps);
    SSprite2DPool* FindPool(const char* pszTexture) const;
    // The pool a sprite belongs to: by its texture's name, else the pool that made it.
    SSprite2DPool* FindPoolOf(engine::items::hud::CSprite2D* pSprite) const;
    void DestroyPools();

    base::global::CRntHash<CStage*> m_stages;
    uint32_t m_uLargestPoolFill = 0;
    CDisplayObjectContainer* m_pRoot = nullptr;
    bool m_bDrawOrderDirty = false;
    // Bindings (a list of CBinding) come with the data bindings.
    // One hash per scene slot: font file -> engine font item.
    base::global::CRntHash<engine::items::hud::CFont*>* m_pEngineFonts[kSceneSlots] = {};
    base::global::CRntHash<SFontInfo> m_fonts;
    // Animation definitions, skins, the default skin, symbol tables, sprite
    // sheets and their items come with their classes.
    base::global::CRntHash<SSprite2DPool*> m_sprite2DPools;
    // Every sprite a pool made, with its pool's name: a sprite without a texture
    // resource still finds its pool.
    struct SPooledSprite {
        engine::items::hud::CSprite2D* m_pSprite = nullptr;
        base::global::CRntString m_sPool;
    };
    base::global::CRntVector<SPooledSprite> m_pooledSprites;
    // Focus and input state come with GUI input; the message manager with the message system.
    base::global::CRntVector<base::global::CRntString> m_persistentSounds;
    float m_fScreenScaleX = 1.0f;
    float m_fScreenScaleY = 1.0f;
};

}  // namespace GUI
