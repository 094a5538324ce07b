// Particle emitters: emission timing, rate and spawn points.
#include "graphics/particles/ParticleEmitter.h"

#include <cmath>

#include "graphics/particles/ParticleLayout.h"
#include "graphics/particles/ParticleSet.h"
#include "graphics/res/ImageView.h"

namespace qvapi::particle {

namespace L = ParticleLayout;

namespace {

base::math::CVector3D ReadVector(const res::CImageView& image, uint32_t uAt) {
    base::math::CVector3D v;
    image.ReadFloat(uAt, v.x);
    image.ReadFloat(uAt + 4, v.y);
    image.ReadFloat(uAt + 8, v.z);
    return v;
}

}  // namespace

// The set reference at kEmitterSet is not read here; the set is handed to the emitter's
// constructor instead.
SParticleEmitterDefinition SParticleEmitterDefinition::Read(const res::CImageView& image, uint32_t uOffset) {
    SParticleEmitterDefinition d;
    image.ReadFloat(uOffset + L::kEmitterDuration, d.fDuration);
    image.ReadFloat(uOffset + L::kEmitterDelay, d.fDelay);
    image.ReadFloat(uOffset + L::kEmitterRate, d.fRate);
    image.ReadFloat(uOffset + L::kEmitterRateVariation, d.fRateVariation);
    image.ReadFloat(uOffset + L::kEmitterInterval, d.fInterval);
    image.ReadFloat(uOffset + L::kEmitterIntervalVariation, d.fIntervalVariation);
    image.ReadWord(uOffset + L::kEmitterShape, d.uShape);
    image.ReadFloat(uOffset + L::kEmitterInnerRadius, d.fInnerRadius);
    d.position = ReadVector(image, uOffset + L::kEmitterPosition);
    d.rotation = ReadVector(image, uOffset + L::kEmitterRotation);
    d.extents = ReadVector(image, uOffset + L::kEmitterExtents);
    return d;
}

CParticleEmitter::CParticleEmitter(CParticleSet* pSet, const SParticleEmitterDefinition& definition)
    : m_pSet(pSet), m_definition(definition) {
    // The scale stays 1 because SpawnPoint applies the extents itself, before the frame, so the
    // rotation turns the already stretched shape.
    m_frame.Compose(definition.position, definition.rotation, base::math::CVector3D(1.0f, 1.0f, 1.0f));
}

// Maps a random value in [0, 1] onto [-d, d]: value 10 with fraction 0.2 gives d = 2, so 0 yields
// -2, 0.5 yields 0 and 1 yields 2. A fraction above 1 returns without drawing a number, which
// leaves the random sequence where it was.
float CParticleEmitter::Variation(float fValue, float fFraction) const {
    if (fFraction > 1.0f) return 0.0f;
    const float d = fValue * fFraction;
    return -d + 2.0f * d * m_pSet->GetRandom().Unit();
}

// Emits at most once per call, however long fDt is. The next due time is counted from the previous
// due time, not from the current clock.
void CParticleEmitter::Update(float fDt) {
    const SParticleEmitterDefinition& d = m_definition;
    m_fTime += fDt;
    if (!(m_fTime > d.fDelay)) return;
    // The end is inclusive, in step with IsActive, and a negative duration skips the test.
    if (d.fDuration >= 0.0f && !(m_fTime <= d.fDelay + d.fDuration)) return;
    if (!(m_fTime > m_fNextEmission)) return;
    const float fRateJitter = d.fRateVariation > 0.0f ? Variation(d.fRate, d.fRateVariation) : 0.0f;
    // A rate of 0.4 gathers 0.4, 0.8, then 1.2: the third emission makes one particle and leaves
    // 0.2.
    m_fAccumulator += d.fRate + fRateJitter;
    // Truncated toward zero; a rate beyond any set's capacity is clamped before the cast.
    const float fWhole = std::trunc(m_fAccumulator);
    uint32_t uCount = fWhole >= 1.0f ? (fWhole < float(L::kMaxSetCapacity) ? uint32_t(fWhole) : L::kMaxSetCapacity) : 0;
    if (uCount != 0) {
        // Spawn lowers uCount to the room left in the set, so the subtraction below pays only for
        // particles really made. With 10 due and 3 free slots, 7 stay in the accumulator.
        m_pSet->Spawn(uCount, this);
        m_fAccumulator -= float(uCount);
    }
    const float fIntervalJitter = d.fIntervalVariation > 0.0f ? Variation(d.fInterval, d.fIntervalVariation) : 0.0f;
    m_fNextEmission += d.fInterval + fIntervalJitter;
}

base::math::CVector3D CParticleEmitter::SpawnPoint() const {
    const SParticleEmitterDefinition& d = m_definition;
    if (d.uShape == EMITTER_POINT) return m_frame.TransformPoint(base::math::CVector3D());
    const SParticleRandom& random = m_pSet->GetRandom();
    // Named locals fix the order of the draws, which C++ leaves open for function arguments;
    // replays with an injected source depend on it. The first draw becomes z, the last x.
    const float a1 = random.Unit() * 2.0f - 1.0f;
    const float a2 = random.Unit() * 2.0f - 1.0f;
    const float a3 = random.Unit() * 2.0f - 1.0f;
    base::math::CVector3D p(a3, a2, a1);
    switch (d.uShape) {
        case EMITTER_CIRCLE: {
            // Only x and z are brought to the unit circle; y keeps its random value, so extents.y
            // sets the thickness of the ring. A zero length is left alone to avoid dividing by it.
            const float fLength = std::sqrt(p.x * p.x + p.z * p.z);
            if (fLength != 0.0f) {
                p.x /= fLength;
                p.z /= fLength;
            }
            break;
        }
        case EMITTER_SPHERE: p.Normalize(); break;
        case EMITTER_CUBE: {
            // Dividing by the largest absolute component pushes the point onto the cube's surface:
            // (0.5, -0.25, 0.1) becomes (1, -0.5, 0.2).
            const float m = std::fmax(p.GetMaxComponent(), -p.GetMinComponent());
            p = m > 0.0f ? p / m : base::math::CVector3D(0.0f, 0.0f, 1.0f);
            break;
        }
        default: break;
    }
    const float i = d.fInnerRadius;
    // The square root spreads points evenly by area over a flat ring instead of crowding them at
    // the centre. With an inner radius of 0.6, random 0 gives 0.6, 0.5 about 0.82 and 1 gives 1.
    const float s = std::sqrt(i * i + random.Unit() * (1.0f - i * i));
    p *= s;
    p = base::math::CVector3D(p.x * d.extents.x, p.y * d.extents.y, p.z * d.extents.z);
    return m_frame.TransformPoint(p);
}

// Particles already spawned stay in the set; just the emission state restarts.
void CParticleEmitter::Rewind() {
    m_fTime = 0.0f;
    m_fNextEmission = 0.0f;
    m_fAccumulator = 0.0f;
}

bool CParticleEmitter::IsActive() const {
    return m_definition.fDuration < 0.0f || !(m_fTime > m_definition.fDelay + m_definition.fDuration);
}

}  // namespace qvapi::particle
