// The "AddTaunt" script row and the taunt classes linked for creation by name.
#include "game/components/life/captions/TauntStartup.h"

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/components/life/captions/LifeTaunt.h"
#include "game/components/life/captions/Taunt.h"
#include "game/components/life/captions/TauntComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/components/script/ScriptMethods.h"
#include "game/core/script/SScriptCallArgs.h"

using base::file::CRntFile;

// Classes created only by name, referenced here so that the program links them.
extern const CType* const g_apTauntTypes[];
const CType* const g_apTauntTypes[] = {CTauntComponent::GetStaticType(), CTaunt::GetStaticType(),
                                       CLifeTaunt::GetStaticType()};

namespace {

// "AddTaunt" ("ssbb": name, sound, once, wait for permission): a taunt for the entity's taunt component.
int AddTaunt(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    CTauntComponent* pTaunts = CTauntComponent::Of(script.GetOwner());
    if (pTaunts == nullptr) return results.GetCount();  // allocation refused
    char acName[CRntFile::kTextFieldSize] = {};
    char acSound[CRntFile::kTextFieldSize] = {};
    uint8_t uOnce = 0;
    uint8_t uWait = 0;
    args.m_values.ReadFormatFromStart("ssbb", acName, acSound, &uOnce, &uWait);
    CTaunt* pTaunt = base::mem::New<CTaunt>(base::mem::E_ALLOC_LOGIC);
    PROJECT_GUARD(pTaunt != nullptr, "taunts", results.GetCount());
    pTaunt->m_sName = acName;
    pTaunt->m_sSound = acSound;
    pTaunt->m_bOnce = uOnce != 0;
    pTaunt->m_bWaitForPermission = uWait != 0;
    // A name already present: the component deletes the new taunt.
    pTaunts->AddTaunt(pTaunt);
    return results.GetCount();
}

const SScriptMethodRow kScriptRows[] = {
    {"AddTaunt", "ssbb", &AddTaunt},
};

}  // namespace

void StartTaunts() { RegisterScriptMethodRows(kScriptRows); }

void StopTaunts() { UnregisterScriptMethodRows(kScriptRows); }
