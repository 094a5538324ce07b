// CShockWaveComponent: growth, lingering, following a bone, floor hits and the
// damage handed to the faction lists.
#include "game/components/combat/enemy/ShockWaveComponent.h"

#include <algorithm>
#include <cmath>

#include "base/global/StrId.h"
#include "base/math/Box.h"
#include "base/math/Matrix4x4.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/attack/FactionRegistry.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/fx/FXPoolManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;
using base::math::CVector3D;

// Runs a damaging wave on an entity of its own: the radius grows to its maximum, lingers, and then
// the entity destroys itself. SetInfo supplies the settings that the rest reads. Each Update
// advances the size, follows the source's bone, works out the direction, and with it handles the
// floor wave and then damages the faction lists. The hit list is shared by those passes, so a
// target that has taken a hit is not hit again. A wave can also own a second wave on the floor,
// which it moves along and destroys.
DEFINE_TYPE(CShockWaveComponent) {}

namespace {

const CRntString kWaveKey("SHOCKWAVE");
const CRntString kFloorClass("CFloorShockWaveComponent");
// The facing of a wave without a source: right.
const CVector3D kDefaultFacing(0.0f, 1.57f, 0.0f);
constexpr float kFloorEffectYaw = 1.57f;

CVector3D Rotated(const CVector3D& vAngles, const CVector3D& v) {
    base::math::CMatrix4x4 m;
    m.MakeRotation(vAngles);
    return m.TransformPoint(v);
}

}  // namespace

CShockWaveComponent::CShockWaveComponent() : m_sFloorEffect("") {}

CShockWaveComponent::~CShockWaveComponent() {
    // The floor wave belongs to this wave and must not outlive it.
    if (CEntity* pFloor = m_FloorWave.Get()) pFloor->Destroy();
    m_FloorWave.Reset();
    m_HitList.Clear();
}

CShockWaveComponent* CShockWaveComponent::Of(const CEntity* pEntity) {
    if (pEntity == nullptr) return nullptr;  // no entity given
    return pEntity->GetComponent<CShockWaveComponent>(kWaveKey);
}

void CShockWaveComponent::SetInfo(const SShockwaveInfo& info) {
    m_Info = info;
    m_fLingerLeft = info.m_fTimeAtMaxRadius;
    CVector3D vPosition = info.m_vPosition;
    const CScenario* pScenario = world::GetScenario();
    CVector3D vFloor;
    // The floor is sought straight down over kDropDistance. When none is found the wave stays at
    // the given position.
    if (info.m_bDropToFloor && pScenario != nullptr &&
        pScenario->SegmentTestFloorAny(vPosition, vPosition - CVector3D(0.0f, kDropDistance, 0.0f), kFloorThreshold,
                                       &vFloor, nullptr) != nullptr)
        vPosition = vFloor;
    m_pOwner->SetPosition(false, vPosition);
}

void CShockWaveComponent::SetFloorHits(bool bOneSide, float fRadius, const CRntString& sEffect) {
    // Only arms the floor wave; UpdateFloorHits spawns it when the wave's front first meets a
    // floor.
    m_bFloorHitPending = true;
    m_bFloorOneSide = bOneSide;
    m_fFloorRadius = fRadius;
    m_sFloorEffect = sEffect;
}

void CShockWaveComponent::AddHitEntity(CEntity* pEntity) {
    if (pEntity == nullptr || HasHit(pEntity)) return;
    // Weak references let a target vanish while the wave lives. An expired entry yields null,
    // which matches no living target in HasHit.
    m_HitList.PushBack(base::global::CWeakPtr<CEntity>(pEntity->GetWeakRefTarget()));
}

bool CShockWaveComponent::HasHit(const CEntity* pEntity) const {
    for (const base::global::CWeakPtr<CEntity>& hit : m_HitList) {
        if (hit.Get() == pEntity) return true;
    }
    return false;
}

CVector3D CShockWaveComponent::GetDirection() {
    const CEntity* pSource = GetSource();
    const CVector3D vFacing = pSource != nullptr ? pSource->GetDirection() : kDefaultFacing;
    // Only a cone follows the bone's rotation here; for a full circle the angle test is skipped,
    // so its direction matters less.
    const bool bTurned = m_Info.m_bFollowBoneRotation && m_Info.m_fAngle < SShockwaveInfo::kFullAngle;
    CVector3D d;
    // A positive yaw means the source faces right. The left branch mirrors the right one, with the
    // rotation's sign reversed, so one setting serves both facings.
    if (vFacing.y > 0.0f) {
        d = CVector3D(1.0f, 0.0f, 0.0f);
        if (bTurned) {
            d = Rotated(m_pOwner->GetDirection(), CVector3D(0.0f, 1.0f, 0.0f));
            d.x = -d.x;
        }
        d = Rotated(CVector3D(0.0f, 0.0f, -m_Info.m_fRotation), d);
    } else {
        d = CVector3D(-1.0f, 0.0f, 0.0f);
        if (bTurned) d = Rotated(m_pOwner->GetDirection(), CVector3D(0.0f, 1.0f, 0.0f));
        d = Rotated(CVector3D(0.0f, 0.0f, m_Info.m_fRotation), d);
    }
    // The result is flattened into the x-y plane and brought back to length 1, as IsInside takes
    // its dot product for a cosine.
    return CVector3D(d.x, d.y, 0.0f).GetNormalized();
}

