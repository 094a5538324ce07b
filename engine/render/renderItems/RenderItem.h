// CRenderItem: root of every render item. Holds the bounding sphere and the
// visible flag and gives the default answer of every classification query
// (plain family 0, kind 1, drawable, light group 0, no shadows); the graphics
// item, the resource and the per-frame work are left to the derived items.
// Registers no name of its own; derived classes register theirs.
#pragma once

#include "engine/render/renderItems/IRenderItem.h"
#include "engine/spatial/MultiInterface.h"
#include "engine/spatial/Sphere.h"

namespace engine::render {

class CRenderItem : public virtual IRenderItem, public virtual engine::utils::CMultiInterface {
public:
    // Sphere of radius 0 at the origin, not visible.
    CRenderItem() = default;
    ~CRenderItem() override = default;

    CRenderItem(const CRenderItem&) = delete;
    CRenderItem& operator=(const CRenderItem&) = delete;

    // 0: no family.
    int GetCategory() override;
    // 1: no kind.
    int GetKind() override;
    // Copies centre and radius of the item's sphere.
    void GetBoundingSphere(engine::spatial::CSphere& out) override;
    // False: no item of the system has a second sphere.
    bool GetExtraBoundingSphere(engine::spatial::CSphere& out) override;
    // Stores the flag.
    void SetVisible(bool bVisible) override;
    // The flag.
    bool IsVisible() override;
    // Leaves out as it is.
    void GetBoundingVertices(engine::spatial::CVertexCloud& out) override;
    // True.
    bool IsDrawable() override;
    // 0.
    int GetLightGroup() override;
    // False.
    bool CastsShadows() override;
    // False.
    bool ReceivesShadows() override;

protected:
    // Centre and radius in world units; derived items set it when they load or move.
    engine::spatial::CSphere m_sphere;
    bool m_bVisible = false;
};

}  // namespace engine::render
