// CScenarioCollisionComponent: under "SCENARIOCOLLISION", collision triangles
// of the entity's own (doors, lifts, breakable walls, pushable blocks) that
// live in the current scenario beside the level's polygons. They are loaded
// from a ".bqvcd" or ".obj" file, placed at the entity when it enters the
// scenario, moved by deltas as it moves or turns, and kept in the leaves
// they overlap; a leaf registration is redone only once the entity has moved
// further than the slack that its box leaves inside those leaves.
//
// The polygons are owned; the scenario lists them (not owned) while the
// component is in it. The leaves belong to the scenario. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"
#include "game/core/entity/Component.h"

class CQuad;
class CScenario;
class CScenarioPoly;

class CScenarioCollisionComponent : public CComponent {
    DECLARE_TYPE(CScenarioCollisionComponent, CComponent)

public:
    using TPolyList = base::global::CRntList<CScenarioPoly*>;
    using TQuadList = base::global::CRntList<CQuad*>;

    // The animation event that switches the collision ("Enabled", b).
    static constexpr int32_t kEventCollisionEnabled = 38;
    // The slack before it is first computed: any move re-registers.
    static constexpr float kSlackUnknown = 3.4028235e38f;
    // A slack above this counts as not computed.
    static constexpr float kSlackLimit = 1.7014117e38f;
    // How far a projected box reaches beyond a set with depth, on both sides.
    static constexpr float kProjectionDepth = 500.0f;
    // The squared position or angle change below which an interpolation follow does nothing.
    static constexpr float kFollowThreshold = 0.1f;

    CScenarioCollisionComponent();
    // Leaves the scenario first, then deletes the polygons.
    ~CScenarioCollisionComponent() override;
    // The component as a scenario collision, or null (null included).
    static CScenarioCollisionComponent* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CScenarioCollisionComponent*>(pComponent)
                                                              : nullptr;
    }
    // The entity's "SCENARIOCOLLISION" component, or null.
    static CScenarioCollisionComponent* GetOf(const CEntity* pEntity);

    bool BindSiblings() override { return true; }
    // "sfff" path and offset, then optional "b" static, "fff" rotation, "b" follow interpolation.
    void SetParams(base::file::CRntFile& params) override;
    void OnEnterScenario(CScenario* pScenario) override;
    void OnLeaveScenario(CScenario* pScenario) override;
    // Follows the interpolated position and angles when asked to.
    void Update(float fElapsed) override;
    // "SetCollisionEnabled", "AddToWholeScenario", "ProjectToAABB", "SetCollisionMask".
    int32_t OnMessage(SComponentMessage& message) override;
    // The component's flag, the active flag and every polygon's enabled flag.
    void SetEnabled(bool bEnabled) override;
    // Event 38: the polygons follow its "Enabled".
    void OnCallback(int32_t iCallbackId, CProps& params) override;

    // Loads the file once (nothing while in the scenario or while polygons exist).
    void LoadCollision(const base::global::CRntString& sPath);
    // Takes the polygons out of the scenario's lists and leaves (when in it).
    void RemoveFromScenario(CScenario* pScenario);
    // Places the polygons at the entity (position + offset, angles + rotation, scale).
    void PlaceAtEntity();
    // Moves the polygons to the transform (as a delta from the current one).
    void SetTransform(const base::math::CMatrix4x4& transform);
    // Moves to the position, keeping the angles.
    void SetPosition(const base::math::CVector3D& vPosition, bool bForce);
    // Turns to the angles, keeping the position.
    void SetRotation(const base::math::CVector3D& vAngles);
    // Applies the delta to every polygon; re-registers in the leaves by the slack rule.
    void ApplyTransform(const base::math::CMatrix4x4& delta, bool bForce);
    // Registers the polygons in every leaf the box at the entity overlaps, and computes the slack.
    void RegisterInQuads();
    // Takes the polygons out of every remembered leaf and forgets them.
    void UnregisterFromQuads();
    // Registers every polygon in every leaf.
    void AddToAllQuads();
    // The box of the polygons (with the space's origin), moved to the entity, then registers.
    void RecomputeBounds();
    // Replaces the polygons by the eight side triangles of their bounding box.
    void ProjectToAABB();
    // Switches the collision on or off.
    void SetActive(bool bActive);
    // Whether the polygon is one of the component's.
    bool OwnsPolygon(const CScenarioPoly* pPolygon) const;
    // Every polygon takes the surface-type name and the flags it names (unknown: flags kept).
    void SetSurfaceType(const base::global::CRntString& sSurfaceType);
    // Every polygon's collision kind.
    void SetCollisionMask(int32_t iMask);
    // The OR of the mask names separated by "|" (unknown names add nothing).
    static int32_t ParseCollisionMask(const char* szText);

    const TPolyList& GetPolygons() const { return m_Polygons; }
    const TQuadList& GetQuads() const { return m_Quads; }
    const base::math::CMatrix4x4& GetTransform() const { return m_Transform; }
    const base::math::CVector3D& GetBoundsMin() const { return m_vBoundsMin; }
    const base::math::CVector3D& GetBoundsMax() const { return m_vBoundsMax; }
    float GetMovedX() const { return m_fMovedX; }
    float GetMovedY() const { return m_fMovedY; }
    float GetSlackX() const { return m_fSlackX; }
    float GetSlackY() const { return m_fSlackY; }
    bool IsStatic() const { return m_bStatic; }
    bool IsInScenario() const { return m_bInScenario; }
    bool IsWholeScenario() const { return m_bWholeScenario; }
    bool IsActive() const { return m_bActive; }
    bool IsFollowingInterpolation() const { return m_bFollowInterpolation; }
    const base::global::CRntString& GetFile() const { return m_sFile; }

private:
    // Owner name and static flag on every polygon.
    void TagPolygons();
    // Deletes every polygon and empties the list.
    void DeletePolygons();
    // Shifts the box by the entity's move since the last call.
    void MoveBoundsTo(const base::math::CVector3D& vPosition);
    // Applies T x inverse(transform).
    void ApplyAbsolute(const base::math::CMatrix4x4& target, bool bForce);
    // Active flag and every polygon's enabled flag.
    void SetPolygonsEnabled(bool bEnabled);

    TQuadList m_Quads;  // not owned; a leaf may appear more than once
    base::math::CVector3D m_vBoundsMin;
    base::math::CVector3D m_vBoundsMax;
    base::math::CVector3D m_vBoundsReference;
    float m_fMovedX = 0.0f;
    float m_fMovedY = 0.0f;
    float m_fSlackX = kSlackUnknown;
    float m_fSlackY = kSlackUnknown;
    bool m_bWholeScenario = false;
    base::global::CRntString m_sFile;
    TPolyList m_Polygons;  // owned
    base::math::CMatrix4x4 m_Transform;
    base::math::CVector3D m_vOffset;
    base::math::CVector3D m_vRotation;
    bool m_bStatic = true;
    bool m_bInScenario = false;
    bool m_bProjectToBox = false;
    bool m_bFollowInterpolation = false;
    bool m_bActive = true;
    // Set while the entry places the polygons (they register in the leaves before they are in).
    bool m_bEntering = false;
    // The scenario it joined, whose leaves it registers in (its destructor takes the polygons out first).
    CScenario* m_pScenario = nullptr;
};
