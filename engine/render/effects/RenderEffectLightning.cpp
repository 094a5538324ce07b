// The lightning render effect and its four particle modifiers.
#include "engine/render/effects/RenderEffectLightning.h"

#include <cmath>
#include <limits>

#include "base/global/StrId.h"
#include "base/math/Angles.h"
#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "engine/render/effects/ParticleSystemFactory.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/particles/ParticleSet.h"
#include "graphics/particles/ParticleSystem.h"

namespace engine::render {

using base::math::CVector2D;
using base::math::CVector3D;
using base::math::RandomRange;
using qvapi::particle::CParticleAttribute;

namespace {

// Room the points start with.
constexpr size_t kInitialPointCapacity = 10;

// Exact comparison without tolerance: the smallest move counts as a change, and a NaN component
// differs even from itself.
bool Differs(const CVector3D& a, const CVector3D& b) { return a.x != b.x || a.y != b.y || a.z != b.z; }

}  // namespace

// Modifiers. Each reads segment i of the owner's polyline; particles past the
// segments are left alone except by the scale modifier, which hides them.

CRenderEffectLightning::CParticleAttributeLightningTranslateModifier::CParticleAttributeLightningTranslateModifier(
    CParticleAttribute<CVector3D>* pTarget, const CRenderEffectLightning* pOwner)
    : CParticleAttributeModifierT(pTarget), m_pOwner(pOwner) {}

// Segment i runs from point i to point i + 1. The points outnumber the particles by one, so uSlot
// + 1 stays inside the array.
bool CRenderEffectLightning::CParticleAttributeLightningTranslateModifier::Apply(uint32_t uSlot) {
    if (uSlot >= static_cast<uint32_t>(m_pOwner->m_iSegmentCount)) return true;
    const CVector3D& p = m_pOwner->m_points[uSlot];
    const CVector3D& q = m_pOwner->m_points[uSlot + 1];
    m_pTarget->Set(uSlot, (q + p) * 0.5f);
    return true;
}

CRenderEffectLightning::CParticleAttributeLightningRotateModifier::CParticleAttributeLightningRotateModifier(
    CParticleAttribute<CVector3D>* pTarget, const CRenderEffectLightning* pOwner)
    : CParticleAttributeModifierT(pTarget), m_pOwner(pOwner) {}

bool CRenderEffectLightning::CParticleAttributeLightningRotateModifier::Apply(uint32_t uSlot) {
    if (uSlot >= static_cast<uint32_t>(m_pOwner->m_iSegmentCount)) return true;
    const CVector3D& p = m_pOwner->m_points[uSlot];
    const CVector3D& q = m_pOwner->m_points[uSlot + 1];
    // q - p points from the start of the bolt towards its end, so the particles on a straight bolt
    // all turn the same way.
    m_pTarget->Set(uSlot, CVector3D(kSegmentPitch, 0.0f, 0.0f) + base::math::DirectionToEulerAngles(q - p));
    return true;
}

CRenderEffectLightning::CParticleAttributeLightningScaleModifier::CParticleAttributeLightningScaleModifier(
    CParticleAttribute<CVector3D>* pTarget, const CRenderEffectLightning* pOwner)
    : CParticleAttributeModifierT(pTarget), m_pOwner(pOwner) {}

// Only y is written; x and z keep the size the set already has. A segment of length 4 gives 4 *
// 0.5 * 1.05 = 2.1.
bool CRenderEffectLightning::CParticleAttributeLightningScaleModifier::Apply(uint32_t uSlot) {
    CVector3D scale = m_pTarget->Get(uSlot);
    if (uSlot >= static_cast<uint32_t>(m_pOwner->m_iSegmentCount)) {
        // The particles never die, so unused ones are hidden by a zero y. This does not stick:
        // once the slot has a segment again, y is computed afresh from its length.
        scale.y = 0.0f;
    } else {
        const CVector3D& p = m_pOwner->m_points[uSlot];
        const CVector3D& q = m_pOwner->m_points[uSlot + 1];
        scale.y = (q - p).Length() * 0.5f * kSegmentOverlap;
    }
    m_pTarget->Set(uSlot, scale);
    return true;
}

CRenderEffectLightning::CParticleAttributeLightningTexTranslateModifier::
    CParticleAttributeLightningTexTranslateModifier(CParticleAttribute<CVector2D>* pTarget,
                                                    const CRenderEffectLightning* pOwner)
    : CParticleAttributeModifierT(pTarget), m_pOwner(pOwner) {}

bool CRenderEffectLightning::CParticleAttributeLightningTexTranslateModifier::Apply(uint32_t uSlot) {
    if (uSlot >= static_cast<uint32_t>(m_pOwner->m_iSegmentCount)) return true;
    const CVector2D v = m_pTarget->GetSet()->TextureScale().Get(uSlot);
    // A scale of 0 has no tiles to choose from: the translation stays.
    if (v.x == 0.0f || v.y == 0.0f) return true;
    const float r1 = RandomRange(0.0f, 1.0f);
    const float r2 = RandomRange(0.0f, 1.0f);
    // A scale of 0.25 gives 0.5 - 2 + floor(r * 4), so for r below 1 the result is -1.5, -0.5, 0.5
    // or 1.5: one of four tiles. With a scale above 1 and r below 1, floor yields 0 and the offset
    // is fixed.
    m_pTarget->Set(uSlot,
                   CVector2D(0.5f - 0.5f / v.x + std::floor(r1 / v.x), 0.5f - 0.5f / v.y + std::floor(r2 / v.y)));
    return true;
}

// The effect.

CRenderEffectLightning::CRenderEffectLightning() {
    AddInterface("CRenderEffectLightning", this);
    m_points.reserve(kInitialPointCapacity);
}

int CRenderEffectLightning::GetKind() { return E_RENDER_KIND_EFFECT_LIGHTNING; }

qvapi::item::IGfxItem* CRenderEffectLightning::GetGfxItem() { return m_pSystem; }

void CRenderEffectLightning::Refresh() {}

void CRenderEffectLightning::ReleaseGfxItem() {
    if (m_pSystem == nullptr) return;  // not loaded, or its load failed
    qvapi::item::CGfxItemManager::GetInstance()->Destroy(m_pSystem);
    m_pSystem = nullptr;
}

void CRenderEffectLightning::LoadResource(base::res::CRes* pResource) {
    static const base::global::CStrId s_amplitude("Amplitude");
    static const base::global::CStrId s_minParticleLength("MinParticleLength");

    if (pResource == nullptr) return;  // nothing to load
    // A second load replaces the system; the points follow the new set.
    ReleaseGfxItem();
    // Emptied before the load is tried: if it fails or yields no set, Update finds no points and
    // does nothing.
    m_points.clear();
    m_iSegmentCount = 0;
    m_pSystem = CreateParticleSystem(qvapi::item::CGfxItemManager::GetInstance(), pResource);
    if (m_pSystem == nullptr) return;  // not loaded, or its load failed
    m_pSystem->m_bEmitting = 0;
    // A property the file lacks leaves the member at its current value.
    if (const float* p = m_pSystem->FindProperty(s_amplitude)) m_fAmplitude = p[0];
    if (const float* p = m_pSystem->FindProperty(s_minParticleLength)) m_fMinParticleLength = p[0];

    qvapi::particle::CParticleSet* pSet = m_pSystem->GetSet(0);
    if (pSet == nullptr) return;  // a system without a set: no bolt
    const uint32_t uCapacity = pSet->GetCapacity();
    uint32_t uCount = uCapacity;
    pSet->Spawn(uCount, nullptr);
    pSet->Lifetime().Allocate();
    // Written after Spawn so that this lifetime is the one that holds; with emission off, these
    // particles have to last as long as the system.
    for (uint32_t i = 0; i < uCapacity; ++i) pSet->Lifetime().Set(i, std::numeric_limits<float>::max());
    // N segments need N + 1 points: a capacity of 10 gives 11 points and at most 10 segments.
    m_points.resize(static_cast<size_t>(uCapacity) + 1);

    using base::mem::E_ALLOC_UNKNOW;
    if (auto* p = base::mem::New<CParticleAttributeLightningTranslateModifier>(E_ALLOC_UNKNOW, &pSet->Position(), this))
        pSet->AddUpdateModifier(p);
    if (auto* p = base::mem::New<CParticleAttributeLightningRotateModifier>(E_ALLOC_UNKNOW, &pSet->Rotation(), this))
        pSet->AddUpdateModifier(p);
    if (auto* p = base::mem::New<CParticleAttributeLightningScaleModifier>(E_ALLOC_UNKNOW, &pSet->Size(), this))
        pSet->AddUpdateModifier(p);
    if (auto* p = base::mem::New<CParticleAttributeLightningTexTranslateModifier>(E_ALLOC_UNKNOW,
                                                                                  &pSet->TextureOffset(), this))
        pSet->AddUpdateModifier(p);
}

// A distance of 10 with amplitude 0.5 and minimum length 1 gives 10 * 1.5 / 1 = 15 segments, or
// fewer if the set holds fewer particles. Coinciding end points give 0.
int CRenderEffectLightning::SegmentCountFor() const {
    const int iMax = static_cast<int>(m_points.size()) - 1;
    const float fQuotient = (m_end - m_start).Length() * (m_fAmplitude + 1.0f) / m_fMinParticleLength;
    // Not a number, or below 0 (a length or an amplitude out of range): no segments.
    if (!(fQuotient >= 0.0f)) return 0;
    // Compared as floats before the cast, because converting an out-of-range float to int is
    // undefined. An infinite quotient, from a minimum length of 0, ends here too.
    if (fQuotient >= static_cast<float>(iMax)) return iMax;
    return static_cast<int>(fQuotient);
}

// Needs at least one point, which Update checks. With 0 segments both ends land on index 0 and
// every particle is flattened. Points beyond the segment count keep old values, but no modifier
// reads them.
void CRenderEffectLightning::Rebuild() {
    m_iSegmentCount = SegmentCountFor();
    m_points[0] = m_start;
    m_points[static_cast<size_t>(m_iSegmentCount)] = m_end;
    if (m_iSegmentCount > 1) Displace(0, m_iSegmentCount);
}

void CRenderEffectLightning::Update(float dt) {
    if (m_pSystem == nullptr || m_points.empty()) return;
    m_fTimer -= dt;
    // The timer starts at 0, so the first update with a positive dt builds the bolt. It is reset
    // rather than topped up, so a long frame causes one rebuild, not several. At 0.016 s per
    // update, every second update rebuilds.
    if (m_fTimer < 0.0f) {
        Rebuild();
        m_fTimer = kRebuildPeriod;
    }
    // One step per update whatever dt is. It follows the rebuild so that the modifiers place the
    // particles on the new polyline.
    Advance();
    if (m_bEndPointsDirty) {
        m_sphere.SetCenter(m_start + (m_end - m_start) * 0.5f);
        // The full distance, not half of it, leaves room around the end points for the jagged
        // points in between.
        m_sphere.SetRadius((m_end - m_start).Length());
        m_bEndPointsDirty = false;
    }
}

// Both end points must already be set, and iHi - iLo must be at least 2; otherwise the middle
// index equals iLo and an end point is overwritten. For 0..5 the points are set in the order 2, 1,
// 3, 4, each once.
void CRenderEffectLightning::Displace(int iLo, int iHi) {
    const CVector3D a = m_points[static_cast<size_t>(iLo)];
    const CVector3D b = m_points[static_cast<size_t>(iHi)];
    const CVector3D half = (b - a) * 0.5f;
    // One draw per line: the order of the draws is part of the bolt.
    const float rx = RandomRange(-0.5f, 0.5f);
    const float ry = RandomRange(-0.5f, 0.5f);
    const float rz = RandomRange(-0.5f, 0.5f);
    const CVector3D r = CVector3D(rx, ry, rz).GetNormalized();
    // With end points 10 apart and amplitude 0.5, the offset is at most 0.5 * 5 = 2.5. It shrinks
    // with the distance at each level, so finer points stray less.
    const float fMagnitude = RandomRange(0.0f, m_fAmplitude) * half.Length();
    const int iMid = iLo + (iHi - iLo) / 2;
    m_points[static_cast<size_t>(iMid)] = a + half + r * fMagnitude;
    if (iMid - iLo > 1) Displace(iLo, iMid);
    if (iHi - iMid > 1) Displace(iMid, iHi);
}

// Steps the system without touching the timer or the polyline; callable before a load.
void CRenderEffectLightning::Advance() {
    if (m_pSystem != nullptr) m_pSystem->Step();
}

bool CRenderEffectLightning::GetEndPoint(int iWhich, CVector3D& out) {
    if (iWhich == 0) {
        out = m_start;
        return true;
    }
    if (iWhich == 1) {
        out = m_end;
        return true;
    }
    // For other indices out is left untouched.
    return false;
}

bool CRenderEffectLightning::SetEndPoint(int iWhich, const CVector3D& v) {
    if (iWhich != 0 && iWhich != 1) return false;
    CVector3D& point = iWhich == 0 ? m_start : m_end;
    // The flag covers only the bounds; the polyline picks up a moved end point at its next timed
    // rebuild. Setting an equal value still returns true.
    if (Differs(v, point)) {
        point = v;
        m_bEndPointsDirty = true;
    }
    return true;
}

IRenderItem* CreateRenderEffectLightning() { return base::mem::New<CRenderEffectLightning>(base::mem::E_ALLOC_GRX); }

}  // namespace engine::render
