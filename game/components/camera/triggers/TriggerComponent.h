// CTriggerComponent: under "TRIGGER", makes its entity an axis-aligned box
// (entity position + offset, ± dimensions / 2) that notices entities coming in
// and going out. Each update it tests the player, or every entity of the
// scenario with a "Radius" in its class, and raises OnEnter, OnExit and
// OnAllExit; each event runs the trigger's activation conditions, which call
// level-script functions ("<scenario>.<function>") and triggered actions. A
// trigger can also be swim or dive water, a relax zone, a checkpoint that
// saves, the head of a group of child triggers, and can keep its enabled state
// and its conditions' fired flags in the game blackboard.
//
// The trigger's own enabled flag switches it; the component base flag stays
// as the entity sets it. Parent, children and the script component are held by
// weak reference. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntHash.h"
#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/core/entity/Component.h"
#include "game/world/actions/TriggeredAction.h"

class CScriptComponent;

class CTriggerComponent : public CComponent {
    DECLARE_TYPE(CTriggerComponent, CComponent)

public:
    // The events, indices of kEventNames.
    enum ETriggerEvent : int32_t {
        E_TRIGGER_ON_ENTER = 0,
        E_TRIGGER_ON_EXIT = 1,
        E_TRIGGER_ON_ALL_EXIT = 2,
        E_TRIGGER_ON_ENABLE = 3,
        E_TRIGGER_ON_DISABLE = 4,
        E_TRIGGER_EVENT_COUNT = 5
    };
    static const char* const kEventNames[E_TRIGGER_EVENT_COUNT];

    // One activation condition: which event, from which sides, which class, once or always.
    struct SActivationCondition {
        base::global::CRntString m_sName;
        int32_t m_iEvent = E_TRIGGER_ON_ENTER;
        base::global::CRntString m_sCharClassFilter;
        bool m_bFromTop = true;
        bool m_bFromBottom = true;
        bool m_bFromLeft = true;
        bool m_bFromRight = true;
        bool m_bEnabled = true;
        bool m_bRepeat = false;
        STriggeredAction m_Action;
        bool m_bFired = false;

        // The level-script function it calls: the action's function unless the action
        // sends it to an entity itself; empty for none.
        const base::global::CRntString& GetCallback() const;
    };
    using TConditionList = base::global::CRntList<SActivationCondition*>;

    // Water triggers test points with this radius, whatever the caller gives.
    static constexpr float kWaterRadius = 1.0f;
    // Room for a composed "<scenario>.<function>" name, its terminator included.
    static constexpr uint32_t kFunctionNameSize = 516;
    // Difficulties with a checkpoint flag each.
    static constexpr int32_t kDifficultyCount = 4;

    CTriggerComponent();
    // Frees the conditions.
    ~CTriggerComponent() override;

    // The entity's "TRIGGER" component when it is a trigger, else null.
    static CTriggerComponent* GetTriggerComponentOf(const CEntity* pEntity);

    // --- Virtual operations, in slot order ---

    // Tests the entity as if its box centre stood at the point.
    virtual void TestPoint(CEntity* pEntity, const base::math::CVector3D& vPoint, float fRadius);
    // Runs the OnEnable calls (once, unless always), persists, then the children.
    virtual void OnEnable();
    // Forgets who is inside (raising nothing), runs the OnDisable calls, persists, then the children.
    virtual void OnDisable();
    // The events; sName is empty except when a child forwards its event (its entity name).
    virtual void OnEnter(CEntity* pEntity, const base::global::CRntString& sName);
    virtual void OnExit(CEntity* pEntity, const base::global::CRntString& sName);
    virtual void OnAllExit(CEntity* pEntity, const base::global::CRntString& sName);

    // --- Component overrides ---

    // Binds the "SCRIPT" component.
    bool BindSiblings() override;
    // Reads the trigger's record ("fffsbsssssbbbbb" and the optional tail).
    void SetScenarioParams(base::file::CRntFile& params) override;
    // With persist: loads the fired flags and the stored enabled state.
    void PreBeginPlay() override;
    // Joins (leaves) the scenario's trigger list, and its checkpoint list when a checkpoint.
    void OnEnterScenario(CScenario* pScenario) override;
    void OnLeaveScenario(CScenario* pScenario) override;
    void Update(float fElapsed) override;
    int32_t OnMessage(SComponentMessage& message) override;
    // The trigger's own switch: a change runs OnEnable or OnDisable.
    void SetEnabled(bool bEnabled) override;

