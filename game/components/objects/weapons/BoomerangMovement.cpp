// CBoomerangMovement: the flight out, the way back, sticking, holding, the
// rebound and the blast.
#include "game/components/objects/weapons/BoomerangMovement.h"

#include <cmath>
#include <cstring>

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "base/math/Random.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/combat/WeaponTuning.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/attack/FactionRegistry.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/enemy/ShockwaveInfo.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/objects/grab/GrabComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "game/world/fx/FXComponent.h"
#include "services/input/InputManager.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CMatrix4x4;
using base::math::CVector3D;

// Drives a thrown weapon as a state machine: Update picks the step for the current state, then
// turns the model and switches its effects. On the way out it collects its own positions and the
// player's; TurnBack joins the two lists into one route, which ReturnStep follows until the catch.
// SweepStep looks for a touched entity before the scenery, and that entity's feedback value
// decides between passing through, rebounding and an impact. An impact can make the weapon stick
// to a body node, where StuckStep counts down to Explode. The holder is held weakly, so steps that
// need it look it up again.
DEFINE_TYPE(CBoomerangMovement) {}

namespace {

// Both names are looked up as event tracks of the other entity's animation at its current frame:
// this one when the boomerang touches it, the next when the stuck time runs out.
const CRntString kFeedbackTrack("Dorwin Glaive Reactionability");
const CRntString kIgnoreDamageTrack("Ignore Damage");

// Does nothing when no input manager exists, so callers need no check of their own.
void Vibrate(float fTime, float fLeft, float fRight) {
    if (input::CInputManager* pInput = input::CInputManager::GetInstancePtr()) pInput->Vibrate(fTime, fLeft, fRight);
}

// The entity's "Glaive Feedback": 2 without the event or an animation, 0 for the event without it.
int32_t FeedbackOf(CEntity& entity) {
    const CAnimationComponent* pAnim = CAnimationComponent::Of(&entity);
    CProps* pProps = pAnim != nullptr ? pAnim->GetEventParams(kFeedbackTrack, pAnim->GetCurrentFrame()) : nullptr;
    if (pProps == nullptr) return 2;  // no properties: the default
    int32_t iFeedback = 0;
    pProps->GetInt(CRntString("Glaive Feedback"), iFeedback, false);
    return iFeedback;
}

// The script receives only the entity's name, so the calls that precede a Destroy must stay ahead
// of it.
void Call(const char* szFunction, CEntity& entity) { CallLuaFunction(szFunction, "s", entity.GetName().CStr()); }

}  // namespace

CBoomerangMovement::CBoomerangMovement() { ApplyBoomerangDefaults(); }

CBoomerangMovement::~CBoomerangMovement() = default;

// Shared by the constructor and Reset, so a reused object starts like a new one. The stuck time
// and start point are left out because each is written on entering the phase that reads it.
void CBoomerangMovement::ApplyBoomerangDefaults() {
    m_fMaxDistance = 1500.0f;
    m_bCharged = false;
    // Makes the next outward step record the start point, from which the maximum distance is
    // measured.
    m_bStartPending = true;
    m_pHolder.Reset();
    m_sNodeName = CRntString();
    m_fMass = 5.0f;
    m_bOrientToFlight = false;
    m_bSpinBySpeed = true;
    m_vSpin = CVector3D(0.015f, 0.0f, 0.0f);
    m_fSpinAngle = 0.0f;
    m_mBaseOrientation.SetRotationXYZ(0.0f, 0.0f, 0.78f);
    m_fLifeTime = 0.0f;
    m_bTrailOn = false;
    m_bConcentrateOn = false;
    m_iBoomerangState = E_BOOMERANG_OUT;
    m_lPath.Clear();
    m_lPlayerTrail.Clear();
}

