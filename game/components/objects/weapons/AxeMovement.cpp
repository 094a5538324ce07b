// CAxeMovement: holding, the aimed arc, the reaction sweep, sticking, being
// grabbed and falling off.
#include "game/components/objects/weapons/AxeMovement.h"

#include <cmath>
#include <cstring>

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "base/math/Box.h"
#include "base/math/Matrix4x4.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/combat/WeaponTuning.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/attack/FactionRegistry.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/animation/NodeNames.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"
#include "services/input/InputManager.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CMatrix4x4;
using base::math::CVector3D;

// Moves an axe through its states, from the hand through flight into a body or a grabber's hand,
// and off again. Update picks the step: placement at a node while attached, a curve while an arc
// target is alive, and the base flight otherwise. For an arc, ChooseArcTarget has to run first, as
// it fills the target, the end point and the speed, while m_vArcStart is only read here. SweepStep
// finds what is touched and hands it to OnEntityImpact, which deals damage and then sticks the
// axe, lets it be grabbed or destroys it. An emptied arc target is the signal that ends the curve.
DEFINE_TYPE(CAxeMovement) {}

namespace {

const CRntString kReactionTrack("Varen Axe Reactionability");
const CRntString kAttachedTrack("Varen Axe Attached");
const CRntString kDetachTrack("Detach Varen Axe");

// The animation's current frame has the event.
bool EntityHasEventNow(CEntity& entity, const CRntString& sTrack) {
    const CAnimationComponent* pAnim = CAnimationComponent::Of(&entity);
    return pAnim != nullptr && pAnim->HasEventAt(sTrack, pAnim->GetCurrentFrame());
}

// The impulse of the grabber's current "Varen Axe Attached" event; false without it.
bool ReadImpulse(CEntity& entity, CVector3D& vOut) {
    const CAnimationComponent* pAnim = CAnimationComponent::Of(&entity);
    if (pAnim == nullptr) return false;  // the class may not give the entity this component
    CProps* pProps = pAnim->GetEventParams(kAttachedTrack, pAnim->GetCurrentFrame());
    if (pProps == nullptr) return false;  // no properties, no impulse
    pProps->GetFloat(CRntString("ImpulseX"), vOut.x, false);
    pProps->GetFloat(CRntString("ImpulseY"), vOut.y, false);
    pProps->GetFloat(CRntString("ImpulseZ"), vOut.z, false);
    return true;
}

void Vibrate(float fTime, float fLeft, float fRight) {
    // Rumble is optional: without an input manager the call does nothing.
    if (input::CInputManager* pInput = input::CInputManager::GetInstancePtr()) pInput->Vibrate(fTime, fLeft, fRight);
}

bool IsStickNode(const char* szName) {
    // The refusals come first, so "DC_Head" is turned down although it contains "Head". The null
    // test must stay in front of the string calls. Matching is case-sensitive.
    if (szName == nullptr || std::strncmp(szName, "DC_", 3) == 0 || std::strcmp(szName, "Nw4cRoot") == 0) return false;
    return std::strstr(szName, "Spine") != nullptr || std::strstr(szName, "Head") != nullptr ||
           std::strstr(szName, "Neck") != nullptr;
}

}  // namespace

CAxeMovement::CAxeMovement() = default;

CAxeMovement::~CAxeMovement() = default;

void CAxeMovement::DebugDraw() {}

void CAxeMovement::Reset() {
    // The base goes first so that the axe's own values below have the last word. The arc points
    // and arc speed are not cleared here; ArcStep runs only with an arc target, and that reference
    // is emptied.
    CThrowingWeaponMovement::Reset();
    m_sNodeName = CRntString();
    m_fArcProgress = 0.0f;
    m_pArcTarget.Reset();
    m_pStuckEntity.Reset();
    m_iAxeState = E_AXE_HELD;
    m_bCharged = false;
    m_fStickTime = kStickTime;
    m_bHitEntities = true;
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Or-ed in, so the entity's other flag bits stay as they are.
    m_pOwner->SetFlagBits(m_pOwner->GetFlagBits() | kAxeFlagBit);
}

