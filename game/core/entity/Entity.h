// CEntity: the game object. Carries what every object shares (a unique name,
// placement, its character class and scenario) and holds its components in two
// structures: a list sorted by descending priority (update and broadcast
// order; equal priorities keep the order of addition) and a case-sensitive
// hash by key (lookup, the newest of equal keys found first). Typed lookups
// give a component only when it belongs to the asked class or derives from it.
//
// The standard components are also kept as 33 counted weak references, so
// per-frame code spares the hash lookups; a reference reads null once its
// component died and is refilled by UpdateComponentCache. The references name
// their classes by text, so they fill as soon as a class with that name
// exists, whatever library defines it.
//
// Each update runs the enabled components in list order, each at its own
// period (at most once per update, with the time the elapsed periods consumed);
// components join and leave a live entity through two queues processed at the
// end of the update. A frozen entity (on its way out) no longer updates.
//
// Not a reflected object. Created only by the game manager (tag E_ALLOC_LOGIC);
// owns its components. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntHash.h"
#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/global/WeakRefTarget.h"
#include "base/math/Box.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"
#include "game/core/entity/Component.h"
#include "game/core/entity/stPosSound_Node.h"

class CCharClass;
class CPlayerMovement;
class CProps;
class CQuickHangComponent;
class CScenario;
class IEntityContainer;
class IEntityScriptAccess;
struct SComponentMessage;
struct SScriptCallArgs;
struct lua_State;

// The standard components the entity keeps weak references to, in field order.
enum ECachedComponent : int32_t {
    E_CACHED_LIFE,
    E_CACHED_SCRIPT,
    E_CACHED_TRIGGER,
    E_CACHED_MOVEMENT,
    E_CACHED_ANIMATION,
    E_CACHED_MODEL_UPDATER,
    E_CACHED_INTERPOLATION,
    E_CACHED_ENTITY_COLLISION,
    E_CACHED_SCENARIO_COLLISION,
    E_CACHED_ATTACK,
    E_CACHED_EFFECTS,
    E_CACHED_GRAB,
    E_CACHED_REACTION,
    E_CACHED_MAGIC,
    E_CACHED_FACTION,
    E_CACHED_THROWER_TRAP,
    E_CACHED_AI,
    E_CACHED_AI_NAVIGATION,
    E_CACHED_AI_ATTACK,
    E_CACHED_ENEMY_MOVEMENT,
    E_CACHED_ENEMY_LIFE,
    E_CACHED_AI_REACTION,
    E_CACHED_TARGET,
    E_CACHED_TAUNT,
    E_CACHED_INPUT,
    E_CACHED_PLAYER_LIFE,
    E_CACHED_PLAYER_INTERPOLATION,
    E_CACHED_PLAYER_MOVEMENT,
    E_CACHED_PLAYER_ATTACK,
    E_CACHED_CHARACTER_LIFE,
    E_CACHED_CAMERA,
    E_CACHED_POSITIONAL_SOUND,
    E_CACHED_AREA_SOUND,
    E_CACHED_COUNT
};

class CEntity {
public:
    // One registered holder of the entity, in the containers list.
    struct SContainerNode {
        IEntityContainer* m_pContainer;
        SContainerNode* m_pNext;
    };
    // A plain list of holders: count, head, tail.
    struct SContainerList {
        int32_t m_iCount = 0;
        SContainerNode* m_pHead = nullptr;
        SContainerNode* m_pTail = nullptr;
    };
    using TComponentList = base::global::CRntList<CComponent*>;
    using TComponentHash = base::global::CRntHash<CComponent*>;
    using TWeakRefTarget = base::global::CWeakRefTarget<CEntity>;

    // Bucket count of the component hash.
    static constexpr uint32_t kComponentHashBuckets = 29;

    // The construction values of every field, then the name.
    explicit CEntity(const base::global::CRntString& sName);
    CEntity(const CEntity&) = delete;
    CEntity& operator=(const CEntity&) = delete;
    // Cuts the weak holders off, deletes every component and releases every reference.
    virtual ~CEntity();

