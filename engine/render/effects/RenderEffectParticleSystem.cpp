// The particle-system render effect.
#include "engine/render/effects/RenderEffectParticleSystem.h"

#include <cmath>

#include "base/global/StrId.h"
#include "base/math/Angles.h"
#include "base/mem/Memory.h"
#include "engine/render/effects/EffectParamNames.h"
#include "engine/render/effects/ParticleSystemFactory.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/particles/ParticleEmitter.h"
#include "graphics/particles/ParticleSystem.h"

namespace engine::render {

using base::math::CVector3D;
using qvapi::particle::CParticleSystem;

namespace {

// The step length of a new particle system.
constexpr float kDefaultStepTime = 0.033333335f;

// Compares exactly, with no tolerance, so the smallest change counts. A component that is not a
// number differs even from itself, so a setter given one marks the transform as changed on each
// call.
bool Differs(const CVector3D& a, const CVector3D& b) { return a.x != b.x || a.y != b.y || a.z != b.z; }

// Grows the sphere to the smallest one holding both it and (centre, radius).
void Encompass(engine::spatial::CSphere& sphere, const CVector3D& centre, float fRadius) {
    const CVector3D offset = centre - sphere.GetCenter();
    const float d = offset.Length();
    const float r = sphere.GetRadius();
    // The new sphere already lies inside: with d = 1, fRadius = 2 and r = 5, its far side is 3
    // from the old centre.
    if (d + fRadius <= r) return;
    // The reverse case: the new sphere swallows the old one and replaces it. With d = 0 one of
    // these two tests holds, so the division by d below is not reached with a zero distance.
    if (d + r <= fRadius) {
        sphere.SetCenter(centre);
        sphere.SetRadius(fRadius);
        return;
    }
    // The two far ends are r + d + fRadius apart, and half of that is the new radius. With r = 2,
    // d = 5 and fRadius = 3 it is 5, and the centre moves 3 of the 5 units towards the new sphere.
    const float fNewRadius = (d + r + fRadius) * 0.5f;
    sphere.SetCenter(sphere.GetCenter() + offset * ((fNewRadius - r) / d));
    sphere.SetRadius(fNewRadius);
}

}  // namespace

CRenderEffectParticleSystem::CRenderEffectParticleSystem() { AddInterface("CRenderEffectParticleSystem", this); }

int CRenderEffectParticleSystem::GetKind() { return E_RENDER_KIND_EFFECT_PARTICLES; }

qvapi::item::IGfxItem* CRenderEffectParticleSystem::GetGfxItem() { return m_pSystem; }

void CRenderEffectParticleSystem::Refresh() {}

void CRenderEffectParticleSystem::ReleaseGfxItem() {
    if (m_pSystem == nullptr) return;  // not loaded, or its load failed
    qvapi::item::CGfxItemManager::GetInstance()->Destroy(m_pSystem);
    // Cleared so that a second release does nothing and the null checks of the other methods hold.
    // The destructor does not release, so this has to run before the item goes away.
    m_pSystem = nullptr;
}

void CRenderEffectParticleSystem::Update(float /*dt*/) {
    // The setters only raise this flag, so several changes between two updates cost one matrix
    // composition.
    if (!m_bTransformDirty) return;
    m_worldMatrix.Compose(m_position, m_rotation, m_scale);
    // Without a system the matrix is still composed and the flag lowered. A system loaded later
    // still gets it, because LoadResource raises the flag again.
    if (m_pSystem != nullptr) m_pSystem->m_worldMatrix = m_worldMatrix;
    m_bTransformDirty = false;
}

void CRenderEffectParticleSystem::LoadResource(base::res::CRes* pResource) {
    if (pResource == nullptr) return;  // nothing to load
    // A second load replaces the system; the old one goes to the manager.
    ReleaseGfxItem();
    // By now the old system is gone, so a failed creation leaves the item without one. A null
    // resource returns earlier and keeps the old system.
    m_pSystem = CreateParticleSystem(qvapi::item::CGfxItemManager::GetInstance(), pResource);
    if (m_pSystem == nullptr) return;  // not loaded, or its load failed
    // The new system has not received the matrix yet, even if position, rotation and scale are
    // unchanged.
    m_bTransformDirty = true;
    ReadParameters();
}

// Needs a particle system, as it reads m_pSystem without a check. A switch the file does not have
// leaves its member as it was, so a value from an earlier load or from SetLerpPosition stays.
void CRenderEffectParticleSystem::ReadParameters() {
    static const base::global::CStrId s_lerpPosition("LerpPosition");
    static const base::global::CStrId s_autoOrient("AutoOrient");
    static const base::global::CStrId s_blockRotate("BlockRotate");
    static const base::global::CStrId s_preload("Preload");

    // Ordered comparisons: a value that is not a number gives false, and blocks rotation.
    if (const float* p = m_pSystem->FindProperty(s_lerpPosition)) m_bLerpPosition = p[0] > 0.0f;
    if (const float* p = m_pSystem->FindProperty(s_autoOrient)) m_bAutoOrient = p[0] > 0.0f;
    // The sense turns round here: the file says what is blocked, the member what is allowed. A
    // value of 1 gives false, 0 gives true.
    if (const float* p = m_pSystem->FindProperty(s_blockRotate)) m_bRotationAllowed = p[0] <= 0.0f;
    // The property holds two floats, and their quotient cut to a whole number is the count of
    // steps run at load: 2.0 and 0.75 give 2.67, so 2 steps.
    if (const float* p = m_pSystem->FindProperty(s_preload)) {
        // A quotient below 0 or not finite (a divisor of 0) runs no step.
        const float fSteps = p[0] / p[1];
        if (std::isfinite(fSteps) && fSteps >= 1.0f) {
            // A float counter would stick at 16777216, where adding 1 no longer changes it; a
            // double counts exactly far beyond that.
            const double dSteps = std::trunc(static_cast<double>(fSteps));
            for (double i = 0.0; i < dSteps; i += 1.0) Advance();
        }
    }

    // The first emitter found replaces the sphere instead of growing it, so bounds from before
    // this load do not leak in. Without emitters the sphere keeps its old values. This runs after
    // the preload steps and sees the emitters as those left them.
    bool bFirst = true;
    for (uint32_t i = 0; i < m_pSystem->GetEmitterCount(); ++i) {
        const qvapi::particle::CParticleEmitter* pEmitter = m_pSystem->GetEmitter(i);
        if (pEmitter == nullptr) continue;
        const float* m = pEmitter->GetFrame().m_af;
        const CVector3D centre(m[3], m[7], m[11]);
        // The length of the extents is the distance from the centre to a corner of a box with
        // those half sizes: (1, 2, 2) gives 3.
        const float fRadius = pEmitter->GetDefinition().extents.Length();
        if (bFirst) {
            m_sphere.SetCenter(centre);
            m_sphere.SetRadius(fRadius);
            bFirst = false;
        } else {
            Encompass(m_sphere, centre, fRadius);
        }
    }
    // Comes last so that the file's own radius wins over the computed one; the centre found above
    // stays.
    if (const float* p = m_pSystem->FindProperty(EffectParamNames.bSphereRadius)) m_sphere.SetRadius(p[0]);
}

// Update places the system but does not step it; the steps come from calls to this, those of the
// preload included.
void CRenderEffectParticleSystem::Advance() {
    if (m_pSystem != nullptr) m_pSystem->Step();
}

CVector3D CRenderEffectParticleSystem::GetPosition() { return m_position; }

void CRenderEffectParticleSystem::SetPosition(const CVector3D& v) {
    // Besides saving work, this keeps a zero vector out of the normalisation below, as two equal
    // positions have no direction between them.
    if (!Differs(v, m_position)) return;
    if (m_bAutoOrient) {
        // The direction runs from the old position to the new one, so it must be taken before
        // m_position is overwritten. Going through SetRotation means that a blocked rotation stays
        // blocked here too.
        const CVector3D direction = (v - m_position).GetNormalized();
        SetRotation(base::math::DirectionToEulerAngles(direction) + CVector3D(kOrientPitch, 0.0f, 0.0f));
    }
    m_position = v;
    m_bTransformDirty = true;
}

CVector3D CRenderEffectParticleSystem::GetRotation() { return m_rotation; }

void CRenderEffectParticleSystem::SetRotation(const CVector3D& v) {
    // A blocked rotation is dropped without notice. One set before the file blocked rotation stays
    // in force.
    if (!m_bRotationAllowed || !Differs(v, m_rotation)) return;
    m_rotation = v;
    m_bTransformDirty = true;
}

CVector3D CRenderEffectParticleSystem::GetScale() { return m_scale; }

void CRenderEffectParticleSystem::SetScale(const CVector3D& v) {
    if (!Differs(v, m_scale)) return;
    m_scale = v;
    m_bTransformDirty = true;
}

CVector3D CRenderEffectParticleSystem::GetVelocity() { return m_velocity; }

void CRenderEffectParticleSystem::SetVelocity(const CVector3D& v) {
    const float fLength = v.Length();
    // Too long a velocity is shortened with its direction kept: (30, 40, 0) has length 50 and
    // becomes (15, 20, 0). A zero vector fails the comparison and so avoids the division. The
    // value is only stored; Update does not move the position by it.
    m_velocity = fLength > kMaxVelocity ? v * (kMaxVelocity / fLength) : v;
}

bool CRenderEffectParticleSystem::IsAlive() { return m_pSystem != nullptr && m_pSystem->IsAlive(); }

bool CRenderEffectParticleSystem::IsEmitting() { return m_pSystem == nullptr || m_pSystem->m_bEmitting != 0; }

void CRenderEffectParticleSystem::SetEmitting(bool bEmitting) {
    // Without a system the request is dropped, not kept for a later load; SetStepTime does the
    // same.
    if (m_pSystem != nullptr) m_pSystem->m_bEmitting = bEmitting ? 1 : 0;
}

bool CRenderEffectParticleSystem::GetLerpPosition() { return m_bLerpPosition; }

void CRenderEffectParticleSystem::SetLerpPosition(bool bLerp) { m_bLerpPosition = bLerp; }

float CRenderEffectParticleSystem::GetStepTime() {
    return m_pSystem != nullptr ? m_pSystem->m_fPeriod : kDefaultStepTime;
}

void CRenderEffectParticleSystem::SetStepTime(float fSeconds) {
    if (m_pSystem != nullptr) m_pSystem->m_fPeriod = fSeconds;
}

bool CRenderEffectParticleSystem::IsFinite() { return m_pSystem == nullptr || m_pSystem->m_bFinite != 0; }

void CRenderEffectParticleSystem::Restart() {
    if (m_pSystem != nullptr) m_pSystem->Reset();
    // Makes the next Update write the world matrix into the system again, whatever the reset left
    // there.
    m_bTransformDirty = true;
}

IRenderItem* CreateRenderEffectParticleSystem() {
    return base::mem::New<CRenderEffectParticleSystem>(base::mem::E_ALLOC_GRX);
}

}  // namespace engine::render