void CAxeMovement::Update(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Taken before any step moves the axe, so both hold the pose from before this update on every
    // path below.
    m_vPreviousPosition = m_pOwner->GetPosition();
    m_vPreviousDirection = m_pOwner->GetDirection();
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    switch (m_iAxeState) {
        case E_AXE_HELD:
            // Only the player's axe can stay in the hand. With another instigator, or none, the
            // axe turns to thrown and takes the base flight in this same update; an arc target is
            // looked at from the next update on.
            if (pPlayer != nullptr && GetInstigator() == pPlayer) {
                AttachedStep(m_fTimeScale * fStep);
                return;
            }
            m_iAxeState = E_AXE_THROWN;
            break;
        case E_AXE_STUCK:
        case E_AXE_GRABBED:
            // An axe attached to the player is sent back into flight. The same happens when the
            // stuck entity is gone and there is no player either, since both are then null; with a
            // player present, AttachedStep handles the lost entity and drops the axe.
            if (GetStuckEntity() != pPlayer) {
                AttachedStep(m_fTimeScale * fStep);
                return;
            }
            m_iAxeState = E_AXE_THROWN;
            break;
        case E_AXE_THROWN:
            // The weak reference doubles as the switch: once the enemy is gone or a step clears
            // it, the axe continues with the base flight.
            if (GetArcTarget() != nullptr) {
                // The base weapon update is skipped on the arc, so this branch scales the time,
                // runs the component update and advances m_fElapsed itself.
                const float fScaled = m_fTimeScale * fStep;
                CComponent::Update(fScaled);
                m_fElapsed += fScaled;
                ArcStep(fScaled);
                return;
            }
            break;
        default: break;
    }
    CThrowingWeaponMovement::Update(fStep);
}

void CAxeMovement::Fall(const CVector3D& vVelocity) {
    m_iAxeState = E_AXE_FALLING;
    m_bFlying = true;
    m_vVelocity = vVelocity;
    // Keeps the falling axe from striking again, since SweepStep skips entities while this is off.
    // The stuck reference may stay set, as Update does not look at it in the falling state.
    m_bHitEntities = false;
    m_sNodeName = CRntString();
}

