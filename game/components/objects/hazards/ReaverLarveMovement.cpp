// CReaverLarveMovement: the larva's landing, swelling and burst.
#include "game/components/objects/hazards/ReaverLarveMovement.h"

#include <algorithm>

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/spatial/Color.h"
#include "game/components/combat/enemy/ShockwaveInfo.h"
#include "game/components/movement/model/ModelMaterialNames.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameManager.h"

using base::global::CRntString;
using base::math::CVector3D;

// Turns a thrown weapon into a larva that swells after landing and then bursts. Until Stop sets
// m_bLanded, Update leaves the flight to the base class; afterwards it counts the time since
// landing, which drives both Swell and Explode. OnEntityImpact is a shortcut to Explode from any
// phase. Reset undoes the scale and colour that Swell left on the model, so that the entity can be
// thrown again.
DEFINE_TYPE(CReaverLarveMovement) {}

namespace {

const base::global::CStrId& ColourProperty() { return ModelMaterialNames.color; }

// Null when the entity has no model updater or the updater has no model; callers have to test for
// it.
engine::items::model::CSkeletalModel* ModelOf(CEntity* pEntity) {
    const CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(pEntity);
    return pModel != nullptr ? pModel->GetModel() : nullptr;
}

}  // namespace

CReaverLarveMovement::CReaverLarveMovement() { SetOwnDefaults(); }

CReaverLarveMovement::~CReaverLarveMovement() = default;

// Some of these fields are inherited, so Reset calls this after the base's Reset, which could
// otherwise replace the larva's values.
void CReaverLarveMovement::SetOwnDefaults() {
    m_fLifeTime = 0.0f;
    m_iMaxFloorBounces = 2;
    m_bCheckWater = m_bInWater = false;
    m_bLanded = false;
    m_fTimeSinceLanding = 0.0f;
    // Both times count from the landing, so the swelling lasts from 0.25 to 1 second, which is
    // 0.75 seconds.
    m_fGrowDelay = 0.25f;
    m_fExplosionTime = 1.0f;
    m_bGrowSetUp = false;
}

void CReaverLarveMovement::Reset() {
    CThrowingWeaponMovement::Reset();
    SetOwnDefaults();
    if (engine::items::model::CSkeletalModel* pModel = ModelOf(m_pOwner)) {
        pModel->SetColorOverride(ColourProperty(), engine::spatial::CColor(1.0f, 1.0f, 1.0f, 1.0f));
        pModel->SetUniformScale(1.0f);
    }
}

bool CReaverLarveMovement::Stop() {
    m_bFlying = false;
    m_bLanded = true;
    return true;
}

// The point and normal are left as the caller passed them.
void CReaverLarveMovement::OnEntityImpact(CLifeComponent* pLife, CVector3D& vOutPoint, CVector3D& vOutNormal) {
    (void)pLife;
    (void)vOutPoint;
    (void)vOutNormal;
    Explode();
}

void CReaverLarveMovement::Update(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Explode destroys the entity, so this also stops the landing clock of a larva that has burst.
    if (m_pOwner->IsFrozen()) return;
    if (!m_bLanded) {
        CThrowingWeaponMovement::Update(fStep);
        return;
    }
    m_fTimeSinceLanding += fStep;
    if (m_fTimeSinceLanding > m_fGrowDelay) Swell();
    if (m_fTimeSinceLanding > m_fExplosionTime) Explode();
}

void CReaverLarveMovement::Swell() {
    // The first time the model starts shaking for the rest of its life.
    if (!m_bGrowSetUp) {
        m_bGrowSetUp = true;
        if (CModelUpdaterComponent* pUpdater = CModelUpdaterComponent::Of(m_pOwner))
            pUpdater->StartShake(kSwellShakeTime, kSwellShakeAmplitude);
    }
    engine::items::model::CSkeletalModel* pModel = ModelOf(m_pOwner);
    if (pModel == nullptr) return;  // a larva without a model only waits for its burst
    // The time past the delay is added anew on each call, so the growth speeds up and depends on
    // the number of updates. From scale 1, calls at 0.30 and 0.35 seconds add 0.05 and 0.10,
    // giving 1.15.
    const float fScale = std::min(pModel->GetUniformScale() + (m_fTimeSinceLanding - m_fGrowDelay), kMaxScale);
    pModel->SetUniformScale(fScale);
    // The weight is the share of the largest scale, not of the growth, so it starts near 0.4
    // rather than 0. At scale 1 red is 0.6 * 0.4 + 0.6 = 0.84 and green and blue are 0.68; at 2.5
    // they reach 0.6 and 0.2.
    const float w = fScale / kMaxScale;
    const float fGreenBlue = kSwollenGreenBlue * w + (1.0f - w);
    pModel->SetColorOverride(ColourProperty(),
                             engine::spatial::CColor(kSwollenRed * w + (1.0f - w), fGreenBlue, fGreenBlue, 1.0f));
    m_pOwner->StorePosition(m_pOwner->GetPosition() + CVector3D(0.0f, fScale / 2.0f, 0.0f));
}

void CReaverLarveMovement::Explode() {
    CEntity& entity = *m_pOwner;
    // Once: a frozen (destroyed) larva bursts no more.
    if (entity.IsFrozen()) return;
    CEntity* pTarget = GetTarget();
    // Without a live target there is no preset and no wave, but the sound and the destruction
    // below still follow.
    if (CLifeComponent::IsEntityAlive(pTarget)) {
        CGameManager& manager = CGameManager::Get();
        if (CLogicFXPreset* pPreset = manager.FindLogicFXPreset(CRntString("REAVER_LARVE")))
            manager.ApplyLogicFXPreset(pPreset, CVector3D());
        SShockwaveInfo info;
        info.m_Damage.m_fDamage = 5.0f;
        info.m_Damage.m_iStrength = 2;
        info.m_Damage.m_bUnbreakable = true;
        info.m_Damage.m_bDodgeableOnAir = info.m_Damage.m_bDodgeableOnFloor = false;
        info.m_Damage.m_bNoDamage = true;
        info.m_Damage.m_pAttacker = &entity;
        // The wave hurts the sides the larva was thrown at.
        info.m_iFactionMask = int32_t(m_uTargetFactions);
        info.m_bDeleteOnImpact = true;
        // Taking the target's z puts the wave in his plane even if the larva landed nearer or
        // farther in depth.
        info.m_vPosition = CVector3D(entity.GetPosition().x, entity.GetPosition().y, pTarget->GetPosition().z);
        info.m_fRadius = 200.0f;
        info.m_fTime = 0.25f;
        info.m_Source.Assign(entity.GetWeakRefTarget());
        info.m_sEffect = "actors/weapons/reaverlarve/fx/explode.bcptl";
        SpawnShockWave(info, &entity);
    }
    // Has to precede Destroy, as the script is given the name of an entity that is still there.
    CallLuaFunction("Reaver.LarveExplosionSound", "s", entity.GetName().CStr());
    entity.Destroy();
}
