// CRenderRes: a render file read whole by the resource manager, told by its
// tag. The first reference builds the kind's loaded record from the image
// (device textures, shader programs) and the last release takes it down.
// The image itself is only read, through checked offsets (CImageView), and
// never written: every reference in it stays the file's offset.
#pragma once

#include <cstdint>

#include "base/res/Res.h"
#include "graphics/res/ImageView.h"
#include "graphics/res/RenderResType.h"

namespace qvapi::res {

struct CTextureResource;
struct CShaderPackResource;
struct CLightSetResource;

class CRenderRes : public base::res::CRes {
public:
    // Unloaded, kind told from the buffer's data.
    CRenderRes(base::file::IBuffer* pBuffer, const base::global::CStrId& name);
    // Takes down a record still loaded (a resource destroyed without its last Unload).
    ~CRenderRes() override;

    // The resource manager's factory of render resources: a new unloaded resource
    // over the buffer (which it then owns); null when memory is exhausted.
    static base::res::CRes* Create(base::file::IBuffer* pBuffer, const base::global::CStrId& name, uint32_t uTag);

    // Takes a reference; the first one builds the record. True when the record exists.
    bool Load() override;
    // Drops a reference; the last one takes the record down. Always true.
    bool Unload() override;

    ERenderResType GetType() const { return m_eType; }
    // The loaded record (its type follows the kind), or null.
    void* GetRecord() const { return m_pRecord; }
    // The record of a loaded texture, or null.
    CTextureResource* GetTextureResource() const;
    // The record of a loaded shader pack, or null.
    CShaderPackResource* GetShaderPackResource() const;
    // The record of a loaded light set, or null.
    CLightSetResource* GetLightSetResource() const;
    // The file image (empty for a texture once loaded).
    CImageView GetImage() const;

private:
    void FreeRecord();

    void* m_pRecord = nullptr;
    ERenderResType m_eType = RRT_UNKNOWN;
    // Takes down a record made by an installed kind loader.
    void (*m_pfnUnloadRecord)(void* pRecord) = nullptr;
};

}  // namespace qvapi::res
