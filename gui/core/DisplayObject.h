// CDisplayObject: the base of every element of the GUI, a node of the display
// tree. Keeps its local state block (stage, flags, placement) and an offset
// placement that animations write, and derives its global block from them and
// its parent's on demand (recompute on read). Widgets override Redraw and
// ApplySortKey to push the global values to their engine items; the base only
// keeps them. Allocates nothing until effects, animations or a state machine
// are attached.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/RntVectoredHash.h"
#include "base/global/WeakPtr.h"
#include "base/log/Assert.h"
#include "base/math/Vector2D.h"
#include "base/mem/Memory.h"
#include "engine/spatial/Color.h"
#include "game/core/types/TypeRegistration.h"
#include "gui/widgets/DisplayPlacement.h"

class CProps;
struct SScriptCallArgs;
struct lua_State;

namespace GUI {

class CDisplayObjectContainer;
class CDisplayObjectDef;
class CDisplayObjectAnimation;
class CDisplayObjectAnimationDef;
class CDisplayObjectStateMachine;
class CEventHandlerTable;
class IEventHandler;
class ILifeTracker;
class CSkin;
class CSpriteSheetItem;
class IDisplayObjectFX;
class CFadeFX;
class CBlinkFX;
class CShakeFX;
class CTransformInterpFX;
struct SGUIEvent;
struct SGUIPadEvents;

class CDisplayObject : public CTypedObject {
    DECLARE_TYPE(CDisplayObject, CTypedObject)
public:
    // The value of the sort key override that means none.
    static constexpr int32_t kNoSortKey = 2147483647;
    // The sort key override of a dragged object: in front of everything.
    static constexpr int32_t kFrontSortKey = -2147483647;
    // Position changes up to this (|dx| + |dy|) and size changes within it are dropped.
    static constexpr float kPositionThreshold = 0.00001f;
    // Colour changes within this per component are dropped.
    static constexpr float kColourThreshold = 0.001f;
    // How deep item types applied by a skin item type's own "SkinItemType" nest.
    static constexpr int32_t kMaxSkinItemSwitches = 16;

    // The six values of an alpha mask area.
    struct SAlphaMaskArea {
        float m_afValues[6] = {};
    };

    // Not initialised, without parent, local block unset (stage none, enabled,
    // visible, identity placement), every dirty flag set.
    CDisplayObject();
    // Frees what the object owns (state machine, animations, handler table, effects).
    ~CDisplayObject() override;

    CDisplayObject(const CDisplayObject&) = delete;
    CDisplayObject& operator=(const CDisplayObject&) = delete;