void CAxeMovement::AttachedStep(float fScaled) {
    CEntity& entity = *m_pOwner;
    // The flight does not run while attached.
    Bookkeep(fScaled);
    if (m_iAxeState == E_AXE_HELD) {
        const CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(GetInstigator());
        CMatrix4x4 m;
        // Without the model or the node the axe keeps its last transform. The 40 units lie along
        // the node's own y axis, so the offset turns with the hand.
        if (pModel != nullptr && pModel->GetNodeMatrix(CStrId(m_sNodeName.CStr()), m))
            entity.StoreTransform(m.TransformPoint(CVector3D(0.0f, 40.0f, 0.0f)), m.GetEulerAngles());
        return;
    }
    CEntity* pStuck = GetStuckEntity();
    // A stuck entity that is gone drops the axe.
    if (pStuck == nullptr) {
        Fall(CVector3D(0.0f, kFallSpeed, 0.0f));
        return;
    }
    const CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(pStuck);
    if (m_iAxeState == E_AXE_STUCK) {
        // Counts scaled time, so a slowed axe stays longer. From 1.0 with scaled steps of 0.25 it
        // reaches 0 on the fourth step and the axe falls there.
        m_fStickTime -= fScaled;
        // Any one of the three drops the axe: time over, a hidden body, or the detach event in the
        // body's current frame. A missing model does not count as hidden.
        if (m_fStickTime <= 0.0f || (pModel != nullptr && !pModel->IsVisible()) ||
            EntityHasEventNow(*pStuck, kDetachTrack)) {
            Fall(CVector3D(0.0f, kFallSpeed, 0.0f));
            return;
        }
        CMatrix4x4 m;
        // The position follows the node, 50 units along its x axis, but the rotation does not: x
        // is fixed, z is zero and the axe keeps its own y angle from the moment it stuck.
        if (pModel != nullptr && pModel->GetNodeMatrix(CStrId(m_sNodeName.CStr()), m))
            entity.StoreTransform(m.TransformPoint(CVector3D(50.0f, 0.0f, 0.0f)),
                                  CVector3D(1.0f, entity.GetDirection().y, 0.0f));
        return;
    }
    // Grabbed.
    CVector3D vImpulse;
    // The event must be present at every step of the hold. The first step without it ends the
    // grab, and the axe leaves with the impulse remembered from the last step that had it.
    if (!ReadImpulse(*pStuck, vImpulse)) {
        CVector3D vRelease = m_vReleaseImpulse;
        // The impulse is authored for one facing and mirrored for the other: a stored (300, 200,
        // 0) becomes (-300, 200, 0) when the grabber's y angle is positive.
        if (pStuck->GetDirection().y > 0.0f) vRelease.x = -vRelease.x;
        Fall(vRelease);
        return;
    }
    // Refreshed at each step, because by the time of the release the event can no longer be read.
    m_vReleaseImpulse = vImpulse;
    CMatrix4x4 m;
    if (pModel == nullptr || !pModel->GetNodeMatrix(NodeNames.grabber, m)) {
        // Stricter than the stuck case: a grabbed axe whose hand node cannot be found is destroyed
        // instead of keeping its place.
        entity.Destroy();
        return;
    }
    entity.StoreTransform(m.GetTranslation(), m.GetEulerAngles());
}

CEntity* CAxeMovement::ChooseArcTarget() {
    // Cleared before the first early return, so each failure below leaves a thrown axe with no
    // target, which Update flies straight on.
    m_fArcProgress = 0.0f;
    m_iAxeState = E_AXE_THROWN;
    m_pArcTarget.Reset();
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    if (pPlayer == nullptr) return nullptr;  // no player (between levels, or not made yet)
    if (CGameManager* pManager = CGameManager::GetInstancePtr()) {
        bool bNoRotation = false;
        CBlackboard::CSection* pSection = pManager->GetGameBlackboard().GetSection(CRntString("GAME"));
        // Arcs are blocked only when the flag is both present and true; a missing manager, section
        // or value lets the search run.
        if (pSection != nullptr && pSection->GetBool(CRntString("DoNotRotateToThreats"), bNoRotation) && bNoRotation)
            return nullptr;
    }
    const CMovementComponent* pPlayerMovement =
        CMovementComponent::From(pPlayer->GetCachedComponent(E_CACHED_MOVEMENT));
    const bool bRising = pPlayerMovement != nullptr && pPlayerMovement->GetImpulseVelocity().y > 0.0f;
    // Starts at 11 and drops by one for each enemy that passes the filters, so the order of the
    // candidate list is a preference: earlier entries score higher.
    int32_t iRank = 11;
    int32_t iBest = 0;
    CEntity* pBest = nullptr;
    for (const auto& candidate : CTeamManager::GetInstance()->GetCandidates()) {
        CEntity* pEnemy = candidate.m_Entity.Get();
        if (pEnemy == nullptr) continue;
        const CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(pEnemy);
        if (pModel != nullptr && !pModel->IsVisible()) continue;
        // Compares squares to avoid a root: 1000000 stands for a reach of 1000 units from the
        // player.
        if ((pEnemy->GetPosition() - pPlayer->GetPosition()).SquaredLength() > kArcRangeSquared) continue;
        // A player without a movement component gets no target, since every candidate is then
        // skipped.
        if (pPlayerMovement == nullptr || !pPlayerMovement->FacesOppositeTo(pEnemy->GetName())) continue;
        const CMovementComponent* pMovement = CMovementComponent::From(pEnemy->GetCachedComponent(E_CACHED_MOVEMENT));
        int32_t iValue = 0;
        if (pMovement != nullptr && pMovement->IsAnimFlying()) {
            // While the player rises, flying enemies win outright: as third candidate one scores 9
            // + 99 = 108, against 10 for a grounded enemy in first place. Otherwise flying is
            // worth a single point, so a flying enemy in second place only ties with a grounded
            // first one at 10, and the tie keeps the earlier.
            iValue = bRising ? iRank + 99 : iRank;
        } else {
            // Leaves before the rank is lowered, so a grounded enemy skipped here costs the later
            // ones nothing.
            if (bRising && candidate.m_value < 100.0f) continue;
            iValue = iRank - 1;
        }
        // An enemy off the screen can be taken only as the first choice, and a later one with a
        // higher score replaces it.
        if (!IsPointOnScreen(*pEnemy)) iValue = -1;
        --iRank;
        if (pBest == nullptr || iValue > iBest) {
            pBest = pEnemy;
            iBest = iValue;
        }
    }
    if (pBest == nullptr) return nullptr;  // no target in the arc
    m_pArcTarget.Assign(pBest->GetWeakRefTarget());
    // Copied once: the arc flies to where the enemy stood at the throw and does not follow it. The
    // reference only tells whether the enemy still exists.
    m_vArcEnd = pBest->GetPosition();
    const float fDistance = (pBest->GetPosition() - pPlayer->GetPosition()).Length();
    const float fSpeed = g_WeaponTuning.m_fVarenAxeSpeed * 100.0f;
    // An axe speed of 0 or less throws without an arc; a distance of 0 ends the arc at once.
    if (!(fSpeed > 0.0f)) {
        m_pArcTarget.Reset();
        return nullptr;
    }
    // Progress per second, with 1 as the whole arc. At a speed of 1200 and a distance of 600 it is
    // 2, so the arc takes about half a second whatever its height.
    m_fArcSpeed = fDistance > 0.0f ? fSpeed / fDistance : 0.0f;
    if (!(fDistance > 0.0f)) m_fArcProgress = 1.0f;
    return pBest;
}

