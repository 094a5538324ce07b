// CNonDeadAIComponent: the "AI" of the undead that may rise again. At death
// (animation events 176 and 177 of the death action) it swaps the entity for a
// pile of remains, an entity of its own character class made once and kept,
// and rolls whether the entity rises: it then waits for the delay and for
// nothing to stand on it, and the remains' "reborn" brings it back; otherwise
// it is finished a second later with a dissolving effect, or killed at once
// when the death allows no rebirth. A hit on the pile while it waits to rise
// destroys the entity for good.
//
// The remains and the siblings are weak references. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "game/components/ai/component/AIComponent.h"

class CEnemyLifeComponent;
class CFXComponent;

class CNonDeadAIComponent : public CAIComponent {
    DECLARE_TYPE(CNonDeadAIComponent, CAIComponent)

public:
    // The phases of a death.
    enum ERebornPhase : int32_t {
        E_PHASE_NONE = 0,       // nothing pending
        E_PHASE_RISING = 1,     // waiting to rise
        E_PHASE_FINISHING = 2,  // waiting to be finished
    };
    // The death action's events: the remains prepared, then the fall and the roll.
    static constexpr int32_t kEventPrepareRemains = 176;
    static constexpr int32_t kEventFall = 177;
    // "SetRebornParams": the life given back and the range of the wait before rising.
    static constexpr float kRebornLifeRatio = 0.5f;
    static constexpr float kMaxRebornDelay = 10.0f;
    static constexpr float kMinRebornDelay = 7.5f;
    // Seconds from the fall to the finish, and from a death to the owner's removal.
    static constexpr float kFinishDelay = 1.0f;
    static constexpr float kKilledRemovalDelay = 6.0f;
    static constexpr float kFinishedRemovalDelay = 4.0f;
    // The finish: the effect below the owner, the remains' fade and their held pose.
    static constexpr const char* kFinishEffect = "actors/characters/skeleton_light_destroy/fx/death.bcptl";
    static constexpr float kFinishEffectDrop = 120.0f;
    static constexpr float kRemainsFadeTime = 3.0f;
    static constexpr float kRemainsHoldTime = 5.0f;

    CNonDeadAIComponent();
    ~CNonDeadAIComponent() override;

    // The entity's AI component when it is a non-dead one, else null.
    static CNonDeadAIComponent* Of(const CEntity* pEntity);
    // The component as a non-dead AI component, or null.
    static CNonDeadAIComponent* From(CComponent* pComponent);

    // The base binding, then the model updater, effects and enemy life (each when empty or dead).
    bool BindSiblings() override;
    // The base's; a static light skeleton's definition never rises.
    void SetParams(base::file::CRntFile& params) override;
    // The base's; a boss rush takes the enemy life's armour off.
    void BeginPlay() override;
    // The base's, then no death pending, no rise counted and one rise allowed.
    void Reset() override;
    // The base's, then the remains are destroyed.
    void OnReturnToPool() override;
    // The base's, then the pending phase once its time has come.
    void Update(float fElapsed) override;
    // "SetDeadEntityParams" and "SetRebornParams"; others go to the base.
    int32_t OnMessage(SComponentMessage& message) override;
    // The base's handling, then events 176 and 177.
    void OnCallback(int32_t iCallbackId, CProps& params) override;
    // The base's answer, then the eight undead methods by exact name and letters.
    bool CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs,
                          CScriptMethodResults& results) override;

    // A hit that may strike the fallen reached the dead owner: when the pile waits to rise
    // ("idlealive"), it is destroyed with the owner for good. True when the remains took the hit.
    bool DestroyRemains();
    // Rises now unless another moving, visible, colliding entity stands on the owner; true
    // when it rose (the remains then play "reborn").
    bool TryToRise();

    // ---- Rebirths
    // Times risen so far, and the most allowed.
    int32_t GetNumReborns() const { return m_iNumReborns; }
    int32_t GetMaxNumReborns() const { return m_iMaxNumReborns; }
    // Rebirths left: the entity may still rise again after a death.
    bool CanRiseAgain() const { return m_iNumReborns < m_iMaxNumReborns; }
    int32_t GetRebornPhase() const { return m_iRebornPhase; }
    // The game time at which the pending phase acts.
    float GetPhaseTime() const { return m_fPhaseTime; }
    float GetRebornLifeRatio() const { return m_fRebornLifeRatio; }
    float GetMinRebornDelay() const { return m_fMinRebornDelay; }
    float GetMaxRebornDelay() const { return m_fMaxRebornDelay; }
    bool IsDeadEntityPrepared() const { return m_bDeadEntityPrepared; }
    bool IsInitRebornPending() const { return m_bPendingInitReborn; }

    // ---- Remains
    const base::global::CRntString& GetDeadEntityClass() const { return m_sDeadEntityClass; }
    // The live remains, or null.
    CEntity* GetDeadEntity() const { return m_DeadEntity.Get(); }
    // The live remains, made first when missing and a class is named; null without.
    CEntity* AcquireDeadEntity();

    // The live siblings, else null.
    CFXComponent* GetEffects() const;
    CEnemyLifeComponent* GetEnemyLife() const;

    // Registered.
    int32_t m_iMaxNumReborns = 1;
    float m_fRebornProbability = 0.5f;

private:
    // Event 176: the remains placed, hidden and posed, waiting for the fall.
    void PrepareRemains(CProps& params);
    // Event 177: the remains shown, the owner's model let go, and the roll.
    void Fall(CProps& params);
    // Phase 2: killed, the effect and the remains' fade, off the team, removed later.
    void Finish();
    // "OnReborn": the remains hidden, the owner back with its life ratio.
    void CompleteRebirth();
    // "OnSpawnedDead": the owner lies dead as remains.
    void StartSpawnedDead();
    // The owner's spawn group hears of the death.
    void ReportDeath();
    // Another entity stands on the owner (step 1 of rising).
    bool IsRiseBlocked(const CEntity* pRemains) const;

    int32_t m_iRebornPhase = E_PHASE_NONE;
    float m_fPhaseTime = -1.0f;
    int32_t m_iNumReborns = 0;
    base::global::CRntString m_sDeadEntityClass;
    base::global::CWeakPtr<CEntity> m_DeadEntity;
    bool m_bDeadEntityPrepared = false;
    float m_fRebornLifeRatio = 0.0f;
    float m_fMaxRebornDelay = 0.0f;
    float m_fMinRebornDelay = 0.0f;
    bool m_bPendingInitReborn = false;
    TComponentPtr m_ModelUpdaterRef;
    TComponentPtr m_Effects;
    TComponentPtr m_EnemyLife;
};
