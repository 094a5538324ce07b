// CQuad: one axis-aligned box of the scenario's spatial subdivision, listing
// the collision polygons that touch it (not owned). The scenario keeps only
// the leaf boxes; a polygon may sit in several of them.
#pragma once

#include "base/global/RntList.h"
#include "base/math/Vector3D.h"

class CScenarioPoly;

class CQuad {
public:
    // The box from minimum to maximum; no polygon yet.
    CQuad(const base::math::CVector3D& vMinimum, const base::math::CVector3D& vMaximum);

    // Separating-axis test of the segment against the box grown by 5 %.
    bool IntersectsSegment(const base::math::CVector3D& p0, const base::math::CVector3D& p1) const;
    // True when the box centre +- size / 2 overlaps this box on every axis (touching counts).
    bool IntersectsBox(const base::math::CVector3D& vCentre, const base::math::CVector3D& vSize) const;
    // True when the sphere's centre is strictly nearer than the radius to the box.
    bool IntersectsSphere(const base::math::CVector3D& vCentre, float fRadius) const;
    // True when a corner lies inside the box (bounds included) or an edge crosses it.
    bool IntersectsPolygon(const CScenarioPoly& polygon) const;

    const base::math::CVector3D& GetMinimum() const { return m_vMinimum; }
    const base::math::CVector3D& GetMaximum() const { return m_vMaximum; }
    const base::math::CVector3D& GetCentre() const { return m_vCentre; }
    const base::math::CVector3D& GetSize() const { return m_vSize; }
    base::global::CRntList<CScenarioPoly*>& GetPolygons() { return m_Polygons; }
    const base::global::CRntList<CScenarioPoly*>& GetPolygons() const { return m_Polygons; }

private:
    // True when the point lies inside the box, bounds included.
    bool ContainsPoint(const base::math::CVector3D& p) const;

    base::math::CVector3D m_vMinimum;
    base::math::CVector3D m_vMaximum;
    base::math::CVector3D m_vCentre;
    base::math::CVector3D m_vSize;
    base::global::CRntList<CScenarioPoly*> m_Polygons;
};
