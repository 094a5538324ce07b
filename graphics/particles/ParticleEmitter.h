// CParticleEmitter: spawns particles into one set of its system, from a
// local frame (position, Euler rotation), a shape with extents and a hollow
// inner radius, after a delay and for a duration (negative: forever), at a
// rate per emission and an interval between emissions, both with random
// variation. The fraction of a particle not yet made carries over.
#pragma once

#include <cstdint>

#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"

namespace qvapi::res {
class CImageView;
}

namespace qvapi::particle {

class CParticleSet;

// Spawn shapes; any other number spawns inside the cube.
enum EEmitterShape : uint32_t { EMITTER_POINT = 0, EMITTER_CIRCLE = 1, EMITTER_SPHERE = 2, EMITTER_CUBE = 3 };

// An emitter's settings, as its definition stores them.
struct SParticleEmitterDefinition {
    float fDuration = -1.0f;
    float fDelay = 0.0f;
    float fRate = 0.0f;
    float fRateVariation = 0.0f;
    float fInterval = 0.0f;
    float fIntervalVariation = 0.0f;
    uint32_t uShape = EMITTER_POINT;
    float fInnerRadius = 0.0f;
    base::math::CVector3D position;
    base::math::CVector3D rotation;
    base::math::CVector3D extents;

    // Reads the definition at uOffset of a checked image (fields outside it stay as they are).
    static SParticleEmitterDefinition Read(const res::CImageView& image, uint32_t uOffset);
};

class CParticleEmitter {
public:
    // An emitter feeding pSet; frame = translation x rotation x scale 1.
    CParticleEmitter(CParticleSet* pSet, const SParticleEmitterDefinition& definition);
    virtual ~CParticleEmitter() = default;
    CParticleEmitter(const CParticleEmitter&) = delete;
    CParticleEmitter& operator=(const CParticleEmitter&) = delete;

    // Advances the emitter by fDt seconds and emits when due.
    void Update(float fDt);
    // A new particle's position in system space, by the shape.
    base::math::CVector3D SpawnPoint() const;
    // Time, next emission and accumulator back to 0: emission restarts with the delay.
    void Rewind();
    // True while the emitter may still emit: forever, or its time not past delay + duration.
    bool IsActive() const;

    // A value in [-v f, v f], or 0 when f is above 1 (drawn from the set's source).
    float Variation(float fValue, float fFraction) const;

    CParticleSet* GetSet() const { return m_pSet; }
    float GetTime() const { return m_fTime; }
    float GetNextEmission() const { return m_fNextEmission; }
    float GetAccumulator() const { return m_fAccumulator; }
    float GetDuration() const { return m_definition.fDuration; }
    float GetDelay() const { return m_definition.fDelay; }
    const SParticleEmitterDefinition& GetDefinition() const { return m_definition; }
    const base::math::CMatrix4x4& GetFrame() const { return m_frame; }
    // Places the emitter (the render effects move it along with their owner).
    void SetFrame(const base::math::CMatrix4x4& frame) { m_frame = frame; }

private:
    CParticleSet* m_pSet;
    float m_fTime = 0.0f;
    float m_fNextEmission = 0.0f;
    float m_fAccumulator = 0.0f;
    base::math::CMatrix4x4 m_frame;
    SParticleEmitterDefinition m_definition;
};

}  // namespace qvapi::particle
