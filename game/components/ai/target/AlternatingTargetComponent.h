// CAlternatingTargetComponent: the shared base of the target components that
// alternate between the player and an ally of the player (the first entity of
// a character class): a stay drawn from a range on each, then the switch. An
// alternative whose AI ignores AI is not taken; the subclasses choose whether a
// target that starts ignoring AI is left at once, lock onto the player or hold
// the target while busy.
#pragma once

#include "base/global/RntString.h"
#include "game/components/ai/target/TargetComponent.h"

class CAlternatingTargetComponent : public CTargetComponent {
    DECLARE_TYPE(CAlternatingTargetComponent, CTargetComponent)

public:
    // Seconds a busy owner keeps at least on its current target.
    static constexpr float kHoldTime = 2.5f;

    // No alternative and empty ranges (the shared base is not made from class data).
    CAlternatingTargetComponent() : CAlternatingTargetComponent("", 0.0f, 0.0f, 0.0f, 0.0f) {}

    // The switch between the player and the alternative.
    void Update(float fElapsed) override;

    const base::global::CRntString& GetAltTargetCharClass() const { return m_sAltTargetCharClass; }
    float GetTimeLimit() const { return m_fTimeLimit; }
    float GetTimeOnTarget() const { return m_fTimeOnTarget; }

protected:
    // The class of the alternative and the two ranges of the stays.
    CAlternatingTargetComponent(const char* pAltClass, float fMinOnAlt, float fMaxOnAlt, float fMinOnPlayer,
                                float fMaxOnPlayer);
    // Whether the update stops here (before any timer); nothing here.
    virtual bool PreUpdate() { return false; }
    // Whether a target whose AI ignores AI counts as no target.
    virtual bool LeavesIgnoredTarget() const { return false; }

    // A stay on the target drawn from the range; the time on it starts again.
    void DrawStay(float fMin, float fMax);
    void DrawStayOnPlayer() { DrawStay(m_fMinTimeOnPlayer, m_fMaxTimeOnPlayer); }
    // At least the hold time left on the current target.
    void Hold();
    // Whether the entity has an AI component that ignores AI.
    static bool IgnoresAI(const CEntity* pEntity);
    // A reused owner takes the least used depth lane from 100 down to -300 (with a movement).
    void SelectSpreadLane();

    base::global::CRntString m_sAltTargetCharClass;
    float m_fMinTimeOnAlt = 0.0f;
    float m_fMaxTimeOnAlt = 0.0f;
    float m_fMinTimeOnPlayer = 0.0f;
    float m_fMaxTimeOnPlayer = 0.0f;
    float m_fTimeLimit = 0.0f;
    float m_fTimeOnTarget = 0.0f;
};
