// The post-process filter base: program, texture slots and named parameters.
#include "engine/render/postprocess/FilterBase.h"
#include "base/log/Assert.h"

#include "base/res/ResManager.h"
#include "graphics/programs/Program.h"
#include "graphics/res/RenderRes.h"
#include "graphics/res/ShaderPackResource.h"
#include "graphics/shaders/ShaderInfo.h"
#include "platform/d3d9/PixelShader.h"

namespace engine::render::postprocess {

namespace windx9 = qvapi::windx9;
using base::global::CStrId;

namespace {

// Tag the shader packs are requested with.
constexpr uint32_t kPackTag = base::mem::E_ALLOC_RES;

// One shared all-zero parameter, which lets GetParam return a reference even for an index outside
// the list.
const TFilterParam& ZeroParam() {
    static const TFilterParam s_zero;
    return s_zero;
}

}  // namespace

CFilterBase::CFilterBase() : m_textures(kListCapacity, kListCapacity), m_params(kListCapacity, kListCapacity) {}

CFilterBase::~CFilterBase() {
    if (m_pProgramPack != nullptr) {
        // At exit the resource manager may already be gone.
        if (base::res::CResManager* pResources = base::res::CResManager::GetInstancePtr())
            pResources->ReleaseResource(m_pProgramPack);
    }
    // The program data and the program were reached through the pack, so these pointers must not
    // be used once it is released.
    m_pProgramPack = nullptr;
    m_pProgramData = nullptr;
    m_textures.Resize(0);
    m_params.Resize(0);
    m_bEnabled = false;
    m_pDestination = nullptr;
    m_pProgram = nullptr;
    m_pQuadSprite = nullptr;
}

// Fetches the shader pack and picks its default program. A missing pack leaves m_pProgramPack
// null, so a later call tries again; a pack that was found is kept even if it yields no program,
// and further calls then return at once.
void CFilterBase::LoadProgram(const char* szName) {
    PROJECT_ASSERT(szName != nullptr);
    if (m_pProgramPack != nullptr) return;  // loaded once
    const base::global::CStrId packName = qvapi::program::MakeShaderPackName(szName);
    base::res::CRes* pPack =
        base::res::CResManager::GetInstance()->GetResource(packName, base::res::E_RES_KIND_RENDER, kPackTag, nullptr);
    qvapi::program::CheckShaderPack(packName, pPack, "the filter is left out");
    if (pPack == nullptr) return;  // reported above
    m_pProgramPack = pPack;
    auto* pRender = dynamic_cast<qvapi::res::CRenderRes*>(pPack->Query(base::res::E_RES_KIND_RENDER));
    m_pProgramData = pRender != nullptr ? pRender->GetShaderPackResource() : nullptr;
    m_pProgram = nullptr;
    if (m_pProgramData != nullptr && m_pProgramData->pPrograms != nullptr) {
        const int32_t iDefault = m_pProgramData->iDefaultProgram;
        // The index is signed and checked at both ends before use: with three programs, 0 to 2 are
        // accepted, while -1 or 3 leave m_pProgram null.
        if (iDefault >= 0 && static_cast<uint32_t>(iDefault) < m_pProgramData->uProgramCount)
            m_pProgram = m_pProgramData->pPrograms[iDefault].pProgram;
    }
    // Parameters added before the program was loaded hold handle 0, so every name is looked up
    // again now.
    for (TFilterParam& param : m_params) param.uHandle = FindUniform(param.name);
}

// Looks in the pixel shader's constants first and in the vertex shader's only when that finds
// nothing, so a name present in both gives the pixel shader's handle. 0 means not found.
uint32_t CFilterBase::FindUniform(const CStrId& name) const {
    // No program (its pack is missing) or an empty name: no handle.
    if (m_pProgram == nullptr || name.GetText() == nullptr) return 0;
    windx9::TConstantHandle hConstant = nullptr;
    if (m_pProgram->pPixelShader != nullptr && m_pProgram->pPixelShader->pConstants != nullptr)
        hConstant = windx9::GetConstantHandle(m_pProgram->pPixelShader->pConstants, name.CStr());
    if (hConstant == nullptr && m_pProgram->pVertexShader != nullptr &&
        m_pProgram->pVertexShader->pConstants != nullptr)
        hConstant = windx9::GetConstantHandle(m_pProgram->pVertexShader->pConstants, name.CStr());
    return windx9::ToD3DXHandle(hConstant);
}

// The slot starts without a texture; SetTexture fills it later by its position in the list, not by
// iId. The returned reference points into the list, so don't keep it across later additions.
TFilterTexture& CFilterBase::AddTexture(int32_t iId) {
    m_textures.PushBack(TFilterTexture{iId, nullptr});
    return m_textures[m_textures.GetCount() - 1];
}

// A null afValue gives four zeros. Before LoadProgram has found a program the handle is 0, and
// LoadProgram fills it in afterwards.
void CFilterBase::AddParam(const CStrId& name, const float afValue[4]) {
    TFilterParam param;
    for (int i = 0; i < 4; ++i) param.afValue[i] = afValue != nullptr ? afValue[i] : 0.0f;
    param.name = name;
    param.uHandle = FindUniform(name);
    m_params.PushBack(param);
}

// Stores the pointer only; an index past the last slot is ignored.
void CFilterBase::SetTexture(uint32_t uIndex, CFilterTexture* pTexture) {
    if (uIndex < m_textures.GetCount()) m_textures[uIndex].pTexture = pTexture;
}

// Changes the four values only; the name and the handle resolved for it stay as they are.
void CFilterBase::SetParam(uint32_t uIndex, const float afValue[4]) {
    PROJECT_ASSERT(afValue != nullptr);
    if (uIndex >= m_params.GetCount()) return;  // a parameter this filter does not declare
    for (int i = 0; i < 4; ++i) m_params[uIndex].afValue[i] = afValue[i];
}

void CFilterBase::SetViewport(uint32_t uX, uint32_t uY, uint32_t uWidth, uint32_t uHeight, float fMinZ, float fMaxZ) {
    m_viewport = SFilterViewport{uX, uY, uWidth, uHeight, fMinZ, fMaxZ};
}

// Null means either an index outside the list or a slot that has no texture yet.
CFilterTexture* CFilterBase::GetTexture(uint32_t uIndex) const {
    return uIndex < m_textures.GetCount() ? m_textures[uIndex].pTexture : nullptr;
}

int32_t CFilterBase::GetTextureId(uint32_t uIndex) const {
    return uIndex < m_textures.GetCount() ? m_textures[uIndex].iId : 0;
}

const TFilterParam& CFilterBase::GetParam(uint32_t uIndex) const {
    return uIndex < m_params.GetCount() ? m_params[uIndex] : ZeroParam();
}

// 0 stands both for an index outside the list and for a name the program does not have.
uint32_t CFilterBase::GetParamHandle(uint32_t uIndex) const {
    return uIndex < m_params.GetCount() ? m_params[uIndex].uHandle : 0;
}

// The slot's iId, not its index, is the sampler stage: slot 1 with iId 4 asks the shader about
// sampler 4. Without a program, or with a negative iId, nothing is read.
bool CFilterBase::ReadsTexture(uint32_t uIndex) const {
    if (m_pProgram == nullptr || uIndex >= m_textures.GetCount()) return false;
    const int32_t iStage = m_textures[uIndex].iId;
    if (iStage < 0) return false;
    const windx9::TPixelShaderInfo* pPixel = m_pProgram->pPixelShader;
    // A program whose shader is not known reads what it is given.
    if (pPixel == nullptr || pPixel->pShader == nullptr) return true;
    return pPixel->pShader->ReadsSampler(static_cast<uint32_t>(iStage));
}

// Finds a constant by kind and id in the pack data, not by name in the chosen program as
// FindUniform does. Negative arguments are turned away before the unsigned casts, where -1 would
// become 4294967295. 0 is returned when nothing is found.
int32_t CFilterBase::GetProgramRegister(int32_t iKind, int32_t iId) const {
    if (m_pProgramData == nullptr || iKind < 0 || iId < 0) return 0;
    windx9::TConstantHandle hConstant = nullptr;
    if (!qvapi::res::GetPackConstant(m_pProgramData, static_cast<uint32_t>(iKind), -1, static_cast<uint32_t>(iId),
                                     hConstant))
        return 0;
    return static_cast<int32_t>(windx9::ToD3DXHandle(hConstant));
}

}  // namespace engine::render::postprocess
