// morvane_teleport: the test of a teleport from an entity's position to a
// candidate point, shared by the vampire lord, his past self and the high
// vampire. The path test sweeps three segments (the centre line lengthened
// by the radius, and two parallels a radius to either side) against the
// scenario, then asks the destination test. The destination test refuses a
// point where the player would stand inside the entity, and pushes another
// entity standing there aside: a push of less than 100 passes, a longer or
// failed one is undone and refuses, and so does an entity standing right on
// the point (no side to push it to). Entities pushed once in a try are
// skipped by its later candidates (the caller empties the list per try).
#pragma once

#include <vector>

#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"

class CEntity;
class CModelUpdaterComponent;

namespace morvane_teleport {

using TPushedList = std::vector<base::global::CWeakPtr<CEntity>>;

// A push at least this long is undone.
constexpr float kPushLimit = 100.0f;
// A candidate is this share of the radius nearer than the one before.
constexpr float kRadiusStep = 0.6f;
// The floor under a candidate is looked for this far down; without one it drops this far.
constexpr float kFloorProbeDepth = 10000.0f;
constexpr float kNoFloorDrop = 500.0f;
constexpr float kFloorNormalY = 0.1f;
// The eased position toward a teleport's destination: its seconds and rate.
constexpr float kBlendTime = 0.5f;
constexpr float kBlendRate = 9.0f;

// The three segments from the entity to the candidate hit no scenario polygon of its
// collision mask, and the destination test passes.
bool IsPathClear(CEntity& entity, const base::math::CVector3D& vTo, TPushedList& pushed);
// The entity may stand at the point (see the banner).
bool IsDestinationFree(CEntity& entity, const base::math::CVector3D& vTo, TPushedList& pushed);
// The first candidate along the unit direction from the entity, fDistance away and then each
// kRadiusStep of its radius nearer, whose path is clear. With a model updater each candidate
// first drops onto the floor below it (the updater's model offset above it), kNoFloorDrop
// without a floor; without one it stays where it is (in the air). The last candidate (no
// distance left) is refused; a radius of 0 gives one try, at the full distance.
bool FindDestination(CEntity& entity, const base::math::CVector3D& vDirection, float fDistance,
                     const CModelUpdaterComponent* pDropUpdater, base::math::CVector3D& vOut);

}  // namespace morvane_teleport
