// CRenderEffectCurveModels: copies ("links") of one model laid along the
// spline through the effect's control points at a given spacing, each turned
// along the curve. The links are rebuilt on every update into the model's
// two instance lists: the first link replaces entry 0 of the first list,
// later ones are appended to both. The render system draws the model only
// while the first list holds at least two matrices.
#pragma once

#include <cstdint>

#include "base/math/Vector3D.h"
#include "engine/render/effects/IRenderEffectCurveModels.h"
#include "engine/render/renderItems/RenderEffectCurve.h"

namespace qvapi::geom {
class CModel;
}

namespace engine::render {

class CRenderEffectCurveModels : public CRenderEffectCurve, public virtual IRenderEffectCurveModels {
public:
    // A segment is laid with links when longer than this share of the spacing.
    static constexpr float kSegmentShare = 0.25f;

    // No model, no links; registers "CRenderEffectCurveModels".
    CRenderEffectCurveModels();
    // The model is left to ReleaseGfxItem.
    ~CRenderEffectCurveModels() override = default;

    // 2048: curve models.
    int GetKind() override;
    // The model.
    qvapi::item::IGfxItem* GetGfxItem() override;
    // Nothing to recompute.
    void Refresh() override;
    // Hands the model to the gfx item manager, forgets it and clears the curve.
    void ReleaseGfxItem() override;
    // With control points: the curve refitted, the links laid anew, the model updated.
    void Update(float dt) override;
    // Creates the model (an existing one goes to the manager first) with mesh culling off.
    void LoadResource(base::res::CRes* pResource) override;

    void Setup(uint32_t uPointCount, uint32_t uMaxLinks, float fLinkLength) override;
    uint32_t GetControlPointCount() override;
    void GetControlPoint(uint32_t uIndex, base::math::CMatrix4x4& out) override;
    void SetControlPoint(uint32_t uIndex, const base::math::CMatrix4x4& m) override;
    void SetMaterialColour(const base::global::CStrId& name, const engine::spatial::CColor& colour) override;
    void ClearLinks() override;

    uint32_t GetMaxLinks() const { return m_uMaxLinks; }
    uint32_t GetLinkCount() const { return m_uLinkCount; }
    float GetLinkLength() const { return m_fLinkLength; }
    qvapi::geom::CModel* GetModel() const { return m_pModel; }

private:
    // Lays links at the midpoints of a segment longer than the spacing, depth
    // first, until no piece is longer; stops at the link cap and where the
    // parameter range cannot be halved any more.
    void Subdivide(const base::math::CVector3D& a, float ta, const base::math::CVector3D& b, float tb);
    // A link at p turned along d; ignored at the cap.
    void AddLink(const base::math::CVector3D& p, const base::math::CVector3D& d);

    qvapi::geom::CModel* m_pModel = nullptr;
    uint32_t m_uMaxLinks = 0;
    uint32_t m_uLinkCount = 0;
    float m_fLinkLength = 0.0f;
};

// The render system's factory: a new effect's render item, or null.
IRenderItem* CreateRenderEffectCurveModels();

}  // namespace engine::render
