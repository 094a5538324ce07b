// CAISuccubusScript: the succubus's own methods.
#include "game/components/script/ai/AISuccubusScript.h"

#include <strings.h>

#include "base/log/Assert.h"
#include "game/components/movement/enemies/SuccubusMovement.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/Scenario.h"

using base::global::CRntString;

DEFINE_TYPE(CAISuccubusScript) {}

namespace {

using TRow = TScriptMethodRow<CAISuccubusScript>;

int Elevate(CAISuccubusScript& script, SScriptCallArgs&, CScriptMethodResults&) {
    CComponent* pMovement = script.GetOwner()->GetComponentByName("MOVEMENT");
    if (CTypedObject::IsA(pMovement, CSuccubusMovement::GetStaticType()))
        static_cast<CSuccubusMovement*>(pMovement)->Elevate();
    return 0;
}

// Her snakes and every shock wave of the scenario go.
int DestroyMissiles(CAISuccubusScript&, SScriptCallArgs&, CScriptMethodResults&) {
    CGameManager& manager = CGameManager::Get();
    const CScenario* pScenario = manager.GetScenario();
    if (pScenario == nullptr) return 0;  // no scenario, no missiles
    // Collected first: destroying may change the scenario's list.
    CGameManager::TEntityList doomed;
    for (CEntity* pEntity : pScenario->GetEntities()) {
        if (pEntity == nullptr) continue;
        const CRntString* pClass = pEntity->GetCharClassName();
        const bool bSnake = pClass != nullptr && strcasecmp(pClass->CStr(), "succubussnake") == 0;
        if (bSnake || pEntity->GetComponentOfClass(CRntString("SHOCKWAVE"), "CShockWaveComponent") != nullptr)
            doomed.PushBack(pEntity);
    }
    for (CEntity* pEntity : doomed) manager.DestroyEntity(pEntity);
    return 0;
}

const TRow kRows[] = {
    {"Elevate", "", Elevate},
    {"DestroyMissiles", "", DestroyMissiles},
};

const TScriptMethodTable<CAISuccubusScript>& Table() {
    static const TScriptMethodTable<CAISuccubusScript> s_table(kRows, sizeof(kRows) / sizeof(kRows[0]));
    return s_table;
}

}  // namespace

int CAISuccubusScript::CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const int iAnswer = Table().Dispatch(*this, pName, pArgs, pState);
    if (iAnswer >= 0) return iAnswer;
    return CAIScriptComponent::CallMethod(pName, pArgs, pState);
}
