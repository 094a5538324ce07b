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
#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector2D.h"
#include "game/core/input/SPadObserverData.h"
#include "game/core/types/TypedObject.h"
#include "gui/core/FocusList.h"

class CType;
class CProps;

namespace engine::items::hud {
class CFont;
class CSprite2D;
}  // namespace engine::items::hud

namespace GUI {

class CBinding;
class CDisplayObject;
class CDisplayObjectAnimationDef;
class CMessageManager;
class CDisplayObjectContainer;
class CSkin;
class CStage;
class CSpriteSheet;
class CSpriteSheetItem;
class CSymbolTable;

// A weak reference to a display object: reads null once the object died.
class CDisplayObjectRef {
public:
    CDisplayObjectRef() = default;
    explicit CDisplayObjectRef(CDisplayObject* pObject);
    // The object, or null when there was none or it was destroyed.
    CDisplayObject* Get() const;
    bool IsAlive() const { return Get() != nullptr; }
    void Reset() {
        m_pObject = nullptr;
        m_ref.Reset();
    }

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

    // ---- Message system
    // The message manager made when missing, with "gui/scripts/messagemanager.lua"
    // imported as "MessageManager".
    void CreateMessageManager();
    // The message manager, or null before the main menu's first entry.
    CMessageManager* GetMessageManager() const { return m_pMessageManager; }
    // The GUI manager's message manager; null without either.
    static CMessageManager* FindMessageManager();

    // ---- Data bindings
    // Unless a binding of the name exists, one made from the binding texts and kept
    // (refused texts make none); false when none was added.
    bool Bind(const char* pszName, const char* pszTypeLetter, const char* pszSourceSpec, const char* pszTargetSpec,
              float fPeriod);
    // The binding of the name goes with its source and target.
    void Unbind(const char* pszName);
    // The binding of the name polled now.
    void ForceRefreshBinding(const char* pszName);
    // The first binding of the name (case ignored), or null.
    CBinding* FindBinding(const char* pszName) const;
    int32_t GetBindingCount() const { return m_bindings.GetCount(); }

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

    // ---- Animation definitions
    // A new definition (length 0, not looping) under the name; null (logged)
    // when one of the name exists, which stays.
    CDisplayObjectAnimationDef* CreateAnimation(const char* pszName);
    // The definition of the name, or null.
    CDisplayObjectAnimationDef* FindAnimation(const char* pszName) const;

    // ---- Skins
    // A new skin unless one of the name exists (then null); the first one made
    // while there is no default skin becomes the default.
    CSkin* CreateSkin(const char* pszName);
    // Unless a skin of the name exists, imports "gui/scripts/<name>.lua" as the
    // library <name>, whose script makes the skin.
    void LoadSkin(const char* pszName);
    // Every display object forgets the skin, then it goes (the default too).
    void DestroySkin(const char* pszName);
    // The skin of the name becomes the default; an unknown name changes nothing.
    void SetDefaultSkin(const char* pszName);
    CSkin* FindSkin(const char* pszName) const;
    CSkin* GetDefaultSkin() const { return m_pDefaultSkin; }

    // ---- Fonts
    void AddFont(const char* pszName, const char* pszFontFile, const char* pszSecondName, int32_t iKind, bool bFlag);
    base::global::CRntString GetFontFile(const char* pszName) const;
    base::global::CRntString GetFontSecondName(const char* pszName) const;
    // The font's outline kind (0 to 2) and whether embedded sprites take the text colour; 0, false when unknown.
    int32_t GetFontKind(const char* pszName) const;
    bool GetFontFlag(const char* pszName) const;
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

    // ---- Sprite sheets and their items
    // The sheet of the items that copy another item.
    static constexpr const char* kAliasSheet = "[ALIAS]";
    // A new sheet unless one of the name exists (then that one); the sizes
    // rounded (x + 0.5 truncated), a negative size 0.
    CSpriteSheet* AddSpriteSheet(const char* pszName, float fWidth, float fHeight);
    CSpriteSheet* FindSpriteSheet(const char* pszName) const;
    // The item added to the sheet (empty name: the alias sheet), the sheet made
    // first when missing from the integers "TextureWidth" and "TextureHeight";
    // registered unless an item of the name is registered already. Null when
    // the sheet has an item of the name.
    CSpriteSheetItem* AddSpriteSheetItem(const char* pszItem, const char* pszSheet, CProps& props);
    // The alias made again: an alias of the name goes (DestroySpriteSheetItem),
    // then, when the item exists, the alias sheet gets a copy of its frame 0 under the alias name.
    void SetSpriteSheetItemAlias(const char* pszAlias, const char* pszItem, bool bNotify);
    // The alias sheet's item of the name goes, out of the registry when it is
    // the registered one; with bNotify the root drops it first.
    void DestroySpriteSheetItem(const char* pszAlias, bool bNotify);
    // The sheet and its items go (each out of the registry when registered;
    // with bNotify the root drops each first). Aliases copying its items go too.
    void DestroySpriteSheet(const char* pszName, bool bNotify);
    // The registered item of the name (or alias), or null.
    CSpriteSheetItem* FindSpriteSheetItem(const char* pszName) const;

