// Render resources: kinds, reference-counted load and unload.
#include "graphics/res/RenderRes.h"

#include "base/file/IBuffer.h"
#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "graphics/res/LightSetResource.h"
#include "graphics/res/RenderResKindLoader.h"
#include "graphics/res/ShaderPackResource.h"
#include "graphics/res/TextureResource.h"

namespace qvapi::res {

namespace {

// Loaded records are 128-aligned render data.
constexpr uint32_t kRecordAlignment = 128;
// Shader packs are numbered in load order from 0.
uint32_t g_uNextPackNumber = 0;

// The view borrows the buffer's bytes and must not be used after the buffer is deleted.
CImageView ImageOf(const base::file::IBuffer* pBuffer) {
    // No buffer: an empty view.
    if (pBuffer == nullptr) return CImageView();
    return CImageView(pBuffer->GetData(), pBuffer->GetSize());
}

}  // namespace

// The kind is settled once, from the data alone. The record is later cast and freed by m_eType, so
// the kind must not change while a record exists.
CRenderRes::CRenderRes(base::file::IBuffer* pBuffer, const base::global::CStrId& name) : CRes(pBuffer, name) {
    const CImageView image = ImageOf(pBuffer);
    m_eType = GetRenderResType(image.GetData(), image.GetSize());
}

// This runs before the base class is destroyed, so a record that views the file image goes first.
CRenderRes::~CRenderRes() { FreeRecord(); }

base::res::CRes* CRenderRes::Create(base::file::IBuffer* pBuffer, const base::global::CStrId& name, uint32_t uTag) {
    return base::mem::NewAligned<CRenderRes>(4, uTag, pBuffer, name);
}

// The view is made anew from m_pBuffer on each call, so it follows the buffer being dropped after
// a texture load.
CImageView CRenderRes::GetImage() const { return ImageOf(m_pBuffer); }

// The record is an untyped pointer, so the kind must be compared before the cast. A matching kind
// without a record still gives null.
CTextureResource* CRenderRes::GetTextureResource() const {
    return m_eType == RRT_TEXTURE ? static_cast<CTextureResource*>(m_pRecord) : nullptr;
}

CShaderPackResource* CRenderRes::GetShaderPackResource() const {
    return m_eType == RRT_SHADER ? static_cast<CShaderPackResource*>(m_pRecord) : nullptr;
}

CLightSetResource* CRenderRes::GetLightSetResource() const {
    return m_eType == RRT_LIGHT ? static_cast<CLightSetResource*>(m_pRecord) : nullptr;
}

// Only the call that brings the count to one builds the record; later calls report whether it
// exists. A refused load keeps the reference it took, so further calls return false without
// another try while that reference is held.
bool CRenderRes::Load() {
    if (AddRef() != 1) return m_pRecord != nullptr;
    const CImageView image = GetImage();
    // The kind comes from the data's tag; a tag that is not the kind the name asks for is refused.
    const ERenderResType eAsked = GetRenderResTypeOfName(GetName().CStr());
    // A name with no known ending accepts whatever kind the data has. A name ending in ".bclgt"
    // over data tagged QTXT is refused.
    if (eAsked != RRT_UNKNOWN && m_eType != eAsked) {
        LOG_WARN("graphics", "\"%s\": the data's tag is %s, not the %s of its kind; not loaded", GetName().CStr(),
                 GetRenderResTagText(m_eType), GetRenderResTagText(eAsked));
        return false;
    }
    switch (m_eType) {
        case RRT_TEXTURE: {
            auto* pRecord = base::mem::NewAligned<CTextureResource>(kRecordAlignment, base::mem::E_ALLOC_GRX);
            PROJECT_GUARD(pRecord != nullptr, "graphics", false);
            pRecord->data = image;
            pRecord->pOwner = this;
            // The record is attached before it is loaded, so that FreeRecord can find it and take
            // it down when loading fails.
            m_pRecord = pRecord;
            if (!LoadTextureResource(pRecord)) {
                LOG_WARN("graphics", "texture \"%s\" is damaged (its data does not fit the file); not loaded",
                         GetName().CStr());
                FreeRecord();
                return false;
            }
            // A texture keeps only its device texture and header copy.
            pRecord->data = CImageView();
            // The record's view was emptied first because it points into this buffer.
            base::mem::Delete(m_pBuffer);
            m_pBuffer = nullptr;
            return true;
        }
        case RRT_SHADER: {
            auto* pRecord = base::mem::NewAligned<CShaderPackResource>(kRecordAlignment, base::mem::E_ALLOC_GRX);
            PROJECT_GUARD(pRecord != nullptr, "graphics", false);
            pRecord->data = image;
            pRecord->pOwner = this;
            // The number is taken before the pack is checked, so a refused pack uses one up: if
            // pack 4 fails, the next one is 5.
            pRecord->uPackNumber = g_uNextPackNumber++;
            m_pRecord = pRecord;
            if (!LoadShaderPackResource(pRecord)) {
                FreeRecord();
                return false;
            }
            return true;
        }
        case RRT_LIGHT: {
            auto* pRecord = base::mem::NewAligned<CLightSetResource>(kRecordAlignment, base::mem::E_ALLOC_GRX);
            PROJECT_GUARD(pRecord != nullptr, "graphics", false);
            // The buffer is kept for as long as the record, since lights read their values from
            // this view and not from a copy.
            pRecord->data = image;
            pRecord->pOwner = this;
            m_pRecord = pRecord;
            if (!LoadLightSetResource(pRecord)) {
                FreeRecord();
                return false;
            }
            return true;
        }
        default: {
            // Kinds loaded from above this library (models, particle systems); without a loader no record.
            const SRenderResKindLoader* pLoader = GetRenderResKindLoader(m_eType);
            if (pLoader == nullptr) return false;
            // pLoader points into the shared loader table, whose entry may be replaced later, so
            // the unload function is copied next to the record it belongs to.
            m_pRecord = pLoader->pfnLoad(this);
            m_pfnUnloadRecord = m_pRecord != nullptr ? pLoader->pfnUnload : nullptr;
            return m_pRecord != nullptr;
        }
    }
}

bool CRenderRes::Unload() {
    CRes::Unload();
    // Still referenced, or no record to free.
    if (m_iRefCount > 0 || m_pRecord == nullptr) return true;
    FreeRecord();
    return true;
}

// The kind picks the real type behind m_pRecord, which both the unloader and the delete need. Each
// unloader runs before its delete because it reads what the record holds.
void CRenderRes::FreeRecord() {
    switch (m_eType) {
        case RRT_TEXTURE: {
            auto* pRecord = static_cast<CTextureResource*>(m_pRecord);
            UnloadTextureResource(pRecord);
            base::mem::Delete(pRecord);
            break;
        }
        case RRT_SHADER: {
            auto* pRecord = static_cast<CShaderPackResource*>(m_pRecord);
            UnloadShaderPackResource(pRecord);
            base::mem::Delete(pRecord);
            break;
        }
        case RRT_LIGHT: {
            auto* pRecord = static_cast<CLightSetResource*>(m_pRecord);
            UnloadLightSetResource(pRecord);
            base::mem::Delete(pRecord);
            break;
        }
        default:
            if (m_pfnUnloadRecord != nullptr && m_pRecord != nullptr) m_pfnUnloadRecord(m_pRecord);
            break;
    }
    // Clearing both pointers makes the accessors answer null and keeps the destructor from freeing
    // the record again after the last Unload.
    m_pRecord = nullptr;
    m_pfnUnloadRecord = nullptr;
}

}  // namespace qvapi::res
