// The thrower trap's stream: the inside tests, the hit and breath steps, the hacked hits
// and the line of sight.
#include <cmath>

#include "base/global/GameTime.h"
#include "base/log/Assert.h"
#include "base/math/Box.h"
#include "base/math/Intersection.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/life/BreathComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/life/PlayerLifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/objects/traps/ThrowerTrapComponent.h"
#include "game/components/objects/traps/ThrowerTrapStream.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/sound/ISoundService.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/world/scenario/Scenario.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The hostile side of a faction: Players and Enemies swap, any other has none.
int32_t HostileFactionOf(int32_t iFaction) {
    if (iFaction == 1) return 4;
    if (iFaction == 4) return 1;
    // IsHitAllowed compares this with the player's faction, so a trap of any other faction passes
    // only against a player whose faction value is 0.
    return 0;
}

// The breath warning belongs to these two characters.
bool HasOxygenSound(const CEntity& player) {
    const CRntString* pClass = player.GetCharClassName();
    return pClass != nullptr && (*pClass == "Varen" || *pClass == "Dorwin");
}

CVector3D BoxCentre(const CEntity& entity) {
    const base::math::CBox box = entity.GetBoundingBox();
    return (box.m_vMin + box.m_vMax) * 0.5f;
}

}  // namespace

// ---- Tests

bool CThrowerTrapStream::IsInside(const CEntity& player) const {
    const base::math::CBox box(m_vLocalBoxMin, m_vLocalBoxMax);
    // The box is axis-aligned only in the stream's own frame, so the player's position is moved
    // there before testing.
    const CVector3D vLocal = m_mInverseWorld.TransformPoint(player.GetPosition());
    // Treats the player as a sphere, so touching the box from outside by the radius already
    // counts.
    if (box.IsWithinDistance(vLocal, player.GetRadius())) return true;
    if (!m_bSweptTest) return false;
    const CMovementComponent* pMovement = CMovementComponent::From(player.GetCachedComponent(E_CACHED_MOVEMENT));
    // A player standing still, or without a movement, crossed nothing.
    if (pMovement == nullptr || !pMovement->IsEnabled() || !(pMovement->GetFrameSpeed() > kEpsilon)) return false;
    // The cap keeps a long frame from sweeping too far back: at speed 600 a step of 0.25 s looks
    // back 60 units, not 150.
    const float fStep = std::fmin(CMovementComponent::GetTimeStepOrDefault(*pMovement), kMaxSweptStep);
    const CVector3D vPrevious = player.GetPosition() - pMovement->GetFrameVelocity() * fStep;
    // Both ends use the present inverse, so only the player's movement is swept, not the trap's.
    const CVector3D vLocalPrevious = m_mInverseWorld.TransformPoint(vPrevious);
    return base::math::IntersectSegmentBox(vLocalPrevious, vLocal, m_vLocalBoxMin, m_vLocalBoxMax,
                                           (m_vLocalBoxMin + m_vLocalBoxMax) * 0.5f, kSweptMargin);
}

bool CThrowerTrapStream::IsLineOfSightBlocked(const CEntity& player) const {
    const CEntity& trap = TrapEntity();
    CScenario* pScenario = IEntityRegistry::Get().GetScenario();
    // Without a scenario nothing blocks.
    if (pScenario == nullptr) return false;
    const CVector3D vDirection = GetDirection();
    const CVector3D vTrapCentre = BoxCentre(trap);
    const CVector3D vStart = vTrapCentre + vDirection * kRayStartOffset;
    // The ray runs parallel to the stream and only as deep as the player. If the player's centre
    // is (30, 0, 200) from the trap's and the stream points along z, the dot product is 200 and
    // the ray covers depths 10 to 210; the 30 sideways is ignored.
    const CVector3D vEnd = vStart + vDirection * (BoxCentre(player) - vTrapCentre).Dot(vDirection);
    CVector3D vHit;
    return pScenario->SegmentTest(vStart, vEnd, trap.GetScenarioMask(), true, &vHit, nullptr) != nullptr;
}

bool CThrowerTrapStream::IsHitAllowed(CEntity& player) const {
    const CFactionComponent* pTrapFaction = GetTrap().GetFaction();
    const CFactionComponent* pPlayerFaction = CFactionComponent::Of(&player);
    // A side without a faction lets the hit through.
    if (pTrapFaction != nullptr && pPlayerFaction != nullptr &&
        HostileFactionOf(pTrapFaction->GetFactionValue()) != pPlayerFaction->GetFactionValue())
        return false;
    if (const CAnimationComponent* pAnimation = CAnimationComponent::Of(&player)) {
        // Lets single frames of an animation shield the player, as the event is looked up at the
        // current frame.
        if (pAnimation->HasEventAt(CRntString("Ignore Damage"), pAnimation->GetCurrentFrame())) return false;
    }
    if (const CLifeComponent* pLife = CLifeComponent::Of(&player)) {
        if (pLife->GetIgnoreDamageTime() > kEpsilon) return false;
    }
    // The ray test comes last and only if enabled, so the cheaper rules above can spare it.
    return !(m_bLineOfSightTest && IsLineOfSightBlocked(player));
}

