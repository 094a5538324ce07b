// The curve-models render effect.
#include "engine/render/effects/RenderEffectCurveModels.h"

#include "base/math/Angles.h"
#include "base/mem/Memory.h"
#include "engine/render/effects/EffectParamNames.h"
#include "engine/render/model/ModelGfxFactory.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/models/Model.h"

namespace engine::render {

using base::math::CMatrix4x4;
using base::math::CVector3D;

// Lays copies of one model along a curve by filling the model's instance matrix lists. Each Update
// empties the lists, walks the curve from control point to control point, puts links at inner
// points and lets Subdivide fill the gaps by halving. Both go through AddLink, which enforces the
// link cap and keeps m_uLinkCount in step with the lists. Setup supplies cap and spacing,
// LoadResource the model; until a model is loaded, the link methods do nothing.
CRenderEffectCurveModels::CRenderEffectCurveModels() { AddInterface("CRenderEffectCurveModels", this); }

int CRenderEffectCurveModels::GetKind() { return E_RENDER_KIND_EFFECT_CURVE_MODELS; }

qvapi::item::IGfxItem* CRenderEffectCurveModels::GetGfxItem() { return m_pModel; }

void CRenderEffectCurveModels::Refresh() {}

void CRenderEffectCurveModels::ReleaseGfxItem() {
    if (m_pModel != nullptr) {
        qvapi::item::CGfxItemManager::GetInstance()->Destroy(m_pModel);
        m_pModel = nullptr;
    }
    ClearCurve();
}

void CRenderEffectCurveModels::LoadResource(base::res::CRes* pResource) {
    if (pResource == nullptr) return;  // nothing to load
    if (m_pModel != nullptr) qvapi::item::CGfxItemManager::GetInstance()->Destroy(m_pModel);
    // The result may be null, and it replaces the destroyed model's pointer either way, so no
    // stale pointer stays behind.
    m_pModel = CreateModelGfxItem(pResource);
    if (m_pModel != nullptr) m_pModel->SetMeshCulling(0);
}

void CRenderEffectCurveModels::Update(float dt) {
    const uint32_t uCount = CRenderEffectCurve::GetControlPointCount();
    if (uCount == 0) return;
    CRenderEffectCurve::Update(dt);
    // Reset even without a model, so the count never describes links that are not there.
    m_uLinkCount = 0;
    // Links live in the model's lists: without a model there is nothing to lay.
    if (m_pModel == nullptr) return;
    ClearLinks();
    const uint32_t n = uCount - 1;
    // With a single control point this is 0, but the loop below then never runs and nothing is
    // divided by it.
    const float fLast = static_cast<float>(n);
    CVector3D prev = EvaluatePosition(0.0f);
    float prevT = 0.0f;
    for (uint32_t i = 1; i <= n; ++i) {
        // Control points sit at even parameter steps: with 5 points n is 4, and point 1 is at t =
        // 0.25.
        const float t = static_cast<float>(i) / fLast;
        const CVector3D p = EvaluatePosition(t);
        if ((p - prev).Length() > kSegmentShare * m_fLinkLength) {
            if (i != n) {
                const CVector3D next = EvaluatePosition(static_cast<float>(i + 1) / fLast);
                // The direction runs from the previous point to the next, so the link at a joint
                // follows the curve through it instead of one side. The last point has no next one
                // and gets no link.
                AddLink(p, (next - prev).GetNormalized());
            }
            // Comes after the joint's own link, so when the cap is near the joint is served before
            // the gap leading to it.
            Subdivide(prev, prevT, p, t);
        }
        prev = p;
        prevT = t;
    }
    m_pModel->Update(dt);
}

// Puts a link at the parameter midpoint, then treats both halves the same way until a chord is no
// longer than the link length. On a straight, evenly spaced stretch of 35 with length 10, the
// halves are 17.5 and the quarters 8.75, which gives 3 links. Links are therefore not stored in
// order along the curve.
void CRenderEffectCurveModels::Subdivide(const CVector3D& a, float ta, const CVector3D& b, float tb) {
    if (m_uLinkCount >= m_uMaxLinks) return;
    if (!((b - a).Length() > m_fLinkLength)) return;
    const float tm = ta + (tb - ta) * 0.5f;
    // Ends the recursion when the parameters are too close for a float between them, even if the
    // link length is 0.
    if (tm == ta || tm == tb) return;
    const CVector3D m = EvaluatePosition(tm);
    AddLink(m, (b - a).GetNormalized());
    Subdivide(a, ta, m, tm);
    Subdivide(m, tm, b, tb);
}

void CRenderEffectCurveModels::AddLink(const CVector3D& p, const CVector3D& d) {
    if (m_uLinkCount >= m_uMaxLinks || m_pModel == nullptr) return;  // full, or no model to lay links in
    CMatrix4x4 link;
    link.Compose(p, base::math::DirectionToEulerAngles(d), CVector3D(1.0f, 1.0f, 1.0f));
    // The lists keep one entry when cleared, so the first link overwrites entry 0 and only later
    // ones are appended.
    if (m_uLinkCount == 0) {
        if (m_pModel->m_matrices.GetCount() == 0 && !m_pModel->m_matrices.Resize(1)) return;
        m_pModel->m_matrices[0] = link;
    } else if (!m_pModel->m_matrices.PushBack(link) || !m_pModel->m_previousMatrices.PushBack(link)) {
        // Out of memory: the lists stay paired.
        m_pModel->m_matrices.Resize(m_pModel->m_previousMatrices.GetCount());
        return;
    }
    ++m_uLinkCount;
}

void CRenderEffectCurveModels::Setup(uint32_t uPointCount, uint32_t uMaxLinks, float fLinkLength) {
    m_uMaxLinks = uMaxLinks;
    m_fLinkLength = fLinkLength;
    CRenderEffectCurve::SetControlPointCount(uPointCount);
}

uint32_t CRenderEffectCurveModels::GetControlPointCount() { return CRenderEffectCurve::GetControlPointCount(); }

void CRenderEffectCurveModels::GetControlPoint(uint32_t uIndex, CMatrix4x4& out) {
    CRenderEffectCurve::GetControlPoint(uIndex, out);
}

void CRenderEffectCurveModels::SetControlPoint(uint32_t uIndex, const CMatrix4x4& m) {
    CRenderEffectCurve::SetControlPoint(uIndex, m);
}

void CRenderEffectCurveModels::SetMaterialColour(const base::global::CStrId& name,
                                                 const engine::spatial::CColor& colour) {
    if (m_pModel == nullptr) return;  // not loaded, or its load failed
    uint32_t uIndex = 0;
    if (!m_pModel->FindMaterialIndex(name, uIndex)) return;
    const float afColour[4] = {colour.r, colour.g, colour.b, colour.a};
    m_pModel->SetConstantColor(uIndex, EffectParamNames.color, afColour);
}

void CRenderEffectCurveModels::ClearLinks() {
    if (m_pModel == nullptr) return;  // not loaded, or its load failed
    // One entry stays in each list, ready for the first link to take over.
    m_pModel->m_matrices.Resize(1);
    m_pModel->m_previousMatrices.Resize(1);
}

IRenderItem* CreateRenderEffectCurveModels() {
    return base::mem::New<CRenderEffectCurveModels>(base::mem::E_ALLOC_GRX);
}

}  // namespace engine::render
