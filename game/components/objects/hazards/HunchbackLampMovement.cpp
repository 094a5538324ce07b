// CHunchbackLampMovement: the lamp carried, thrown and bursting.
#include "game/components/objects/hazards/HunchbackLampMovement.h"

#include <cmath>

#include "base/file/RntFile.h"
#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "base/math/Matrix4x4.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/objects/hazards/HazardSupport.h"
#include "game/core/entity/Entity.h"

using base::file::CRntFile;
using base::math::CVector3D;

// Carries a lamp at its thrower's node or flies it, chosen on each update by whether
// m_sHeldNodeName is set. The thrown lamp takes the base's flight and then eases its angles
// towards the flight direction. OnCollision and Expire both lead to Explode, which tests for a
// frozen entity so that a lamp bursts once. Bursting needs an own faction: without one, a floor
// contact gets only the base's handling, and Expire out of water just destroys the entity.
DEFINE_TYPE(CHunchbackLampMovement) {}

namespace {

constexpr float kPi = 3.14159265f;
constexpr const char* kEffect = "actors/weapons/hunchbacklamp/fx/lamp_explode.bcptl";

}  // namespace

CHunchbackLampMovement::CHunchbackLampMovement() { m_bCheckWater = true; }

CHunchbackLampMovement::~CHunchbackLampMovement() = default;

void CHunchbackLampMovement::SetParams(CRntFile& params) {
    params.Seek(0, 0);
    float f = 0.0f;
    if (params.GetSize() - params.GetCursor() >= 4 && params.ReadFormat("f", &f) == 4) m_fExplosionRadius = f;
}

void CHunchbackLampMovement::FollowNode() {
    CEntity& entity = *m_pOwner;
    const CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(GetInstigator());
    base::math::CMatrix4x4 m;
    // Without the thrower's model or its node the lamp stays where it is.
    if (pModel == nullptr || !pModel->GetNodeMatrix(base::global::CStrId(m_sHeldNodeName.CStr()), m)) return;
    // The offset is in the node's own space, so the lamp hangs 17 along the node's negative y and
    // swings round with it.
    entity.StoreTransform(m.TransformPoint(CVector3D(0.0f, -17.0f, 0.0f)), m.GetEulerAngles());
}

void CHunchbackLampMovement::Update(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    if (!m_sHeldNodeName.IsEmpty()) {
        m_bFlying = false;
        Bookkeep(fStep);
        FollowNode();
        return;
    }
    CThrowingWeaponMovement::Update(fStep);
    // The update may have ended the lamp.
    if (entity.IsFrozen()) return;
    const CVector3D vPrevious = m_vPreviousDirection;
    CVector3D vTarget = vPrevious;
    if (GetFrameSpeed() > 0.0f) {
        const CVector3D d = GetFrameVelocity().GetNormalized();
        const float c = (1.0f - d.y) / 2.0f;
        // c runs from 0 (straight up) through 0.5 (level) to 1 (straight down). Level flight gives
        // pi/2 to either side; a steep fall nears pi to the left and 0 to the right.
        vTarget.z = d.x < 0.0f ? c * kPi : (1.0f - c) * kPi;
    }
    vTarget = base::math::UnwrapAnglesNear(vTarget, vPrevious.x, vPrevious.y, vPrevious.z);
    // A step of 0.1 closes half of the remaining angle; from 0.2 on, the cap keeps the turn from
    // overshooting.
    const float fBlend = std::fmin(5.0f * fStep, 1.0f);
    const CVector3D vAngles = entity.GetDirection() + (vTarget - entity.GetDirection()) * fBlend;
    entity.StoreTransform(entity.GetPosition(), base::math::WrapAngles(vAngles));
}

void CHunchbackLampMovement::OnCollision(const CVector3D& vPoint, const CVector3D& vNormal, bool bRaiseEvent) {
    CThrowingWeaponMovement::OnCollision(vPoint, vNormal, bRaiseEvent);
    if (vNormal.y > kFloorNormal && GetOwnFaction() != nullptr) Explode();
}

void CHunchbackLampMovement::Expire() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_bInWater) {
        m_pOwner->DestroyIn(kWaterStay);
        return;
    }
    if (GetOwnFaction() != nullptr) Explode();
    else m_pOwner->Destroy();
}

void CHunchbackLampMovement::Explode() {
    // A lamp that burst already stays gone.
    if (m_pOwner->IsFrozen()) return;
    ExplodeLamp(*this, m_fExplosionRadius, m_fExplosionGrowthTime, kEffect);
}
