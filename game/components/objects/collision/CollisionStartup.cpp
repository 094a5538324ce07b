// The scenario collision's class and script row, installed at start-up.
#include "game/components/objects/collision/CollisionStartup.h"

#include "game/components/objects/collision/ScenarioCollisionComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/components/script/ScriptMethods.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/SScriptCallArgs.h"

namespace {

// An entity without scenario collision answers nothing.
int ProjectToAABB(CScriptComponent& script, SScriptCallArgs&, CScriptMethodResults& results) {
    // GetOf also returns null for a script without an owner, so that case needs no test of its
    // own.
    if (CScenarioCollisionComponent* pCollision = CScenarioCollisionComponent::GetOf(script.GetOwner()))
        pCollision->ProjectToAABB();
    // Nothing is pushed here, so the count is whatever the caller's results already held.
    return results.GetCount();
}

// Start and stop must pass this same table, so it lives at file scope.
const SScriptMethodRow kScriptRows[] = {
    {"ProjectToAABB", nullptr, &ProjectToAABB},
};

}  // namespace

void StartCollisionObjects() { RegisterScriptMethodRows(kScriptRows); }

void StopCollisionObjects() { UnregisterScriptMethodRows(kScriptRows); }
