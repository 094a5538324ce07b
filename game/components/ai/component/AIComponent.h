// CAIComponent: the brain of an enemy or of a computer-driven ally, the
// entity's component under "AI". It owns the entity's machine of AI states,
// built by its enemy definition (found by name in the team manager's registry,
// which owns it), runs one behaviour preset of that definition at a time and
// steps to the next as soon as it may activate, keeps the entity inside its
// combat zone, holds the attack order the team manager hands out and the
// notifications of the frame (bumped, wall, contact), and bridges the AI to
// the entity's script namespace.
//
// The attack orders: the order's upkeep and re-selection, requests of the
// entity's own, the end of an order with the history of launched attacks and
// the delay before the next, and the values the team manager ranks by.
//
// Siblings and the combat zone are weak references; the definition is the
// registry's and the order an attack of it (neither owned). Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntDList.h"
#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/math/Box.h"
#include "base/math/Vector3D.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/entity/Component.h"

class CAIState;
class CAnimationComponent;
class CAttackDefinition;
class CCharacterLifeComponent;
class CCombatZoneComponent;
class CEnemyDefinition;
class CEnemyPreset;
class CModelUpdaterComponent;
class CMovementComponent;
class CScenarioPoly;
class CScriptComponent;
class CScriptMethodResults;
class CProps;
class CStateMachine;
struct SAttackQuery;
struct SComponentMessage;
struct SScriptCallArgs;

// One launched attack of the history: the attack, its launch time (game time; -1 in a
// fresh entry) and whether it hit.
struct SAttackInfo {
    CAttackDefinition* m_pAttack = nullptr;
    float m_fLaunchTime = -1.0f;
    bool m_bImpacted = false;
};

class CAIComponent : public CComponent {
    DECLARE_TYPE(CAIComponent, CComponent)

public:
    using TComponentPtr = base::global::CWeakPtr<CTypedObject>;

    // Seconds an entity stays outside its keep-in box before it is put back.
    static constexpr float kOutsideZoneDelay = 0.15f;
    // The put-back raise: the model's height times this, or the fallback without a model updater.
    static constexpr float kPutBackHeightFactor = 1.5f;
    static constexpr float kPutBackFallbackHeight = 200.0f;
    // Newest first, at most this many entries.
    static constexpr int32_t kMaxAttackHistory = 10;
    // The delay before the next order after an interrupted one.
    static constexpr float kInterruptedAttackDelay = 0.5f;
    // The priority of the first of a list, less this for each place behind it; 0 from the
    // eleventh place on, this times 12 for an entity in no list.
    static constexpr float kPriorityStep = 1000.0f;
    static constexpr int32_t kPriorityPlaces = 11;
    // The value or'ed into the owner's scenario mask at PreBeginPlay.
    static constexpr int32_t kScenarioMaskBit = 2;
    // The blackboard section of a go-to request and its flag that one waits.
    static constexpr const char* kGoToSection = "GOTO";
    static constexpr const char* kWantsGoTo = "wantsgoto";

    CAIComponent();
    // Deletes the state machine and frees the history.
    ~CAIComponent() override;

    // The entity's AI component, or null.
    static CAIComponent* Of(const CEntity* pEntity);
    // The component as an AI component, or null.
    static CAIComponent* From(CComponent* pComponent);

    // Last attack end 0; "GOTO"/"wantsgoto" false.
    bool Initialize() override;
    // Binds the nine siblings that are empty or dead, then every state's components.
    bool BindSiblings() override;
    // "s": the definition's name; a new machine from its CreateStates; the entity joins the team.
    void SetParams(base::file::CRntFile& params) override;
    // Scenario mask bit 2; the namespace's "PreBeginPlay" and "ConfigureEnemyDef".
    void PreBeginPlay() override;
    // Attackers redistributed when the entity is a team member.
    void BeginPlay() override;
    // Pooled reuse: initial state, preset 0, empty history, blackboard and forbidden attacks.
    void Reset() override;
    // The definition's OnDefaultParams; the combat zone is dropped.
    void OnReturnToPool() override;
    // The preset advance, the pending idle action, the combat zone and the state machine.
    void Update(float fElapsed) override;
    // Stores the flag; enabling joins the team, disabling leaves it and stops the navigation.
    void SetEnabled(bool bEnabled) override;
    // The current state's debug drawing.
    void DebugDraw() override;
    void DebugDrawInfo(int32_t* pValue) override;