    // Debug drawing of a wire sphere of the entity's radius; draws nothing in this build.
    virtual void DebugDrawSphere();
    // The per-frame update: countdown, animation tweaks, component periods, queues.
    virtual void Update(float fElapsed, bool bUnused);
    // Registers a holder told when the entity dies; the new node, null when memory is exhausted.
    virtual SContainerNode* AddContainer(IEntityContainer* pContainer);
    // Unregisters the first node of the holder; false when it is not registered.
    virtual bool RemoveContainer(IEntityContainer* pContainer);
    // Stops the entity's updates (it is on its way out) and tells every component.
    virtual void Freeze();
    // True while the entity is frozen (on its way out).
    virtual bool IsFrozen() const { return m_bFrozen != 0; }
    // Asks the game manager to freeze the entity and delete it later in the frame.
    virtual void Destroy();
    // Arms the self-destruction countdown unless it is armed already; 0 or less destroys now.
    virtual void DestroyIn(float fSeconds);
    // Script component forward: reads or writes a vector property by name.
    virtual bool AccessVectorProperty(const char* pName, float* pX, float* pY, float* pZ, bool bSet);
    // Script component forward: reads or writes a float property by name.
    virtual bool AccessFloatProperty(const char* pName, float* pValue, bool bSet);
    // Script component forward: reads or writes a text property by name.
    virtual bool AccessStringProperty(const char* pName, base::global::CRntString* pValue, bool bSet);
    // Script component forward: reads or writes a bool property by name.
    virtual bool AccessBoolProperty(const char* pName, bool* pValue, bool bSet);
    // Script component forward: calls a method by name; the number of results, 0 without script.
    virtual int CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState);
    // Debug-draws every enabled component in list order.
    virtual void DebugDrawComponents();
    // Debug-draws the information of every enabled component in list order.
    virtual void DebugDrawComponentInfo(int32_t iValue);

    // Sets the update pass from the key, links the component by priority and key, and owns it.
    // Returns the component; null (nothing changed, the caller keeps it) when memory is exhausted.
    CComponent* AddComponent(CComponent* pComponent);
    // The component under the key when it is a T or derives from it, else null.
    template <class T>
    T* GetComponent(const base::global::CRntString& sKey) const {
        return static_cast<T*>(FindComponentOfType(FindComponentByKey(sKey), T::GetStaticType()));
    }
    // The component under a plain-text key (any class), or null.
    CComponent* GetComponentByName(const char* pKey) const;
    // The component under the key when its class, or one of its bases, bears the class name; else null.
    CComponent* GetComponentOfClass(const base::global::CRntString& sKey, const char* pClassName) const;
    // Delivers the message to the component under its key, or to every component when the key is empty.
    void SendMessage(SComponentMessage& message);
    // Refills the empty or dead cached references, then lets every component bind its siblings.
    void UpdateComponentCache();
    // UpdateComponentCache, then Initialize of every component in list order. Always true.
    bool InitializeComponents();

    // Queues a component to join at the end of the next update (the entity owns it from
    // here); false for null, a queued one, or exhausted memory (the caller keeps it).
    bool QueueComponentAddition(CComponent* pComponent);
    // Queues a component of the entity to leave and be deleted at the end of the next
    // update; false for null, a stranger, a queued one, or exhausted memory.
    bool QueueComponentRemoval(CComponent* pComponent);
    // Components waiting to join.
    const TComponentList& GetQueuedAdditions() const { return m_QueuedAdditions; }
    // Components waiting to leave.
    const TComponentList& GetQueuedRemovals() const { return m_QueuedRemovals; }

    // PreBeginPlay of every component in list order, the script component last. Always true.
    bool PreBeginPlay();
    // Switches every component on or off; enabling leaves out those switched by hand.
    void SetComponentsEnabled(bool bEnable);
    // Shows or hides every component; showing leaves out those switched by hand.
    void SetComponentsVisible(bool bShow);
    // As SetComponentsEnabled, leaving out the components under the listed keys.
    void SetComponentsEnabledExcept(const base::global::CRntList<base::global::CRntString>& keys, bool bEnable);
    // As SetComponentsEnabledExcept with iCount key texts (const char*) as the arguments.
    void SetComponentsEnabledExceptKeys(bool bEnable, int32_t iCount, ...);
    // Reloads the inventory from its game-blackboard section, then Reinitialize of every component.
    void RefreshInventoryAndComponents();
    // Readies a pooled entity as its pool hands it out again (or for the first time).
    void ResetForReuse();

    // The component of a cached reference; null when empty or dead.
    CComponent* GetCachedComponent(ECachedComponent eWhich) const;
    // The component of a cached reference as its class; null when empty or dead.
    template <class T>
    T* GetCachedComponentAs(ECachedComponent eWhich) const {
        return static_cast<T*>(GetCachedComponent(eWhich));
    }
    // The player movement of the cached reference, or null.
    template <class T = CPlayerMovement>
    T* GetPlayerMovement() const {
        return GetCachedComponentAs<T>(E_CACHED_PLAYER_MOVEMENT);
    }
    // The quick-hang component under the key, or null.
    template <class T = CQuickHangComponent>
    T* GetQuickHangComponent(const base::global::CRntString& sKey) const {
        return GetComponent<T>(sKey);
    }
    // The component under the key when it is a moving platform ("CMovingPlatform" or a class
    // derived from it), else null.
    CComponent* GetMovingPlatform(const base::global::CRntString& sKey) const {
        return GetComponentOfClass(sKey, "CMovingPlatform");
    }
    // Typed lookups by key: the component under the key when its class, or one of its
    // bases, is the named one; null while no such class is registered, for a component
    // of another class, or for a missing key.
    CComponent* GetSpawnGroupComponent(const base::global::CRntString& sKey) const {
        return GetComponentOfClass(sKey, "CSpawnGroupComponent");
    }
    CComponent* GetStartPointComponent(const base::global::CRntString& sKey) const {
        return GetComponentOfClass(sKey, "CStartPointComponent");
    }
    CComponent* GetCombatZoneComponent(const base::global::CRntString& sKey) const {
        return GetComponentOfClass(sKey, "CCombatZoneComponent");
    }
    CComponent* GetSmartObjectComponent(const base::global::CRntString& sKey) const {
        return GetComponentOfClass(sKey, "CSmartObjectComponent");
    }
    CComponent* GetGripPointComponent(const base::global::CRntString& sKey) const {
        return GetComponentOfClass(sKey, "CGripPointComponent");
    }
    CComponent* GetSpawnPointComponent(const base::global::CRntString& sKey) const {
        return GetComponentOfClass(sKey, "CSpawnPointComponent");
    }
    // The spawn group under "SPAWNGROUP", the spawn point under "SPAWNPOINT" (as above).
    CComponent* GetSpawnGroupComponentByKey() const;
    CComponent* GetSpawnPointComponentByKey() const;
    // The key under which a cached reference looks (a member of the key-string table).
    static const base::global::CRntString& GetCachedComponentKey(ECachedComponent eWhich);
    // The class name a cached reference requires ("CLifeComponent").
    static const char* GetCachedComponentClass(ECachedComponent eWhich);

    // The entity's weak-reference target, created on first call (tag E_ALLOC_LOGIC); null when exhausted.
    TWeakRefTarget* GetWeakRefTarget();

    // Sets the character class the entity was built from, and the name it answers for it.
    void SetCharClass(CTypedObject* pCharClass, const base::global::CRntString& sName);
    // The character class as its class; null when none or gone.
    template <class T = CCharClass>
    T* GetCharClass() const {
        return static_cast<T*>(m_CharClass.Get());
    }
    // The name of the character class; null when none or gone.
    const base::global::CRntString* GetCharClassName() const;

    // The unique name.
    const base::global::CRntString& GetName() const { return m_sName; }
    // Every component, by descending priority.
    const TComponentList& GetComponents() const { return m_Components; }
    // The components by key.
    const TComponentHash& GetComponentHash() const { return m_ComponentHash; }
    // Polygon-kind mask for scenario segment tests.
    int32_t GetScenarioMask() const { return m_iScenarioMask; }
    // Sets the polygon-kind mask.
    void SetScenarioMask(int32_t iMask) { m_iScenarioMask = iMask; }
    // The scenario the entity is registered in, or null.
    CScenario* GetScenario() const { return m_pScenario; }
    // World position, Y up.
    const base::math::CVector3D& GetPosition() const { return m_vPosition; }
    // Rotation angles in radians about X, Y and Z (Y is the heading).
    const base::math::CVector3D& GetDirection() const { return m_vDirection; }
    // Current radius.
    float GetRadius() const { return m_fRadius; }
    // The class's radius.
    float GetBaseRadius() const { return m_fBaseRadius; }
    // Current height.
    float GetHeight() const { return m_fHeight; }
    // The class's height.
    float GetBaseHeight() const { return m_fBaseHeight; }
    // Current height of the bounding box's centre above the position.
    float GetVerticalOffset() const { return m_fVerticalOffset; }
    // The class's vertical offset.
    float GetBaseVerticalOffset() const { return m_fBaseVerticalOffset; }
    // Current full box extents.
    const base::math::CVector3D& GetDimensions() const { return m_vDimensions; }
    // The class's box extents.
    const base::math::CVector3D& GetBaseDimensions() const { return m_vBaseDimensions; }
    // Uniform scale of the world transform.
    float GetScale() const { return m_fScale; }
    // Name of the entity that owns this one (its thrower, spawner or maker); empty when none.
    const base::global::CRntString& GetOwnerEntityName() const { return m_sOwnerEntityName; }
    // Replaces the owner's name.
    void SetOwnerEntityName(const base::global::CRntString& sName) { m_sOwnerEntityName = sName; }
    // Name of the spawn-point entity that spawned this one.
    const base::global::CRntString& GetSpawnPointId() const { return m_sSpawnPointId; }
    // Sets the spawn-point entity's name.
    void SetSpawnPointId(const base::global::CRntString& sId) { m_sSpawnPointId = sId; }
    // How many times the entity was taken from an entity pool.
    uint32_t GetPoolTakes() const { return m_uPoolTakes; }
    // True while the general entity loop skips the entity (it is updated on its own).
    bool IsUpdatedElsewhere() const { return m_bUpdatedElsewhere != 0; }
    // Marks the entity as updated on its own.
    void SetUpdatedElsewhere(bool bElsewhere) { m_bUpdatedElsewhere = bElsewhere ? 1 : 0; }
    // The positional-sound children.
    const base::global::CRntList<stPosSound_Node>& GetPositionalSounds() const { return m_PositionalSounds; }
    // Seconds until the entity destroys itself; negative means off.
    float GetDestroyCountdown() const { return m_fDestroyCountdown; }
    // True when an action started here does not fire the end events of the one it interrupts.
    bool IsQuietStart() const { return m_bQuietStart != 0; }
    // Sets the quiet-start byte.
    void SetQuietStart(bool bQuiet) { m_bQuietStart = bQuiet ? 1 : 0; }
    // Whether the time-freeze power affects the entity when it has no character class.
    bool GetTimeFreezeFallback() const { return m_bTimeFreezeFallback != 0; }
    // Sets the time-freeze fallback.
    void SetTimeFreezeFallback(bool bAffected) { m_bTimeFreezeFallback = bAffected ? 1 : 0; }
    // Number of updates that ran.
    uint32_t GetUpdateCounter() const { return m_uUpdateCounter; }
    // Records a sound bank loaded for the entity, unloaded when it dies; false when memory ran out.
    bool AddSoundBank(const base::global::CRntString& sBank) { return m_SoundBanks.PushBack(sBank) != nullptr; }
    // The sound banks loaded for the entity.
    const base::global::CRntList<base::global::CRntString>& GetSoundBanks() const { return m_SoundBanks; }

    // --- Placement (the entity's fields and the components that simulate or draw it) ---

    // Sets the position and the position-changed byte; nothing else is told.
    void StorePosition(const base::math::CVector3D& vPosition);
    // Sets the position, the direction and the position-changed byte; nothing else is told.
    void StoreTransform(const base::math::CVector3D& vPosition, const base::math::CVector3D& vDirection);
    // Sets the base dimensions, then the current ones to them; nothing else is told.
    void SetDimensions(const base::math::CVector3D& vDimensions);
    // Sets the radius and the class's radius; nothing else is told.
    void SetRadius(float fRadius) { m_fRadius = m_fBaseRadius = fRadius; }
    // Sets the height and the class's height; nothing else is told.
    void SetHeight(float fHeight) { m_fHeight = m_fBaseHeight = fHeight; }
    // The entity's flag bits (a thrown axe sets 8).
    uint32_t GetFlagBits() const { return m_uFlagBits; }
    void SetFlagBits(uint32_t uBits) { m_uFlagBits = uBits; }
    // Places the entity and its movement, interpolation, model, animation pose and
    // scenario collision; with bSnap the movement's floor search below p decides the
    // height. Placing the player redistributes the attackers and tells its magic.
    void SetPosition(bool bSnap, const base::math::CVector3D& vPosition);
    // Turns the entity and its movement (facing +X for a positive Y angle, else -X),
    // AI navigation, interpolation, model and scenario collision.
    void SetDirection(const base::math::CVector3D& vAngles);
    // Translation = position, rotation = the wrapped angles, uniform scale.
    base::math::CMatrix4x4 GetWorldTransform() const;
    // The box of the dimensions around (X, Y + vertical offset, Z).
    base::math::CBox GetBoundingBox() const;
    // The position lowered by the model's vertical offset.
    base::math::CVector3D GetFeetPosition() const;
    // The enabled interpolation's position, else the position.
    base::math::CVector3D GetVisualPosition() const;
    // The visual position kept since the last placement (recomputed when the position changed).
    const base::math::CVector3D& GetCachedVisualPosition();
    // The movement's velocity; (0, 0, 0) without a movement component.
    base::math::CVector3D GetMovementVelocity() const;
    // The floor point within kFloorProbeLength below the point (the position for null),
    // raised by the model's vertical offset; the point itself without floor or scenario.
    // The entity does not move.
    base::math::CVector3D& SnapToFloor(const base::math::CVector3D* pPoint, base::math::CVector3D& vOut) const;
    // Leaves the other entities' collision boxes: stays when free, else moves to the first
    // free X + radius x factor; false (unmoved) when none is free.
    bool MoveOutOfEntities(const base::global::CRntList<float>& factors);
    // Joins a scenario (null: none), moving between trigger-launcher lists; every component is told.
    void SetScenario(CScenario* pScenario);
    // Pauses a player's input for the seconds and stops the movement, then asks for "relax".
    void StopFor(float fSeconds, bool bPlayRelax);

    // --- Queries ---

    // True when the Y angle turns the entity towards the other's X (never for angle 0).
    bool IsFacing(const CEntity& other) const;
    // The target component's entity (null when it points nowhere); without a target
    // component the player, or null for the player itself.
    CEntity* GetCurrentTarget() const;
    // Whether the time-freeze power slows the entity ("Affected by Ilvaro Clock", else true;
    // without a class the fallback byte).
    bool IsAffectedByIlvaroClock() const;

    // --- Positional sounds (child entities named "<name>_possnd<N>") ---

    // Starts a sound in a new child that follows the node (or the entity); null when one of
    // the children already plays a sound of that name, or when no child can be made.
    CEntity* CreatePositionalSound(const base::global::CRntString& sSound, float fVolume, float fPitch,
                                   float fMinDistance, float fMaxDistance, const base::global::CRntString& sNode,
                                   bool bFlag, float fFadeIn, float fFadeOut);
    // Stops the child's sound (at once for fade 0, else fading) and drops its node.
    void StopPositionalSound(CEntity* pChild, float fFade);
    // Stops the first child playing the named sound.
    void StopPositionalSoundByName(const base::global::CRntString& sSound, float fFade);
    // True when a child plays the named sound.
    bool IsPlayingPositionalSound(const base::global::CRntString& sSound) const;
    // Moves each child to its node (or the entity); updates it when asked.
    void UpdatePositionalSounds(bool bUpdateChildren, float fElapsed);
    // Destroys the children not already frozen and empties the list (the entity dies).
    void DestroyPositionalSounds();

    // Length of the floor probe of SnapToFloor.
    static constexpr float kFloorProbeLength = 1000.0f;
    // A polygon counts as floor when its normal's Y exceeds this.
    static constexpr float kFloorNormalThreshold = 0.1f;
    // Length of the movement's floor search when placing with a snap.
    static constexpr float kSnapSearchLength = 1000000.0f;
    // A faded positional-sound child dies this long after its fade-out time.
    static constexpr float kPositionalSoundDestroyMargin = 0.25f;
    // Update period of a positional-sound component.
    static constexpr float kPositionalSoundPeriod = 0.05f;
    // Priority of a positional-sound component.
    static constexpr int32_t kPositionalSoundPriority = 1;

    // A component period retuned by an animation never drops below this (30 Hz).
    static constexpr float kMinTweakedPeriod = 0.033333331f;
    // The destroy countdown when off (any negative value counts as off).
    static constexpr float kDestroyCountdownOff = -1.0f;
    // Number of registered holders.
    int32_t GetContainerCount() const { return m_Containers.m_iCount; }

