// CSceneEffectTrail: a ribbon behind a moving thing (a whip, a blade), drawn
// as a skinned model whose bones form a grid of rows and columns. The game
// feeds one world point per cell; the trail turns each into a bone matrix
// whose axes are the grid's tangents, so the ribbon bends through the
// points. A rebuild freezes the trail until the next point or a hide.
#pragma once

#include "base/global/RntVector.h"
#include "base/global/StrId.h"
#include "base/math/Vector3D.h"
#include "engine/scene/effects/SceneEffect.h"

namespace engine::render {
class CRenderModel;
}

namespace engine::scene::sceneItems {

class CSceneEffectTrail : public CSceneEffect {
public:
    static constexpr int kRows = 4;
    static constexpr int kColumns = 5;

    // Makes the render model through the render system.
    CSceneEffectTrail();
    // Takes over the given render model ("CRenderModel"; tests).
    explicit CSceneEffectTrail(engine::render::IRenderItem* pRenderModel);
    ~CSceneEffectTrail() override;

    // 4 rows of 5 columns, every name, point and row anchor empty.
    void InitGrid();
    // The bone of the cell, locked to the trail; a name the model lacks changes nothing.
    void SetNodeName(const char* pName, int iRow, int iColumn);
    // The cell's world point; the next update rebuilds the grid.
    void SetPoint(const base::math::CVector3D& p, int iRow, int iColumn);
    // The row's anchor; the next update without new grid points trails the row behind it.
    void SetRowPoint(const base::math::CVector3D& p, int iRow);

    // Loads the model; the trail is never culled by its sphere.
    void OnResourceSet() override;
    // The number of rows.
    int GetPointCount() override { return m_iRows; }
    // The render model's per-frame flag is cleared.
    void OnAfterUpdate() override;
    // Hiding a visible trail thaws it.
    void SetVisible(bool bVisible) override;
    // Life, fade and delay, then the rebuild that new points ask for.
    void OnTransformUpdated(float fTime) override;
    void Deactivate() override;
    void CollectRenderItems(base::global::CRntVector<engine::render::IRenderItem*>& out) override;

    bool IsInitialised() const { return m_bInitialised; }
    bool IsFrozen() const { return m_bFrozen; }
    bool IsGridMode() const { return m_bGridMode; }
    engine::render::CRenderModel* GetRenderModel() const { return m_pModel; }

private:
    // Index of a cell, -1 outside the grid.
    int CellIndex(int iRow, int iColumn) const;
    // Every named cell's bone from its point and the grid's tangents.
    void RebuildGrid();
    // Every anchored row's bones trail one step behind each other from its anchor.
    void RebuildRows();

    engine::render::IRenderItem* m_pItem = nullptr;
    engine::render::CRenderModel* m_pModel = nullptr;
    bool m_bInitialised = false;
    bool m_bFrozen = false;
    bool m_bGridMode = false;
    int m_iRows = 0;
    int m_iColumns = 0;
    base::global::CRntVector<base::global::CStrId> m_names{10, 10};
    base::global::CRntVector<base::math::CVector3D> m_rowPoints;
    base::global::CRntVector<bool> m_rowAnchored;
    base::global::CRntVector<base::math::CVector3D> m_points;
};

}  // namespace engine::scene::sceneItems