    // ---- Symbol tables
    // A symbol's glyph as the font's symbol table gives it.
    struct SSymbolGlyph {
        const char* pszTexture = nullptr;
        float fPixelWidth = 0.0f;
        float fPixelHeight = 0.0f;
        base::math::CVector2D vUVStart;
        base::math::CVector2D vUVEnd;
    };
    // Indices a label can name fit in a byte.
    static constexpr int32_t kSymbolTableSlots = 256;
    // A table already at the index goes (logged); the new one loads its ".uct".
    // False for an index out of 0..255.
    bool AddSymbolTable(int32_t iIndex, const char* pszName);
    // The glyph table added to the table at the index; false (logged) when there is none.
    bool AddSymbolGlyphTable(int32_t iIndex, const char* pszName, const char* pszPath, const char* pszText);
    // The table at the index, or null.
    CSymbolTable* GetSymbolTable(int32_t iIndex) const;
    // The glyph of the code in the font's (on slot 0) symbol table named like
    // the GUI table at the index; false without the font or the table.
    bool GetSymbolGlyph(const char* pszFont, int32_t iIndex, uint32_t uCode, SSymbolGlyph& glyph);
    // A sprite of the glyph in the stage's slot, from the pool of its texture
    // (bPooled) or made; its UV rectangle and size set. Null without the glyph.
    engine::items::hud::CSprite2D* CreateSymbolSprite(uint32_t uCode, int32_t iIndex, const char* pszFont,
                                                      int32_t iStage, bool& bPooled);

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
    // The stage that owns the scene slot; null when none does.
    CStage* FindStageOfSlot(int32_t iSlot) const;
    int32_t GetStageCount() const { return m_stages.GetCount(); }
    float GetScreenScaleX() const { return m_fScreenScaleX; }
    float GetScreenScaleY() const { return m_fScreenScaleY; }
    void SetDrawOrderDirty() { m_bDrawOrderDirty = true; }
    bool IsDrawOrderDirty() const { return m_bDrawOrderDirty; }
    // Display objects initialised and not yet released.
    void AddLiveObject() { ++m_iLiveObjects; }
    void RemoveLiveObject() { --m_iLiveObjects; }
    int32_t GetLiveObjectCount() const { return m_iLiveObjects; }

    // ---- Input, focus and drag and drop
    // Every pad button but select, rstickup and rstickdown.
    static constexpr uint32_t kPadObserverMask = 0x1ff3ffb;
    // Pad buttons of the events (the input manager's key table).
    static constexpr uint32_t kButtonCircle = 0x1, kButtonCross = 0x2, kButtonStart = 0x8, kButtonRight = 0x10,
                              kButtonLeft = 0x20, kButtonUp = 0x40, kButtonDown = 0x80, kButtonR1 = 0x100,
                              kButtonL1 = 0x200, kButtonTriangle = 0x400, kButtonSquare = 0x800, kButtonR3 = 0x1000,
                              kButtonL3 = 0x2000, kButtonZoomIn = 0x10000, kButtonZoomOut = 0x20000,
                              kButtonSetDefault = 0x40000, kButtonR2 = 0x80000, kButtonL2 = 0x100000,
                              kAxisLeftX = 0x200000, kAxisLeftY = 0x400000, kAxisRightX = 0x800000,
                              kAxisRightY = 0x1000000;
    // The DirectInput code of the keypad's Enter ("Num_Enter").
    static constexpr uint32_t kKeyNumEnter = 0x9C;
    // Which candidates FindInDirection weighs.
    enum EFocusFilter : int32_t { E_FILTER_FOCUSABLE, E_FILTER_LINKED };

