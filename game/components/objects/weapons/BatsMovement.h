// CBatsMovement: the vampire player's bat swarm. Held in the hand while its
// node name is set; thrown, it flies straight along its facing at its speed,
// waving up and down, for at most 2.5 s. The first entity it touches decides
// by its reaction event: the bats hit it (a plain, a feedback or a standard
// hit), drive it crazy once per throw when charged, or are blocked; then they
// stay on the entity for a moment and go. The followed entity is a weak
// reference. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"

class CBatsMovement : public CThrowingWeaponMovement {
    DECLARE_TYPE(CBatsMovement, CThrowingWeaponMovement)

public:
    enum EBatsState : int32_t { E_BATS_FLYING = 0, E_BATS_ON_CRAZY = 1, E_BATS_ON_HIT = 2, E_BATS_ON_BLOCK = 3 };
    // Seconds of a flight without a hit, and on an entity by state 1 and by states 2 and 3.
    static constexpr float kFlightTime = 2.5f;
    static constexpr float kCrazyStay = 1.0f;
    static constexpr float kHitStay = 0.5f;
    // Seconds a charged throw drives an enemy crazy.
    static constexpr float kCrazyTime = 5.0f;
    static constexpr float kHeldRaise = 10.0f;
    static constexpr const char* kBlockEffect = "system/fx/hits/bats.bcptl";

    // The component as a bats movement, or null (null included).
    static CBatsMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CBatsMovement*>(pComponent) : nullptr;
    }

    // A random wave phase.
    CBatsMovement();
    ~CBatsMovement() override;

    // The base reset, then the bats' defaults and a new wave phase.
    void Reset() override;
    // Held mode, or the step of the state; the wave in every state.
    void Update(float fStep) override;
    // The flight direction and angles; the entity test at the current position, each entity once.
    bool SweepStep(float fStep, base::math::CVector3D& vOutPoint, base::math::CVector3D& vOutNormal) override;

    CEntity* GetFollowed() const { return m_pFollowed.Get(); }

    // ---- Fields, in order

    int32_t m_iBatsState = E_BATS_FLYING;
    float m_fWavePhase = 0.0f;
    float m_fStateTime = 0.0f;
    bool m_bCharged = false;
    base::global::CRntString m_sNodeName;
    base::global::CWeakPtr<CEntity> m_pFollowed;
    base::global::CRntList<base::global::CWeakPtr<CEntity>> m_lHit;
    bool m_bCrazyGiven = false;
    float m_fDamage = 100.0f;

private:
    // Whether the candidate was hit already (dead references dropped); marks it when not.
    bool MarkBatsHit(CEntity& candidate);
    // The reaction of the candidate; true when it decided (the search stops).
    bool React(CEntity& candidate);
    void DefaultHit(CEntity& target);
    void FeedbackHit(CEntity& target, int32_t iReaction);
    void StandardHit(CEntity& target, int32_t iReaction);
    // Crazy first (charged), else the record; false without animation or enemy life.
    void ChargedOrPlainHit(CEntity& target, bool bFeedback, int32_t iReaction);
    void Follow(CEntity& target, int32_t iState);
    // Follows in state 1 when the target is now crazy, else 2 (not while frozen).
    void FollowAfterHit(CEntity& target);
};