    // ---- Virtual operations (the base behaviour)
    // Removes what the applied skin item type built.
    virtual void RemoveSkinItem();
    // Applies a skin item type definition (null: none).
    virtual void ApplySkinItem(CDisplayObjectDef* pDef);
    // Enabled, scales 1, angle 0, white, not focusable, no time to disable, focus
    // index 0, managed by layout, no autosize, draw order 0, no sort key override,
    // no skin item type, blend mode 0, sort dirty.
    virtual void SetDefaults();
    // Hooks of Init and Release: empty.
    virtual void OnInit() {}
    virtual void OnRelease() {}
    virtual void OnReleased() {}
    // After the parent changed: empty.
    virtual void OnParentChanged() {}
    // The per-frame update: disable timer, globals, effects, redraw, sort key.
    virtual void Update(float fDt);
    // Clears redraw dirty and recomputes the globals; widgets refresh their items.
    virtual void Redraw();
    // Clears sort dirty.
    virtual void ApplySortKey();
    // Applies a property set (ApplyProperties).
    virtual void ApplyDefinition(CProps& props);
    // Writes a named property into the set; false (nothing written) for an unknown name.
    virtual bool GetProperty(const base::global::CRntString& sName, CProps& props);
    // Stores the override; sort dirty.
    virtual void SetSortKeyOverride(int32_t iKey, bool bRecursive);
    // Changes the skin (null: none).
    virtual void SetSkin(CSkin* pSkin);
    // Forgets the skin when it is this object's.
    virtual void OnSkinDestroyed(CSkin* pSkin);
    // Widgets drop their references to a sprite-sheet item being destroyed: empty.
    virtual void OnSpriteSheetItemDestroyed(CSpriteSheetItem* pItem) { (void)pItem; }
    // Widgets drop what depends on sprite-sheet items and rebuild their engine items: empty.
    virtual void OnResourcesChanged() {}
    // Stores the mode; redraw dirty.
    virtual void SetBlendMode(uint8_t uMode);
    // Stores the area; redraw dirty.
    virtual void SetAlphaMaskArea(const SAlphaMaskArea& area);
    // Properties by type letter: true when the name is one the object handles.
    virtual bool SetBoolProperty(const base::global::CRntString& sName, bool bValue);
    virtual bool SetIntProperty(const base::global::CRntString& sName, int32_t iValue);
    virtual bool SetFloatProperty(const base::global::CRntString& sName, float fValue);
    virtual bool SetStringProperty(const base::global::CRntString& sName, const char* pValue);
    // Runs a script method; without arguments answers 1 for a known name. The
    // number of results pushed, 0 for an unknown name or other letters.
    virtual int CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs, lua_State* pState);
    // After a property set applied at least one property: empty.
    virtual void OnPropertiesApplied() {}
    // Containers run their layout's resize hook: empty.
    virtual void ApplyLayout() {}
    // Redraw dirty.
    virtual void InvalidateContent();
    // Containers size themselves to their children: empty.
    virtual void ApplyAutosize(int32_t iStage) { (void)iStage; }
    // Takes the counter's number, which then counts down; sort dirty.
    virtual void AssignDrawOrder(int32_t& iCounter);
    // Unless the event is stopped: the handler operation of its kind, then the
    // handler table.
    virtual void HandleEvent(SGUIEvent& event);
    // SetPosition with anchor kinds 0 and 0.
    virtual void SetPos(const base::math::CVector2D& vPosition);
    // Raw pad input while focused: empty.
    virtual void OnPadInput(const SGUIPadEvents& events) { (void)events; }
    // Event handlers, one per routed kind: empty in the base but for these.
    // At the target phase: SetState ("Selected") / ("Unselected"), recursive, not forced.
    virtual void OnSelected(SGUIEvent& event);
    virtual void OnUnselected(SGUIEvent& event);
    virtual void OnTouchPressed(SGUIEvent& event) { (void)event; }
    virtual void OnTouchUnpressed(SGUIEvent& event) { (void)event; }
    virtual void OnActivated(SGUIEvent& event) { (void)event; }
    virtual void OnActivateReleased(SGUIEvent& event) { (void)event; }
    virtual void OnTouchClick(SGUIEvent& event) { (void)event; }
    virtual void OnCancel(SGUIEvent& event) { (void)event; }
    virtual void OnStart(SGUIEvent& event) { (void)event; }
    virtual void OnRTrigger(SGUIEvent& event) { (void)event; }
    virtual void OnLTrigger(SGUIEvent& event) { (void)event; }
    virtual void OnRButton(SGUIEvent& event) { (void)event; }
    virtual void OnLButton(SGUIEvent& event) { (void)event; }
    virtual void OnLeft(SGUIEvent& event) { (void)event; }
    virtual void OnRight(SGUIEvent& event) { (void)event; }
    virtual void OnUp(SGUIEvent& event) { (void)event; }
    virtual void OnDown(SGUIEvent& event) { (void)event; }
    virtual void OnX(SGUIEvent& event) { (void)event; }
    virtual void OnY(SGUIEvent& event) { (void)event; }
    // The dragged object goes to the front (sort key override -2147483647), and back to none.
    virtual void OnStartDragNDrop(SGUIEvent& event);
    virtual void OnEndDragNDrop(SGUIEvent& event);
    virtual void OnUpdateDragNDrop(SGUIEvent& event) { (void)event; }
    // MarkDirty (the focus list joins at the target phase).
    virtual void OnEnabled(SGUIEvent& event);
    virtual void OnDisabled(SGUIEvent& event);
    // Selects a state of the state machine.
    virtual void SetState(const base::global::CRntString& sName, bool bRecursive, bool bForce);
    // Enters the current (or pending) state again at the next update.
    void ResetCurrentState();
    // After a state change: empty.
    virtual void OnStateChanged(const base::global::CRntString& sPrevious, const base::global::CRntString& sCurrent) {
        (void)sPrevious;
        (void)sCurrent;
    }
    // Scrollable widgets move their content: empty; and answer their scroll steps: 0.
    virtual void SetScrollPct(int32_t iReserved, float fFraction) {
        (void)iReserved;
        (void)fFraction;
    }
    virtual int32_t GetScrollSteps() { return 0; }
    // The scroller widget that scrolls this object (null: none), set and cleared by that widget.
    void SetScroller(CTypedObject* pScroller) {
        m_controllingScroller.Assign(pScroller != nullptr ? pScroller->GetWeakRefTarget() : nullptr);
    }
    CTypedObject* GetScroller() const { return m_controllingScroller.Get(); }
    // The point (in the stage's screen units) inside the unrotated rectangle of
    // the local scaled size at the resolved global position, bounds included;
    // with a custom bounding radius of 0 or more, strictly inside that circle
    // around the centre, y taken by the stage's viewport aspect.
    virtual bool HitTest(const base::math::CVector2D& vPoint);
    // This object when hit and pickable; null otherwise.
    virtual CDisplayObject* FindObjectAt(int32_t iStage, const base::math::CVector2D& vPoint, bool bAll, bool bLastWins,
                                         int32_t iReserved);
    // Debug description and overlay: nothing is written.
    virtual void LogInfo() {}
    virtual void UpdateDebugEdit() {}
    // After Init applied the properties: empty.
    virtual void OnDefinitionApplied() {}