    // The pad, the keyboard and the sticks turned into events for the focused
    // object (else the root), then the focus moved by the navigation.
    void ProcessInput(float fDt);
    // True when the message manager pauses the game; else false while save data
    // is busy, the screen is faded out or a game-mode change is pending.
    bool TakesInput() const;
    // In the display list, globally enabled and visible, focusable and, under a
    // live focus root, below it.
    bool CanTakeFocus(CDisplayObject* pObject);
    // "Unselected" to the old object, "Selected" (with "SelectedBackwards") to the new one.
    void SetFocused(CDisplayObject* pObject, bool bBackwards);
    void SetFocusRoot(CDisplayObject* pObject);
    void FocusNext();
    void FocusPrevious();
    // Into the focus list by focus index (before the first entry that is negative
    // or greater; negatives at the end); nothing when listed already.
    void RegisterDisplayObject(CDisplayObject* pObject);
    // Out of the focus list; a focused object hears its own "Unselected" only.
    void UnregisterDisplayObject(CDisplayObject* pObject);
    // Out of the focus list without any event: for an object being deleted.
    void ForgetDisplayObject(CDisplayObject* pObject);
    // A listed object moved to the place of its new focus index.
    void ResortDisplayObject(CDisplayObject* pObject);
    // The best candidate from the current object along the unit direction; false when none.
    bool FindInDirection(CDisplayObject* pCurrent, EFocusFilter eFilter, const base::math::CVector2D& vDirection,
                         float fThreshold, CDisplayObject*& pBest, bool& bBackwards);
    // Among the candidates, the nearest one whose direction from the given
    // object is within the tolerance (cosine above it) of the unit direction;
    // null when there is none.
    static CDisplayObject* FindNearestInDirection(const base::global::CRntVector<CDisplayObject*>& candidates,
                                                  CDisplayObject* pFrom, const base::math::CVector2D& vDirection,
                                                  float fTolerance);
    void StartDragNDrop(const base::math::CVector2D& vPointer, CDisplayObject* pObject);
    void UpdateDragNDrop(const base::math::CVector2D& vPointer);
    void EndDragNDrop();
    base::math::CVector2D PointerToParentSpace(CDisplayObject* pObject, const base::math::CVector2D& vPoint);
    // The pressed object hears "TouchUnpressed" when asked; the reference goes.
    void ReleasePressed(bool bSendEvent);
    // The pad observer's queue emptied; the next Update skips the input.
    void FlushInput();
    void SetSkipInput(bool bSkip) { m_bSkipInput = bSkip; }
    bool IsSkippingInput() const { return m_bSkipInput; }
    bool AreAcceptCancelButtonsInverted() const { return m_iAcceptButton == 1; }
    void SetDirectionalFocusEnabled(bool bEnabled) { m_bDirectionalFocus = bEnabled; }
    void SetMinimapSelectorFocusEnabled(bool bEnabled) { m_bMinimapSelectorFocus = bEnabled; }
    bool IsInDragNDrop() const { return m_bDragging; }
    // The pointer's last position in the GUI's screen units; no pointer device
    // moves it here, so it stays where it was last set ((0, 0) at first).
    const base::math::CVector2D& GetLastPointer() const { return m_vLastPointer; }
    void SetLastPointer(const base::math::CVector2D& vPointer) { m_vLastPointer = vPointer; }
    CDisplayObject* GetFocused() const { return m_focused.Get(); }
    CDisplayObject* GetFocusRoot() const { return m_focusRoot.Get(); }
    CDisplayObject* GetPressed() const { return m_pressed.Get(); }
    const CFocusList& GetFocusables() const { return m_focusables; }
    SPadObserverData& GetPadObserver() { return m_padObserver; }

    // ---- Debug
    // The debug placement editing of the selected object switched on or off.
    void SetEditMode(bool bOn) { m_bEditMode = bOn; }
    bool IsEditMode() const { return m_bEditMode; }
    // The debug-selected object, held weakly (null: none).
    void SetDebugSelected(CDisplayObject* pObject) { m_debugSelected = CDisplayObjectRef(pObject); }
    CDisplayObject* GetDebugSelected() const { return m_debugSelected.Get(); }
    // Walks the sprite pools for the debug listing, which writes nothing.
    void LogSprite2DPools() const {}

private:
    friend class base::global::ISingleton<CGUIManager>;
    CGUIManager();
    ~CGUIManager();