    // --- Tests ---

    // Tests the entity's box centre against the box around vCentre.
    void TestEntity(CEntity* pEntity, const base::math::CVector3D& vCentre, float fRadius);
    // The entity, when inside, leaves: OnExit, and OnAllExit when it was the last.
    void HandleExit(CEntity* pEntity);
    // Whether the point is nearer than the radius (1 for water) to the trigger's box around vCentre.
    static bool ContainsPoint(const base::math::CVector3D& vCentre, const CTriggerComponent& trigger,
                              const base::math::CVector3D& vPoint, float fRadius);
    // ContainsPoint around the trigger's own centre.
    bool ContainsPoint(const base::math::CVector3D& vPoint, float fRadius) const;
    // The unit vector from the entity's movement's previous position to its position; zero without movement.
    static base::math::CVector3D GetEntryDirection(const CEntity* pEntity);
    // The box centre: entity position + offset.
    base::math::CVector3D GetCentre() const;

    // --- Setup ---

    void SetSwimTrigger(bool bFlag);
    void SetDiveTrigger(bool bFlag);
    // "fffs": dimensions and landmark; becomes a checkpoint, drops its conditions, enabled, not persisting.
    void SetCheckpointParams(base::file::CRntFile& params);
    // The three default conditions repeat, and OnEnable and OnDisable always run.
    void MakeAlwaysRepeat();
    void SetDimensions(const base::math::CVector3D& vDimensions) { m_vDimensions = vDimensions; }
    void SetOffset(const base::math::CVector3D& vOffset) { m_vOffset = vOffset; }
    void SetTestAll(bool bFlag) { m_bTestAll = bFlag; }
    // Entry, exit, enable and disable also call the entity's own script.
    void SetCallEntityScript(bool bFlag) { m_bCallEntityScript = bFlag; }
    void SetPersist(bool bFlag) { m_bPersist = bFlag; }
    void SetCheckpointDifficulty(int32_t iDifficulty, bool bFlag);
    // Appends a child trigger of the group (once); a child that would close a
    // cycle (this trigger itself or one of its parents) is refused, logged, false.
    bool AddChild(CTriggerComponent* pChild);
    // Forgets the player position of the last update.
    void ForgetPreviousPosition() { m_bPreviousPositionValid = false; }
    // Holds the position as the player's at the last update (the update does this each frame).
    void SetPreviousPosition(const base::math::CVector3D& vPosition) {
        m_vPreviousPosition = vPosition;
        m_bPreviousPositionValid = true;
    }

    // --- Conditions ---

    // The event's default condition ("OnEnter_Default"...), created when asked; null when absent.
    SActivationCondition* GetDefaultCondition(int32_t iEvent, bool bCreate);
    // The default condition's callback (created on demand).
    void SetDefaultCallback(int32_t iEvent, const base::global::CRntString& sFunction);
    // The existing default condition's repeat flag; nothing when it does not exist.
    void SetDefaultConditionRepeat(int32_t iEvent, bool bRepeat);
    // "sibbbbbbs" and a triggered-action record; false when the stream holds no condition.
    bool AddActivationCondition(base::file::CRntFile& params);
    // Appends the condition (owned from here), freeing one of the same name.
    void AddCondition(SActivationCondition* pCondition);
    void DeleteAllConditions();
    void RunActivationConditions(CEntity* pEntity, const base::math::CVector3D& vDirection, int32_t iEvent,
                                 const base::global::CRntString& sName);
    // Whether the point lies beyond one of the faces the condition accepts (depth ignored).
    bool MatchSides(const base::math::CVector3D& vPoint, const SActivationCondition& condition) const;
    void SaveConditionState(const SActivationCondition& condition) const;
    void LoadConditionState(SActivationCondition& condition) const;

    // --- Queries ---

