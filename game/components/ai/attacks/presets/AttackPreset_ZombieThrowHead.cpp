/*
 * Looks up the head's mesh group on the owner's model and runs the default tests only while that
 * group is shown, so the visible model decides whether there is a head to throw.
 */
#include "game/components/ai/attacks/presets/AttackPreset_ZombieThrowHead.h"

#include "base/global/StrId.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"

DEFINE_TYPE(CAttackPreset_ZombieThrowHead) {}

bool CAttackPreset_ZombieThrowHead::Decide(SAttackQuery& query) {
    const CEntity* pOwner = query.GetOwner();
    if (pOwner == nullptr) return false;  // a query without owner decides nothing
    const CModelUpdaterComponent* pUpdater = CModelUpdaterComponent::Of(pOwner);
    engine::items::model::CSkeletalModel* pModel = pUpdater != nullptr ? pUpdater->GetModel() : nullptr;
    bool bVisible = false;
    // A missing updater, model or mesh group counts as no head; bVisible is read only after the
    // lookup has succeeded.
    if (pModel == nullptr || !pModel->GetMeshGroupVisible(base::global::CStrId("CH_Zombie_Head"), bVisible) ||
        !bVisible)
        return false;
    return CAttackPreset_Default::Decide(query);
}