bool CBoomerangMovement::BindSiblings() {
    const bool bBound = CThrowingWeaponMovement::BindSiblings();
    CComponent* pEffects = m_pOwner->GetCachedComponent(E_CACHED_EFFECTS);
    // Assigning null when there is no effects component also drops a reference kept from an
    // earlier binding.
    m_OwnEffects.Assign(pEffects != nullptr ? pEffects->GetWeakRefTarget() : nullptr);
    return bBound;
}

void CBoomerangMovement::SetEffectOn(const char* szEffect, bool bOn) {
    // The reference is weak and typed only as a general object, so the type has to be checked
    // before the cast below.
    CTypedObject* pEffects = m_OwnEffects.Get();
    // A boomerang class without effects shows none.
    if (!CTypedObject::IsA(pEffects, CFXComponent::GetStaticType())) return;
    static_cast<CFXComponent*>(pEffects)->SetEmittingByName(szEffect, bOn);
}

void CBoomerangMovement::UpdateEffects() {
    const bool bTrail = m_iBoomerangState == E_BOOMERANG_OUT || m_iBoomerangState == E_BOOMERANG_RETURN;
    // Switches the effect only when the wanted state differs from the remembered one, not on every
    // update.
    if (bTrail != m_bTrailOn) {
        m_bTrailOn = bTrail;
        SetEffectOn(kTrailEffect, bTrail);
    }
    if (m_bCharged && !m_bConcentrateOn) {
        m_bConcentrateOn = true;
        SetEffectOn(kConcentrateEffect, true);
    }
}

void CBoomerangMovement::Reset() {
    // The base goes first, because the defaults applied afterwards must win over what it sets.
    CThrowingWeaponMovement::Reset();
    ApplyBoomerangDefaults();
}

// The flight points are stored newest first and the player's oldest first, so appending gives one
// continuous route. With flight points A, B, C and player points P, Q, the path reads C, B, A, P,
// Q: back to the start, then after the player.
void CBoomerangMovement::TurnBack() {
    m_iBoomerangState = E_BOOMERANG_RETURN;
    m_lPath.AppendAll(m_lPlayerTrail);
}

void CBoomerangMovement::Update(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    // Free flight hands the base the unscaled step and skips the bookkeeping, spin and effects
    // below.
    if (m_iBoomerangState == E_BOOMERANG_FREE) {
        CThrowingWeaponMovement::Update(fStep);
        return;
    }
    const float fScaled = m_fTimeScale * fStep;
    Bookkeep(fScaled);
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    switch (m_iBoomerangState) {
        case E_BOOMERANG_OUT:
            // Without a player there is nobody to come back to.
            if (pPlayer == nullptr) {
                entity.Destroy();
                return;
            }
            OutStep(fScaled, *pPlayer);
            break;
        case E_BOOMERANG_RETURN:
            if (pPlayer == nullptr) {
                entity.Destroy();
                return;
            }
            // True means caught or frozen, so the spin and effects must not follow.
            if (ReturnStep(fScaled, *pPlayer)) return;
            break;
        case E_BOOMERANG_STUCK: StuckStep(fScaled); break;
        case E_BOOMERANG_HELD: HeldStep(pPlayer); break;
        default: break;
    }
    // Asked again here because the step above may have left the entity frozen.
    if (entity.IsFrozen()) return;
    if (m_iBoomerangState == E_BOOMERANG_OUT || m_iBoomerangState == E_BOOMERANG_RETURN) {
        // The spin grows with the distance flown: at speed 1000 and a scaled step of 0.02 s, 20
        // units times 0.015 add 0.3 to the angle.
        m_fSpinAngle += GetSpeed() * fScaled * m_vSpin.x;
        // Turns a copy, so the full angle is applied to the same base each time and rounding
        // errors do not build up in the matrix.
        CMatrix4x4 m = m_mBaseOrientation;
        m.RotateEuler(CVector3D(m_fSpinAngle, 1.57f, 0.0f));
        entity.StoreTransform(entity.GetPosition(), base::math::WrapAngles(m.GetEulerAngles()));
    }
    UpdateEffects();
}