void CAxeMovement::ArcStep(float fScaled) {
    CEntity& entity = *m_pOwner;
    // Entities are looked for only on the last part of the arc, so the axe passes those near its
    // start. The sweep can also bounce, which clears the arc target but returns false; the rest of
    // this step then still runs.
    if (m_fArcProgress > 0.6f) {
        CVector3D vPoint, vNormal;
        if (SweepStep(fScaled, vPoint, vNormal)) {
            m_pArcTarget.Reset();
            return;
        }
    }
    // The control point sits above the middle, lower for short arcs. From (0, 0) to (600, 0) it is
    // (300, 150), and the curve at t = 0.5 passes (300, 75), so the axe climbs only half the
    // raise.
    const float fRaise = std::fabs(m_vArcStart.x - m_vArcEnd.x) < 400.0f ? 50.0f : 150.0f;
    const CVector3D vControl = (m_vArcStart + m_vArcEnd) * 0.5f + CVector3D(0.0f, fRaise, 0.0f);
    const float t = m_fArcProgress;
    const CVector3D vCurve =
        m_vArcStart * ((1.0f - t) * (1.0f - t)) + vControl * (2.0f * (1.0f - t) * t) + m_vArcEnd * (t * t);
    // Advanced after the point was computed, so the first step with progress 0 places the axe at
    // the arc start.
    m_fArcProgress += m_fArcSpeed * fScaled;
    if (m_fArcProgress > 1.0f || m_fArcSpeed <= 0.0f) {
        // The axe leaves towards the curve point just computed without being moved there. Clearing
        // the target hands it to the base flight at the next update, with the exit velocity set
        // here.
        m_vFlightDirection = (vCurve - entity.GetPosition()).GetNormalized();
        m_vVelocity = m_vFlightDirection * kArcExitSpeed;
        m_pArcTarget.Reset();
        return;
    }
    const CScenario* pScenario = entity.GetScenario();
    // Tests the stretch up to the next point before moving, over the whole arc. If something is in
    // the way, the axe stays where it is and the base flight takes over at the next update.
    if (pScenario != nullptr && pScenario->SegmentTest(entity.GetPosition(), vCurve, entity.GetScenarioMask(), true,
                                                       nullptr, nullptr) != nullptr) {
        m_pArcTarget.Reset();
        return;
    }
    CVector3D vAngles = entity.GetDirection();
    // Spins forwards or backwards by the flight's x direction, 10 per scaled second: a step of
    // 0.02 turns it by 0.2. Wrapping keeps the angle from growing without end.
    vAngles.x = base::math::WrapAngle(vAngles.x + (m_vFlightDirection.x < 0.0f ? -10.0f : 10.0f) * fScaled);
    vAngles.y = 1.57f;
    vAngles.z = 0.0f;
    entity.StoreTransform(vCurve, vAngles);
}

