// SShockwaveInfo: the parameters of one shock wave, filled by the attack code
// from an animation event (ReadFromEvent) or by thrown weapons and projectiles
// in code, and turned into a wave entity by SpawnShockWave. The damage record
// is the template copied for every target; the source is a weak reference.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/life/LifeComponent.h"

class CEntity;
class CProps;

struct SShockwaveInfo {
    // A full circle: an angle of this or more makes the wave a sphere.
    static constexpr float kFullAngle = 6.2831855f;

    SShockwaveInfo();
    SShockwaveInfo(const SShockwaveInfo& other);
    SShockwaveInfo& operator=(const SShockwaveInfo& other);
    virtual ~SShockwaveInfo();

    // Reads the event's keys; only with a time and a radius above 0 does it fill the start
    // position (the owner's bone), the damage, the mask 1, the source and the rest.
    void ReadFromEvent(CProps& props, CEntity* pOwner);

    CLifeComponent::SDamageInfo m_Damage;
    bool m_bImpactAll = false;
    int32_t m_iFactionMask = 0;
    // Carried for the spawning code; the wave does not read it.
    bool m_bDeleteOnImpact = false;
    base::math::CVector3D m_vPosition;
    bool m_bDropToFloor = false;
    float m_fRadius = 0.0f;
    float m_fAngle = kFullAngle;
    float m_fRotation = 0.0f;
    float m_fTime = 0.0f;
    float m_fTimeAtMaxRadius = 0.0f;
    base::global::CStrId m_Bone;
    bool m_bFollowBonePosition = false;
    bool m_bFollowBoneRotation = false;
    base::global::CRntString m_sEffect;
    // "bottle" or "glaive": the target's damage factor of that weapon.
    base::global::CRntString m_sWeapon;
    base::global::CWeakPtr<CEntity> m_Source;
    bool m_bDrawDebug = false;
    base::global::CRntString m_sComponentClass;
};

// The wave entity "ShockWave_<n>" (a running number from 0) with the info's component
// class under "SHOCKWAVE"; null when no entity can be made. A class that is not a
// registered component leaves the entity without a wave.
CEntity* SpawnShockWave(const SShockwaveInfo& info, CEntity* pSource);
