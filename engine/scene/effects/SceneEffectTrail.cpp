// Grid, points and bone rebuilds of CSceneEffectTrail.
#include "engine/scene/effects/SceneEffectTrail.h"

#include "base/math/Matrix4x4.h"
#include "base/mem/Memory.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/model/RenderModel.h"
#include "engine/spatial/Sphere.h"

using base::global::CStrId;
using base::math::CMatrix4x4;
using base::math::CVector3D;
using engine::render::CRenderModel;
using engine::render::IRenderItem;

namespace engine::scene::sceneItems {

namespace {

// Columns u, v, w and translation t, row-major.
CMatrix4x4 FromColumns(const CVector3D& u, const CVector3D& v, const CVector3D& w, const CVector3D& t) {
    CMatrix4x4 m;
    // Each axis lies in a column: u fills elements 0, 4 and 8, which RebuildRows relies on when it
    // blends that axis, and t fills 3, 7 and 11.
    const float rows[3][4] = {{u.x, v.x, w.x, t.x}, {u.y, v.y, w.y, t.y}, {u.z, v.z, w.z, t.z}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) m.m_af[r * 4 + c] = rows[r][c];
    }
    m.m_af[12] = m.m_af[13] = m.m_af[14] = 0.0f;
    m.m_af[15] = 1.0f;
    return m;
}

}  // namespace

CSceneEffectTrail::CSceneEffectTrail() : CSceneEffectTrail(engine::render::CRenderSystem::CreateRenderModel()) {}

// The item is owned even when it is no CRenderModel; m_pModel then stays null and no bones are
// set.
CSceneEffectTrail::CSceneEffectTrail(IRenderItem* pRenderModel) : m_pItem(pRenderModel) {
    AddInterface("CSceneEffectTrail", static_cast<CSceneEffectTrail*>(this));
    if (pRenderModel != nullptr) m_pModel = static_cast<CRenderModel*>(pRenderModel->GetInterface("CRenderModel"));
}

CSceneEffectTrail::~CSceneEffectTrail() {
    // No render effect when its allocation failed; here and below the effect then shows nothing.
    if (m_pItem == nullptr) return;
    m_pItem->ReleaseGfxItem();
    base::mem::Delete(m_pItem);
}

// Has to run before names and points are given: until then the grid has 0 rows and every cell is
// refused. A second call wipes them all.
void CSceneEffectTrail::InitGrid() {
    m_iRows = kRows;
    m_iColumns = kColumns;
    const uint32_t cells = static_cast<uint32_t>(m_iRows * m_iColumns);
    m_names.Resize(cells);
    m_points.Resize(cells);
    m_rowPoints.Resize(static_cast<uint32_t>(m_iRows));
    m_rowAnchored.Resize(static_cast<uint32_t>(m_iRows));
    for (uint32_t i = 0; i < cells; ++i) {
        m_names[i] = CStrId();
        m_points[i] = CVector3D();
    }
    for (uint32_t i = 0; i < m_rowPoints.GetCount(); ++i) {
        m_rowPoints[i] = CVector3D();
        m_rowAnchored[i] = false;
    }
    m_bInitialised = true;
}

int CSceneEffectTrail::CellIndex(int iRow, int iColumn) const {
    if (iRow < 0 || iRow >= m_iRows || iColumn < 0 || iColumn >= m_iColumns) return -1;
    // Row by row: row 2, column 3 of the 5 columns is 3 + 2 * 5 = 13.
    return iColumn + iRow * m_iColumns;
}

void CSceneEffectTrail::SetNodeName(const char* pName, int iRow, int iColumn) {
    const int e = CellIndex(iRow, iColumn);
    if (e < 0 || pName == nullptr || m_pModel == nullptr) return;
    const CStrId name(pName);
    // Locked: the bone's matrix comes from the trail, not from an animation.
    if (!m_pModel->SetNodeAnimated(name, false)) return;
    // Stored only once the model has accepted the bone; a cell with an empty name is skipped by
    // the rebuilds.
    m_names[static_cast<uint32_t>(e)] = name;
}

void CSceneEffectTrail::SetPoint(const CVector3D& p, int iRow, int iColumn) {
    const int e = CellIndex(iRow, iColumn);
    if (e < 0) return;
    m_points[static_cast<uint32_t>(e)] = p;
    m_bFrozen = false;
    // Grid points win over row anchors at the next rebuild; SetRowPoint leaves this flag alone.
    m_bGridMode = true;
}

void CSceneEffectTrail::SetRowPoint(const CVector3D& p, int iRow) {
    if (iRow < 0 || iRow >= m_iRows) return;
    m_rowPoints[static_cast<uint32_t>(iRow)] = p;
    m_rowAnchored[static_cast<uint32_t>(iRow)] = true;
    m_bFrozen = false;
}

void CSceneEffectTrail::OnResourceSet() {
    if (m_pModel == nullptr) return;
    m_pModel->LoadResource(m_pResource);
    m_sphere.SetRadius(0.0f);
    WriteRecordSphere();
    m_pModel->SetMeshCulling(false);
}

void CSceneEffectTrail::OnAfterUpdate() {
    if (m_pModel != nullptr) m_pModel->ClearUpdated();
}