bool CAxeMovement::ReadReaction(CEntity& entity, int32_t& iFeedback, int32_t& iReaction, CRntString& sImpact) const {
    // Set before anything can fail, so a caller without the event still gets a plain hit: feedback
    // 2 and reaction 1. The impact name is left as the caller passed it.
    iFeedback = 2;
    iReaction = 1;
    const CAnimationComponent* pAnim = CAnimationComponent::Of(&entity);
    CProps* pProps = pAnim != nullptr ? pAnim->GetEventParams(kReactionTrack, pAnim->GetCurrentFrame()) : nullptr;
    if (pProps == nullptr) return false;  // no properties, no reaction
    bool bHold = false;
    // The "[HOLD]" values need both a charged throw and the override switch in the event; a
    // charged throw alone still reads the normal ones.
    if (m_bCharged) pProps->GetBool(CRntString("[HOLD] Override Hold Parameters"), bHold, false);
    pProps->GetInt(CRntString(bHold ? "[HOLD] Axe Feedback" : "Axe Feedback"), iFeedback, false);
    pProps->GetInt(CRntString(bHold ? "[HOLD] Entity Reaction" : "Entity Reaction"), iReaction, false);
    pProps->GetString(CRntString(bHold ? "[HOLD] Anim Impact" : "Anim Impact"), sImpact, false);
    return true;
}

