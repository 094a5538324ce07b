// CParticleSet: a fixed-capacity pool of particles of one particle system.
// Per-particle values are typed attributes written by two lists of
// modifiers, one run at birth and one every tick; removal swaps the dead
// entry with the last live one, so nothing is allocated per particle. The
// set rebuilds its quads into a ring of three device buffer pairs, only when
// it changed since the last build.
#pragma once

#include <cstdint>

#include "base/global/RntDList.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector2D.h"
#include "base/math/Vector3D.h"
#include "graphics/d3d9/Buffers.h"
#include "graphics/models/GeometryDrawRecord.h"
#include "graphics/particles/ParticleAttribute.h"
#include "graphics/particles/ParticleRandom.h"

namespace qvapi::res {
class CImageView;
}

namespace qvapi::particle {

class CParticleAttributeModifier;
class CParticleEmitter;

// The defaults and settings of a set, as its definition stores them.
struct SParticleSetDefinition {
    uint8_t bWorldSpace = 0;
    uint32_t uCapacity = 0;
    uint32_t uOrientation = 0;
    float fPivotX = 0.0f;
    float fPivotY = 0.0f;
    float fLifetime = 0.0f;
    base::math::CVector3D position;
    base::math::CVector3D rotation;
    base::math::CVector3D size;
    base::math::CVector3D sizeScale;
    base::math::CVector3D velocity;
    base::math::CVector3D colour;
    float fAlpha = 0.0f;
    base::math::CVector2D textureOffset;
    float fSpin = 0.0f;
    base::math::CVector2D textureScale;

    // Reads the definition at uOffset of a checked image (fields outside it stay 0).
    static SParticleSetDefinition Read(const res::CImageView& image, uint32_t uOffset);
};

class CParticleSet {
public:
    // Bytes of one vertex: position, texture coordinates, colour.
    static constexpr uint32_t kVertexSize = 36;
    static constexpr uint32_t kRingSize = 3;

    // A set from its definition; its draw matrix is the identity in world
    // space, else *pWorldMatrix (the system's, which must outlive the set).
    CParticleSet(const SParticleSetDefinition& definition, const base::math::CMatrix4x4* pWorldMatrix,
                 const SParticleRandom* pRandom);
    // Hands the six buffers to the release queues and deletes the modifiers.
    virtual ~CParticleSet();
    CParticleSet(const CParticleSet&) = delete;
    CParticleSet& operator=(const CParticleSet&) = delete;

    // False when an array of the construction could not be allocated.
    bool IsValid() const { return m_bValid; }

    // Advances the clock, kills expired and rejected particles, compacts.
    void Age(float fDt);
    // Spawns up to uCount particles (fewer when the set is full; uCount
    // becomes the number made), placed by the emitter when one is given.
    void Spawn(uint32_t& uCount, CParticleEmitter* pEmitter);
    // Removes the particles marked dead.
    void Compact();
    // Rebuilds the quads when the set changed, facing the view direction.
    void BuildVertices(const base::math::CVector3D& viewDirection);
    // Empties the set and rewinds its clock.
    void Reset();

    // Takes ownership of a modifier appended to the birth or the per-tick list.
    void AddInitModifier(CParticleAttributeModifier* pModifier);
    void AddUpdateModifier(CParticleAttributeModifier* pModifier);

    float GetClock() const { return m_fClock; }
    bool IsWorldSpace() const { return m_bWorldSpace != 0; }
    uint32_t GetOrientation() const { return m_uOrientation; }
    uint32_t GetCapacity() const { return m_uCapacity; }
    uint32_t GetLiveCount() const { return m_uLiveCount; }
    // The slot of the i-th live particle.
    uint32_t GetLiveSlot(uint32_t i) const { return m_pLiveOrder[i]; }
    bool IsDirty() const { return m_bDirty != 0; }
    const SParticleRandom& GetRandom() const { return *m_pRandom; }
    const base::math::CMatrix4x4& GetWorldMatrix() const { return *m_pWorldMatrix; }
    SGeometryDrawRecord* GetDrawRecord() { return m_pDrawRecord; }
    const SGeometryDrawRecord* GetDrawRecord() const { return m_pDrawRecord; }
    // The index data of the particles' quads.
    const uint16_t* GetIndexTable() const { return m_pIndices; }
    // The position the ring writes next.
    uint32_t GetRingPosition() const { return m_uRingPosition; }

