// CFilterBase: one full-screen post-process pass. A filter names its shader
// pack, declares the texture slots and named parameters it takes, and holds
// the viewport, input textures, destination and parameter values that its
// chain fills before each run; the render system's filter pass draws it.
#pragma once

#include <cstdint>

#include "base/global/RntVector.h"
#include "base/global/StrId.h"

namespace base::res {
class CRes;
}
namespace qvapi::res {
struct CShaderPackResource;
}
namespace qvapi::windx9 {
struct TProgramInfo;
}
namespace qvapi::rt::windx9 {
struct TRenderTargetInfo;
}

namespace qvapi::geom {
class CSprite;
}

namespace engine::render::postprocess {

class CFilterTexture;

// A texture slot: the program's sampler id and the input bound there.
struct TFilterTexture {
    int32_t iId = 0;
    CFilterTexture* pTexture = nullptr;
};

// A named parameter: its value and the program's uniform handle (0: none).
struct TFilterParam {
    float afValue[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint32_t uHandle = 0;
    base::global::CStrId name;
};

// The viewport a filter draws into.
struct SFilterViewport {
    uint32_t uX = 0;
    uint32_t uY = 0;
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    float fMinZ = 0.0f;
    float fMaxZ = 1.0f;
};

class CFilterBase {
public:
    // Capacity and growth of the texture and parameter lists.
    static constexpr uint32_t kListCapacity = 10;

    CFilterBase();
    CFilterBase(const CFilterBase&) = delete;
    CFilterBase& operator=(const CFilterBase&) = delete;
    // Releases the pack, empties both lists, clears enabled, destination and program.
    virtual ~CFilterBase();

    // Loads the program and declares textures and parameters; the chain calls it once.
    virtual void Setup() = 0;
    // Runs before the chain deletes the filter.
    virtual void Release() = 0;

    // Requests "<name>_windx9.bshdat" once and looks up the declared parameters' handles.
    void LoadProgram(const char* szName);
    // Declares a texture slot (no texture yet).
    TFilterTexture& AddTexture(int32_t iId);
    // Declares a parameter; its handle is looked up in the loaded program (0 without one).
    void AddParam(const base::global::CStrId& name, const float afValue[4]);
    // Ignored out of range.
    void SetTexture(uint32_t uIndex, CFilterTexture* pTexture);
    void SetParam(uint32_t uIndex, const float afValue[4]);
    void SetViewport(uint32_t uX, uint32_t uY, uint32_t uWidth, uint32_t uHeight, float fMinZ, float fMaxZ);
    const SFilterViewport& GetViewport() const { return m_viewport; }
    void SetDestination(qvapi::rt::windx9::TRenderTargetInfo* pDestination) { m_pDestination = pDestination; }
    qvapi::rt::windx9::TRenderTargetInfo* GetDestination() const { return m_pDestination; }
    // The full-screen quad sprite its chain gives it to draw with (the chain owns it).
    void SetQuadSprite(qvapi::geom::CSprite* pSprite) { m_pQuadSprite = pSprite; }
    qvapi::geom::CSprite* GetQuadSprite() const { return m_pQuadSprite; }

    // Null, 0 or the shared zero parameter out of range.
    CFilterTexture* GetTexture(uint32_t uIndex) const;
    int32_t GetTextureId(uint32_t uIndex) const;
    const TFilterParam& GetParam(uint32_t uIndex) const;
    uint32_t GetParamHandle(uint32_t uIndex) const;
    uint32_t GetTextureCount() const { return m_textures.GetCount(); }
    uint32_t GetParamCount() const { return m_params.GetCount(); }
    // The handle the program gives constant id iId of kind 0 (vertex), 1
    // (pixel) or 2; 0 without program data or when it has none.
    int32_t GetProgramRegister(int32_t iKind, int32_t iId) const;
    // Whether the program's pixel shader samples the texture of slot uIndex:
    // false only when the shader is known and samples nothing at that
    // slot's stage (no program, no slot: false).
    bool ReadsTexture(uint32_t uIndex) const;

    bool IsEnabled() const { return m_bEnabled; }
    void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
    // When set, the pass lays a premultiplied image over its destination
    // (one, inverse source alpha) instead of replacing it. Off by default.
    bool IsBlendOver() const { return m_bBlendOver; }
    void SetBlendOver(bool bOver) { m_bBlendOver = bOver; }
    base::res::CRes* GetProgramPack() const { return m_pProgramPack; }
    qvapi::windx9::TProgramInfo* GetProgram() const { return m_pProgram; }
    const qvapi::res::CShaderPackResource* GetProgramData() const { return m_pProgramData; }

private:
    // The uniform of that name in the program (pixel shader first); 0 when none.
    uint32_t FindUniform(const base::global::CStrId& name) const;

    base::res::CRes* m_pProgramPack = nullptr;
    qvapi::windx9::TProgramInfo* m_pProgram = nullptr;
    const qvapi::res::CShaderPackResource* m_pProgramData = nullptr;
    bool m_bEnabled = false;
    qvapi::rt::windx9::TRenderTargetInfo* m_pDestination = nullptr;
    base::global::CRntVector<TFilterTexture> m_textures;
    base::global::CRntVector<TFilterParam> m_params;
    SFilterViewport m_viewport;
    qvapi::geom::CSprite* m_pQuadSprite = nullptr;
    bool m_bBlendOver = false;
};

}  // namespace engine::render::postprocess
