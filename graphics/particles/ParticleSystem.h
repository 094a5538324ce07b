// CParticleSystem: the graphics item behind a particle effect, built from a
// particle-system resource ("QPSY"): particle sets with their modifiers,
// emitters feeding them, materials, links (one draw batch each) and named
// float properties. The owner calls Step once per period; each step is one
// tick of 1/30 s. Nothing is allocated while stepping.
#pragma once

#include <cstdint>

#include "base/global/RntDictionary.h"
#include "base/global/StrId.h"
#include "base/math/Matrix4x4.h"
#include "graphics/items/GfxItem.h"
#include "graphics/particles/ParticleEmitter.h"
#include "graphics/particles/ParticleLink.h"
#include "graphics/particles/ParticleRandom.h"

namespace qvapi {
class CMaterial;
}
namespace qvapi::res {
class CImageView;
struct CParticleSystemResource;
}  // namespace qvapi::res

namespace qvapi::particle {

class CParticleAttributeModifier;
class CParticleSet;

class CParticleSystem : public item::IGfxItem {
public:
    // Emitters ClearEmitters makes room for.
    static constexpr uint32_t kClearedEmitterCapacity = 30;

    // Empty: no sets, period 1/30 s, identity world matrix, emitting and finite.
    CParticleSystem();
    // Deletes sets, materials, links, emitters, then the properties.
    ~CParticleSystem() override;

    // Builds the system when the attached resource is a loaded particle system.
    void OnResourceAttached() override;
    // Builds sets, materials, links, emitters and properties from a loaded
    // record; runs once (a built system stays as it is).
    void BuildFromResource(const res::CParticleSystemResource& resource);

    // One tick: emitters (or, while not emitting, their rewind), then the sets age.
    void Step();
    // Every emitter and set back to its start; emitting again.
    void Reset();
    // True while an emitter may still emit (emitting on), or while a set has particles.
    bool IsAlive() const;

    // Deletes every emitter.
    void DeleteEmitters();
    // Deletes every emitter and makes room for 30.
    void ClearEmitters();
    // Appends an emitter of shape circle, sphere or cube bound to the first
    // set; null (nothing added) without a set or beyond the capacity.
    CParticleEmitter* AddCircleEmitter(float fDuration, float fDelay, float fInterval, float fIntervalVariation,
                                       float fRate, float fRateVariation, float fInnerRadius,
                                       const base::math::CVector3D& position, const base::math::CVector3D& rotation,
                                       const base::math::CVector3D& extents);
    CParticleEmitter* AddSphereEmitter(float fDuration, float fDelay, float fInterval, float fIntervalVariation,
                                       float fRate, float fRateVariation, float fInnerRadius,
                                       const base::math::CVector3D& position, const base::math::CVector3D& rotation,
                                       const base::math::CVector3D& extents);
    CParticleEmitter* AddCubeEmitter(float fDuration, float fDelay, float fInterval, float fIntervalVariation,
                                     float fRate, float fRateVariation, float fInnerRadius,
                                     const base::math::CVector3D& position, const base::math::CVector3D& rotation,
                                     const base::math::CVector3D& extents);

    // The floats of a property of the resource, or null.
    const float* FindProperty(const base::global::CStrId& name) const;

    // Builds the modifier of the definition at uOffset for its target
    // attribute of the set (children and samplers first); null for a target,
    // kind or parameters outside the known ones.
    static CParticleAttributeModifier* CreateModifier(CParticleSet& set, const res::CImageView& image,
                                                      uint32_t uOffset);

    // The random source of sets and emitters; null pfnNext: base::math::Rand.
    void SetRandom(const SParticleRandom& random) { m_random = random; }

    uint32_t GetSetCount() const { return m_uSetCount; }
    CParticleSet* GetSet(uint32_t i) const { return i < m_uSetCount ? m_ppSets[i] : nullptr; }
    uint32_t GetMaterialCount() const { return m_uMaterialCount; }
    CMaterial* GetMaterial(uint32_t i) const { return i < m_uMaterialCount ? m_ppMaterials[i] : nullptr; }
    uint32_t GetLinkCount() const { return m_uLinkCount; }
    SParticleLink* GetLink(uint32_t i) const { return i < m_uLinkCount ? m_ppLinks[i] : nullptr; }
    uint32_t GetEmitterCount() const { return m_uEmitterCount; }
    uint32_t GetEmitterCapacity() const { return m_uEmitterCapacity; }
    CParticleEmitter* GetEmitter(uint32_t i) const { return i < m_uEmitterCount ? m_ppEmitters[i] : nullptr; }
    uint32_t GetMaterialFlags() const { return m_uMaterialFlags; }

    // Read and written directly by the owner.
    float m_fPeriod;
    base::math::CMatrix4x4 m_worldMatrix;
    uint8_t m_bEmitting = 1;
    uint8_t m_bFinite = 1;

private:
    CParticleEmitter* AddEmitter(uint32_t uShape, float fDuration, float fDelay, float fInterval,
                                 float fIntervalVariation, float fRate, float fRateVariation, float fInnerRadius,
                                 const base::math::CVector3D& position, const base::math::CVector3D& rotation,
                                 const base::math::CVector3D& extents);

    uint32_t m_uSetCount = 0;
    CParticleSet** m_ppSets = nullptr;
    uint32_t m_uMaterialCount = 0;
    CMaterial** m_ppMaterials = nullptr;
    uint32_t m_uLinkCount = 0;
    SParticleLink** m_ppLinks = nullptr;
    uint32_t m_uEmitterCount = 0;
    CParticleEmitter** m_ppEmitters = nullptr;
    uint32_t m_uEmitterCapacity = 0;
    base::global::CRntDictionary<base::global::CStrId, const float*> m_properties;
    uint32_t m_uMaterialFlags = 0;
    SParticleRandom m_random;
    bool m_bBuilt = false;
};

}  // namespace qvapi::particle
