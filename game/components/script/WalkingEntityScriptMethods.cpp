// The walking-entity script component's method table and its built-in rows:
// the answers of the animation rows without an animation component (with one,
// the rows the animation family registers answer).
#include "game/components/script/WalkingEntityScriptMethods.h"

#include "game/components/script/ScriptMethodResults.h"
#include "game/components/script/WalkingEntityScriptComponent.h"
#include "game/core/entity/Entity.h"

namespace {

// Pushes the text when the entity has no animation component; declines otherwise.
int AnswerWithoutAnimation(CWalkingEntityScriptComponent& script, CScriptMethodResults& results, const char* pText) {
    CEntity* pEntity = script.GetOwner();
    if (pEntity != nullptr && pEntity->GetCachedComponent(E_CACHED_ANIMATION) != nullptr) {
        return kScriptMethodDeclined;
    }
    results.PushString(pText);
    return results.GetCount();
}

int SetPrefixWithoutAnimation(CWalkingEntityScriptComponent& script, SScriptCallArgs&, CScriptMethodResults& results) {
    return AnswerWithoutAnimation(script, results, "No animation component for entity");
}

int SetDefaultLoopWithoutAnimation(CWalkingEntityScriptComponent& script, SScriptCallArgs&,
                                   CScriptMethodResults& results) {
    return AnswerWithoutAnimation(script, results, "No animation component component for entity");
}

const SWalkingEntityScriptMethodRow kBuiltInRows[] = {
    {"SetPrefix", "sb", SetPrefixWithoutAnimation},
    {"SetDefaultLoop", "s", SetDefaultLoopWithoutAnimation},
};

}  // namespace

TScriptMethodTable<CWalkingEntityScriptComponent>& GetWalkingEntityScriptMethodTable() {
    static TScriptMethodTable<CWalkingEntityScriptComponent> s_table(kBuiltInRows, sizeof(kBuiltInRows) / sizeof(kBuiltInRows[0]));
    return s_table;
}

bool RegisterWalkingEntityScriptMethodRows(const SWalkingEntityScriptMethodRow* pRows, size_t uCount) {
    return GetWalkingEntityScriptMethodTable().Register(pRows, uCount);
}

bool UnregisterWalkingEntityScriptMethodRows(const SWalkingEntityScriptMethodRow* pRows) {
    return GetWalkingEntityScriptMethodTable().Unregister(pRows);
}
