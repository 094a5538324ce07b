// CFilterEdgeBlend: the blend weights of the edge smoothing: the edge image
// in slot 0 and, in slot 1, the area texture "system/engine/textures/mlaa_area.bctex"
// through a wrapper it owns; its pixel size.
#pragma once

#include "engine/render/postprocess/FilterBase.h"

namespace base::res {
class CRes;
}

namespace engine::render::postprocess {

class CFilterTexture;

class CFilterEdgeBlend : public CFilterBase {
public:
    static constexpr const char* kProgramName = "pp_edgeblend";
    static constexpr const char* kAreaTextureName = "system/engine/textures/mlaa_area.bctex";

    CFilterEdgeBlend() = default;
    // Release when the chain did not.
    ~CFilterEdgeBlend() override;

    // Loads "pp_edgeblend", declares slots 0 and 1, wraps the area texture
    // (handle 0 when it is missing or no texture) into slot 1, then the pixel size.
    void Setup() override;
    // Destroys the wrapper and releases the area texture resource.
    void Release() override;

    base::res::CRes* GetAreaTextureResource() const { return m_pAreaResource; }
    CFilterTexture* GetAreaTexture() const { return m_pAreaTexture; }

private:
    base::res::CRes* m_pAreaResource = nullptr;
    CFilterTexture* m_pAreaTexture = nullptr;
};

}  // namespace engine::render::postprocess
