// The dirty-tracked constant dictionaries and their upload.
#include "graphics/constants/ConstantCache.h"

#include <cmath>
#include <cstring>

#include "base/mem/Memory.h"

namespace qvapi::core {

namespace {

// Keeps shader constants between draws and sends those that changed. SetConstant finds the handle
// in its stage's dictionary, returns early on an equal value, and otherwise stores the new one as
// dirty, with its data copied first in a buffered cache. Upload walks the vertex and then the
// pixel dictionary and clears the flag of each constant it sends. TakeProgram has to come before a
// program's constants are set, because a change of program empties the cache. Matrices pass
// through one array shared by all caches, so two uploads must not run at the same time.
constexpr uint32_t kMatrixFloats = 16;
// Copies start on 16-byte steps, so a copied matrix stays aligned.
constexpr uint32_t kCopyAlign = 16;

// Matrices of one upload, copied here first.
float g_aMatrices[CConstantCache::kMaxMatrices][kMatrixFloats];

// Bytes a value spans: its matrices, or count x rows 32-bit words.
uint64_t ValueBytes(uint32_t uType, uint32_t uElementCount, uint32_t uRowCount) {
    // Two matrices span 2 x 16 x 4 = 128 bytes, whatever the element count. The 64-bit arithmetic
    // keeps large counts from wrapping before SetConstant tests the size.
    if (uType == CConstantCache::TYPE_MATRIX) return uint64_t(uRowCount) * kMatrixFloats * 4;
    return uint64_t(uElementCount) * uRowCount * 4;
}

bool SameValue(const CConstantCache::TConstant& a, const CConstantCache::TConstant& b) {
    // Counts and type are compared before any data, as they decide how many words may be read from
    // both sides.
    if (a.uElementCount != b.uElementCount || a.uFlags != b.uFlags || a.uRowCount != b.uRowCount || a.uType != b.uType)
        return false;
    const uint64_t uWords = uint64_t(a.uElementCount) * a.uRowCount;
    switch (a.uType) {
        case CConstantCache::TYPE_INT:
        case CConstantCache::TYPE_INT_ARRAY:
        case CConstantCache::TYPE_BOOL:
        case CConstantCache::TYPE_BOOL_ARRAY:
            // With no words to compare, null pointers count as equal; with words, a null on either
            // side counts as a change.
            return uWords == 0 || (a.pData != nullptr && b.pData != nullptr &&
                                   std::memcmp(a.pData, b.pData, static_cast<size_t>(uWords) * 4) == 0);
        case CConstantCache::TYPE_FLOAT:
        case CConstantCache::TYPE_FLOAT_ARRAY: {
            if (uWords == 0) return true;
            if (a.pData == nullptr || b.pData == nullptr) return false;
            const auto* pa = static_cast<const float*>(a.pData);
            const auto* pb = static_cast<const float*>(b.pData);
            for (uint64_t i = 0; i < uWords; ++i) {
                // Written as a negated "within tolerance" so that a NaN counts as different and is
                // sent again. Floats next to 1 lie about 1e-7 apart, so the tolerance matters only
                // for values close to 0.
                if (!(std::fabs(pa[i] - pb[i]) <= 1e-8f)) return false;
            }
            return true;
        }
        default: return false;  // matrices always go up again
    }
}

}  // namespace

CConstantCache::CConstantCache(bool bBuffered)
    : m_vertex(kPoolSize, kVertexBuckets, nullptr, true),
      m_pixel(kPoolSize, kPixelBuckets, nullptr, true),
      m_bBuffered(bBuffered ? 1 : 0) {
    if (bBuffered) {
        // If this allocation fails, Copy returns null and SetConstant reports false for each value
        // it would have to store.
        m_pCopyBuffer = static_cast<uint8_t*>(base::mem::MemAlloc(kCopyBufferSize, 128, base::mem::E_ALLOC_GRX));
        m_pCopyCursor = m_pCopyBuffer;
    }
}

CConstantCache::~CConstantCache() {
    if (m_pCopyBuffer != nullptr) base::mem::MemFree(m_pCopyBuffer);
    m_pCopyBuffer = m_pCopyCursor = nullptr;
}

const void* CConstantCache::Copy(const void* pData, uint32_t uBytes) {
    if (m_pCopyBuffer == nullptr) return nullptr;
    const uint64_t uUsed = static_cast<uint64_t>(m_pCopyCursor - m_pCopyBuffer);
    // Rounds up to the next step: 20 bytes advance the cursor by 32.
    const uint64_t uStep = (uint64_t(uBytes) + kCopyAlign - 1) / kCopyAlign * kCopyAlign;
    // The cursor never passes the end, so the subtraction cannot wrap.
    if (uStep > kCopyBufferSize - uUsed) return nullptr;
    if (uBytes > 0 && pData != nullptr) std::memcpy(m_pCopyCursor, pData, uBytes);
    void* pCopy = m_pCopyCursor;
    m_pCopyCursor += uStep;
    return pCopy;
}

bool CConstantCache::SetConstant(TConstantHandle hConstant, const void* pData, uint32_t uStage, uint32_t uType,
                                 uint32_t uElementCount, uint32_t uRowCount, uint32_t uFlags, uint32_t uCopySize) {
    // Pending and the count change before any test, so even an equal value makes the cache
    // pending, although Upload may then find nothing to send.
    m_bPending = 1;
    ++m_uSetCount;
    if (uStage > 1) return false;
    TConstant value;
    value.hConstant = hConstant;
    value.uType = uType;
    value.uElementCount = uElementCount;
    value.uRowCount = uRowCount;
    value.pData = pData;
    value.uFlags = uFlags;

    TDictionary& dictionary = uStage == 0 ? m_vertex : m_pixel;
    TDictionary::SElement* pElement = dictionary.Find(hConstant);
    // The stored dirty flag is left alone: a value still waiting for its upload goes on waiting.
    if (pElement != nullptr && SameValue(pElement->m_value, value)) return true;

    if (m_bBuffered) {
        // The copy spans at least the whole value, so comparisons and the
        // upload never read past it.
        const uint64_t uValueBytes = ValueBytes(uType, uElementCount, uRowCount);
        // pData must be readable for this many bytes: two matrices with a copy size of 64 still
        // read 128.
        const uint64_t uBytes = uValueBytes > uCopySize ? uValueBytes : uCopySize;
        // Also keeps the cast to 32 bits below from cutting off a larger size.
        if (uBytes > kCopyBufferSize) return false;
        const void* pCopy = Copy(pData, static_cast<uint32_t>(uBytes));
        if (pCopy == nullptr) return false;
        value.pData = pCopy;
    }
    value.bDirty = 1;
    if (pElement != nullptr) {
        // The copy of the old value stays in the buffer until Reset. A single matrix set again and
        // again takes 64 new bytes each time, so 8,192 sets fill the 512 KiB.
        pElement->m_value = value;
        return true;
    }
    return dictionary.Insert(hConstant, value) != nullptr;
}

void CConstantCache::UploadStage(TDictionary& dictionary, uint32_t uStage) {
    IConstantTable* pTable = GetProgramConstantTable(m_pProgram, uStage);
    if (pTable == nullptr) return;
    for (TDictionary::SElement* e = dictionary.GetHead(); e != nullptr; e = e->m_pNext) {
        TConstant& c = e->m_value;
        if (!c.bDirty) continue;
        // Only the array types send this product. With 4 elements and 3 rows, TYPE_FLOAT sends 4
        // floats and TYPE_FLOAT_ARRAY sends 12.
        const uint32_t uArray = c.uElementCount * c.uRowCount;
        switch (c.uType) {
            case TYPE_INT:
                pTable->SetIntArray(c.hConstant, static_cast<const int32_t*>(c.pData), c.uElementCount);
                break;
            case TYPE_INT_ARRAY: pTable->SetIntArray(c.hConstant, static_cast<const int32_t*>(c.pData), uArray); break;
            case TYPE_BOOL:
                pTable->SetBoolArray(c.hConstant, static_cast<const int32_t*>(c.pData), c.uElementCount);
                break;
            case TYPE_BOOL_ARRAY:
                pTable->SetBoolArray(c.hConstant, static_cast<const int32_t*>(c.pData), uArray);
                break;
            case TYPE_FLOAT:
                pTable->SetFloatArray(c.hConstant, static_cast<const float*>(c.pData), c.uElementCount);
                break;
            case TYPE_FLOAT_ARRAY:
                pTable->SetFloatArray(c.hConstant, static_cast<const float*>(c.pData), uArray);
                break;
            case TYPE_MATRIX: {
                // More matrices than the upload array holds fail; the constant stays dirty.
                if (c.uRowCount > kMaxMatrices || (c.pData == nullptr && c.uRowCount > 0)) continue;
                if (c.uRowCount > 0) std::memcpy(g_aMatrices, c.pData, size_t(c.uRowCount) * kMatrixFloats * 4);
                if (c.uFlags & kFlagTranspose) {
                    pTable->SetMatrixTransposeArray(c.hConstant, &g_aMatrices[0][0], c.uRowCount);
                } else {
                    pTable->SetMatrixArray(c.hConstant, &g_aMatrices[0][0], c.uRowCount);
                }
                break;
            }
            default: continue;  // an unknown type is never sent
        }
        // Reached through break only; a continue inside the switch moves on to the next element
        // and leaves the constant dirty and uncounted.
        c.bDirty = 0;
        ++m_uUploadCount;
    }
}

void CConstantCache::Upload() {
    if (m_pProgram == nullptr) return;
    UploadStage(m_vertex, 0);
    UploadStage(m_pixel, 1);
    m_bPending = 0;
}

void CConstantCache::Reset() {
    m_vertex.Clear();
    m_pixel.Clear();
    // Rewinding goes together with clearing the dictionaries: stored values point into the buffer,
    // and new copies would overwrite data still in use.
    m_pCopyCursor = m_pCopyBuffer;
    m_pProgram = nullptr;
    m_uSetCount = m_uUploadCount = 0;
    m_bPending = 0;
}

void CConstantCache::TakeProgram(const void* pProgram) {
    // Taking the same program again keeps all constants, which is what lets unchanged values skip
    // their upload from draw to draw.
    if (pProgram == m_pProgram) return;
    Reset();
    // Assigned after Reset, which sets the program to null.
    m_pProgram = pProgram;
}

}  // namespace qvapi::core