bool CAxeMovement::SweepStep(float fStep, CVector3D& vOutPoint, CVector3D& vOutNormal) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    const CVector3D vStart = entity.GetPosition();
    const CVector3D vEnd = vStart + m_vVelocity * fStep;
    SetFlightDirection(vStart, vEnd);
    if (m_bHitEntities) {
        CEntity* pThrower = GetThrower();
        CLifeComponent* pHit = nullptr;
        CFactionRegistry::GetInstance()->ForEach(CFactionRegistry::kAllFactions, [&](CFactionComponent* pFaction) {
            // The callback cannot stop the walk, so after a hit or a bounce the remaining entities
            // are simply ignored.
            if (pHit != nullptr || !m_bHitEntities) return;
            CEntity* pCandidate = pFaction->GetOwner();
            if (pCandidate == nullptr || pCandidate == &entity || pCandidate == pThrower) return;
            const int32_t iBits = pFaction->GetFactionValue();
            // Entities without a faction can always be hit; others need a bit in common with the
            // targets. With targets 6, faction 2 passes and faction 1 is skipped.
            if (iBits != CFactionComponent::E_FACTION_NONE && (m_uTargetFactions & uint32_t(iBits)) == 0) return;
            CLifeComponent* pLife = CLifeComponent::From(pCandidate->GetCachedComponent(E_CACHED_LIFE));
            if (pLife == nullptr || pLife->GetLifeState() == CLifeComponent::E_LIFE_DEAD) return;
            // Touching is tested at the start of the step, not along the way to its end.
            if (!TouchesAt(vStart, *pCandidate)) return;
            int32_t iFeedback = 2, iReaction = 1;
            CRntString sImpact;
            ReadReaction(*pCandidate, iFeedback, iReaction, sImpact);
            // Feedback 2 is a hit, 1 a bounce, and any other value lets the axe pass through while
            // the search goes on.
            if (iFeedback == 2) {
                pHit = pLife;
            } else if (iFeedback == 1) {
                m_pArcTarget.Reset();
                m_bHitEntities = false;
                // The bounce turns the vertical speed round at half strength, so -400 becomes 200,
                // and leaves the horizontal part alone. With entity hits off, the axe strikes
                // nobody afterwards.
                m_vVelocity.y *= -0.5f;
                CallLuaFunction("Axe.OnCollision", "s", entity.GetName().CStr());
            }
        });
        if (pHit != nullptr) {
            CEntity* pTarget = pHit->GetOwner();
            // Called after the walk, so damage, scripts and a possible Destroy do not run inside
            // the registry's loop.
            OnEntityImpact(pHit, vOutPoint, vOutNormal);
            if (pTarget != nullptr) {
                // OnEntityImpact leaves both outputs untouched, so they are filled here. The
                // normal points from the target to the axe in the x-y plane: an axe at (110, 50)
                // and a target at (100, 50) give (1, 0, 0).
                vOutPoint = entity.GetPosition();
                vOutNormal = CVector3D(entity.GetPosition().x - pTarget->GetPosition().x,
                                       entity.GetPosition().y - pTarget->GetPosition().y, 0.0f)
                                 .GetNormalized();
            }
            return true;
        }
    }
    // The scenario is swept only when no entity was hit. After a bounce it still uses the end
    // point computed from the old velocity.
    return m_bHitScenario && SweepScenario(vStart, vEnd, vOutPoint, vOutNormal);
}

void CAxeMovement::StickInto(CEntity* pEntity, const CRntString& sNode) {
    m_iAxeState = E_AXE_STUCK;
    m_sNodeName = sNode;
    // A null entity leaves the reference empty, which AttachedStep answers by dropping the axe.
    m_pStuckEntity.Assign(pEntity != nullptr ? pEntity->GetWeakRefTarget() : nullptr);
    CEntity* pInstigator = GetInstigator();
    // An instigator with an AI component marks an enemy's throw, whose axe stays for a fraction of
    // the player's time. Without an instigator the longer time applies.
    const bool bEnemyAxe = pInstigator != nullptr && pInstigator->GetCachedComponent(E_CACHED_AI) != nullptr;
    m_fStickTime = bEnemyAxe ? kEnemyStickTime : kStickTime;
}

