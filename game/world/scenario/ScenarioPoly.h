// CScenarioPoly: one collision triangle of a scenario. Its name's words give
// it a kind (what may collide with it) and behaviour flags; its collision ID
// is the second name under which scripts switch it on and off.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/math/Polygon.h"
#include "base/math/Vector3D.h"

namespace base::math {
class CMatrix4x4;
}

struct SPolySegment;

class CScenarioPoly : public base::math::CPolygon {
public:
    // Kind bits: what may collide with the polygon. Hang-off and magnetic polygons have none.
    enum EKind : int32_t {
        E_KIND_NONE = 0,
        E_KIND_DEFAULT = 1,
        E_KIND_AICOLLIDE = 2,
        E_KIND_TRESSPASSABLE = 4,
        E_KIND_PLAYER = 8,
    };
    // Behaviour flags, read by movement, combat and effects.
    enum EFlag : int32_t {
        E_FLAG_AUTOHANG = 1,
        E_FLAG_NOHANG = 2,
        E_FLAG_NOAUTOHANG = 4,
        E_FLAG_DAMAGE = 8,
        E_FLAG_REFLECT_ELECTRICITY_RAY = 16,
        E_FLAG_TRESSPASSABLE = 32,
        E_FLAG_SLOWFALL = 64,
        E_FLAG_NODROPDOWN = 128,
    };
    // Magnetic polygons: what happens at the end of the surface.
    enum EMagneticMode : int32_t { E_MAGNETIC_STOP = 0, E_MAGNETIC_LETFALL = 1 };

    // A zero triangle, name "", flags 0, enabled, in the leaves, kind 0.
    CScenarioPoly();
    // Copies everything but the linked polygons; the segment is copied into a new record.
    CScenarioPoly(const CScenarioPoly& other);
    CScenarioPoly& operator=(const CScenarioPoly&) = delete;
    // Frees the segment.
    ~CScenarioPoly() override;

    // Sets the corners, the plane and the bounds and resets every other field to its default.
    void InitTriangle(const base::math::CVector3D& c0, const base::math::CVector3D& c1,
                      const base::math::CVector3D& c2);
    // Sets the corners and recomputes the plane and the bounds; nothing else changes.
    virtual void SetCorners(const base::math::CVector3D& c0, const base::math::CVector3D& c1,
                            const base::math::CVector3D& c2);
    // Transforms the corners (and the segment's ends) by the matrix.
    void Transform(const base::math::CMatrix4x4& matrix);
    // Replaces the segment; its start is the point of smaller x (b on equal x).
    void SetSegment(const base::math::CVector3D& a, const base::math::CVector3D& b);
    // Stores the name and sets the behaviour flags that the whole name names;
    // no match leaves the flags as they were.
    void ApplyNameFlags(const base::global::CRntString& sName);
    // Sets the kind (and the magnetic mode, floor speed and slow fall) from the
    // name. Answers 1 for a hang-off polygon, 2 for a magnetic one, else 0.
    int32_t ApplyNameKind();
    // True when the target can be reached from this polygon through linked polygons
    // (the search does not pass through this polygon or the excluded one); false for null.
    bool IsLinkedTo(const CScenarioPoly* pTarget, const CScenarioPoly* pExcluded) const;

    const SPolySegment* GetSegment() const { return m_pSegment; }
    const base::global::CRntString& GetName() const { return m_sName; }
    int32_t GetFlags() const { return m_iFlags; }
    void SetFlags(int32_t iFlags) { m_iFlags = iFlags; }
    const base::global::CRntString& GetCollisionID() const { return m_sCollisionID; }
    void SetCollisionID(const base::global::CRntString& sID) { m_sCollisionID = sID; }
    bool IsEnabled() const { return m_bEnabled; }
    void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
    const base::math::CVector3D& GetBoundsMin() const { return m_vBoundsMin; }
    const base::math::CVector3D& GetBoundsMax() const { return m_vBoundsMax; }
    bool IsInLeaves() const { return m_bInLeaves; }
    void SetInLeaves(bool bInLeaves) { m_bInLeaves = bInLeaves; }
    float GetFloorSpeed() const { return m_fFloorSpeed; }
    bool IsSlowFall() const { return m_bSlowFall; }
    float GetSlowFallValue() const { return m_fSlowFallValue; }
    int32_t GetMagneticMode() const { return m_iMagneticMode; }
    base::global::CRntList<CScenarioPoly*>& GetLinkedPolygons() { return m_LinkedPolygons; }
    const base::global::CRntList<CScenarioPoly*>& GetLinkedPolygons() const { return m_LinkedPolygons; }
    int32_t GetKind() const { return m_iKind; }
    void SetKind(int32_t iKind) { m_iKind = iKind; }

private:
    // Bounds from the corners.
    void UpdateBounds();

    SPolySegment* m_pSegment = nullptr;  // owned
    base::global::CRntString m_sName = "";
    int32_t m_iFlags = 0;
    base::global::CRntString m_sCollisionID = "";
    bool m_bEnabled = true;
    base::math::CVector3D m_vBoundsMin;
    base::math::CVector3D m_vBoundsMax;
    bool m_bInLeaves = true;
    float m_fFloorSpeed = 0.0f;
    bool m_bSlowFall = false;
    float m_fSlowFallValue = 0.0f;
    int32_t m_iMagneticMode = E_MAGNETIC_STOP;
    base::global::CRntList<CScenarioPoly*> m_LinkedPolygons;  // not owned
    int32_t m_iKind = E_KIND_NONE;
};