// ---- Hits

void CThrowerTrapStream::HitStep(CEntity& player, float fStep) {
    // A refused hit leaves the cooldown alone, so the next step inside tries again.
    if (!(m_DamageInfo.m_fDamage > 0.0f) || !IsHitAllowed(player)) return;
    CLifeComponent* pLife = CLifeComponent::Of(&player);
    // A player without a life takes no hits.
    if (pLife == nullptr) return;
    // Works on a copy, because the scaling below would otherwise build up in the weapon's own
    // record from hit to hit.
    CLifeComponent::SDamageInfo hit(m_DamageInfo);
    const float fPeriod = GetTrap().GetUpdatePeriod();
    // Limits the step to the trap's update period, or 1/30 s if it has none, so a long frame
    // cannot inflate the damage. At 30 damage per second, a step of 0.05 with a period of 0.04
    // deals 1.2.
    const float fHitStep = std::fmin(fStep, fPeriod > 0.0f ? fPeriod : kDefaultStep);
    if (m_bDamagePerSecond) hit.m_fDamage *= fHitStep;
    // Must follow the scaling, so that this value is a multiple of the damage really dealt.
    hit.m_fMagicOnBlocked = m_fMagicOnBlockedFactor * hit.m_fDamage;
    hit.m_pAttacker = &TrapEntity();
    pLife->ReceiveHit(hit);
    // A negative time means the player's hang timer is left as it is.
    if (m_fHangIgnoreTime >= 0.0f) {
        if (CPlayerMovement* pMovement = player.GetPlayerMovement()) pMovement->m_fHangTimer = m_fHangIgnoreTime;
    }
    // An interval of 0 leaves no wait, so the player is hit on each step inside.
    m_fHitCooldown = m_fHitInterval;
}

void CThrowerTrapStream::BreathStep(CEntity& player, float fStep) {
    if (m_fOxygenRate == 0.0f) return;
    CBreathComponent* pBreath = CBreathComponent::Of(&player);
    if (pBreath == nullptr) return;  // the class may not give the entity this component
    const float fNow = base::global::GetGameTime();
    if (fNow - m_fLastOxygenSoundTime > kOxygenSoundInterval) {
        // Set even for characters without the sound, so the interval runs the same for everyone.
        m_fLastOxygenSoundTime = fNow;
        if (HasOxygenSound(player)) {
            SEntitySoundRequest request;
            request.szName = kOxygenSound;
            request.pEntity = &player;
            request.fVolume = 1.0f;
            request.fMinDistance = 500.0f;
            request.fMaxDistance = 2000.0f;
            GetSoundService().PlayEntitySound(request);
        }
    }
    // The sign of the rate decides: -10 with a step of 0.05 takes 0.5 away, a positive rate gives
    // breath back.
    pBreath->SetOxygen(pBreath->GetOxygen() + m_fOxygenRate * fStep);
}

void CThrowerTrapStream::HackedHitStep(CEntity& player, float fStep) {
    CPlayerLifeComponent* pLife = CPlayerLifeComponent::Of(&player);
    // Only a player life takes trap hits.
    if (pLife == nullptr) return;
    const CCutscenePlayer* pCutscenes = CCutscenePlayer::GetInstancePtr();
    // Returning here also freezes the timers below, so the cycle resumes where it stopped. The
    // faction and animation rules of IsHitAllowed are not applied to hacked hits.
    if (pLife->IsDead() || pLife->AreHitsIgnored() || (pCutscenes != nullptr && pCutscenes->IsPlaying())) return;
    if (m_bLineOfSightTest && IsLineOfSightBlocked(player)) return;
    // Opens a cycle: the larger hit lands and all three timers start afresh, so no periodic damage
    // can fall in the same step.
    if (m_bFirstHitPending) {
        pLife->TrapHit(m_fHackedFirstHitDamage, m_iHackedDamageType, &TrapEntity());
        m_fHackedDelayTimer = m_fHackedInitialDelay;
        m_fHackedTickTimer = m_fHackedPeriod;
        m_fHackedCycleTimer = m_fHackedCycleLength;
        m_bFirstHitPending = false;
        return;
    }
    m_fHackedCycleTimer -= fStep;
    m_fHackedDelayTimer -= fStep;
    // The tick timer starts to run only once the delay is used up. With delay 0.5, period 0.25,
    // cycle 1 and steps of 0.25 s, ticks land 0.5, 0.75 and 1 s after the first hit.
    if (m_fHackedDelayTimer > 0.0f) return;
    m_fHackedTickTimer -= fStep;
    if (m_fHackedTickTimer > 0.0f) return;
    // Starts a full period again, dropping any overshoot, so at most one tick lands in a step.
    m_fHackedTickTimer = m_fHackedPeriod;
    if (m_fHackedPeriodicDamage > 0.0f) pLife->TrapDamage(m_fHackedPeriodicDamage, &TrapEntity());
    // Looked at only on a tick, even one without damage. In the example above the cycle runs out
    // at 1 s, and the step after it deals the first-hit damage again.
    if (m_fHackedCycleTimer <= 0.0f) m_bFirstHitPending = true;
}
