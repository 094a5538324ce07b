// CBottleMovement: holding, turning, breaking and the fire of the bottle.
#include "game/components/objects/weapons/BottleMovement.h"

#include <cmath>

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "base/math/Matrix4x4.h"
#include "engine/items/effects/LightEffect.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/enemy/ShockwaveInfo.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/fx/FXPoolManager.h"

using base::math::CVector3D;

// Each step places the bottle in one of two ways. While m_sNodeName is set it is pinned to the
// instigator's model node; once the name is empty the base class flies it and TurnToMovement then
// tilts it. A floor contact or the end of the life time outside water leads to Explode, which
// destroys the entity and hands m_DamageInfo, the target factions and the fire fields to a shock
// wave. The light and the script call come last, so they depend on the same faction test as the
// fire.
DEFINE_TYPE(CBottleMovement) {}

namespace {

constexpr float kPi = 3.14159265f;

// The target angle moved by a full turn where that brings it nearer the current one.
float Nearer(float fTarget, float fCurrent) {
    // Keeps a blend from going the long way round: target -3.1 and current 3.0 lie 6.1 apart, but
    // -3.1 + 2 pi = 3.18 is only 0.18 away. One turn is tried each way, so both angles must be
    // roughly within a turn of each other.
    if (std::fabs(fTarget + 2.0f * kPi - fCurrent) < std::fabs(fTarget - fCurrent)) return fTarget + 2.0f * kPi;
    if (std::fabs(fTarget - 2.0f * kPi - fCurrent) < std::fabs(fTarget - fCurrent)) return fTarget - 2.0f * kPi;
    return fTarget;
}

}  // namespace

CBottleMovement::CBottleMovement() { m_bCheckWater = true; }

CBottleMovement::~CBottleMovement() = default;

void CBottleMovement::DebugDraw() {}

void CBottleMovement::Update(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    if (!m_sNodeName.IsEmpty()) {
        Bookkeep(m_fTimeScale * fStep);
        CEntity* pHolder = GetInstigator();
        const CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(pHolder);
        base::math::CMatrix4x4 m;
        // A holder without a model (or the node) leaves the bottle where it is.
        if (pModel == nullptr || !pModel->GetNodeMatrix(base::global::CStrId(m_sNodeName.CStr()), m)) return;
        CVector3D vAngles = m.GetEulerAngles();
        // Half a turn about x. Adding or subtracting pi ends in the same orientation, so the
        // holder's facing changes only the number given to WrapAngle.
        vAngles.x = base::math::WrapAngle(vAngles.x + (pHolder->GetDirection().y > 0.0f ? kPi : -kPi));
        entity.StoreTransform(m.TransformPoint(CVector3D(0.0f, 15.0f, 0.0f)), vAngles);
        return;
    }
    CThrowingWeaponMovement::Update(fStep);
    if (!entity.IsFrozen()) TurnToMovement(m_fTimeScale * fStep);
}

void CBottleMovement::TurnToMovement(float fStep) {
    CEntity& entity = *m_pOwner;
    const CVector3D vCurrent = entity.GetDirection();
    CVector3D vTarget = vCurrent;
    // Without movement there is no direction to normalise; the target stays the current angles and
    // the blend below changes nothing.
    if (GetFrameSpeed() > 0.0f) {
        const CVector3D d = GetFrameVelocity().GetNormalized();
        const float v = (1.0f - d.y) / 2.0f;
        // Only z is steered, linearly in d.y. With d.x >= 0, straight up gives v = 0 and z = 0,
        // level gives v = 0.5 and z = -pi/2, straight down gives v = 1 and z = -pi; a negative d.x
        // mirrors the scale.
        vTarget.z = d.x < 0.0f ? -(1.0f - v) * kPi : -v * kPi;
    }
    const float k = kTurnRate * fStep;
    if (k >= 1.0f) return;
    const float afCurrent[3] = {vCurrent.x, vCurrent.y, vCurrent.z};
    const float afTarget[3] = {vTarget.x, vTarget.y, vTarget.z};
    float afNew[3];
    for (int32_t i = 0; i < 3; ++i) afNew[i] = k * afCurrent[i] + (1.0f - k) * Nearer(afTarget[i], afCurrent[i]);
    entity.StoreTransform(entity.GetPosition(), CVector3D(afNew[0], afNew[1], afNew[2]));
}

void CBottleMovement::OnCollision(const CVector3D& vPoint, const CVector3D& vNormal, bool bRaiseEvent) {
    CThrowingWeaponMovement::OnCollision(vPoint, vNormal, bRaiseEvent);
    // For a unit normal, 0.4 accepts slopes up to about 66 degrees; walls (y near 0) and ceilings
    // (y negative) stay below it.
    if (vNormal.y > kBreakNormal) Explode();
}

void CBottleMovement::Expire() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_bInWater) {
        m_pOwner->DestroyIn(kWaterDestroyDelay);
        return;
    }
    Explode();
}

void CBottleMovement::Explode() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    entity.Destroy();
    const CFactionComponent* pFaction = CFactionComponent::From(GetOwnFaction());
    // Without a faction the bottle still goes, but no wave, light or script call follows.
    if (pFaction == nullptr || pFaction->GetFactionValue() == CFactionComponent::E_FACTION_NONE) return;
    CVector3D vFloor = entity.GetPosition();
    bool bFound = false;
    ProjectToFloor(vFloor, entity.GetPosition(), kFloorSearch, bFound);
    // Over a drop deeper than the search the fire starts at the bottle's own height.
    if (!bFound) vFloor = entity.GetPosition();
    // Must precede the copy into the wave, which would otherwise carry the old damage type.
    m_DamageInfo.m_iDamageType = CLifeComponent::SDamageInfo::E_DAMAGE_FIRE;
    SShockwaveInfo wave;
    wave.m_Damage = m_DamageInfo;
    wave.m_iFactionMask = int32_t(m_uTargetFactions);
    wave.m_vPosition = vFloor;
    wave.m_fRadius = m_fFireRadius;
    wave.m_fTime = m_fFireGrowTime;
    wave.m_sComponentClass = "CFloorShockWaveComponent";
    // The charge picks only the effect and the light here; radius and grow time come from their
    // own fields.
    wave.m_sEffect = m_bCharged ? "actors/weapons/bottle/fx/charged.bcptl" : "actors/weapons/bottle/fx/normal.bcptl";
    wave.m_sWeapon = "bottle";
    CEntity* pInstigator = GetInstigator();
    wave.m_Source.Assign(pInstigator != nullptr ? pInstigator->GetWeakRefTarget() : nullptr);
    SpawnShockWave(wave, &entity);
    const char* szLight =
        m_bCharged ? "actors/weapons/bottle/lights/charged.bclgt" : "actors/weapons/bottle/lights/normal.bclgt";
    // A light that cannot be made leaves the fire without its glow.
    if (engine::items::effect::CLightEffect* pLight = CFXComponent::SpawnUnlinkedLightEffect(
            vFloor + CVector3D(0.0f, kLightHeight, 0.0f), CVector3D(), szLight, CFXPoolManager::GetInstance()))
        pLight->SetLife(kLightLife);
    CallLuaFunction("Bottle.OnExplosion", "s", entity.GetName().CStr());
}