    // ---- Event handlers
    // Puts a connection at the front of the kind's list (the table is made on
    // first use); takes the handler and the tracker (may be null).
    void AddEventHandler(int32_t iEventType, IEventHandler* pHandler, ILifeTracker* pTracker, int32_t iPhaseMask);
    // The table's walk for the event (nothing without a table).
    void CallEventHandlers(SGUIEvent& event);
    // Null until the first connection.
    const CEventHandlerTable* GetEventHandlers() const { return m_pEventHandlers; }

    // ---- Life
    // Releases first when initialised; name, defaults, the properties (may be
    // null), the default skin, OnInit.
    void Init(const base::global::CRntString& sName, CProps* pProps);
    // Undoes Init: OnRelease, animations, skin, focus, state machine and effects
    // go; the name, parent link and handler table stay.
    void Release();
    bool IsInitialised() const { return m_bInitialised; }

    // ---- Properties
    // The skin item type first, then every other entry by its type letter.
    void ApplyProperties(CProps& props);
    // The placement entries into the offset placement, the rest as ApplyProperties.
    void ApplyOffsetProperties(CProps& props);

    // ---- Setters (each ends with MarkDirty)
    // Ignored when the kinds are the same and the position moves by 0.00001 or less.
    void SetPosition(int32_t iAnchorKindX, int32_t iAnchorKindY, const base::math::CVector2D& vPosition);
    // Ignored within 0.00001; else stored, then ApplyLayout.
    void SetSize(const base::math::CVector2D& vSize);
    void SetScale(const base::math::CVector2D& vScale);
    // Ignored when every component is within 0.001.
    void SetColor(const engine::spatial::CColor& colour);
    // The local depth; MarkDirty when it changes.
    void SetDepth(float fDepth);
    void SetEnabled(bool bEnabled);
    void SetFocusable(bool bFocusable);
    void SetFocusIndex(int32_t iIndex);
    // Joins the GUI manager's focus list while initialised, focusable, enabled
    // and in the display list; leaves it otherwise.
    void RefreshFocusRegistration();
    void SetAutosize(bool bAutosize);
    // The engine scene slot of the object's stage (SDisplayPlacement::kNoStage:
    // the parent's); MarkDirty when it changes.
    void SetStage(int32_t iStage);
    // Redraw and globals dirty; the autosized containers above are dirtied too.
    void MarkDirty();
    // Redraw dirty alone: the next update redraws.
    void MarkRedrawDirty() { m_bRedrawDirty = true; }
    // From the container up: every autosized container gets redraw and globals dirty.
    static void InvalidateParents(CDisplayObjectContainer* pContainer);

