// COssivarAIComponent: the resumed stage and the called creatures.
#include "game/components/enemies/ossivar/OssivarAIComponent.h"

#include <cstring>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;

// Resumes a saved stage when play begins, and collects creatures that a script call reports by
// name. BeginPlay reads the stage number from the game blackboard and applies it to camera, preset
// and script. CallScriptMethod fills the creature list, which HasLiveCalledCreature reads without
// changing; entries of dead or destroyed creatures stay listed until ClearCalledCreatures empties
// it.
DEFINE_TYPE(COssivarAIComponent) {}

void COssivarAIComponent::BeginPlay() {
    CAIComponent::BeginPlay();
    PROJECT_ASSERT(m_pOwner != nullptr);
    CBlackboard::CSection* pSection = world::GetGameBlackboard().GetSection(CRntString(kStageSection));
    int32_t iStage = 0;
    // No saved stage means a fresh start: camera, preset and hook are all left alone.
    if (pSection == nullptr || !pSection->GetInt(CRntString(kStageKey), iStage)) return;
    if (CCameraComponent* pCamera = CCameraComponent::Of(world::GetCamera()))
        pCamera->ActivateCtrlByName(CRntString("COMBAT"), false);
    // The saved number is the zero-based preset index, while the hooks count from one: a saved 1
    // selects preset 1 and calls OnStage2. A saved 0 has already activated the camera but stops
    // here.
    const char* pHook = iStage == 1 ? "OnStage2" : (iStage == 2 ? "OnStage3" : nullptr);
    if (pHook == nullptr) return;  // no hook named
    // The quiet switch: no activation test, no idle action or hook taken over.
    SetBehaviorPreset(iStage, false, false);
    if (CScriptComponent* pScript = GetScript()) pScript->CallNamespaceFunction(pHook, "s", m_pOwner->GetName().CStr());
}

bool COssivarAIComponent::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs,
                                           CScriptMethodResults& results) {
    if (CAIComponent::CallScriptMethod(sName, pArgs, results)) return true;
    if (std::strcmp(sName.CStr(), "OnOssivarSpawn") != 0) return false;
    if (pArgs == nullptr) return true;  // a probe asks only whether the method exists
    if (std::strncmp(pArgs->m_szLetters, "s", SScriptCallArgs::kLetterSize) != 0) return false;
    char acName[base::file::CRntFile::kTextFieldSize] = {};
    pArgs->m_values.ReadFormatFromStart("s", acName);
    // The last byte is forced to zero so that acName is terminated even if the read filled the
    // whole buffer.
    acName[base::file::CRntFile::kTextFieldSize - 1] = '\0';
    // A name the game manager does not know adds nothing.
    if (CEntity* pCreature = world::FindEntity(CRntString(acName)))
        m_CalledCreatures.PushBack(base::global::CWeakPtr<CEntity>(pCreature->GetWeakRefTarget()));
    return true;
}

bool COssivarAIComponent::HasLiveCalledCreature() const {
    // Duplicates are not filtered when names arrive; a repeat cannot change this answer, as one
    // live entry is enough.
    for (const base::global::CWeakPtr<CEntity>& creature : m_CalledCreatures) {
        const CLifeComponent* pLife = CLifeComponent::Of(creature.Get());
        if (pLife != nullptr && pLife->GetLifeState() != CLifeComponent::E_LIFE_DEAD) return true;
    }
    return false;
}
