// CShockWaveComponent: the only component ("SHOCKWAVE") of a shock-wave entity:
// a sphere around the entity that grows from radius 0 to the info's radius in
// the info's time (optionally a cone about its direction), lingers for the
// time at the maximum radius and then destroys its entity. Every frame each
// entity of the faction lists that it touches gets a copy of its damage record,
// at most once (the hit list holds weak references). With floor hits pending it
// spawns a floor wave where its front meets a floor and carries it along.
//
// The source is a weak reference: a wave whose source went faces right, follows
// no bone and spawns no floor waves. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/combat/enemy/ShockwaveInfo.h"
#include "game/core/entity/Component.h"

class CShockWaveComponent : public CComponent {
    DECLARE_TYPE(CShockWaveComponent, CComponent)

public:
    using TEntityRefs = base::global::CRntList<base::global::CWeakPtr<CEntity>>;

    // A floor wave's growth lasts at most this long.
    static constexpr float kFloorWaveGrowth = 0.4f;
    // The normal's y above which a polygon is a floor.
    static constexpr float kFloorThreshold = 0.1f;
    // How far below its start a wave dropped to the floor looks for it.
    static constexpr float kDropDistance = 1500.0f;

    CShockWaveComponent();
    // Destroys the floor wave's entity while it lives.
    ~CShockWaveComponent() override;

    // The wave's component of the entity, or null.
    static CShockWaveComponent* Of(const CEntity* pEntity);

    // Growth, lingering, following the bone, floor hits, then the damage of the lists 1, 4, 2.
    void Update(float fElapsed) override;
    // Draws nothing.
    void DebugDraw() override {}

    // Copies the info and places the entity at its position (dropped to the floor when asked).
    virtual void SetInfo(const SShockwaveInfo& info);
    // The unit direction of the wave in the x-y plane.
    virtual base::math::CVector3D GetDirection();
    // The entity is not hit yet, lies in the cone (when there is one) and its box is nearer
    // than the current radius.
    virtual bool IsInside(CEntity* pEntity, const base::math::CVector3D& vDirection);

    // The attack code asks for floor waves where the front meets a floor.
    void SetFloorHits(bool bOneSide, float fRadius, const base::global::CRntString& sEffect);
    // Lists the entity as hit already (the attack's sphere hit it first).
    void AddHitEntity(CEntity* pEntity);
    bool HasHit(const CEntity* pEntity) const;

    const SShockwaveInfo& GetInfo() const { return m_Info; }
    float GetCurrentRadius() const { return m_fCurrentRadius; }
    float GetElapsed() const { return m_fElapsed; }
    bool IsFloorHitPending() const { return m_bFloorHitPending; }
    CEntity* GetFloorWave() const { return m_FloorWave.Get(); }

protected:
    // The source while it lives, else null.
    CEntity* GetSource() const { return m_Info.m_Source.Get(); }
    // Floor hits: a floor wave spawned, moved along or ended as the front meets floors.
    void UpdateFloorHits(const base::math::CVector3D& vDirection);
    // The damage of one faction list.
    void DamageList(int32_t iList, const base::math::CVector3D& vDirection);

    SShockwaveInfo m_Info;
    bool m_bFloorHitPending = false;
    // Stored for the attack code; floor waves spawned from floor hits are one-sided anyway.
    bool m_bFloorOneSide = false;
    float m_fFloorRadius = 0.0f;
    base::global::CRntString m_sFloorEffect;
    base::global::CWeakPtr<CEntity> m_FloorWave;
    TEntityRefs m_HitList;
    float m_fElapsed = 0.0f;
    float m_fCurrentRadius = 0.0f;
    float m_fCurrentAngle = 0.0f;
    // The lingering left at the full radius (the info keeps its own time for floor waves).
    float m_fLingerLeft = 0.0f;
};
