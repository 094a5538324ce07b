// CScenario: the loaded world of one scenario (one room of a level), owned by
// the game manager: its collision (the polygons in file order, owned; the
// hang-off and magnetic polygons, also in the polygon list; the leaf boxes of
// the spatial subdivision, owned, in build order) and the collision queries
// over them; the navigation points, the named landmarks, logic paths and
// logic cameras (owned), the magnetic fields; the entities registered with it,
// sorted into lists by role, and the names the level files mark.
//
// An entity is listed at most once in each list, and a registered entity knows
// its scenario: one that already has a scenario is not registered again.
//
// Queries keep the nearest hit by squared distance (strictly smaller wins,
// the first met on ties, in leaf order then file order); every output pointer
// may be null; a query that finds nothing answers null and writes nothing.
// Kind masks select polygons whose kind shares a bit with the mask, so
// hang-off and magnetic polygons (kind 0) never answer a masked query.
#pragma once

#include <cstdint>

#include "base/global/RntHash.h"
#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"

namespace base::file {
class CRntFile;
}

class CEntity;
class CNavigationPoint;
class CQuad;
class CScenarioPoly;
struct SLandmark;
struct SLogicCamera;
struct SLogicPath;

class CScenario {
public:
    using TPolyList = base::global::CRntList<CScenarioPoly*>;
    using TQuadList = base::global::CRntList<CQuad*>;
    using TEntityList = base::global::CRntList<CEntity*>;
    using TStringList = base::global::CRntList<base::global::CRntString>;

    // One connected magnetic surface and the bounds of its corners.
    struct SMagneticFieldInfo {
        TPolyList m_Polygons;  // not owned
        base::math::CVector3D m_vMin;
        base::math::CVector3D m_vMax;
        float m_afSpare[3] = {0.0f, 0.0f, 0.0f};
    };
    using TMagneticFieldList = base::global::CRntList<SMagneticFieldInfo>;

    // Bucket count of the landmark, logic-path and logic-camera hashes.
    static constexpr uint32_t kNameHashBuckets = 37;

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
    // Releases the collision, the registered entities (the player only loses its
    // scenario; the others go to the game manager's DestroyEntity), the owned entities,
    // the navigation points and the named records, the entity pools and the sound banks.
    virtual ~CScenario();
    // Debug hook; nothing in this build.
    virtual void DebugHook() {}

    // --- Loading ---

    // Deletes the polygons (and the leaves that list them), then reads the file:
    // a Wavefront file when the name contains ".obj", else a collision file.
    // False when the file is missing or damaged; the lists are then empty.
    bool LoadCollision(const char* szFileName);
    // Cuts the polygons' bounding box into leaves of at most kMaxLeafPolygons polygons.
    void BuildSpatialNodes();
    // Appends the points of a navigation graph file (".bgph") to the navigation points.
    // False when the file is missing or damaged (a count the data cannot hold, a record
    // cut off); a damaged file adds nothing. Links outside the points are ignored.
    bool LoadNavigationGraph(const char* szFileName);
    // LoadNavigationGraph over the bytes of an open stream, from its start.
    bool LoadNavigationData(base::file::CRntFile& file);
    // Links every magnetic polygon to those sharing an edge with it and groups the
    // connected ones into fields; once per load, after the logic file.
    void BuildMagneticFields();
    // The nearest enabled magnetic polygon (centroid distance in x and y, below 800
    // with a current polygon, 2000 without) that is not on the current polygon's surface.
    CScenarioPoly* FindNearestMagneticPolygon(const base::math::CVector3D& vPoint, CScenarioPoly* pCurrent) const;
    // Appends a polygon made at run time (owned from here) to the polygon list and to every leaf it touches.
    void AddPolygon(CScenarioPoly* pPolygon);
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
    CScenarioPoly* BoxTestBelow(const base::math::CVector3D& vCentre, const base::math::CVector3D& vSize, int32_t iMask,
                                float fT) const;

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

    // --- Entities ---