    bool IsTriggerEnabled() const { return m_bTriggerEnabled; }
    bool IsSwimTrigger() const { return m_bSwimTrigger; }
    bool IsDiveTrigger() const { return m_bDiveTrigger; }
    bool IsWater() const { return m_bSwimTrigger || m_bDiveTrigger; }
    bool IsRelaxZone() const { return m_bRelaxZone; }
    bool IsCheckpoint() const { return m_bCheckpoint; }
    // The checkpoint flag of the difficulty (0 to 3).
    bool IsCheckpointEnabledIn(int32_t iDifficulty) const {
        return iDifficulty >= 0 && iDifficulty < kDifficultyCount && m_abCheckpointDifficulties[iDifficulty];
    }
    bool IsPersistent() const { return m_bPersist; }
    bool IsTestAll() const { return m_bTestAll; }
    bool IsCallingEntityScript() const { return m_bCallEntityScript; }
    bool HasPreviousPosition() const { return m_bPreviousPositionValid; }
    const base::math::CVector3D& GetPreviousPosition() const { return m_vPreviousPosition; }
    const base::math::CVector3D& GetDimensions() const { return m_vDimensions; }
    const base::math::CVector3D& GetOffset() const { return m_vOffset; }
    const base::global::CRntString& GetLandmark() const { return m_sLandmark; }
    const base::global::CRntString& GetOnEnableFunction() const { return m_sOnEnableFunction; }
    const base::global::CRntString& GetOnDisableFunction() const { return m_sOnDisableFunction; }
    bool IsInside(const CEntity& entity) const;
    int32_t GetInsideCount() const { return m_Inside.GetCount(); }
    // The names of the entities inside, as they entered (an entity may have died since).
    const base::global::CRntHash<int32_t>& GetInside() const { return m_Inside; }
    const TConditionList& GetConditions() const { return m_Conditions; }
    // The parent trigger entity, or null (none, or gone).
    CEntity* GetParent() const { return m_wpParent.Get(); }
    // The live children.
    int32_t GetChildCount() const;
    // "<entity>TRIGGER__Enabled" and "<entity>TRIGGER_<condition>__Done".
    base::global::CRntString GetEnabledStateKey() const;
    base::global::CRntString GetFiredStateKey(const SActivationCondition& condition) const;

private:
    // The live script component, or null.
    CScriptComponent* GetScript() const;
    // "<scenario>.<function>" into the buffer; false (call nothing) without a scenario, for an
    // empty function, or when the name does not fit (logged).
    static bool ComposeLevelFunction(const base::global::CRntString& sFunction, char (&acName)[kFunctionNameSize]);
    // The entity script's "Trigger<event>" with "ssv".
    void RaiseTriggerEvent(int32_t iEvent, CEntity* pEntity, const base::math::CVector3D& vDirection);
    // The shared part of OnEnable and OnDisable.
    void RunSwitchCalls(bool bEnable);
    // The parent's trigger, or null.
    CTriggerComponent* GetParentTrigger() const;
    // True when pTrigger is this trigger or one of its children at any depth.
    bool ReachesByChildren(const CTriggerComponent* pTrigger) const;
    // True when pTrigger is this trigger or one of its parents.
    bool ReachesByParents(const CTriggerComponent* pTrigger) const;
    // Takes pParent as the group's parent unless that closes a cycle (logged, false).
    bool AssignParent(CEntity* pParent);
    // The water list follows the two water flags.
    void UpdateWaterList();
    void SaveCheckpoint(CEntity* pEntity);

    base::math::CVector3D m_vOffset;
    base::math::CVector3D m_vDimensions;
    base::global::CRntHash<int32_t> m_Inside;
    base::global::CRntList<base::global::CWeakPtr<CTypedObject>> m_Children;
    bool m_bTriggerEnabled = true;
    base::global::CRntString m_sOnEnableFunction;
    base::global::CRntString m_sOnDisableFunction;
    bool m_bOnEnableAlways = false;
    bool m_bOnDisableAlways = false;
    bool m_bOnEnableDone = false;
    bool m_bOnDisableDone = false;
    base::global::CWeakPtr<CEntity> m_wpParent;
    bool m_bSwimTrigger = false;
    bool m_bDiveTrigger = false;
    bool m_bRelaxZone = false;
    bool m_bTestAll = false;
    bool m_bCallEntityScript = false;
    bool m_bCheckpoint = false;
    bool m_abCheckpointDifficulties[kDifficultyCount] = {true, true, true, true};
    base::global::CRntString m_sLandmark;
    bool m_bPreviousPositionValid = false;
    base::math::CVector3D m_vPreviousPosition;
    TConditionList m_Conditions;
    bool m_bPersist = false;
    base::global::CWeakPtr<CTypedObject> m_wpScript;
};
