// Stores Euler angles into an entity without telling its components. The
// entity offers no plain store of its angles, so the field is reached as a
// derived class may reach it.
#pragma once

#include "base/math/Vector3D.h"
#include "game/core/entity/Entity.h"

namespace script_detail {

struct CEntityAngleStore : CEntity {
    static void Store(CEntity& entity, const base::math::CVector3D& vAngles) {
        entity.*(&CEntityAngleStore::m_vDirection) = vAngles;
    }
};

}  // namespace script_detail

// Writes the angles as the entity's Euler angles.
inline void StoreEntityAngles(CEntity& entity, const base::math::CVector3D& vAngles) {
    script_detail::CEntityAngleStore::Store(entity, vAngles);
}
