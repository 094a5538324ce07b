// SScenarioCollisionSeams: what the game asks of the scenario-collision component, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"

class CComponent;
class CScenario;

struct SScenarioCollisionSeams {
    // Scenario collision: whether the component has put polygons into the scenario. Empty: false.
    bool (*HasScenarioPolygons)(CComponent* pCollision) = nullptr;
    // Scenario collision: takes its polygons out of the scenario (RemovePolygons),
    // tells the component and clears its mark.
    void (*RemoveScenarioPolygons)(CComponent* pCollision, CScenario& scenario) = nullptr;
    // Scenario collision: moves its transform to the position, keeping its rotation. Empty: nothing.
    void (*SetScenarioCollisionPosition)(CComponent* pCollision, const base::math::CVector3D& vPosition) = nullptr;
    // Scenario collision: every polygon takes the surface-type text and, with bSetFlags,
    // the collision flags. Empty: nothing.
    void (*SetSurfaceType)(CComponent* pCollision, const base::global::CRntString& sSurfaceType, bool bSetFlags,
                           int32_t iFlags) = nullptr;
    // Scenario collision: switches its collision on or off (SetActive). Empty: nothing.
    void (*SetScenarioCollisionActive)(CComponent* pCollision, bool bActive) = nullptr;
};

// Every entry starts empty.
extern SScenarioCollisionSeams g_ScenarioCollisionSeams;