void CBoomerangMovement::OutStep(float fScaled, CEntity& player) {
    CEntity& entity = *m_pOwner;
    if (m_bStartPending) {
        m_vStart = entity.GetPosition();
        m_bStartPending = false;
    }
    // Velocity is rebuilt from the facing on each outward step, so a change of facing or speed
    // bends the flight at once.
    m_vVelocity = GetFacingDirection() * GetSpeed();
    CVector3D vPoint, vNormal;
    // Moves only when the sweep reports no hit; an impact that leaves the state at out reports
    // none, and the flight goes on.
    if (!SweepStep(fScaled, vPoint, vNormal)) entity.StorePosition(entity.GetPosition() + m_vVelocity * fScaled);
    if (entity.IsFrozen()) return;
    const CVector3D& vAt = entity.GetPosition();
    // Pushed to the front, so the head is the latest point and the return meets it first. A point
    // is added only when more than 100 units from the last one.
    if (m_lPath.IsEmpty() || (vAt - m_lPath.GetHead()->m_value).Length() > kBreadcrumbSpacing) m_lPath.PushFront(vAt);
    const CVector3D& vPlayer = player.GetPosition();
    if (m_lPlayerTrail.IsEmpty() || (vPlayer - m_lPlayerTrail.GetTail()->m_value).Length() > kBreadcrumbSpacing)
        m_lPlayerTrail.PushBack(vPlayer);
    // The sweep may already have changed the state to stuck, free or returning, and turning back
    // then would overwrite it. With the default limit, 1501 units from the start turns back and
    // 1500 does not.
    if (m_iBoomerangState == E_BOOMERANG_OUT && (vAt - m_vStart).Length() > m_fMaxDistance) TurnBack();
    m_fElapsed += fScaled;
}

bool CBoomerangMovement::ReturnStep(float fScaled, CEntity& player) {
    CEntity& entity = *m_pOwner;
    const CVector3D& vPlayer = player.GetPosition();
    if ((vPlayer - entity.GetPosition()).Length() < kCatchDistance && !entity.IsFrozen()) {
        Call("Boomerang.OnReturnedToPlayer", entity);
        if (auto* pAttack = CPlayerAttackComponent::From(player.GetCachedComponent(E_CACHED_ATTACK))) {
            int32_t iAmmo = pAttack->GetCurrentAmmo() + g_WeaponTuning.m_iGlaiveConsume;
            // The refund stops at the maximum: 9 rounds plus a consumption of 3 with a maximum of
            // 10 gives 10, not 12.
            if (iAmmo > pAttack->GetMaxAmmo()) iAmmo = pAttack->GetMaxAmmo();
            pAttack->SetSecondaryAmmo(iAmmo);
        }
        entity.Destroy();
        return true;
    }
    CVector3D vPoint, vNormal;
    // The result is not used, because this step moves along the path; the sweep matters for what
    // it does to a touched entity.
    SweepStep(fScaled, vPoint, vNormal);
    if (entity.IsFrozen()) return true;
    // The way is cut short wherever the straight line is clear.
    if (IsScenarioPathClear(vPlayer, entity.GetPosition(), entity, nullptr)) {
        m_lPath.Clear();
        m_lPath.PushBack(vPlayer);
    } else if (m_lPath.GetCount() >= 2) {
        const CVector3D vFirst = m_lPath.GetHead()->m_value;
        const CVector3D vSecond = m_lPath.GetHead()->m_pNext->m_value;
        if (IsScenarioPathClear(vSecond, vFirst, entity, nullptr)) m_lPath.PopFront();
    }
    // Also refills an emptied path, which guarantees a head for the goal read below.
    if (m_lPath.IsEmpty() || (vPlayer - m_lPath.GetTail()->m_value).Length() > kBreadcrumbSpacing)
        m_lPath.PushBack(vPlayer);
    const CVector3D vGoal = m_lPath.GetHead()->m_value;
    const CVector3D vDirection = (vGoal - entity.GetPosition()).GetNormalized();
    entity.StorePosition(entity.GetPosition() + vDirection * (GetSpeed() * fScaled));
    // A point counts as reached within 100 units, so the weapon need not land on it exactly. This
    // may empty the path until the next step refills it.
    if ((vGoal - entity.GetPosition()).Length() < kBreadcrumbSpacing) m_lPath.PopFront();
    return false;
}

