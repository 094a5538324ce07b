// CAIChaseState ("CHASE"): the combat state of every ordinary enemy. Each
// update it keeps the entity in the distance band to its target that its team
// rank asks for (approaching or backing away along x), holds inside the band,
// launches the AI component's attack order when the attack component is free
// and waits while the attack runs; the animation's "Is Impacted", "Is
// Blocking", "Is Dodging" and "Is Turning" flags pause its moves. It answers
// the team manager's question for an attack of a slot and narrows the common
// test of whether the entity may attack now. Per-enemy chase states derive
// from it.
//
// References are weak; one team lookup, one event lookup and at most three
// blocked-way tests an update, no allocation but the order check's query.
#pragma once

#include <cstdint>

#include "base/math/Vector3D.h"
#include "game/components/ai/states/AIState.h"

class CAIAttackComponent;
class CAttackPreset_Default;
class CReactionComponent;

class CAIChaseState : public CAIState {
    DECLARE_TYPE(CAIChaseState, CAIState)

public:
    // The chase modes.
    enum EMode : int32_t {
        E_MODE_NONE = -1,
        E_MODE_APPROACH = 0,
        E_MODE_HOLD = 1,
        E_MODE_LAUNCH = 2,
        E_MODE_ATTACKING = 3,
        E_MODE_IMPACTED = 4,
        E_MODE_DEFENDING = 5,
        E_MODE_TURNING = 6,
    };
    // The band before the first one a rank gives.
    static constexpr float kDefaultBandNear = 400.0f;
    static constexpr float kDefaultBandFar = 600.0f;
    // Half the window around the desired distance an entity without an order stops in.
    static constexpr float kNoOrderWindow = 50.0f;
    // The look-ahead distance of the blocked-way tests.
    static constexpr float kBlockedLookAhead = 100.0f;
    // The narrowest band, and twice the radius when that is less.
    static constexpr float kMinBandWidth = 160.0f;
    // Flying: the floor probe's depth and normal threshold, the height above the floor.
    static constexpr float kFloorProbeDepth = 1000.0f;
    static constexpr float kFloorNormalThreshold = 0.2f;
    static constexpr float kFlightHeight = 400.0f;
    static constexpr float kDefaultAirHeightTolerance = 0.16f;
    // Speed factors.
    static constexpr float kWalk = 0.5f;
    static constexpr float kRun = 1.0f;

    CAIChaseState();
    ~CAIChaseState() override;

    // Names the state "CHASE".
    void SetDefaultName() override;
    // The base's references, then the model updater, attack and reaction of the chase.
    void BindComponents() override;
    // The initial mode, the facing from the entity's direction, the team position and the band.
    void Enter(CBaseState* pPrevious) override;
    // Keeps the band, launches the order and moves the entity (see the file's banner).
    void Update(float fElapsed) override;
    // Stops the entity where it stands.
    void Exit(CBaseState* pNext) override;
    // The base's answer, refused while an attack runs or just ended, the target is impacted,
    // the entity blocks, or an order waits while the entity holds, launches or closes in.
    bool TryScheduleAttack() override;
    // The AI component's choice for a slot of the kind; null in the update of Enter.
    CAttackDefinition* ChooseAttackForSlot(int32_t iSlotKind) override;
    // True: the team manager keeps chasers in its combat lists.
    bool IsCombatState() override;

    // The band from the definition for the rank, narrowed to the order's preset and made at
    // least min(160, 2 x radius) wide; false (band unchanged) without a definition or a rank.
    virtual bool UpdateDistanceBand(CAttackDefinition* pOrder, int32_t iRank, int32_t iSide, int32_t iListIndex,
                                    int32_t iBehaviourPreset);

    // Changes the mode; the mode time restarts only for another mode.
    void SetMode(int32_t iMode);
    int32_t GetMode() const { return m_eMode; }
    float GetModeTime() const { return m_fModeTime; }
    float GetBandNear() const { return m_fBandNear; }
    float GetBandFar() const { return m_fBandFar; }
    // The distance to keep from the target for the band and the order's preset.
    float GetDesiredDistance() const { return m_fDesiredDistance; }
    const base::math::CVector3D& GetMoveDirection() const { return m_vMoveDirection; }
    const base::math::CVector3D& GetFacing() const { return m_vFacing; }
    float GetSpeedFactor() const { return m_fSpeedFactor; }
    int32_t GetRank() const { return m_iRank; }
    int32_t GetSide() const { return m_iSide; }
    int32_t GetListIndex() const { return m_iListIndex; }

    // The live chase references, else null.
    CModelUpdaterComponent* GetChaseModelUpdater() const;
    CAIAttackComponent* GetChaseAttack() const;
    CReactionComponent* GetChaseReaction() const;

    int32_t m_iInitialMode = E_MODE_HOLD;
    float m_fExtraFlightHeight = 0.0f;

protected:
    // The flying goal: 400 above the floor under the target and the model's height; the speed
    // at least a walk while the height is off by more than the tolerance.
    void AdjustFlight(base::math::CVector3D& vGoal, float& fSpeed) const;
    // The desired distance for the band and the preset's team-distance flag.
    float DesiredDistance(const CAttackPreset_Default* pPreset, float fTeamValue) const;

    TComponentPtr m_ChaseModelUpdater;
    TComponentPtr m_ChaseAttack;
    TComponentPtr m_ChaseReaction;
    base::math::CVector3D m_vMoveDirection;
    base::math::CVector3D m_vFacing;
    float m_fSpeedFactor = 0.0f;
    int32_t m_eMode = E_MODE_NONE;
    float m_fBandNear = kDefaultBandNear;
    float m_fBandFar = kDefaultBandFar;
    int32_t m_iRank = 1;
    int32_t m_iSide = 1;
    int32_t m_iListIndex = -1;
    float m_fModeTime = 0.0f;
    float m_fTurnTime = 0.0f;
    float m_fDesiredDistance = 0.0f;
};
