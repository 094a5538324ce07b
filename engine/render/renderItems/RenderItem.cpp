// Default answers of CRenderItem.
#include "engine/render/renderItems/RenderItem.h"

#include "engine/render/renderItems/RenderItemCodes.h"

namespace engine::render {

int CRenderItem::GetCategory() { return E_RENDER_CATEGORY_NONE; }

int CRenderItem::GetKind() { return E_RENDER_KIND_DEFAULT; }

// Writes through the two setters instead of assigning the whole sphere object.
void CRenderItem::GetBoundingSphere(engine::spatial::CSphere& out) {
    out.SetCenter(m_sphere.GetCenter());
    out.SetRadius(m_sphere.GetRadius());
}

// The sphere passed in is not written, so a caller must test the result before using it.
bool CRenderItem::GetExtraBoundingSphere(engine::spatial::CSphere&) { return false; }

void CRenderItem::SetVisible(bool bVisible) { m_bVisible = bVisible; }

bool CRenderItem::IsVisible() { return m_bVisible; }

void CRenderItem::GetBoundingVertices(engine::spatial::CVertexCloud&) {}

// Does not look at m_bVisible: a hidden item still answers true here unless a derived class
// overrides it.
bool CRenderItem::IsDrawable() { return true; }

int CRenderItem::GetLightGroup() { return 0; }

bool CRenderItem::CastsShadows() { return false; }

bool CRenderItem::ReceivesShadows() { return false; }

}  // namespace engine::render