void CBoomerangMovement::StuckStep(float fScaled) {
    CEntity& entity = *m_pOwner;
    CEntity* pHolder = GetHolder();
    const CLifeComponent* pLife =
        pHolder != nullptr ? CLifeComponent::From(pHolder->GetCachedComponent(E_CACHED_LIFE)) : nullptr;
    // A holder that is gone or dead ends the boomerang without a blast.
    if (pHolder == nullptr || (pLife != nullptr && pLife->IsDead())) {
        entity.Destroy();
        return;
    }
    const CComponent* pGrab = pHolder->GetCachedComponent(E_CACHED_GRAB);
    // An enabled grab component on the holder sets off the blast at once, whatever time is left.
    if (pGrab != nullptr && pGrab->IsEnabled()) {
        Explode();
        return;
    }
    const CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(pHolder);
    CVector3D vNode;
    if (pModel == nullptr || !pModel->GetNodePosition(vNode, CStrId(m_sNodeName.CStr()))) {
        Explode();
        return;
    }
    // Follows the node at each step, so the blast, which reads the entity's position, happens
    // where the body is now.
    entity.StorePosition(vNode);
    m_fStuckTime -= fScaled;
    if (m_fStuckTime > 0.0f) return;
    const CAnimationComponent* pAnim = CAnimationComponent::Of(pHolder);
    // While the holder's animation carries this event the blast is put off: after the first 2 s
    // the check repeats about every 0.25 s until the event is absent.
    if (pAnim != nullptr && pAnim->HasEventAt(kIgnoreDamageTrack, pAnim->GetCurrentFrame())) {
        m_fStuckTime = kIgnoreDamageWait;
        return;
    }
    Explode();
}

void CBoomerangMovement::HeldStep(CEntity* pPlayer) {
    CEntity& entity = *m_pOwner;
    if (pPlayer == nullptr) {
        entity.Destroy();
        return;
    }
    if (GetHolder() == nullptr) m_pHolder.Assign(pPlayer->GetWeakRefTarget());
    // Keeps flight time at zero in the hand, so the delay before scenery can be hit starts with
    // the throw.
    m_fElapsed = 0.0f;
    const CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(GetHolder());
    CMatrix4x4 m;
    if (pModel == nullptr || !pModel->GetNodeMatrix(CStrId(m_sNodeName.CStr()), m)) return;
    CVector3D vAngles = m.GetEulerAngles();
    // The sign of the player's y direction selects mirrored turns, about 45 degrees on y and 90 on
    // z. The offset below is in the node's own space and moves with the hand.
    const bool bRight = pPlayer->GetDirection().y > 0.0f;
    vAngles.y += bRight ? 0.785f : -0.785f;
    vAngles.z += bRight ? -1.5708f : 1.5708f;
    entity.StoreTransform(m.TransformPoint(CVector3D(8.0f, 0.0f, -6.0f)), base::math::WrapAngles(vAngles));
}

void CBoomerangMovement::OnCollision(const CVector3D& vPoint, const CVector3D& vNormal, bool bRaiseEvent) {
    if (m_iBoomerangState == E_BOOMERANG_FREE) {
        CThrowingWeaponMovement::OnCollision(vPoint, vNormal, false);
        return;
    }
    TurnBack();
    if (bRaiseEvent) Call("Boomerang.OnCollision", *m_pOwner);
}

