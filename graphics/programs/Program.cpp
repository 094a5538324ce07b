// Shader programs and their selection by feature word.
#include "graphics/programs/Program.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/res/RenderRes.h"
#include "graphics/res/RenderResourceNames.h"
#include "graphics/res/ShaderPackResource.h"

namespace qvapi::program {

// Binds a program to a shader pack and picks the pack's device program for the current feature
// word. Attaching a shader resource stores the pack and runs SelectProgram; after that a new
// feature word takes effect only when SelectProgram is called again. GetProgramInfo turns the
// stored index into the device program. The free functions build pack names, report unusable packs
// and create registered programs.
void CProgram::OnResourceAttached() {
    if (m_pRenderRes == nullptr || m_pRenderRes->GetType() != res::RRT_SHADER) return;
    m_pPack = m_pRenderRes->GetShaderPackResource();
    SelectProgram();
}

void CProgram::SelectProgram() {
    // A program whose shader pack is not loaded selects nothing and has no program info.
    if (m_pPack == nullptr) return;
    // The default is set before the search, so it stands when no entry matches.
    m_iSelected = m_pPack->iDefaultProgram;
    for (uint32_t i = 0; i < m_pPack->uSelectionCount && m_pPack->pSelections != nullptr; ++i) {
        const res::SPackSelection& entry = m_pPack->pSelections[i];
        // uKey picks the feature bits an entry cares about and uMaskedKey gives the values they
        // must have. With features 6, an entry of key 3 and masked key 2 matches, because 6 & 3 is
        // 2. The first match wins, so the order of entries in the pack matters.
        if ((m_uFeatures & entry.uKey) == entry.uMaskedKey) {
            m_iSelected = static_cast<int32_t>(entry.uProgram);
            return;
        }
    }
}

windx9::TProgramInfo* CProgram::GetProgramInfo() const {
    if (m_pPack == nullptr || m_pPack->pPrograms == nullptr) return nullptr;
    const int32_t iIndex = m_iSelected < 0 ? m_pPack->iDefaultProgram : m_iSelected;
    // The index comes from pack data, either an entry or the default, so it is checked against the
    // program count before use.
    if (iIndex < 0 || static_cast<uint32_t>(iIndex) >= m_pPack->uProgramCount) return nullptr;
    return m_pPack->pPrograms[iIndex].pProgram;
}

base::global::CStrId MakeShaderPackName(const char* szProgramName) {
    const std::string name =
        std::string(szProgramName != nullptr ? szProgramName : "") + res::RenderResourceNames.shaderPackSuffix.CStr();
    return base::global::CStrId(name.c_str());
}

bool CheckShaderPack(const base::global::CStrId& packName, base::res::CRes* pPack, const char* szInstead) {
    base::res::CRes* pRender = pPack != nullptr ? pPack->Query(base::res::E_RES_KIND_RENDER) : nullptr;
    auto* pRenderRes = dynamic_cast<res::CRenderRes*>(pRender);
    if (pRenderRes != nullptr && pRenderRes->GetShaderPackResource() != nullptr) return true;
    // Said once per pack: every material of the pack asks again.
    static std::vector<uint32_t> s_reported;
    // Packs are remembered by the CRC of their name for the life of the process, so a pack that
    // fails again later returns false without a message.
    if (std::find(s_reported.begin(), s_reported.end(), packName.GetCrc()) != s_reported.end()) return false;
    s_reported.push_back(packName.GetCrc());
    LOG_WARN("graphics", "shader pack \"%s\" is %s; %s", packName.CStr(),
             pPack == nullptr ? "missing or unreadable" : "damaged", szInstead);
    return false;
}

}  // namespace qvapi::program

namespace qvapi::core {

// The program is registered before its pack is requested, so the failure path has to undo both. It
// succeeds only if the requested resource answers the render query with a CRenderRes; a null pack
// resource or no resource manager also ends in null.
program::CProgram* CreateProgram(item::CGfxItemManager* pManager, base::res::CRes* pPackResource) {
    auto* pProgram = base::mem::New<program::CProgram>(base::mem::E_ALLOC_GRX);
    PROJECT_GUARD(pProgram != nullptr, "graphics", nullptr);
    pProgram->OnCreated();
    if (pManager != nullptr) pManager->Register(pProgram);
    base::res::CResManager* pResources = base::res::CResManager::GetInstance();
    base::res::CRes* pRequested = nullptr;
    if (pPackResource != nullptr && pResources != nullptr) {
        pRequested = pResources->GetResource(pPackResource->GetName(), base::res::E_RES_KIND_RENDER,
                                             base::mem::E_ALLOC_GRX, nullptr);
        base::res::CRes* pRender = pRequested != nullptr ? pRequested->Query(base::res::E_RES_KIND_RENDER) : nullptr;
        if (dynamic_cast<res::CRenderRes*>(pRender) != nullptr) {
            pProgram->SetResource(pRender);
            return pProgram;
        }
    }
    pProgram->OnDestroying();
    // pResources needs no test of its own: pRequested can be set only when the manager exists.
    if (pRequested != nullptr) pResources->ReleaseResource(pRequested);
    // Out of the registry again, so nothing refers to the deleted program.
    if (pManager != nullptr) pManager->Unregister(pProgram);
    base::mem::Delete(pProgram);
    return nullptr;
}

}  // namespace qvapi::core
