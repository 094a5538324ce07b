// The ragdoll render effect.
#include "engine/render/effects/RenderEffectRagdoll.h"

#include "base/mem/Memory.h"
#include "graphics/particles/ParticleEmitter.h"
#include "graphics/particles/ParticleSystem.h"

namespace engine::render {

using base::math::CVector3D;

CRenderEffectRagdoll::CRenderEffectRagdoll() { AddInterface("CRenderEffectRagdoll", this); }

// The base's Update is not called, so the changed flag stays raised and position, rotation and
// scale do not reach the system.
void CRenderEffectRagdoll::Update(float /*dt*/) {}

void CRenderEffectRagdoll::LoadResource(base::res::CRes* pResource) {
    // The base load runs in full, preload steps and bounding sphere included, while the file's own
    // emitters still exist.
    CRenderEffectParticleSystem::LoadResource(pResource);
    if (m_pSystem == nullptr) return;  // not loaded, or its load failed
    // Without a first emitter the template stays as it was (zeros on a first load).
    if (const qvapi::particle::CParticleEmitter* pEmitter = m_pSystem->GetEmitter(0)) {
        const qvapi::particle::SParticleEmitterDefinition& d = pEmitter->GetDefinition();
        m_fLifetime = d.fDuration;
        m_fDelay = d.fDelay;
        m_fInterval = d.fInterval;
        m_fIntervalVariation = d.fIntervalVariation;
        // The file's rate is taken as a rate per unit of volume; AddBodyEmitter multiplies it by
        // the volume of each body.
        m_fDensity = d.fRate;
        m_fRateVariation = d.fRateVariation;
    }
    // Must follow the copying above, since d refers into the emitter that goes away here.
    m_pSystem->ClearEmitters();
    // Replaces the radius the base load computed from the emitters just removed; the centre is
    // left alone.
    m_sphere.SetRadius(kBoundingRadius);
}

uint32_t CRenderEffectRagdoll::AddBodyEmitter(const SRagdollBody& body) {
    if (m_pSystem == nullptr) return 0;  // not loaded, or its load failed
    float fVolume = 0.0f;
    switch (body.iShape) {
        case E_RAGDOLL_BODY_SPHERE: fVolume = kSphereVolume; break;
        case E_RAGDOLL_BODY_CYLINDER: fVolume = kCylinderVolume; break;
        case E_RAGDOLL_BODY_BOX: fVolume = kBoxVolume; break;
        // An unknown shape adds nothing and gets the unchanged count, by which a caller can tell.
        // It also lets the default of the second switch stand for the box alone.
        default: return m_pSystem->GetEmitterCount();
    }
    const CVector3D position = body.matrix.GetTranslation();
    const CVector3D angles = body.matrix.GetEulerAngles();
    const CVector3D size = body.matrix.GetScale();
    // The shape volumes are for bodies reaching 1 from the centre along each axis, so a box is 2 x
    // 2 x 2 = 8. A box of size (1, 2, 0.5) with density 10 gets a rate of 8 * 1 * 10 = 80.
    const float fRate = fVolume * size.x * size.y * size.z * m_fDensity;
    // From percent to a fraction: 25 becomes 0.25.
    const float fInner = body.fPercentage * 0.01f;
    const CVector3D extents(1.0f, 1.0f, 1.0f);
    switch (body.iShape) {
        case E_RAGDOLL_BODY_SPHERE:
            m_pSystem->AddSphereEmitter(m_fLifetime, m_fDelay, m_fInterval, m_fIntervalVariation, fRate,
                                        m_fRateVariation, fInner, position, angles, extents);
            break;
        case E_RAGDOLL_BODY_CYLINDER:
            m_pSystem->AddCircleEmitter(m_fLifetime, m_fDelay, m_fInterval, m_fIntervalVariation, fRate,
                                        m_fRateVariation, fInner, position, angles, extents);
            break;
        default:
            m_pSystem->AddCubeEmitter(m_fLifetime, m_fDelay, m_fInterval, m_fIntervalVariation, fRate, m_fRateVariation,
                                      fInner, position, angles, extents);
            break;
    }
    return m_pSystem->GetEmitterCount();
}

void CRenderEffectRagdoll::RemoveEmitters() {
    // The template members stay, so bodies can be added again without another load.
    if (m_pSystem != nullptr) m_pSystem->DeleteEmitters();
}

void CRenderEffectRagdoll::SetEmitterMatrix(uint32_t uIndex, const base::math::CMatrix4x4& matrix) {
    if (m_pSystem == nullptr) return;  // not loaded, or its load failed
    // An index for which there is no emitter is ignored.
    if (qvapi::particle::CParticleEmitter* pEmitter = m_pSystem->GetEmitter(uIndex)) pEmitter->SetFrame(matrix);
}

IRenderItem* CreateRenderEffectRagdoll() { return base::mem::New<CRenderEffectRagdoll>(base::mem::E_ALLOC_GRX); }

}  // namespace engine::render