    // The local angle; MarkDirty.
    void SetAngle(float fAngle);

    // ---- Running animations and states
    // The definition's running animations stop, then it starts again at frame 0.
    void StartAnimation(const CDisplayObjectAnimationDef* pDef);
    // Every running animation of the definition goes.
    void StopAnimations(const CDisplayObjectAnimationDef* pDef);
    void StopAllAnimations();
    // Each running animation steps in list order; finished ones go.
    void AdvanceAnimations(float fDt);
    // A new state machine with one state per state definition of the definition.
    void BuildStateMachine(const CDisplayObjectDef& def);
    const base::global::CRntList<CDisplayObjectAnimation*>& GetAnimations() const { return m_animations; }
    // Null until a skin item type with states is applied.
    CDisplayObjectStateMachine* GetStateMachine() const { return m_pStateMachine; }

    // ---- Effects (each made on first use and kept until Release)
    CFadeFX* GetFadeFX();
    CBlinkFX* GetBlinkFX();
    CShakeFX* GetShakeFX();
    CTransformInterpFX* GetTransformInterpFX();
    // The fade's target colour; a negative channel stays as it is.
    void SetFadeColor(const engine::spatial::CColor& colour);
    // Blink colour and time to disable (not above 0: none), then SetBlinkPeriod.
    void StartBlink(const engine::spatial::CColor& colour, float fTimeToDisable, float fPeriod);
    // A period above 0 after one that was not restarts the blink; not above 0 stops it.
    void SetBlinkPeriod(float fPeriod);
    void StartShake(const char* szEasing, float fAmplitude, float fDuration);
    // easing 1 linear, 2 ease-out; mask 1 position, 4 angle, 16 depth.
    void StartTransformInterp(const SDisplayTransform& target, int32_t iEasing, float fDuration, int32_t iMask,
                              int32_t iAnchorKindX);
    // The effect under the key, null when none was made.
    IDisplayObjectFX* FindEffect(const char* szKey) const;
    // The effect of the class under the key, made (from this object) on first use.
    template <class T>
    T* GetOrCreateEffect(const char* szKey) {
        if (IDisplayObjectFX* pFound = FindEffect(szKey)) return static_cast<T*>(pFound);
        T* pEffect = base::mem::New<T>(base::mem::E_ALLOC_GUI, this);
        PROJECT_ASSERT(pEffect != nullptr);
        m_effects.Insert(szKey, pEffect);
        return pEffect;
    }

    // ---- Reading
    // The global block, recomputed first when it is dirty or an ancestor's
    // globals changed since it was computed.
    const SDisplayPlacement& GetGlobals();
    // Global size times global scale, per axis.
    base::math::CVector2D GetGlobalScaledSize();
    // Enabled, visible and alpha above 0.
    static bool IsDrawn(const SDisplayPlacement& state);
    // The names from the root down joined by ".".
    base::global::CRntString GetPath() const;
    const base::global::CRntString& GetName() const { return m_sName; }
    CDisplayObjectContainer* GetParent() const { return m_pParent; }
    const SDisplayPlacement& GetLocal() const { return m_local; }
    const SDisplayTransform& GetOffsetPlacement() const { return m_offset; }
    // The local in-display-list flag: set only on the root (by the GUI manager).
    void SetLocalInDisplayList(bool bInDisplayList);
    // The own flag only (an ancestor's change shows on the next read).
    bool IsGlobalsDirty() const { return m_bGlobalsDirty; }
    bool IsRedrawDirty() const { return m_bRedrawDirty; }
    bool IsSortDirty() const { return m_bSortDirty; }
    bool IsFocusable() const { return m_bFocusable; }
    bool IsDragDropEnabled() const { return m_bDragDropEnabled; }
    float GetCustomBoundingRadius() const { return m_fCustomBoundingRadius; }
    int32_t GetFocusIndex() const { return m_iFocusIndex; }
    bool IsAutosize() const { return m_bAutosize; }
    bool IsManagedByLayout() const { return m_bManagedByLayout; }
    bool IsCreatedBySkin() const { return m_bCreatedBySkin; }
    void SetCreatedBySkin(bool bCreated) { m_bCreatedBySkin = bCreated; }
    float GetTimeToDisable() const { return m_fTimeToDisable; }
    void SetTimeToDisable(float fSeconds) { m_fTimeToDisable = fSeconds; }
    int32_t GetSortKeyOverride() const { return m_iSortKeyOverride; }
    int32_t GetDrawOrder() const { return m_iDrawOrder; }
    uint8_t GetBlendMode() const { return m_uBlendMode; }
    const SAlphaMaskArea& GetAlphaMaskArea() const { return m_alphaMaskArea; }
    CSkin* GetSkin() const { return m_pSkin; }
    CDisplayObjectDef* GetAppliedSkinItemType() const { return m_pAppliedSkinItemType; }