bool CBoomerangMovement::SweepStep(float fStep, CVector3D& vOutPoint, CVector3D& vOutNormal) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    const CVector3D vStart = entity.GetPosition();
    const CVector3D vEnd = vStart + m_vVelocity * fStep;
    SetFlightDirection(vStart, vEnd);
    if (m_bHitEntities) {
        CEntity* pThrower = GetThrower();
        bool bHit = false;
        bool bDone = false;
        CFactionRegistry::GetInstance()->ForEach(CFactionRegistry::kAllFactions, [&](CFactionComponent* pFaction) {
            // Once an entity has decided, the remaining callbacks do nothing, so at most one
            // entity decides per step.
            if (bDone) return;
            CEntity* pCandidate = pFaction->GetOwner();
            if (pCandidate == nullptr || pCandidate == &entity || pCandidate == pThrower) return;
            const int32_t iBits = pFaction->GetFactionValue();
            // An entity without a faction passes whatever the mask; others need a shared bit. A
            // mask of 6 accepts 4 and rejects 1.
            if (iBits != CFactionComponent::E_FACTION_NONE && (m_uTargetFactions & uint32_t(iBits)) == 0) return;
            CLifeComponent* pLife = CLifeComponent::From(pCandidate->GetCachedComponent(E_CACHED_LIFE));
            if (pLife == nullptr || pLife->GetLifeState() == CLifeComponent::E_LIFE_DEAD) return;
            if (!TouchesAt(vStart, *pCandidate)) return;
            // 1 rebounds, 2 is an impact, and any other value lets the boomerang pass while the
            // search goes on to the next entity.
            const int32_t iFeedback = FeedbackOf(*pCandidate);
            if (iFeedback == 1) {
                // Entity tests stay off after a rebound, so the free flight cannot strike the same
                // body again.
                m_bHitEntities = false;
                // Reverses or stops x and throws the weapon upward: an x speed of 800 becomes
                // something between -800 and 0, with y between 500 and 800.
                m_vVelocity = CVector3D(m_vVelocity.x * base::math::RandomRange(-1.0f, 0.0f),
                                        base::math::RandomRange(500.0f, 800.0f), 0.0f);
                m_vFlightDirection = m_vVelocity.GetNormalized();
                m_fLifeTime = kReboundLifeTime;
                m_iBoomerangState = E_BOOMERANG_FREE;
                Call("Boomerang.OnEnemyRebound", entity);
                bHit = bDone = true;
            } else if (iFeedback == 2) {
                OnEntityImpact(pLife, vOutPoint, vOutNormal);
                bHit = m_iBoomerangState != E_BOOMERANG_OUT;
                bDone = true;
            }
        });
        if (bHit) return true;
        // An entity decided but the flight continues, so the scenery is not tested in this step.
        if (bDone) return false;
    }
    // Scenery counts only after 0.1 s of outward flight, so a throw starting close to a wall is
    // not turned back immediately.
    return m_bHitScenario && m_fElapsed >= 0.1f && SweepScenario(vStart, vEnd, vOutPoint, vOutNormal);
}

