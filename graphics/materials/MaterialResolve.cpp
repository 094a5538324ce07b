// Resolving a material definition when its resource loads: the program's
// shader pack and the textures, each a dependency of the resource.
#include <string>

#include "base/global/StrId.h"
#include "base/mem/AllocTag.h"
#include "base/res/ResManager.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/materials/Material.h"
#include "graphics/programs/Program.h"
#include "graphics/programs/ProgramManager.h"
#include "graphics/res/RenderRes.h"
#include "graphics/res/RenderResourceNames.h"
#include "graphics/res/TextureResource.h"

namespace qvapi {

namespace L = MaterialLayout;

// Loads what a material definition names, in two passes over its texts. The first makes the shader
// pack a dependency of the resource and, if needed, creates and registers the program; the second
// fills the three texture slots. A failure in the first does not stop the second, so the textures
// are resolved even when no program could be made.
void CMaterial::ResolveDefinition(res::CRenderRes* pResource, TMaterialDefinition& definition) {
    // Without a resource or a definition image there is nothing to resolve.
    if (pResource == nullptr || definition.pImage == nullptr) return;
    const char* szProgram = definition.ReadText(L::kProgramName);
    if (szProgram[0] != 0) {
        const base::global::CStrId packName = program::MakeShaderPackName(szProgram);
        base::res::CRes* pPack =
            pResource->LoadDependency(packName, base::res::E_RES_KIND_RENDER, base::mem::E_ALLOC_TEXTURE, nullptr);
        core::CProgramManager* pPrograms = core::CProgramManager::GetInstance();
        const base::global::CStrId programName(szProgram);
        // The pack is requested for each resource, but the program is built from it only while the
        // manager has none under this name.
        if (pPrograms != nullptr && pPrograms->FindProgram(programName) == nullptr &&
            program::CheckShaderPack(packName, pPack, "meshes of the material are not drawn")) {
            program::CProgram* pProgram = core::CreateProgram(item::CGfxItemManager::GetInstance(), pPack);
            if (pProgram != nullptr) pPrograms->AddProgram(programName, pProgram);
        }
    }
    for (uint32_t i = 0; i < 3; ++i) {
        const char* szTexture = definition.ReadText(L::kTextureNames[i]);
        TMaterialTextureSlot& slot = definition.aSlots[i];
        // A slot without a name or a mapping is passed over and keeps the pTexture it had.
        if (szTexture[0] == 0 || slot.pMapping == nullptr) continue;
        const std::string path = std::string(szTexture) + res::RenderResourceNames.textureExtension.CStr();
        base::res::CRes* pLoaded = res::LoadTextureDependency(pResource, base::global::CStrId(path.c_str()));
        base::res::CRes* pRender = pLoaded != nullptr ? pLoaded->Query(base::res::E_RES_KIND_RENDER) : nullptr;
        auto* pTexture = dynamic_cast<res::CRenderRes*>(pRender);
        // A failed load or a resource that is no texture stores null, replacing any earlier
        // pointer.
        slot.pTexture =
            pTexture != nullptr && pTexture->GetType() == res::RRT_TEXTURE ? pTexture->GetTextureResource() : nullptr;
    }
}

}  // namespace qvapi
