// The scenario's magnetic fields: links between magnetic polygons that share
// an edge, the connected fields with their bounds, and the nearest magnetic
// polygon of another surface.
#include "base/global/RntVector.h"
#include "base/log/Assert.h"
#include "game/world/scenario/MagneticFields.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"

using base::math::CVector3D;

namespace {

// Groups magnetic polygons into connected fields and finds the nearest polygon that is not linked
// to the current one. BuildMagneticFields first links every polygon to its neighbours and only
// then floods outward from each polygon that has no field yet. The order is essential: a flood
// over unfinished links would stop early and split one surface into several fields.
// FindNearestMagneticPolygon uses the same links to leave out the surface the caller is on.
constexpr float kNearLimitWithCurrent = 800.0f;
constexpr float kNearLimitWithoutCurrent = 2000.0f;
constexpr float kFarBest = 3.4028235e38f;
constexpr float kThird = 0.33333334f;

bool NearAnyCorner(const CVector3D& p, const CScenarioPoly& other) {
    for (const CVector3D* pCorner : {&other.GetA(), &other.GetB(), &other.GetC()}) {
        if (p.SquaredDistance(*pCorner) < kSharedCornerSquaredDistance) return true;
    }
    return false;
}

void GrowBounds(CScenario::SMagneticFieldInfo& field, const CScenarioPoly& polygon) {
    const CVector3D* apCorners[] = {&polygon.GetA(), &polygon.GetB(), &polygon.GetC()};
    int32_t iFirst = 0;
    // An empty polygon list means the bounds are not set yet, so the first corner sets both ends.
    // Callers must therefore grow the bounds before they add the polygon to the list.
    if (field.m_Polygons.IsEmpty()) {
        field.m_vMin = field.m_vMax = *apCorners[0];
        iFirst = 1;
    }
    for (int32_t i = iFirst; i < 3; ++i) {
        field.m_vMin = CVector3D::Min(field.m_vMin, *apCorners[i]);
        field.m_vMax = CVector3D::Max(field.m_vMax, *apCorners[i]);
    }
}

bool InAnyField(const CScenario::TMagneticFieldList& fields, CScenarioPoly* pPolygon) {
    for (const CScenario::SMagneticFieldInfo& field : fields) {
        if (field.m_Polygons.Contains(pPolygon)) return true;
    }
    return false;
}

}  // namespace

// Counts how many of the polygon's corners lie near a corner of the other; two make a shared edge,
// while touching at a single corner gives one and no link. The link is filed on this polygon only,
// and the other gets its own when it is passed in. Repeated calls add no duplicates.
void LinkAdjacentPolygons(const base::global::CRntList<CScenarioPoly*>& magnetic, CScenarioPoly& polygon) {
    auto& linked = polygon.GetLinkedPolygons();
    for (CScenarioPoly* pOther : magnetic) {
        if (linked.Contains(pOther)) continue;
        int32_t iShared = 0;
        for (const CVector3D* pCorner : {&polygon.GetA(), &polygon.GetB(), &polygon.GetC()}) {
            if (NearAnyCorner(*pCorner, *pOther)) ++iShared;
        }
        if (iShared >= 2) linked.PushBack(pOther);
    }
}

void FloodMagneticField(CScenarioPoly& polygon, CScenario::SMagneticFieldInfo& field) {
    // Depth first in link order, kept on a stack of link cursors so a large
    // surface cannot exhaust the call stack.
    using TNode = base::global::SRntListNode<CScenarioPoly*>;
    base::global::CRntVector<TNode*> cursors;
    GrowBounds(field, polygon);
    field.m_Polygons.PushBack(&polygon);
    if (!cursors.PushBack(polygon.GetLinkedPolygons().GetHead())) return;
    while (cursors.GetCount() > 0) {
        TNode*& pCursor = cursors[cursors.GetCount() - 1];
        if (pCursor == nullptr) {
            cursors.Resize(cursors.GetCount() - 1);
            continue;
        }
        CScenarioPoly* pNext = pCursor->m_value;
        // Advanced before the push below, because growing the vector may move its storage and
        // leave this reference dangling.
        pCursor = pCursor->m_pNext;
        // Links run in both directions and in rings, so without this check the walk would never
        // end.
        if (field.m_Polygons.Contains(pNext)) continue;
        GrowBounds(field, *pNext);
        field.m_Polygons.PushBack(pNext);
        // When the push fails the flood stops, and the field keeps the polygons gathered so far.
        if (!cursors.PushBack(pNext->GetLinkedPolygons().GetHead())) return;
    }
}

void CScenario::BuildMagneticFields() {
    for (CScenarioPoly* pPolygon : m_MagneticPolygons) LinkAdjacentPolygons(m_MagneticPolygons, *pPolygon);
    for (CScenarioPoly* pPolygon : m_MagneticPolygons) {
        if (InAnyField(m_MagneticFields, pPolygon)) continue;
        // The empty record is filed first and then filled in place.
        auto* pNode = m_MagneticFields.PushBack(SMagneticFieldInfo());
        PROJECT_GUARD(pNode != nullptr, "world");  // no memory
        FloodMagneticField(*pPolygon, pNode->m_value);
    }
}

CScenarioPoly* CScenario::FindNearestMagneticPolygon(const CVector3D& vPoint, CScenarioPoly* pCurrent) const {
    const float fLimit = pCurrent != nullptr ? kNearLimitWithCurrent : kNearLimitWithoutCurrent;
    float fBest = kFarBest;
    CScenarioPoly* pFound = nullptr;
    for (CScenarioPoly* pPolygon : m_MagneticPolygons) {
        if (!pPolygon->IsEnabled()) continue;
        // The current polygon's own surface is not another one.
        if (pPolygon->IsLinkedTo(pCurrent, nullptr)) continue;
        const float fX = (pPolygon->GetA().x + pPolygon->GetB().x + pPolygon->GetC().x) * kThird;
        const float fY = (pPolygon->GetA().y + pPolygon->GetB().y + pPolygon->GetC().y) * kThird;
        const float fDistance = CVector3D(fX - vPoint.x, fY - vPoint.y, 0.0f).Length();
        // Distance is measured to the average of the three corners in x and y only, so height
        // plays no part. A polygon 900 away is refused when there is a current polygon and
        // accepted when there is none.
        if (fDistance < fBest && fDistance < fLimit) {
            fBest = fDistance;
            pFound = pPolygon;
        }
    }
    return pFound;
}