    // Registers the entity (null: nothing): out of the returned list, then, unless it has a
    // scenario or is listed, into the entity list (its scenario set) and, when its class
    // says "Can Be Pushed", the pushables.
    void AddEntity(CEntity* pEntity);
    // Drops the entity from the entity, pushable, owned and returned lists and clears its scenario.
    void RemoveEntity(CEntity* pEntity);
    // Drops the entity from the pushables only.
    void RemovePushable(CEntity* pEntity);
    // Lists an entity the scenario deletes when it goes (unless listed).
    void AddOwnedEntity(CEntity* pEntity);
    // Lists an entity given back to its pool, to be unregistered later (unless listed).
    void AddReturnedEntity(CEntity* pEntity);
    // RemoveEntity of every entity of the returned list until it is empty.
    void UnregisterReturnedEntities();
    // True when a registered entity was built from the class of that name.
    bool HasEntityOfCharClass(const base::global::CRntString& sClassName) const;
    // True when a registered entity's active trigger holds the point.
    bool IsPointInsideTrigger(const base::math::CVector3D& vPoint, float fRadius) const;
    // The first combat zone whose volume meets the entity's sphere (the entity is required); null for none.
    CEntity* FindCombatZoneAt(CEntity* pEntity) const;
    // The first combat zone of that name that has a combat-zone component, or null.
    CEntity* FindCombatZone(const char* szName) const;
    // The enabled quick-hang holder near the point (x and y) nearest to it, or null.
    CEntity* FindQuickHangAt(const base::math::CVector3D& vPoint, float fRadius) const;
    // The smart object that scores the user highest (nearest on ties; a score below 1 never wins).
    CEntity* FindSmartObjectFor(CEntity* pUser) const;
    // The registered start point nearest to the point, or null.
    CEntity* FindNearestStartPoint(const base::math::CVector3D& vPoint) const;
    // Inserts every grip-point entity into the list by increasing distance (ties keep list order).
    void CollectGripEntitiesByDistance(const base::math::CVector3D& vPoint,
                                       base::global::CRntList<CEntity*>& out) const;
    // Switches every component of every grip-point entity; enabling leaves out those switched by hand.
    void EnableAllGripPoints(bool bEnable);
    // Appends every pushable of faction bit 4 whose box the segment crosses.
    void CollectPushablesOnSegment(const base::math::CVector3D& vStart, const base::math::CVector3D& vEnd,
                                   base::global::CRntList<CEntity*>& out) const;
    // Adds one to the count of every class the spawn points need (and their scaven spawns).
    void CountSpawnPointClasses(base::global::CRntHash<int32_t>& counts) const;

    // --- Names ---

    // Files a landmark under its name (owned from here); false when memory ran out.
    bool AddLandmark(SLandmark* pLandmark);
    // Files a logic path under its name (owned from here); false when memory ran out.
    bool AddLogicPath(SLogicPath* pPath);
    // Files a logic camera under its name (owned from here); false when memory ran out.
    bool AddLogicCamera(SLogicCamera* pCamera);
    // The landmark of that name, or null.
    SLandmark* FindLandmark(const base::global::CRntString& sName) const;
    // The logic path of that name, or null.
    SLogicPath* FindLogicPath(const base::global::CRntString& sName) const;
    // The logic camera of that name, or null.
    SLogicCamera* FindLogicCamera(const base::global::CRntString& sName) const;
    // Renames a camera: true for equal names; false when another has the new name or none the old.
    bool RenameLogicCamera(const base::global::CRntString& sOldName, const base::global::CRntString& sNewName);
    // Takes the named camera out of the hash and frees it; false when none has the name.
    bool DeleteLogicCamera(const base::global::CRntString& sName);
    // Hands the named camera to the game manager's camera component; an unknown name does nothing.
    void ActivateLogicCamera(const base::global::CRntString& sName, bool bFlag);

    // --- Scene ---

