// Spatial tests around entities: whether an entity shows on the screen, and
// the path tests that game logic runs before moving or attacking. A path test
// casts three parallel rays from the origin towards the target (the centre ray
// and two side rays shifted sideways by the radius), in the order centre,
// +side, -side; the first hit ends the test. Each is true when the path is
// clear; without a loaded scenario every path is clear.
#pragma once

#include <cstdint>

#include "base/global/RntDList.h"
#include "base/math/Vector3D.h"

class CEntity;
class CScenarioPoly;

// Where IsPointOnScreen reads the screen size (the settings' current
// resolution); null pointers read 0. Whoever owns the settings installs it.
void SetScreenSizeSource(const int32_t* piWidth, const int32_t* piHeight);

// True when the entity's position projects inside the screen, both edges
// included; false without an engine or without a camera in scene slot 0.
bool IsPointOnScreen(const CEntity& entity);
// True when the screen point lies inside the screen size source's bounds, both edges included.
bool IsInsideScreen(int32_t iX, int32_t iY);

// The scenario's polygons of the entity's mask, with the entity's radius; ppHit
// (when given) gets the polygon that stopped a ray, or null.
bool IsScenarioPathClear(const base::math::CVector3D& vTarget, const base::math::CVector3D& vOrigin,
                         const CEntity& entity, CScenarioPoly** ppHit);
// As IsScenarioPathClear with the given radius.
bool IsScenarioPathClearWithRadius(const base::math::CVector3D& vTarget, const base::math::CVector3D& vOrigin,
                                   const CEntity& entity, float fRadius);
// Side rays that narrow or widen from the origin radius to the target radius (a
// negative radius is the entity's); the far end is pushed on by the target
// radius unless bNoExtension.
bool IsScenarioPathClearTapered(const base::math::CVector3D& vTarget, const base::math::CVector3D& vOrigin,
                                const CEntity& entity, float fOriginRadius, float fTargetRadius, bool bNoExtension);
// Floors of the entity's mask whose normal Y exceeds the threshold; on a hit the
// outputs (when given) get the hit point and that test's second point.
bool IsPathClearOfFloors(base::math::CVector3D* pHit, base::math::CVector3D* pSecond,
                         const base::math::CVector3D& vOrigin, const CEntity& entity,
                         const base::math::CVector3D& vTarget, float fThreshold);
// The living entities of the current scenario other than the entity and the excluded one.
bool IsPathClearOfEntities(const CEntity& entity, const base::math::CVector3D& vOrigin, const CEntity* pExcluded,
                           const base::math::CVector3D& vTarget);
// As IsPathClearOfEntities over the team manager's members.
bool IsPathClearOfTeamEntities(const CEntity& entity, const base::math::CVector3D& vOrigin, const CEntity* pExcluded,
                               const base::math::CVector3D& vTarget);
// Empties the list, then appends every living team member a ray crosses; true when it is not empty.
bool GetTeamEntitiesOnPath(const CEntity& entity, const base::math::CVector3D& vOrigin,
                           base::global::CRntDList<CEntity*>& out, const base::math::CVector3D& vTarget);
