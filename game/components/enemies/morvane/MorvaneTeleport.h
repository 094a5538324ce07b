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

namespace morvane_teleport {

using TPushedList = std::vector<base::global::CWeakPtr<CEntity>>;

// A push at least this long is undone.
constexpr float kPushLimit = 100.0f;

// The three segments from the entity to the candidate hit no scenario polygon of its
// collision mask, and the destination test passes.
bool IsPathClear(CEntity& entity, const base::math::CVector3D& vTo, TPushedList& pushed);
// The entity may stand at the point (see the banner).
bool IsDestinationFree(CEntity& entity, const base::math::CVector3D& vTo, TPushedList& pushed);

}  // namespace morvane_teleport
