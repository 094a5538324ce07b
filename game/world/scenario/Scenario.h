// CScenario: the loaded world of one scenario. This part holds its collision:
// the polygons in file order (owned), the hang-off and magnetic polygons
// (also in the polygon list), the leaf boxes of the spatial subdivision
// (owned, in build order) and the collision queries over them.
//
// Queries keep the nearest hit by squared distance (strictly smaller wins,
// the first met on ties, in leaf order then file order); every output pointer
// may be null; a query that finds nothing answers null and writes nothing.
// Kind masks select polygons whose kind shares a bit with the mask, so
// hang-off and magnetic polygons (kind 0) never answer a masked query.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"

class CQuad;
class CScenarioPoly;

class CScenario {
public:
    using TPolyList = base::global::CRntList<CScenarioPoly*>;
    using TQuadList = base::global::CRntList<CQuad*>;

    // Leaf boxes are cut at most this many times; a box at this depth (or one
    // too thin to cut) stays a leaf even when more than kMaxLeafPolygons
    // polygons touch it.
    static constexpr int32_t kMaxBuildDepth = 16;
    // The build makes at most this many boxes (leaves and interior boxes);
    // once it has, no box is cut further. Scenarios need far fewer; the cap
    // bounds the work that damaged data can cause.
    static constexpr int32_t kMaxBuildBoxes = 16384;
    // A box touched by more polygons than this is cut in two.
    static constexpr int32_t kMaxLeafPolygons = 32;
    // The starting best distance of the nearest queries.
    static constexpr float kFarDistance = 1.7446744e19f;

    CScenario(const base::global::CRntString& sLevelID, const base::global::CRntString& sScenarioID);
    CScenario(const CScenario&) = delete;
    CScenario& operator=(const CScenario&) = delete;
    // Deletes the polygons and the leaves.
    virtual ~CScenario();

    // --- Loading ---

    // Deletes the polygons (and the leaves that list them), then reads the file:
    // a Wavefront file when the name contains ".obj", else a collision file.
    // False when the file is missing or damaged; the lists are then empty.
    bool LoadCollision(const char* szFileName);
    // Cuts the polygons' bounding box into leaves of at most kMaxLeafPolygons polygons.
    void BuildSpatialNodes();
    // Takes every polygon of the list out of the magnetic, hang-off and polygon
    // lists and out of every leaf (its first occurrence in each); frees none.
    void RemovePolygons(const TPolyList& polygons);
    // Sets the enabled byte of every polygon with that collision ID.
    void EnableCollisionID(const base::global::CRntString& sCollisionID, bool bEnabled);

    // --- Segment queries (distances from the start) ---

    // Enabled, kind & mask: the first hit, or the nearest with bNearest.
    CScenarioPoly* SegmentTest(const base::math::CVector3D& vStart, const base::math::CVector3D& vEnd, int32_t iMask,
                               bool bNearest, base::math::CVector3D* pHit, base::math::CVector3D* pNormal) const;
    // Enabled, any kind: the nearest hit.
    CScenarioPoly* SegmentTestAll(const base::math::CVector3D& vStart, const base::math::CVector3D& vEnd,
                                  base::math::CVector3D* pHit) const;
    // Enabled, any kind, normal y > t: the nearest hit.
    CScenarioPoly* SegmentTestFloorAny(const base::math::CVector3D& vStart, const base::math::CVector3D& vEnd, float fT,
                                       base::math::CVector3D* pHit, base::math::CVector3D* pNormal) const;
    // Enabled, kind & mask, normal y > t: the nearest hit.
    CScenarioPoly* SegmentTestFloor(const base::math::CVector3D& vStart, const base::math::CVector3D& vEnd,
                                    int32_t iMask, float fT, base::math::CVector3D* pHit,
                                    base::math::CVector3D* pNormal) const;
    // Enabled, any kind, |normal y| < |t|: the nearest hit.
    CScenarioPoly* SegmentTestWallAny(const base::math::CVector3D& vStart, const base::math::CVector3D& vEnd, float fT,
                                      base::math::CVector3D* pHit, base::math::CVector3D* pNormal) const;
    // Enabled, kind & mask, |normal y| < |t|: the nearest hit.
    CScenarioPoly* SegmentTestWall(const base::math::CVector3D& vStart, const base::math::CVector3D& vEnd,
                                   int32_t iMask, float fT, base::math::CVector3D* pHit,
                                   base::math::CVector3D* pNormal) const;
    // As SegmentTest over the given list only (no leaves); null for a null list.
    CScenarioPoly* SegmentTestPolyList(const TPolyList* pPolygons, int32_t iMask, const base::math::CVector3D& vStart,
                                       const base::math::CVector3D& vEnd, bool bNearest, base::math::CVector3D* pHit,
                                       base::math::CVector3D* pNormal) const;

    // --- Sphere queries (distances from the reference point) ---