protected:
    // Takes the component's own element out of the hash (a newer component under the same key
    // keeps its element).
    void RemoveFromComponentHash(CComponent* pComponent);
    // The component under the key (any class, type record or not), or null.
    CComponent* FindComponentByKey(const base::global::CRntString& sKey) const;
    // The component when its type is pType or derives from it, else null.
    static CComponent* FindComponentOfType(CComponent* pComponent, const CType* pType);
    // The script component's five forwarded operations, or null.
    IEntityScriptAccess* GetScriptAccess() const;
    // The animation tweaks of placement and of one component's period; the retuned component or null.
    CComponent* ApplyAnimationTweaks(float& fFrequency);
    // Puts radius, height, vertical offset and dimensions back to the class values.
    void ResetPlacementToBase();
    // Runs each enabled component whose period elapsed.
    void UpdateComponents(float fElapsed);
    // Removes and deletes the queued removals, then adds and initialises the queued additions.
    void ProcessComponentQueues();
    // Switches every component (but those under the keys) on or off, or shows or hides them.
    void SwitchComponents(bool bOn, bool bVisibility, const base::global::CRntList<base::global::CRntString>* pExcept);
    // Sends the class's message entries that pass the filter (reuse: not once-only; first take: deferred).
    void SendCharClassMessages(bool bReuse);
    // Re-reads radius, height, vertical offset, dimensions and scale from the class's block.
    void ReadPlacementFromClass(CProps& props);

    base::global::CRntList<base::global::CRntString> m_SoundBanks;
    int32_t m_iScenarioMask = 5;
    base::global::CRntString m_sName;
    uint8_t m_bFrozen = 0;
    SContainerList m_Containers;
    TComponentList m_Components;
    TComponentHash m_ComponentHash;
    TComponentList m_QueuedRemovals;
    TComponentList m_QueuedAdditions;
    base::global::CWeakPtr<CTypedObject> m_CharClass;
    // Kept with the class reference; answered only while the class lives.
    base::global::CRntString m_sCharClassName;
    CScenario* m_pScenario = nullptr;
    base::math::CVector3D m_vPosition;
    base::math::CVector3D m_vDirection;
    float m_fRadius = 0.0f;
    float m_fBaseRadius = 0.0f;
    float m_fHeight = 0.0f;
    float m_fBaseHeight = 0.0f;
    float m_fVerticalOffset = 0.0f;
    float m_fBaseVerticalOffset = 0.0f;
    base::math::CVector3D m_vDimensions;
    base::math::CVector3D m_vBaseDimensions;
    float m_fScale = 1.0f;
    base::global::CRntString m_sOwnerEntityName;
    base::global::CRntString m_sSpawnPointId;
    uint32_t m_uPoolTakes = 0;
    uint8_t m_bUpdatedElsewhere = 0;
    base::global::CRntList<stPosSound_Node> m_PositionalSounds;
    float m_fDestroyCountdown = -1.0f;
    uint8_t m_bPositionChanged = 1;
    uint32_t m_uFlagBits = 0;
    base::math::CVector3D m_vCachedVisualPosition;
    uint8_t m_bQuietStart = 0;
    uint8_t m_bTimeFreezeFallback = 1;
    TWeakRefTarget* m_pWeakRefTarget = nullptr;
    base::global::CWeakPtr<CTypedObject> m_aCachedComponents[E_CACHED_COUNT];
    uint32_t m_uUpdateCounter = 0;
};