    // Shows or hides the scene of scene slot 0; nothing while the slot holds none.
    void ShowScenarioScene();
    void HideScenarioScene();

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
    const TEntityList& GetEntities() const { return m_Entities; }
    const TEntityList& GetPushables() const { return m_Pushables; }
    const TEntityList& GetOwnedEntities() const { return m_OwnedEntities; }
    const TEntityList& GetReturnedEntities() const { return m_ReturnedEntities; }
    TEntityList& GetGripPoints() { return m_GripPoints; }
    TEntityList& GetCombatZones() { return m_CombatZones; }
    TEntityList& GetQuickHangHolders() { return m_QuickHangHolders; }
    TEntityList& GetSmartObjects() { return m_SmartObjects; }
    TEntityList& GetTriggers() { return m_Triggers; }
    TEntityList& GetTriggerLaunchers() { return m_TriggerLaunchers; }
    TEntityList& GetResetList() { return m_ResetList; }
    TEntityList& GetWaterTriggers() { return m_WaterTriggers; }
    TEntityList& GetCheckpointTriggers() { return m_CheckpointTriggers; }
    base::global::CRntList<CNavigationPoint*>& GetNavigationPoints() { return m_NavigationPoints; }
    TMagneticFieldList& GetMagneticFields() { return m_MagneticFields; }
    float* GetLogicHeader() { return m_afLogicHeader; }
    TStringList& GetSoundBanks() { return m_SoundBanks; }
    TStringList& GetPoolExclusions() { return m_PoolExclusions; }
    TStringList& GetAnimSetExclusions() { return m_AnimSetExclusions; }
    bool GetMusicStopAllowed() const { return m_bMusicStopAllowed; }
    void SetMusicStopAllowed(bool bAllowed) { m_bMusicStopAllowed = bAllowed; }

private:
    // Deletes every polygon and empties the polygon, hang-off and magnetic lists.
    void DeletePolygons();
    // Deletes every leaf with its polygon list.
    void DeleteLeaves();
    // Fills the box's list, then keeps it as a leaf or cuts it; interior boxes go to the list.
    // iBoxes counts the boxes made so far.
    void BuildNode(CQuad* pQuad, int32_t iDepth, TQuadList& interior, int32_t& iBoxes);

    // Steps 4 to 6 of the deletion: the entities, the navigation points, the named records.
    void ReleaseEntities();
    void DeleteNamedRecords();

    base::global::CRntString m_sLevelID;
    base::global::CRntString m_sScenarioID;
    TPolyList m_Polygons;  // owned
    TEntityList m_GripPoints;
    TEntityList m_CombatZones;
    TEntityList m_QuickHangHolders;
    TEntityList m_SmartObjects;
    TEntityList m_Triggers;
    base::global::CRntList<CNavigationPoint*> m_NavigationPoints;  // owned
    TPolyList m_HangOffPolygons;                                   // not owned
    TPolyList m_MagneticPolygons;                                  // not owned
    base::global::CRntHash<SLandmark*> m_Landmarks;                // owned
    base::global::CRntHash<SLogicPath*> m_LogicPaths;              // owned
    base::global::CRntHash<SLogicCamera*> m_LogicCameras;          // owned
    TMagneticFieldList m_MagneticFields;
    TEntityList m_Entities;
    TEntityList m_Pushables;
    TEntityList m_OwnedEntities;
    TEntityList m_ReturnedEntities;
    TEntityList m_ResetList;
    TEntityList m_WaterTriggers;
    TEntityList m_CheckpointTriggers;
    TEntityList m_TriggerLaunchers;
    float m_afLogicHeader[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    TStringList m_SoundBanks;
    TStringList m_PoolExclusions;
    TStringList m_AnimSetExclusions;
    bool m_bMusicStopAllowed = true;
    TQuadList m_Leaves;  // owned
};

// The class spawned by a scaven spawn group for the class: "flying_scavenspawn" when its
// enemy definition attacks by air, "scavenspawn" otherwise; "" without such a definition.
base::global::CRntString GetScavenSpawnClass(const base::global::CRntString& sClassName);
// Whether the scenario loads without the recovery pass: always; clears the game
// manager's one-shot skip when it is set.
bool CanLoadScenarioDirectly(const base::global::CRntString& sScenarioName);
