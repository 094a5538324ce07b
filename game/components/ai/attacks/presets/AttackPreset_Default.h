// CAttackPreset_Default: the attack preset of most attacks. It decides from
// the enabled flag, the attack band around the target, attack orders, the
// line position, the repeat time, the query's distance interval, the target's
// state, the owner's facing, scenario markers and walls, and weighs the
// attack by the distance class the owner stands in.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "game/components/ai/attacks/presets/AttackPreset.h"

class CEntity;

class CAttackPreset_Default : public CAttackPreset {
    DECLARE_TYPE(CAttackPreset_Default, CAttackPreset)

public:
    // Distance classes.
    enum EDistanceClass : int32_t { E_CLASS_NONE = 0, E_CLASS_SHORT = 1, E_CLASS_MEDIUM = 2, E_CLASS_LONG = 3 };
    // Target-state bits.
    static constexpr int32_t kTargetStands = 1;
    static constexpr int32_t kTargetAirborne = 2;
    static constexpr int32_t kTargetInMagneticField = 4;
    // Half-width of the facing window while the movement runs no timed turn.
    static constexpr float kFacingWindow = 1.5f;

    CAttackPreset_Default() = default;
    ~CAttackPreset_Default() override = default;

    bool Decide(SAttackQuery& query) override;
    // The probability of the owner's distance class (the abuse ones for abuse queries).
    float GetWeight(SAttackQuery& query) override;
    // The owner's distance class from its team-manager distance and its definition's limits.
    int32_t GetDistanceClass(CEntity* pOwner) const;

    // Registered.
    bool m_bRun = true;
    bool m_bCheckViewDirection = true;
    bool m_bCheckNotViewDirection = true;
    float m_fMinNextAttackTime = 2.5f;
    float m_fMaxNextAttackTime = 5.0f;
    float m_fRepeatAttackTime = 0.0f;
    float m_fShortDistanceProb = 0.0f;
    float m_fMediumDistanceProb = 0.0f;
    float m_fLongDistanceProb = 0.0f;
    float m_fAbuseShortDistanceProb = 0.0f;
    float m_fAbuseMediumDistanceProb = 0.0f;
    float m_fAbuseLongDistanceProb = 0.0f;
    float m_fAbuseTime = -1.0f;
    int32_t m_iMaxPosition = -1;
    int32_t m_iMinPosition = -1;

    // Set by the table builders.
    float m_fMinDistance = -1.0f;
    float m_fMaxDistance = -1.0f;
    bool m_bAllowOnOrder = false;
    bool m_bOnlyOnOrder = false;
    bool m_bNotWithSlime = false;
    int32_t m_iTargetStateFlags = 0;
    float m_fWallCheckDistance = -1.0f;
    bool m_bKeepTeamDistance = false;
    base::global::CRntList<base::global::CRntString> m_FrontOfMarkers;
    base::global::CRntList<base::global::CRntString> m_AnyMarkers;

private:
    // Steps 1 to 6 of Decide: enabled, band, order, line position, repeat time, distance,
    // slime and target state.
    bool DecideCheapTests(SAttackQuery& query, CEntity* pOwner, CEntity* pTarget, float fNear, float fFar) const;
    // The marker tests with the band; false when one refuses.
    bool PassesMarkers(CEntity& owner, const CEntity& target, float fNear, float fFar) const;
};