void CBoomerangMovement::OnEntityImpact(CLifeComponent* pLife, CVector3D& vOutPoint, CVector3D& vOutNormal) {
    (void)vOutPoint;
    (void)vOutNormal;
    CEntity& entity = *m_pOwner;
    CEntity* pTarget = pLife != nullptr ? pLife->GetOwner() : nullptr;
    // A target that MarkHit refuses is left alone, with no damage, vibration or change of state.
    if (pTarget == nullptr || !MarkHit(pTarget)) return;
    if (pLife->IsDead()) {
        TurnBack();
        return;
    }
    Vibrate(0.15f, 0.8f, 0.8f);
    const CAnimationComponent* pAnim = CAnimationComponent::Of(pTarget);
    CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(pTarget);
    if (pAnim != nullptr && pModel != nullptr) {
        // Must come before Explode, which reads the holder's faction to decide whether there is a
        // blast.
        m_pHolder.Assign(pTarget->GetWeakRefTarget());
        if (m_bCharged) {
            Explode();
            return;
        }
        engine::items::model::CSkeletalModel* pSkeletal = pModel->GetModel();
        const char* szBest = nullptr;
        float fBest = 0.0f;
        const unsigned uCount = pSkeletal != nullptr ? pSkeletal->GetNodeCount() : 0u;
        for (unsigned u = 0; u < uCount; ++u) {
            const char* szName = pSkeletal->GetNodeName(u);
            // These nodes are passed over as places to stick.
            if (szName == nullptr || std::strncmp(szName, "DC_", 3) == 0 || std::strcmp(szName, "Nw4cRoot") == 0)
                continue;
            CVector3D vNode;
            if (!pModel->GetNodePosition(vNode, CStrId(szName))) continue;
            const float fDistance = (vNode - entity.GetPosition()).SquaredLength();
            // Squared distances are enough for comparing: 225 beats 400 just as 15 beats 20. The
            // null test lets the first usable node in.
            if (szBest == nullptr || fDistance < fBest) {
                szBest = szName;
                fBest = fDistance;
            }
        }
        // Also reached when the model has no skeleton, since the node count is then zero.
        if (szBest == nullptr) {
            entity.Destroy();
            return;
        }
        m_sNodeName = CRntString(szBest);
        m_iBoomerangState = E_BOOMERANG_STUCK;
        m_fStuckTime = kStuckTime;
        // Set along with the effect so that UpdateEffects does not switch it on a second time.
        m_bConcentrateOn = true;
        SetEffectOn(kConcentrateEffect, true);
        Call("Boomerang.OnAttached", entity);
        return;
    }
    // Targets lacking an animation or a model cannot hold the boomerang and take a fixed hit
    // instead. Ending in the out state makes SweepStep report no hit.
    CLifeComponent::SDamageInfo info;
    info.m_fDamage = 50.0f;
    info.m_iStrength = 2;
    info.m_pAttacker = &entity;
    pLife->ReceiveHit(info);
    m_iBoomerangState = E_BOOMERANG_OUT;
}

void CBoomerangMovement::Explode() {
    CEntity& entity = *m_pOwner;
    const CFactionComponent* pOwn = CFactionComponent::From(GetOwnFaction());
    const CFactionComponent* pHolderFaction = CFactionComponent::Of(GetHolder());
    // The holder's faction must equal the hostile mask exactly; sharing one bit with it is not
    // enough.
    const bool bFoe = pHolderFaction != nullptr &&
                      pHolderFaction->GetFactionValue() == CFactionComponent::GetHostileFactionMask(pOwn);
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    // A boomerang with no faction of its own blasts whoever holds it. Without a player, who is
    // named as the source, there is no blast and only the destruction below remains.
    if ((pOwn == nullptr || pOwn->GetFactionValue() == CFactionComponent::E_FACTION_NONE || bFoe) &&
        pPlayer != nullptr) {
        SShockwaveInfo wave;
        wave.m_Damage = m_DamageInfo;
        wave.m_iFactionMask = int32_t(m_uTargetFactions);
        wave.m_vPosition = entity.GetPosition();
        wave.m_fRadius = 75.0f;
        wave.m_fTime = 0.1f;
        wave.m_sEffect = "actors/weapons/boomerang/fx/explosion.bcptl";
        wave.m_sWeapon = "glaive";
        wave.m_sComponentClass = "CShockWaveComponent";
        wave.m_Source.Assign(pPlayer->GetWeakRefTarget());
        SpawnShockWave(wave, &entity);
        Vibrate(0.5f, 1.0f, 1.0f);
        Call("Boomerang.OnExplosion", entity);
    }
    // Comes last because the wave and the script call above still use the entity.
    entity.Destroy();
}