    // Attributes; target numbers follow ParticleLayout::ETarget.
    CParticleAttribute<CParticleEmitter*>& Emitter() { return m_emitter; }
    CParticleAttribute<float>& BirthTime() { return m_birthTime; }
    CParticleAttribute<float>& Lifetime() { return m_lifetime; }
    CParticleAttribute<base::math::CVector3D>& Position() { return m_position; }
    CParticleAttribute<base::math::CVector3D>& Rotation() { return m_rotation; }
    CParticleAttribute<base::math::CVector3D>& Size() { return m_size; }
    CParticleAttribute<base::math::CVector3D>& SizeScale() { return m_sizeScale; }
    CParticleAttribute<base::math::CVector3D>& Velocity() { return m_velocity; }
    CParticleAttribute<base::math::CVector3D>& Colour() { return m_colour; }
    CParticleAttribute<float>& Alpha() { return m_alpha; }
    CParticleAttribute<base::math::CVector2D>& TextureOffset() { return m_textureOffset; }
    CParticleAttribute<float>& Spin() { return m_spin; }
    CParticleAttribute<base::math::CVector2D>& TextureScale() { return m_textureScale; }
    CParticleAttribute<base::math::CVector3D>& Displacement() { return m_displacement; }
    // The float attribute of target 0, 7 or 9; null for another number.
    CParticleAttribute<float>* FloatTarget(uint32_t uTarget);
    // The 2D attribute of target 8 or 10; null otherwise.
    CParticleAttribute<base::math::CVector2D>* Vector2Target(uint32_t uTarget);
    // The 3D attribute of target 1 to 6, or the displacement for 11; null otherwise.
    CParticleAttribute<base::math::CVector3D>* Vector3Target(uint32_t uTarget);

    // The modifier lists, in run order.
    const base::global::CRntDList<CParticleAttributeModifier*>& GetInitModifiers() const { return m_initModifiers; }
    const base::global::CRntDList<CParticleAttributeModifier*>& GetUpdateModifiers() const { return m_updateModifiers; }

private:
    // The quad axes for a rotation: right and up, turned to face v by the orientation mode.
    void QuadAxes(const base::math::CVector3D& rotation, const base::math::CVector3D& v, base::math::CVector3D& right,
                  base::math::CVector3D& up) const;
    // Fills the buffers of the ring position with the live particles' quads.
    void FillBuffers(const base::math::CVector3D& v);

    float m_fClock = 0.0f;
    uint8_t m_bWorldSpace = 0;
    uint32_t m_uOrientation = 0;
    float m_fPivotX = 0.0f;
    float m_fPivotY = 0.0f;
    uint32_t m_uCapacity = 0;
    uint32_t m_uLiveCount = 0;
    uint32_t* m_pLiveOrder = nullptr;
    uint8_t* m_pDeadFlags = nullptr;
    CParticleAttribute<CParticleEmitter*> m_emitter;
    CParticleAttribute<float> m_birthTime;
    CParticleAttribute<float> m_lifetime;
    CParticleAttribute<base::math::CVector3D> m_position;
    CParticleAttribute<base::math::CVector3D> m_rotation;
    CParticleAttribute<base::math::CVector3D> m_size;
    CParticleAttribute<base::math::CVector3D> m_sizeScale;
    CParticleAttribute<base::math::CVector3D> m_velocity;
    CParticleAttribute<base::math::CVector3D> m_colour;
    CParticleAttribute<float> m_alpha;
    CParticleAttribute<base::math::CVector2D> m_textureOffset;
    CParticleAttribute<float> m_spin;
    CParticleAttribute<base::math::CVector2D> m_textureScale;
    CParticleAttribute<base::math::CVector3D> m_displacement;
    base::global::CRntDList<CParticleAttributeModifier*> m_initModifiers;
    base::global::CRntDList<CParticleAttributeModifier*> m_updateModifiers;
    SGeometryDrawRecord* m_pDrawRecord = nullptr;
    windx9::TVtxBufferInfo* m_apVertexBuffers[kRingSize] = {};
    windx9::TIdxBufferInfo* m_apIndexBuffers[kRingSize] = {};
    uint32_t m_uRingPosition = 0;
    uint8_t m_bDirty = 0;
    uint16_t* m_pIndices = nullptr;
    const base::math::CMatrix4x4* m_pWorldMatrix;
    const SParticleRandom* m_pRandom;
    // Scratch for one build: live count x 4 vertices (allocated with the set).
    uint8_t* m_pVertexScratch = nullptr;
    bool m_bValid = false;
};

}  // namespace qvapi::particle
