// CFXAttachmentEntity: places its effect at an entity (plus offsets) every
// frame. The entity is held by weak reference; an entity that dies or starts
// being destroyed ends the attachment.
#pragma once

#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/world/fx/FXAttachment.h"

class CEntity;

class CFXAttachmentEntity : public CFXAttachment {
public:
    CFXAttachmentEntity(engine::items::effect::IEffect* pEffect, const base::math::CVector3D& vPositionOffset,
                        const base::math::CVector3D& vRotationOffset, CEntity* pEntity);
    // A released effect still held goes back to be released when done.
    ~CFXAttachmentEntity() override;

    // False once the entity is gone or being destroyed, or a released effect has played out.
    bool Update() override;

    CEntity* GetEntity() const { return m_wpEntity.Get(); }

private:
    base::global::CWeakPtr<CEntity> m_wpEntity;
    base::math::CVector3D m_vPositionOffset;
    base::math::CVector3D m_vRotationOffset;
};
