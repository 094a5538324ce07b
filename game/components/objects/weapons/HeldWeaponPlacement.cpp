// The held mode of the thrown weapons.
#include "game/components/objects/weapons/HeldWeaponPlacement.h"

#include "base/global/StrId.h"
#include "base/math/Angles.h"
#include "base/math/Matrix4x4.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"

using base::math::CVector3D;

// Pins a weapon to a named node of its holder's model by taking the node's matrix, turning its
// angles to suit the side the holder faces and storing both in one call.
bool PlaceAtHolderNode(CEntity& weapon, const CEntity* pHolder, const base::global::CRntString& sNode,
                       const CVector3D& vOffset) {
    const CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(pHolder);
    base::math::CMatrix4x4 m;
    if (pModel == nullptr || !pModel->GetNodeMatrix(base::global::CStrId(sNode.CStr()), m)) return false;
    CVector3D vAngles = m.GetEulerAngles();
    const bool bRight = pHolder->GetDirection().y > 0.0f;
    // For a holder with a positive y angle, node angles of (0, 1, 0) become (0, 1.7854, -1.5708);
    // an angle of exactly 0 takes the other branch.
    vAngles.y += bRight ? 0.7854f : -0.7854f;
    vAngles.z += bRight ? -1.5708f : 1.5708f;
    weapon.StoreTransform(m.TransformPoint(vOffset), base::math::WrapAngles(vAngles));
    return true;
}