bool CShockWaveComponent::IsInside(CEntity* pEntity, const CVector3D& vDirection) {
    // Tested first, so targets already hit skip the geometry.
    if (HasHit(pEntity)) return false;
    const CVector3D& vWave = m_pOwner->GetPosition();
    if (m_Info.m_fAngle < SShockwaveInfo::kFullAngle) {
        const CVector3D v = (pEntity->GetPosition() - vWave).GetNormalized();
        // The angle is measured from the direction to either side, so it is half the cone's width.
        // An angle of 1.0 has a cosine of 0.54: a target 45 degrees off gives 0.71 and passes, one
        // at 90 degrees gives 0 and fails.
        if (!(std::cos(m_fCurrentAngle) <= vDirection.Dot(v))) return false;
    }
    // The radius is measured to the bounding box, so touching its edge is enough, while the cone
    // test above looks at the target's position.
    return pEntity->GetBoundingBox().IsWithinDistance(vWave, m_fCurrentRadius);
}

void CShockWaveComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    m_fElapsed += fElapsed;
    // Growth is linear: radius 200 over time 0.5 is 100 at 0.25. The update that reaches 200 does
    // not linger yet; the next one takes the other branch.
    if (m_Info.m_fRadius > m_fCurrentRadius) {
        // A wave of time 0 is full at once.
        m_fCurrentRadius = m_Info.m_fTime > 0.0f
                               ? std::min(m_fElapsed * m_Info.m_fRadius / m_Info.m_fTime, m_Info.m_fRadius)
                               : m_Info.m_fRadius;
        m_fCurrentAngle = m_Info.m_fAngle;
    } else {
        // The countdown also runs while the owner is frozen, but the destruction then waits for an
        // update in which it no longer is.
        m_fLingerLeft -= fElapsed;
        // Gone at the end of the frame; this update still runs to its end.
        if (m_fLingerLeft <= 0.0f && !m_pOwner->IsFrozen()) m_pOwner->Destroy();
    }

    CEntity* pSource = GetSource();
    const CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(pSource);
    // The bone is read from the source's model, so without a source the wave stays at its last
    // place and angle.
    if (!m_Info.m_Bone.IsEmpty() && (m_Info.m_bFollowBonePosition || m_Info.m_bFollowBoneRotation) &&
        pModel != nullptr) {
        base::math::CMatrix4x4 m;
        if (pModel->GetNodeMatrix(m_Info.m_Bone, m)) {
            if (m_Info.m_bFollowBonePosition) m_pOwner->StorePosition(m.GetTranslation());
            // Passes the current position back in, so that only the angles change.
            if (m_Info.m_bFollowBoneRotation) m_pOwner->StoreTransform(m_pOwner->GetPosition(), m.GetEulerAngles());
        }
    }

    // Taken after the bone step, as a cone's direction depends on the owner's angles stored there.
    const CVector3D d = GetDirection();
    UpdateFloorHits(d);
    // An entity met in more than one list is hit once, because the first accepted hit puts it on
    // the hit list.
    DamageList(1, d);
    DamageList(4, d);
    DamageList(2, d);
}

