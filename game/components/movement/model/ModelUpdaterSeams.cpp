// The model updater's fills of the lower layers' seams.
#include "game/components/movement/model/ModelUpdaterSeams.h"

#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/model/ModelUpdaterScriptMethods.h"
#include "game/components/script/ScriptMethods.h"
#include "game/core/entity/Entity.h"
#include "game/flow/SGameFlowSeams.h"

using base::global::CRntString;

namespace {

CModelUpdaterComponent* AsUpdater(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, CModelUpdaterComponent::GetStaticType())
               ? static_cast<CModelUpdaterComponent*>(pComponent)
               : nullptr;
}

void SetModelVisible(CEntity* pEntity, bool bVisible) {
    CComponent* pComponent = pEntity != nullptr ? pEntity->GetCachedComponent(E_CACHED_MODEL_UPDATER) : nullptr;
    if (CModelUpdaterComponent* p = AsUpdater(pComponent)) p->SetModelItemVisible(bVisible);
}

}  // namespace

void InstallModelUpdaterSeams() {
    g_GameFlowSeams.SetModelVisible = &SetModelVisible;
    RegisterScriptMethodRows(GetModelUpdaterScriptMethodRows(), GetModelUpdaterScriptMethodRowCount());
}

void RemoveModelUpdaterSeams() {
    UnregisterScriptMethodRows(GetModelUpdaterScriptMethodRows());
    g_GameFlowSeams.SetModelVisible = nullptr;
}