    // Enabled, kind & mask: the first polygon the sphere touches.
    CScenarioPoly* SphereTest(const base::math::CVector3D& vCentre, float fRadius, int32_t iMask,
                              base::math::CVector3D* pContact, base::math::CVector3D* pNormal) const;
    // Enabled, any kind: the first polygon the sphere touches.
    CScenarioPoly* SphereTestAny(const base::math::CVector3D& vCentre, float fRadius,
                                 base::math::CVector3D* pContact) const;
    // Enabled, kind & mask: the touched polygon whose contact is nearest to the reference point.
    CScenarioPoly* SweepSphere(const base::math::CVector3D& vReference, const base::math::CVector3D& vCentre,
                               float fRadius, int32_t iMask, base::math::CVector3D* pContact,
                               base::math::CVector3D* pNormal) const;
    // As SweepSphere, keeping polygons with |normal y| < |t|.
    CScenarioPoly* SweepSphereFiltered(const base::math::CVector3D& vReference, const base::math::CVector3D& vCentre,
                                       float fRadius, int32_t iMask, float fT, base::math::CVector3D* pContact,
                                       base::math::CVector3D* pNormal) const;
    // Any kind, |normal y| < |t|: the contact nearest to the reference point.
    CScenarioPoly* SweepSphereWallAny(const base::math::CVector3D& vReference, const base::math::CVector3D& vCentre,
                                      float fRadius, float fT, base::math::CVector3D* pContact) const;
    // Appends every touched polygon of the mask, once per touched leaf that
    // lists it; the number appended.
    int32_t CollectTouching(const base::math::CVector3D& vCentre, float fRadius, int32_t iMask, TPolyList& out) const;
    // As CollectTouching for any kind.
    int32_t CollectTouchingAny(const base::math::CVector3D& vCentre, float fRadius, TPolyList& out) const;
    // Every polygon of the scenario once, no leaf culling: appends the touched
    // ones of the mask and answers the list's count afterwards; pAverage gets
    // the mean of the contact points found by this call (untouched when none).
    int32_t CollectTouchingAll(const base::math::CVector3D& vCentre, float fRadius, int32_t iMask, TPolyList& out,
                               base::math::CVector3D* pAverage) const;

    // --- Box queries (centre +- size / 2) ---

    // Enabled, kind & mask, collision ID not the excluded one ("" excludes nothing): the first touched.
    CScenarioPoly* BoxTest(const base::math::CVector3D& vCentre, const base::math::CVector3D& vSize, int32_t iMask,
                           const base::global::CRntString& sExcludedID) const;
    // Enabled, any kind, not the excluded ID: the first touched.
    CScenarioPoly* BoxTestExcluding(const base::math::CVector3D& vCentre, const base::math::CVector3D& vSize,
                                    const base::global::CRntString& sExcludedID, base::math::CVector3D* pNormal) const;
    // Enabled, any kind, |normal y| < |t|, not the excluded ID: the first touched.
    CScenarioPoly* BoxTestWallExcluding(const base::math::CVector3D& vCentre, const base::math::CVector3D& vSize,
                                        float fT, const base::global::CRntString& sExcludedID) const;
    // Enabled, kind & mask, normal y < t: the first touched.
    CScenarioPoly* BoxTestBelow(const base::math::CVector3D& vCentre, const base::math::CVector3D& vSize,
                                int32_t iMask, float fT) const;

    // --- Hang-off and magnetic lists (every polygon of the list, enabled ones, any kind) ---

    // The hang-off polygon the segment hits nearest to its start.
    CScenarioPoly* SegmentTestHangOff(const base::math::CVector3D& vStart, const base::math::CVector3D& vEnd,
                                      base::math::CVector3D* pHit) const;
    // The hang-off polygon touched by the sphere whose contact is nearest to the reference point.
    CScenarioPoly* SphereTestHangOff(const base::math::CVector3D& vReference, const base::math::CVector3D& vCentre,
                                     float fRadius, base::math::CVector3D* pContact) const;
    // The magnetic polygon the segment hits nearest to its start.
    CScenarioPoly* SegmentTestMagnetic(const base::math::CVector3D& vStart, const base::math::CVector3D& vEnd,
                                       base::math::CVector3D* pHit) const;
    // The magnetic polygon touched by the sphere whose contact is nearest to the reference point.
    CScenarioPoly* SphereTestMagnetic(const base::math::CVector3D& vReference, const base::math::CVector3D& vCentre,
                                      float fRadius, base::math::CVector3D* pContact,
                                      base::math::CVector3D* pNormal) const;

    // The sphere test of one polygon, against the plane of its corners:
    // true on contact, with the contact point.
    static bool SphereTouchesPolygon(const CScenarioPoly& polygon, const base::math::CVector3D& vCentre, float fRadius,
                                     base::math::CVector3D* pContact);

    // --- State ---

    const base::global::CRntString& GetLevelID() const { return m_sLevelID; }
    const base::global::CRntString& GetScenarioID() const { return m_sScenarioID; }
    TPolyList& GetPolygons() { return m_Polygons; }
    const TPolyList& GetPolygons() const { return m_Polygons; }
    TPolyList& GetHangOffPolygons() { return m_HangOffPolygons; }
    const TPolyList& GetHangOffPolygons() const { return m_HangOffPolygons; }
    TPolyList& GetMagneticPolygons() { return m_MagneticPolygons; }
    const TPolyList& GetMagneticPolygons() const { return m_MagneticPolygons; }
    TQuadList& GetLeaves() { return m_Leaves; }
    const TQuadList& GetLeaves() const { return m_Leaves; }

private:
    // Deletes every polygon and empties the polygon, hang-off and magnetic lists.
    void DeletePolygons();
    // Deletes every leaf with its polygon list.
    void DeleteLeaves();
    // Fills the box's list, then keeps it as a leaf or cuts it; interior boxes go to the list.
    // iBoxes counts the boxes made so far.
    void BuildNode(CQuad* pQuad, int32_t iDepth, TQuadList& interior, int32_t& iBoxes);

    base::global::CRntString m_sLevelID;
    base::global::CRntString m_sScenarioID;
    TPolyList m_Polygons;          // owned
    TPolyList m_HangOffPolygons;   // not owned
    TPolyList m_MagneticPolygons;  // not owned
    TQuadList m_Leaves;            // owned
};