void CShockWaveComponent::UpdateFloorHits(const CVector3D& d) {
    const CScenario* pScenario = world::GetScenario();
    if (pScenario == nullptr) return;  // outside a scenario
    const CVector3D vWave = m_pOwner->GetPosition();
    // The test runs from the centre to the edge at the current radius, so the front reaches
    // further as the wave grows.
    const CVector3D vFront = vWave + d * m_fCurrentRadius;
    CVector3D vHit;
    const bool bHit = pScenario->SegmentTestFloorAny(vWave, vFront, kFloorThreshold, &vHit, nullptr) != nullptr;
    if (m_bFloorHitPending) {
        if (!bHit) return;
        // Disarmed before the source is checked: when the source is gone, the attempt is not
        // repeated in later updates.
        m_bFloorHitPending = false;
        CEntity* pSource = GetSource();
        if (pSource == nullptr || CAttackComponent::Of(pSource) == nullptr)
            return;  // the source died, or cannot attack
        // The time this wave has left, shared out between growth and lingering, so that both waves
        // end at about the same time: 1.0 growing plus 0.5 lingering, at 0.3 elapsed, leaves 1.2.
        const float fRest = m_Info.m_fTime + m_Info.m_fTimeAtMaxRadius - m_fElapsed;
        const float fGrowth = std::min(fRest, kFloorWaveGrowth);
        // Starts as a copy, so the damage, weapon and faction mask carry over; the lines below
        // replace what differs.
        SShockwaveInfo floor(m_Info);
        floor.m_vPosition = vHit;
        floor.m_sComponentClass = kFloorClass;
        floor.m_fRadius = m_fFloorRadius;
        floor.m_fTime = fGrowth;
        floor.m_fTimeAtMaxRadius = fRest - fGrowth;
        // CFloorShockWaveComponent reads only the sign, so the floor wave strikes on the side this
        // wave points to.
        floor.m_fRotation = d.x;
        // The floor wave's source is this wave's entity, not the original attacker.
        floor.m_Source.Assign(m_pOwner->GetWeakRefTarget());
        CEntity* pFloor = SpawnShockWave(floor, m_pOwner);
        if (pFloor != nullptr && Of(pFloor) != nullptr && !m_sFloorEffect.IsEmpty()) {
            const CVector3D vYaw(0.0f, d.x > 0.0f ? kFloorEffectYaw : -kFloorEffectYaw, 0.0f);
            CFXPoolManager::GetInstance()->SpawnEffect(m_sFloorEffect.CStr(), vHit, vYaw,
                                                       pFloor->GetTimeFreezeFallback());
        }
        m_FloorWave.Assign(pFloor != nullptr ? pFloor->GetWeakRefTarget() : nullptr);
        return;
    }
    CEntity* pFloor = m_FloorWave.Get();
    if (pFloor == nullptr) return;  // no floor below
    // While the front still touches a floor, the existing floor wave is carried along to the
    // contact point.
    if (bHit) {
        pFloor->SetPosition(false, vHit);
        return;
    }
    // The front left the floor: the next floor it meets starts a new floor wave.
    pFloor->Destroy();
    m_FloorWave.Reset();
    m_bFloorHitPending = true;
}

void CShockWaveComponent::DamageList(int32_t iList, const CVector3D& d) {
    const int32_t iMask = m_Info.m_iFactionMask;
    // Without the impact-all flag a list is visited only if it equals the mask or the mask is
    // kAllFactions: a mask of 4 skips lists 1 and 2.
    if (!m_Info.m_bImpactAll && iList != iMask && iMask != CFactionRegistry::kAllFactions) return;
    const CEntity* pSource = GetSource();
    CFactionRegistry::GetInstance()->ForEach(iList, [&](CFactionComponent* pFaction) {
        CEntity* pTarget = pFaction->GetOwner();
        // A frozen target is passed over without being recorded, so the wave can still hit it once
        // it thaws.
        if (pTarget == nullptr || pTarget == pSource || pTarget->IsFrozen() || !IsInside(pTarget, d)) return;
        CLifeComponent* pLife = CLifeComponent::Of(pTarget);
        if (pLife == nullptr) return;  // the class may not give the entity this component
        // A fresh copy for each target, so the multipliers below do not build up from one to the
        // next.
        CLifeComponent::SDamageInfo hit(m_Info.m_Damage);
        // With the impact-all flag, targets outside the mask still receive the hit, but with no
        // damage.
        if ((pFaction->GetFactionValue() & iMask) == 0) hit.m_fDamage = 0.0f;
        hit.m_pAttacker = m_pOwner;
        const CAIComponent* pAI = CAIComponent::Of(pTarget);
        const CEnemyDefinition* pDefinition = pAI != nullptr ? pAI->GetEnemyDefinition() : nullptr;
        if (pDefinition != nullptr) {
            if (m_Info.m_sWeapon == "bottle") hit.m_fDamage *= pDefinition->m_fBottleDamageMult;
            if (m_Info.m_sWeapon == "glaive") hit.m_fDamage *= pDefinition->m_fGlaiveDamageMult;
        }
        // A refused hit leaves the target for later frames.
        if (pLife->ReceiveHit(hit) == CLifeComponent::E_HIT_REFUSED) return;
        // Recorded only after an accepted hit, and then the source's AI, if it has one, is told of
        // the impact.
        AddHitEntity(pTarget);
        if (CAIComponent* pAI = CAIComponent::Of(pSource)) pAI->OnAttackImpacted(base::global::CRntString());
    });
}