    // Whether a magic dodge's counter attack may target the entity; false here.
    virtual bool CanReceiveDodgeCounterAttack();
    // The component messages of the AI (its bridge to the entity); others go to the base.
    int32_t OnMessage(SComponentMessage& message) override;
    // Animation events 7, 25, 61, 76, 92 and 93; any other goes to the current AI state.
    void OnCallback(int32_t iCallbackId, CProps& params) override;
    // A script method: the current state's answer first, then the AI's own methods by exact
    // name and letters. A null record only asks whether the method exists.
    virtual bool CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs,
                                  CScriptMethodResults& results);
    // A behaviour preset became active; nothing here.
    virtual void OnBehaviorPresetActivated(CEnemyPreset* pPreset);
    // The entity was bumped by the player.
    virtual void OnBumped();
    // The entity and another bumped into each other.
    virtual void OnEntityCollision(CEntity* pOther);
    // The entity hit a wall (null: no polygon).
    virtual void OnWallBumped(CScenarioPoly* pWall);
    // The entity touched scenario geometry.
    virtual void OnContact();
    // The order ended (interrupted: withdrawn or cut short): recorded when launched, the launch
    // counted, the order cleared and the delay before the next one drawn. Nothing without an
    // order or when its preset for the current behaviour preset is no default preset.
    virtual void OnAttackFinished(bool bInterrupted);
    // The near and far attack distances from the team line (-1 for an entity of no rank, or its
    // distance to the target while its action ignores the team manager); false for no rank.
    virtual bool ComputeAttackDistances(int32_t iRank, int32_t iSide, int32_t iListIndex);
    // Binds the combat zone that contains the entity, then the definition's OnEntityPlaced;
    // true when a zone is bound.
    virtual bool AcquireCombatZone();

    // ---- Behaviour presets
    // Switches to the preset (Algorithms of the component); true only for a full switch that ran.
    bool SetBehaviorPreset(int32_t iIndex, bool bFull, bool bCheckCanActivate);
    // Switches to the preset and plays its idle action and hook at once when the entity rests.
    void ApplyBehaviorPreset(int32_t iIndex, bool bWithoutActions);
    int32_t GetBehaviorPresetIndex() const { return m_iBehaviorPreset; }
    // The current behaviour preset, or null.
    CEnemyPreset* GetCurrentPreset() const;

    // ---- Script bridge
    // A go-to request for the GOTO state, written into the blackboard's section "GOTO" (nothing
    // while the blackboard is locked).
    void GoTo(const base::math::CVector3D& vPosition, float fSpeed, bool bExactPosition,
              const base::global::CRntString& sArriveAction, const base::global::CRntString& sOnArriveCallback);

    // ---- Forbidden attacks
    void AddForbidenAttack(const base::global::CRntString& sName);
    void RemoveForbidenAttack(const base::global::CRntString& sName);
    const base::global::CRntList<base::global::CRntString>& GetForbiddenAttacks() const { return m_ForbiddenAttacks; }

    // ---- Queries
    // The entity owning the combat zone, or null.
    CEntity* GetCombatZoneEntity() const;
    CCombatZoneComponent* GetCombatZone() const;
    // Binds the zone (null: none), as a spawner does; the entity counts as inside it.
    void BindCombatZone(CCombatZoneComponent* pZone);
    // Whether the entity counts as fighting (for the team manager's lists).
    bool IsInCombat() const;
    // Asked before the entity is updated; always true.
    bool IsLogicActive() const { return true; }
    // The target's box (or the definition's bounds of the entity without a target).
    base::math::CBox GetTargetBounds() const;
    // The machine's current state when it is an AI state, else null.
    CAIState* GetCurrentState() const;
    // The entity the AI fights: the target component's target, else the player (not for the player).
    CEntity* GetTarget() const;

    CEnemyDefinition* GetEnemyDefinition() const { return m_pEnemyDefinition; }
    CStateMachine* GetStateMachine() const { return m_pStateMachine; }
    CBlackboard& GetBlackboard() { return m_Blackboard; }
    bool IsBumped() const { return m_bBumped; }
    bool IsWallBumped() const { return m_bWallBumped; }
    bool IsContact() const { return m_bContact; }
    bool IsIgnored() const { return m_bIgnored; }
    bool IsInsideCombatZone() const { return m_bInsideCombatZone; }
    bool MustLeaveCombatZone() const { return m_bMustLeaveCombatZone; }
    void SetMustLeaveCombatZone() { m_bMustLeaveCombatZone = true; }
    // A timed ignore of the seconds (the script's "IgnoreAIFor"): ignored at once.
    void IgnoreFor(float fSeconds);
    // The ignore flag set to the value, the timed ignore stopped (the script's "IgnoreAI"); the
    // next update computes the flag again.
    void SetIgnored(bool bIgnored);
    void SetKeepInCombatZone(bool bKeep) { m_bKeepInCombatZone = bKeep; }
    bool GetKeepInCombatZone() const { return m_bKeepInCombatZone; }
    float GetOutsideCombatZoneTime() const { return m_fOutsideCombatZoneTime; }
    const base::math::CVector3D& GetLastInsidePosition() const { return m_vLastInsidePosition; }
    const base::global::CRntString& GetPendingIdleAction() const { return m_sPendingIdleAction; }
    const base::global::CRntString& GetPendingPresetHook() const { return m_sPendingPresetHook; }
    // A state that plays the pending action or calls the pending hook itself clears it.
    void ClearPendingIdleAction() { m_sPendingIdleAction = base::global::CRntString(); }
    void ClearPendingPresetHook() { m_sPendingPresetHook = base::global::CRntString(); }

    // ---- Attack order
    CAttackDefinition* GetAttackOrder() const { return m_pAttackOrder; }
    // The attack becomes the order: unlocked, not impacted, not launched.
    void SetAttackOrder(CAttackDefinition* pAttack);
    // The order's age and launched mark; an unlocked order waiting past its abuse time is
    // chosen again.
    void UpdateAttackOrder(float fElapsed);
    // The first candidate of the query (in the definition's order) of the current order's
    // range class or one the zone still has room for; null for none or without a definition.
    CAttackDefinition* SelectAttackForQuery(SAttackQuery& query);
    // Asks for the attack as the entity's own (locked) order; a forced request may replace a
    // locked order and withdraws the order when it fails. True when the attack is the order.
    bool RequestAttack(CAttackDefinition* pAttack, bool bForce);
    // Puts the attack first in the history, dropping the oldest beyond ten.
    void RecordLaunchedAttack(CAttackDefinition* pAttack);
    // A hit of the order landed: the impacted mark and the namespace's "OnAttackImpacted" ("ss").
    void OnAttackImpacted(const base::global::CRntString& sText);
    // The team manager's ranking value: by the place in the team lines, times the valuability
    // factor while its time runs.
    float GetAttackPriority() const;
    // Whether the team manager may hand the entity a slot of the kind (0 ground, 1 air) now.
    bool CanTakeAttackSlot(int32_t iSlotKind) const;
    // The 1-based place in the team manager's lines (the count restarts for each), -1 in none.
    int32_t GetTeamLinePosition() const;
    // The order is running: it was seen attacking since it was given.
    bool IsOrderRunning() const { return m_pAttackOrder != nullptr && m_bOrderLaunched; }
    const base::global::CRntDList<SAttackInfo>& GetAttackHistory() const { return m_AttackHistory; }
    void ClearAttackHistory() { m_AttackHistory.Clear(); }

    // The live siblings, else null.
    CCharacterLifeComponent* GetLife() const;
    CComponent* GetAttack() const;
    CAnimationComponent* GetAnimation() const;
    CScriptComponent* GetScript() const;
    CMovementComponent* GetMovement() const;
    CComponent* GetNavigation() const;
    CModelUpdaterComponent* GetModelUpdater() const;
    CComponent* GetReaction() const;
    CComponent* GetTargetComponent() const;

    int32_t m_iKnightsTargeting = 0;
    int32_t m_iAttackKindMask = 0;
    float m_fNextAttackDelay = 0.0f;
    float m_fMinAttackDistance = -1.0f;
    float m_fAttackDistance = -1.0f;
    bool m_bOrderLocked = false;
    float m_fOrderTime = 0.0f;
    bool m_bOrderImpacted = false;
    bool m_bOrderLaunched = false;
    float m_fValuabilityTime = 0.0f;
    float m_fValuabilityFactor = 1.0f;
    float m_fLastAttackEndTime = 0.0f;

