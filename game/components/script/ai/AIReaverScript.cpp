// CAIReaverScript: the reaver's phase methods and the clearing of its minions.
#include "game/components/script/ai/AIReaverScript.h"

#include <strings.h>

#include "base/log/Assert.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/EntityPoolManager.h"

using base::global::CRntString;

// Adds four script methods to the AI script component that tie the boss's life to its behaviour
// preset. CallMethod looks in the static row table first and passes unknown names to the base
// class. OnWaterBarrelSuccess moves to the next preset and sets the life for it; the two other
// life methods work from the current preset, and all three share LifeForPreset. The handlers keep
// no state of their own: the preset index lives in the AI component and the life in the enemy life
// component.
DEFINE_TYPE(CAIReaverScript) {}

namespace {

using TRow = TScriptMethodRow<CAIReaverScript>;

// The preset after the last barrel: the death scene instead of a preset.
constexpr int32_t kDeathScenePreset = 4;

// The comparison ignores letter case, so "Scaven" and "scaven" are the same class. An entity
// without a class name matches nothing.
bool ClassIs(const CEntity& entity, const char* pName) {
    const CRntString* pClass = entity.GetCharClassName();
    return pClass != nullptr && strcasecmp(pClass->CStr(), pName) == 0;
}

int OnWaterBarrelSuccess(CAIReaverScript& script, SScriptCallArgs&, CScriptMethodResults&) {
    CAIComponent* pAI = script.GetAI();
    if (pAI == nullptr) return 0;  // the class may not give the entity this component
    CEntity* pOwner = script.GetOwner();
    // Taken before the preset is applied, because the life below must follow the preset being
    // entered. From preset 1 this gives 2; from preset 3 it gives 4, the death scene.
    const int32_t iNext = pAI->GetBehaviorPresetIndex() + 1;
    // Only the preset change and the death scene depend on an animation component; the life is set
    // either way.
    if (CAnimationComponent::Of(pOwner) != nullptr) {
        if (iNext == kDeathScenePreset) {
            script.CallNamespaceFunction("LaunchReaverDeathScene", "s", pOwner->GetName().CStr());
        } else {
            pAI->ApplyBehaviorPreset(iNext, false);
        }
    }
    CEnemyLifeComponent* pLife = CEnemyLifeComponent::Of(pOwner);
    if (pLife == nullptr) return 0;  // the class may not give the entity this component
    // With a maximum life of 1000, entering preset 2 sets about 660 and preset 3 about 330. From 4
    // upward the life is the fixed 1.0, not a share of the maximum.
    const float fLife = iNext >= kDeathScenePreset ? CAIReaverScript::kLastPhaseLife
                                                   : CAIReaverScript::LifeForPreset(iNext, pLife->GetMaxLife());
    pLife->SetLife(fLife, true);
    return 0;
}

int SetLifeOnBehaviorPreset(CAIReaverScript& script, SScriptCallArgs&, CScriptMethodResults&) {
    const CAIComponent* pAI = script.GetAI();
    CEnemyLifeComponent* pLife = CEnemyLifeComponent::Of(script.GetOwner());
    if (pAI == nullptr || pLife == nullptr) return 0;  // the class may not give the entity this component
    const int32_t iPreset = pAI->GetBehaviorPresetIndex();
    // From the death scene's number upward the life is left alone; LifeForPreset would answer with
    // the full maximum there and heal the boss.
    if (iPreset >= kDeathScenePreset) return 0;
    pLife->SetLife(CAIReaverScript::LifeForPreset(iPreset, pLife->GetMaxLife()), true);
    return 0;
}

int GetLifeToReach(CAIReaverScript& script, SScriptCallArgs&, CScriptMethodResults& results) {
    const CEnemyLifeComponent* pLife = CEnemyLifeComponent::Of(script.GetOwner());
    // Without an enemy life there is no life to reach: no result.
    if (pLife == nullptr) return 0;
    const CAIComponent* pAI = script.GetAI();
    const float fMax = pLife->GetMaxLife();
    // Without an AI component there is no preset to go by, so the maximum life is the answer.
    results.PushFloat(pAI != nullptr ? CAIReaverScript::LifeForPreset(pAI->GetBehaviorPresetIndex(), fMax) : fMax);
    return results.GetCount();
}

int RemoveUndesiredEntities(CAIReaverScript&, SScriptCallArgs&, CScriptMethodResults&) {
    CGameManager& manager = CGameManager::Get();
    // The entities are gathered into a local list first, so the loop does not walk the manager's
    // own collection while entities are being destroyed.
    CGameManager::TEntityList entities;
    manager.GetAllEntities(entities);
    for (CEntity* pEntity : entities) {
        if (pEntity == nullptr || pEntity->GetCharClassName() == nullptr) continue;
        if (ClassIs(*pEntity, "furryscaven") || ClassIs(*pEntity, "reaverlarve")) {
            manager.DestroyEntity(pEntity);
        } else if (ClassIs(*pEntity, "scaven")) {
            // This class goes back to the entity pool, while the two above are destroyed; keep the
            // two ways of removal apart.
            CEntityPoolManager::GetInstance()->ReturnEntity(pEntity);
        }
    }
    return 0;
}

const TRow kRows[] = {
    {"OnWaterBarrelSuccess", "", OnWaterBarrelSuccess},
    {"SetLifeOnBehaviorPreset", "", SetLifeOnBehaviorPreset},
    {"GetLifeToReach", "", GetLifeToReach},
    {"RemoveUndesiredEntities", "", RemoveUndesiredEntities},
};

const TScriptMethodTable<CAIReaverScript>& Table() {
    static const TScriptMethodTable<CAIReaverScript> s_table(kRows, sizeof(kRows) / sizeof(kRows[0]));
    return s_table;
}

}  // namespace

float CAIReaverScript::LifeForPreset(int32_t iPreset, float fMaxLife) {
    if (iPreset == 2) return kSecondPhaseLife * fMaxLife;
    if (iPreset == 3) return kThirdPhaseLife * fMaxLife;
    return fMaxLife;
}

int CAIReaverScript::CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const int iAnswer = Table().Dispatch(*this, pName, pArgs, pState);
    // Zero is a valid answer, meaning the method ran without results, so only a negative value
    // goes on. The base class offers the call to the AI component's hook, which means a row here
    // wins over a hook method of the same name.
    if (iAnswer >= 0) return iAnswer;
    return CAIScriptComponent::CallMethod(pName, pArgs, pState);
}