    // Imports the library and calls "<name>.Create" with the instance name and,
    // when bWithTable, the properties as a table.
    CDisplayObjectRef CallCreate(const char* pszLibrary, const char* pszPath, const char* pszInstanceName,
                                 bool bWithTable, CProps* pProps);
    SSprite2DPool* FindPool(const char* pszTexture) const;
    // Update's input steps before the bindings: the device and key-configuration
    // callbacks, ProcessInput when input is taken, the sticks, the flag and the queue.
    void UpdateInput(float fDt);
    // Dispatches an event of the kind to the target; true when a handler stopped it.
    static bool Send(CDisplayObject* pTarget, int32_t iType, CProps* pProps = nullptr);
    // "Activated" or "Start" with the user index when the current pad is the keyboard pad.
    static bool SendWithUserIndex(CDisplayObject* pTarget, int32_t iType, bool bIndex, int32_t iUserIndex);
    // The walk of FocusNext (forwards) and FocusPrevious.
    void FocusStep(bool bForwards);
    // The minimap selector's link between the focused object and a candidate.
    bool IsLinked(CDisplayObject* pFocused, CDisplayObject* pCandidate, const base::math::CVector2D& vDirection);
    // The pool a sprite belongs to: by its texture's name, else the pool that made it.
    SSprite2DPool* FindPoolOf(engine::items::hud::CSprite2D* pSprite) const;
    void DestroyPools();
    // Out of the registry when it is the registered one; the root told first when asked.
    void ForgetSpriteSheetItem(CSpriteSheetItem* pItem, bool bNotify);
    void DestroySpriteSheets();
    void DestroySymbolTables();
    void DestroyAnimations();
    void DestroySkins();
    void DestroyBindings();
    // Update's step of the bindings, in list order.
    void RefreshBindings(float fDt);

    base::global::CRntHash<CStage*> m_stages;
    uint32_t m_uLargestPoolFill = 0;
    CDisplayObjectContainer* m_pRoot = nullptr;
    bool m_bDrawOrderDirty = false;
    int32_t m_iLiveObjects = 0;
    // Owned, unique by name, refreshed in order.
    base::global::CRntList<CBinding*> m_bindings;
    // One hash per scene slot: font file -> engine font item.
    base::global::CRntHash<engine::items::hud::CFont*>* m_pEngineFonts[kSceneSlots] = {};
    base::global::CRntHash<SFontInfo> m_fonts;
    // Owned sheets by name, and the registry of items by name (held by the sheets).
    base::global::CRntHash<CSpriteSheet*> m_spriteSheets;
    base::global::CRntHash<CSpriteSheetItem*> m_spriteSheetItems;
    // Owned, by index; empty slots are null.
    base::global::CRntVector<CSymbolTable*> m_symbolTables;
    // Owned animation definitions by name.
    base::global::CRntHash<CDisplayObjectAnimationDef*> m_animations;
    // Owned skins by name; the default is one of them.
    base::global::CRntHash<CSkin*> m_skins;
    CSkin* m_pDefaultSkin = nullptr;
    base::global::CRntHash<SSprite2DPool*> m_sprite2DPools;
    // Every sprite a pool made, with its pool's name: a sprite without a texture
    // resource still finds its pool.
    struct SPooledSprite {
        engine::items::hud::CSprite2D* m_pSprite = nullptr;
        base::global::CRntString m_sPool;
    };
    base::global::CRntVector<SPooledSprite> m_pooledSprites;
    // Focus and input (not owning; objects leave the list as they stop being focusable).
    CFocusList m_focusables;
    CDisplayObjectRef m_focused;
    CDisplayObjectRef m_focusRoot;
    bool m_bDirectionalFocus = false;
    bool m_bMinimapSelectorFocus = false;
    bool m_bDragging = false;
    base::math::CVector2D m_vDragOffset;
    base::math::CVector2D m_vPointerPress;
    base::math::CVector2D m_vLastPointer;
    bool m_bEditMode = false;
    CDisplayObjectRef m_debugSelected;
    bool m_bPointerDown = false;
    CDisplayObjectRef m_pressed;
    base::global::CRntString m_sDeviceName;
    base::global::CRntString m_sKeysCfgName;
    SPadObserverData m_padObserver{"GUIManager", kPadObserverMask};
    bool m_bSkipInput = false;
    base::math::CVector2D m_vLeftStickPrevious;
    base::math::CVector2D m_vLeftStick;
    float m_fLastLeftStep = -1.0f;
    base::math::CVector2D m_vRightStickPrevious;
    base::math::CVector2D m_vRightStick;
    float m_fLastRightStep = -1.0f;
    float m_fL3HoldTime = 0.0f;
    int32_t m_iAcceptButton = 2;
    int32_t m_iCancelButton = 1;
    // Owned; made by CreateMessageManager.
    CMessageManager* m_pMessageManager = nullptr;
    base::global::CRntVector<base::global::CRntString> m_persistentSounds;
    float m_fScreenScaleX = 1.0f;
    float m_fScreenScaleY = 1.0f;
};

}  // namespace GUI
