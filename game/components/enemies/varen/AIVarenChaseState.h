// CAIVarenChaseState ("CHASE"): the hunter clone's fight. It keeps 400 to 700
// units from its target in x, heading for the point 550 units in front of it
// on its own side, and inside that band picks its next kind of attack from a
// cycle of four: one thrown axe and three sword combos in random order. A kind
// is eligible while its share of the cycle is below its weight; when none is,
// the cycle starts again. After each attack it waits a second.
//
// The AI and target components are weak references. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "game/components/ai/states/AIChaseState.h"

class CAIVarenAIComponent;
class CTargetComponent;

class CAIVarenChaseState : public CAIChaseState {
    DECLARE_TYPE(CAIVarenChaseState, CAIChaseState)

public:
    // The kinds of attack of a cycle.
    enum EVarenAttack : int32_t {
        E_VAREN_NONE = -1,
        E_VAREN_THROW_AXE = 0,
        E_VAREN_COMBO = 1,
        E_VAREN_KIND_COUNT = 2,
    };
    // The band in x, and the distance kept in front of the target.
    static constexpr float kBandFar = 700.0f;
    static constexpr float kBandNear = 400.0f;
    static constexpr float kGoalDistance = 550.0f;
    // The share of each kind in a cycle.
    static constexpr float kThrowAxeWeight = 0.25f;
    static constexpr float kComboWeight = 0.75f;
    // The axe's animation.
    static constexpr const char* kThrowAxeAnimation = "throwaxeinit";

    CAIVarenChaseState();
    // Releases both references and the cycle.
    ~CAIVarenChaseState() override;

    // The chase's references, then the clone's AI and target components (each when empty or gone).
    void BindComponents() override;
    // The chase's entry, then the weights of a fresh cycle.
    void Enter(CBaseState* pPrevious) override;
    // The band, the choice and launch of the next kind, the moves (see the file's banner).
    void Update(float fElapsed) override;
    // True without computing anything: the band is set in Update.
    bool UpdateDistanceBand(CAttackDefinition* pOrder, int32_t iRank, int32_t iSide, int32_t iListIndex,
                            int32_t iBehaviourPreset) override;

    // Picks the pending kind when the delay has run out and nothing waits; empties the
    // cycle when no kind is eligible.
    void ChooseVarenAttack();
    // Launches the pending kind; a combo against a grabbed target. False for no kind.
    bool TryLaunchAttack();

    int32_t GetPendingAttack() const { return m_iPendingAttack; }
    void SetPendingAttack(int32_t iKind) { m_iPendingAttack = iKind; }
    const base::global::CRntList<int32_t>& GetAttackKinds() const { return m_AttackKinds; }
    float GetAttackWeight(int32_t iKind) const { return m_afAttackWeights[iKind]; }
    float GetAttackDelay() const { return m_fAttackDelay; }
    void SetAttackDelay(float fSeconds) { m_fAttackDelay = fSeconds; }

    // The live references, else null.
    CAIVarenAIComponent* GetVarenAI() const;
    CTargetComponent* GetTargetComponent() const;

private:
    int32_t m_iPendingAttack = E_VAREN_NONE;
    float m_afAttackWeights[E_VAREN_KIND_COUNT] = {0.0f, 0.0f};
    // Launched since the cycle began, oldest first.
    base::global::CRntList<int32_t> m_AttackKinds;
    int32_t m_iHistorySize = 4;
    float m_fAttackDelay = 0.0f;
    float m_fDelayAfterAttack = 1.0f;
    TComponentPtr m_VarenAI;
    TComponentPtr m_TargetComponent;
};
