// The cutscene entries of the world's seams.
#include "game/flow/cutscene/CutsceneSeams.h"

#include "base/mem/Memory.h"
#include "game/flow/cutscene/Cutscene.h"
#include "game/world/scenario/SWorldSeams.h"

namespace {

// Allocated through base::mem, so DeleteCutscene must free it the same way.
CCutscene* CreateCutscene(const base::global::CRntString& sName) {
    return base::mem::New<CCutscene>(base::mem::E_ALLOC_LOGIC, sName);
}

void DeleteCutscene(CCutscene* pCutscene) { base::mem::Delete(pCutscene); }

// Gives the address of the string GetPath refers to, not a copy; a null cutscene gives null.
const base::global::CRntString* GetCutsceneName(const CCutscene* pCutscene) {
    return pCutscene != nullptr ? &pCutscene->GetPath() : nullptr;
}

}  // namespace

void InstallCutsceneSeams() {
    g_WorldSeams.CreateCutscene = CreateCutscene;
    g_WorldSeams.DeleteCutscene = DeleteCutscene;
    g_WorldSeams.GetCutsceneName = GetCutsceneName;
}

// Nulls the same three entries InstallCutsceneSeams fills; keep the two lists in step.
void RemoveCutsceneSeams() {
    g_WorldSeams.CreateCutscene = nullptr;
    g_WorldSeams.DeleteCutscene = nullptr;
    g_WorldSeams.GetCutsceneName = nullptr;
}