void CAxeMovement::OnEntityImpact(CLifeComponent* pLife, CVector3D& vOutPoint, CVector3D& vOutNormal) {
    (void)vOutPoint;
    (void)vOutNormal;
    CEntity& entity = *m_pOwner;
    CEntity* pTarget = pLife != nullptr ? pLife->GetOwner() : nullptr;
    if (pTarget == nullptr) {
        entity.Destroy();
        return;
    }
    // A refused mark ends everything here, with no rumble, damage or sticking, though SweepStep
    // still reports a hit.
    if (!MarkHit(pTarget)) return;
    Vibrate(0.25f, 0.8f, 0.8f);

    const CFactionComponent* pOwn = CFactionComponent::From(GetOwnFaction());
    const CFactionComponent* pTheirs = CFactionComponent::Of(pTarget);
    // Narrower than the bit test in SweepStep: the target's faction must equal the whole target
    // mask or the hostile mask. With targets 6, faction 2 is touched but takes damage only if the
    // hostile mask is 2. The axe can stick or be grabbed even without damage.
    const bool bDamage = m_uTargetFactions == kAllFactions || pOwn == nullptr || pTheirs == nullptr ||
                         uint32_t(pTheirs->GetFactionValue()) == m_uTargetFactions ||
                         pTheirs->GetFactionValue() == CFactionComponent::GetHostileFactionMask(pOwn);
    if (bDamage) {
        CLifeComponent::SDamageInfo info;
        // Works on a copy, so the attacker and the enemy's multiplier do not pile up in the axe's
        // own record over several hits.
        info.Assign(m_DamageInfo);
        info.m_pAttacker = &entity;
        const CAIComponent* pAI = CAIComponent::From(pTarget->GetCachedComponent(E_CACHED_AI));
        if (pAI != nullptr) {
            if (const CEnemyDefinition* pDefinition = pAI->GetEnemyDefinition())
                info.m_fDamage *= pDefinition->m_fAxeDamageMult;
            int32_t iFeedback = 2, iReaction = 1;
            CRntString sImpact;
            const bool bFound = ReadReaction(*pTarget, iFeedback, iReaction, sImpact);
            info.m_iStrength = iReaction;
            info.m_sImpactAnimation = sImpact;
            info.m_bGroundbreaker = true;
            info.m_bIgnoreRotateToInstigator = true;
            // The default feedback is also 2, so bFound is needed to tell a real event from none.
            // Only a real one turns the hit into a forced reaction without damage.
            if (bFound && iFeedback == 2) {
                info.m_bNoDamage = true;
                info.m_bForceReaction2 = true;
            }
            pLife->ReceiveHit(info);
        } else if (pLife->ReceiveHit(info) != 1) {
            m_bHitEntities = false;
        }
    }

    const CAnimationComponent* pAnim = CAnimationComponent::Of(pTarget);
    CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(pTarget);
    if (pAnim == nullptr || pModel == nullptr) return;  // a component the class does not give, or no model
    CVector3D vImpulse;
    // A grab is tested before sticking and depends on the same event that AttachedStep reads at
    // each later step.
    if (ReadImpulse(*pTarget, vImpulse)) {
        m_vReleaseImpulse = vImpulse;
        m_sNodeName = CRntString("DC_Grabber");
        m_iAxeState = E_AXE_GRABBED;
        m_pStuckEntity.Assign(pTarget->GetWeakRefTarget());
        // The axe eases into the grabber's hand; an axe without interpolation jumps there.
        if (CInterpolationComponent* pInterpolation =
                CInterpolationComponent::From(entity.GetCachedComponent(E_CACHED_INTERPOLATION))) {
            pInterpolation->SetPositionMode(CInterpolationComponent::E_TYPE_EASE, kGrabEaseTime, kGrabPositionRate);
            pInterpolation->SetRotationMode(CInterpolationComponent::E_TYPE_EASE, kGrabEaseTime, kGrabRotationRate);
        }
        CallLuaFunction("Axe.OnAttached", "s", entity.GetName().CStr());
        return;
    }
    engine::items::model::CSkeletalModel* pSkeletal = pModel->GetModel();
    const char* szBest = nullptr;
    float fBest = 0.0f;
    const unsigned uCount = pSkeletal != nullptr ? pSkeletal->GetNodeCount() : 0u;
    for (unsigned u = 0; u < uCount; ++u) {
        const char* szName = pSkeletal->GetNodeName(u);
        if (!IsStickNode(szName)) continue;
        CVector3D vNode;
        if (!pModel->GetNodePosition(vNode, CStrId(szName))) continue;
        const float fDistance = (vNode - entity.GetPosition()).SquaredLength();
        // The null test lets the first node in, as fBest starts at 0 and nothing could be nearer.
        // Squared distances are enough for the order: 400 beats 900.
        if (szBest == nullptr || fDistance < fBest) {
            szBest = szName;
            fBest = fDistance;
        }
    }
    // Reached also when there is no skeletal model, since the node count is then 0. The damage
    // above has been dealt by now.
    if (szBest == nullptr) {
        entity.Destroy();
        return;
    }
    StickInto(pTarget, CRntString(szBest));
    CallLuaFunction("Axe.OnAttached", "s", entity.GetName().CStr());
}