    // ---- Skin item type
    // Stores a name that differs (without regard to case); then reapplies when set and skinned.
    void SetSkinItemTypeName(const base::global::CRntString& sName);
    const base::global::CRntString& GetSkinItemTypeName() const { return m_sSkinItemTypeName; }
    // Applies the skin's item type of the stored name, when both exist.
    void ReapplySkinItem();

protected:
    // One entry of the set to the property setter of its type letter; true when handled.
    bool ApplyPropertyEntry(CProps& props, const base::global::CRntString& sName, int32_t iType);
    // The global block from the local one, the offset placement and the parent's.
    void UpdateGlobals();
    // Brings the parent chain up to date; true when this object's block must be recomputed.
    bool AreGlobalsStale();
    // Frees the running animations and the state machine, forgets the applied definition.
    void ForgetSkinItem();
    void DeleteStateMachine();
    // Deletes every effect and empties the hash.
    void DeleteEffects();
    // The parent field alone (the container links and unlinks).
    void SetParentField(CDisplayObjectContainer* pParent) { m_pParent = pParent; }
    friend class CDisplayObjectContainer;

    base::global::CRntString m_sName;
    bool m_bInitialised = false;
    CDisplayObjectDef* m_pAppliedSkinItemType = nullptr;
    CDisplayObjectContainer* m_pParent = nullptr;
    bool m_bCreatedBySkin = false;
    int32_t m_iFocusIndex = 0;
    bool m_bFocusable = false;
    bool m_bDragDropEnabled = false;
    // Owned; keyed by effect name, in insertion order.
    base::global::CRntVectoredHash<IDisplayObjectFX*> m_effects;
    // Not above 0: off.
    float m_fTimeToDisable = -1.0f;
    SDisplayPlacement m_local;
    // Written by animations and state animations, combined over the local placement.
    SDisplayTransform m_offset;
    SDisplayPlacement m_global;
    bool m_bGlobalsDirty = true;
    // Counts this object's recomputations; the parent's count at this object's
    // last one. A child whose parent recomputed since is stale.
    uint32_t m_uGlobalsStamp = 0;
    uint32_t m_uParentStamp = 0;
    uint8_t m_uBlendMode = 0;
    SAlphaMaskArea m_alphaMaskArea;
    bool m_bRedrawDirty = true;
    bool m_bManagedByLayout = true;
    bool m_bAutosize = false;
    int32_t m_iDrawOrder = 0;
    int32_t m_iSortKeyOverride = kNoSortKey;
    bool m_bSortDirty = true;
    // Below 0 the hit test uses the rectangle, else a circle.
    float m_fCustomBoundingRadius = -1.0f;
    base::global::CRntString m_sSkinItemTypeName;
    // Owned.
    base::global::CRntList<CDisplayObjectAnimation*> m_animations;
    // The scroller widget that scrolls this object, set and cleared by it.
    base::global::CWeakPtr<CTypedObject> m_controllingScroller;
    // Owned.
    CEventHandlerTable* m_pEventHandlers = nullptr;
    // Owned.
    CDisplayObjectStateMachine* m_pStateMachine = nullptr;
    CSkin* m_pSkin = nullptr;
};

}  // namespace GUI