private:
    // Calls the namespace function with "si" (entity name, index) when the script and the name exist.
    void CallPresetFunction(const base::global::CRntString& sFunction, int32_t iIndex);
    // Whether the current action is the default one or "walk", "run" or "back".
    bool IsResting() const;
    // Plays the pending idle action (put back when refused) and calls the pending hook.
    void PlayPendingActions(bool bForce);
    // Events 7 and 61: an action played through the attack component.
    void PlayEventAction(int32_t iCallbackId, CProps& params);
    // Events 92 and 93: the attack of the animation requested.
    void RequestEventAttack(int32_t iCallbackId, CProps& params);
    // Event 25: the global function, while the current state is of the class.
    void CallStateCallback(CProps& params);
    // The three flying-book messages, handed to the state of that class.
    void HandBookSettings(SComponentMessage& message);
    // The Ignore AI track, the timed ignore and the camera's edit mode.
    void UpdateIgnored(float fElapsed);
    // Binds the zone containing the entity (no hook); true when one is bound.
    bool LookUpCombatZone();
    // Keeps the entity inside its zone; true when it was put back this frame.
    bool KeepInCombatZone(float fElapsed);
    // Joins the team manager's members when the definition (or no definition) allows.
    bool JoinsTeam() const;

    CEnemyDefinition* m_pEnemyDefinition = nullptr;
    CStateMachine* m_pStateMachine = nullptr;
    int32_t m_iBehaviorPreset = 0;
    CAttackDefinition* m_pAttackOrder = nullptr;
    base::global::CRntDList<SAttackInfo> m_AttackHistory;
    bool m_bBumped = false;
    bool m_bWallBumped = false;
    bool m_bContact = false;
    bool m_bIgnored = false;
    bool m_bIgnoreTimerOn = false;
    float m_fIgnoreTime = 0.0f;
    TComponentPtr m_CombatZone;
    bool m_bInsideCombatZone = false;
    bool m_bMustLeaveCombatZone = false;
    base::global::CRntString m_sPendingIdleAction;
    base::global::CRntString m_sPendingPresetHook;
    bool m_bKeepInCombatZone = true;
    float m_fOutsideCombatZoneTime = 0.0f;
    base::math::CVector3D m_vLastInsidePosition;
    CBlackboard m_Blackboard;
    base::global::CRntList<base::global::CRntString> m_ForbiddenAttacks;
    TComponentPtr m_Life;
    TComponentPtr m_Attack;
    TComponentPtr m_Animation;
    TComponentPtr m_Script;
    TComponentPtr m_Movement;
    TComponentPtr m_Navigation;
    TComponentPtr m_ModelUpdater;
    TComponentPtr m_Reaction;
    TComponentPtr m_TargetComponent;
};