void CSceneEffectTrail::SetVisible(bool bVisible) {
    // Tested before the base class changes the state, so hiding an already hidden trail does not
    // thaw it.
    if (!bVisible && IsVisible()) m_bFrozen = false;
    CSceneItem::SetVisible(bVisible);
}

void CSceneEffectTrail::OnTransformUpdated(float fTime) {
    // Runs for a frozen trail too, so its life and fade go on.
    UpdateEffect(fTime, false);
    if (!m_bInitialised || m_bFrozen || m_pModel == nullptr) return;
    // A hidden trail keeps its bones and its mode, but the model is still updated and the trail
    // freezes.
    if (IsVisible()) {
        if (m_bGridMode) RebuildGrid();
        else RebuildRows();
    }
    m_pModel->ClearSkeletonFlag();
    m_pModel->Update(fTime);
    m_bFrozen = true;
}

void CSceneEffectTrail::RebuildGrid() {
    const int R = m_iRows;
    const int C = m_iColumns;
    // Cells without a bone are skipped below, yet their points still shape the tangents of their
    // neighbours.
    const auto P = [this](int i) { return m_points[static_cast<uint32_t>(i)]; };
    for (int i = 0; i < R; ++i) {
        for (int j = 0; j < C; ++j) {
            const int e = j + i * C;
            const CStrId& name = m_names[static_cast<uint32_t>(e)];
            if (name == CStrId()) continue;
            CVector3D u, v;
            if (C > 1) {
                if (j == 0) u = P(e + 1) - P(e);
                else if (j == C - 1) u = P(e) - P(e - 1);
                else u = (P(e + 1) - P(e - 1)) * 2.0f;
            }
            if (R > 1) {
                if (i == 0) v = (P(e + C) - P(e)) * 0.5f;
                else if (i == R - 1) v = (P(e) - P(e - C)) * 0.5f;
                else v = P(e + C) - P(e - C);
            }
            // The axes are not normalised, so the spacing of the points also stretches the bones.
            m_pModel->SetNodeMatrix(name, FromColumns(u, v, u.Cross(v), P(e)));
        }
    }
    // Each set of grid points is used for one rebuild; without new ones the next rebuild goes by
    // rows.
    m_bGridMode = false;
}

void CSceneEffectTrail::RebuildRows() {
    const int R = m_iRows;
    const int C = m_iColumns;
    for (int i = 0; i < R; ++i) {
        // A row whose anchor was never given anchors nothing.
        if (!m_rowAnchored[static_cast<uint32_t>(i)]) continue;
        const CVector3D anchor = m_rowPoints[static_cast<uint32_t>(i)];
        CVector3D side;
        // Runs from the last column down, so that each bone takes its predecessor's matrix before
        // that one is overwritten: 4 gets the old 3, 3 the old 2, and so on. Counting up would
        // spread one matrix along the whole row.
        for (int j = C - 1; j >= 1; --j) {
            const int e = j + i * C;
            const CStrId& previous = m_names[static_cast<uint32_t>(e - 1)];
            CMatrix4x4 m;
            // Without a matrix to take over, the bone stays as it is; at column 1 this also leaves
            // side at zero.
            if (previous == CStrId() || !m_pModel->GetNodeMatrix(previous, m)) continue;
            if (j == 1) {
                // Half the way from the new anchor back to the first bone's old place. It is
                // averaged into the first axis only: with the old bone at x = 3 and the anchor at
                // x = 1, side.x is 1, and an old axis x of 0.5 becomes 0.75.
                side = (m.GetTranslation() - anchor) * 0.5f;
                m.m_af[0] = (m.m_af[0] + side.x) * 0.5f;
                m.m_af[4] = (m.m_af[4] + side.y) * 0.5f;
                m.m_af[8] = (m.m_af[8] + side.z) * 0.5f;
            }
            const CStrId& name = m_names[static_cast<uint32_t>(e)];
            if (name != CStrId()) m_pModel->SetNodeMatrix(name, m);
        }
        CVector3D s;
        if (R > 1) {
            // The neighbours' points are read whether or not those rows were anchored.
            const auto Rp = [this](int k) { return m_rowPoints[static_cast<uint32_t>(k)]; };
            if (i == 0) s = (Rp(1) - Rp(0)) * 0.5f;
            else if (i == R - 1) s = (Rp(i) - Rp(i - 1)) * 0.5f;
            else s = Rp(i + 1) - Rp(i - 1);
        }
        // Normalised only now, since the blend above needs side at its real length. The factors
        // used for s drop out here, as only its direction counts.
        side.Normalize();
        s.Normalize();
        const CVector3D w = side.Cross(s).GetNormalized();
        const CStrId& first = m_names[static_cast<uint32_t>(i * C)];
        // Written last, because column 1 has just read this bone's old matrix.
        if (first != CStrId()) m_pModel->SetNodeMatrix(first, FromColumns(side, s, w, anchor));
    }
}

void CSceneEffectTrail::Deactivate() {
    // Only the graphics item goes; the model itself stays owned until the destructor.
    if (m_pItem != nullptr) m_pItem->ReleaseGfxItem();
}

void CSceneEffectTrail::CollectRenderItems(base::global::CRntVector<IRenderItem*>& out) {
    if (m_pItem != nullptr) out.PushBack(m_pItem);
}

}  // namespace engine::scene::sceneItems
