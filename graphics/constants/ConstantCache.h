// CConstantCache: shader constants keyed by constant handle, set between two
// draws and uploaded only when changed. A value equal to the stored one costs
// a hash lookup and a comparison. Elements come from a pool of 1,000 per
// stage that grows on demand; a buffered cache copies every value into its
// own 512 KiB buffer (rewound by Reset), so callers may pass stack data, an
// unbuffered one keeps the callers' pointers.
#pragma once

#include <cstdint>

#include "base/global/RntPooledDictionary.h"
#include "graphics/constants/ConstantTable.h"

namespace qvapi::core {

class CConstantCache {
public:
    // Constant types.
    enum EType : uint32_t {
        TYPE_INT = 0,
        TYPE_INT_ARRAY = 1,
        TYPE_BOOL = 2,
        TYPE_BOOL_ARRAY = 3,
        TYPE_FLOAT = 4,
        TYPE_FLOAT_ARRAY = 5,
        TYPE_MATRIX = 6  // row count = number of 4 x 4 matrices
    };
    // Flag bit 0: matrices are uploaded transposed.
    static constexpr uint32_t kFlagTranspose = 1;
    static constexpr uint32_t kVertexBuckets = 2000;
    static constexpr uint32_t kPixelBuckets = 5000;
    static constexpr uint32_t kPoolSize = 1000;
    static constexpr uint32_t kCopyBufferSize = 0x80000;
    // Most matrices one constant uploads.
    static constexpr uint32_t kMaxMatrices = 63;

    struct TConstant {
        TConstantHandle hConstant = nullptr;
        uint32_t uType = 0;
        uint32_t uElementCount = 0;
        uint32_t uRowCount = 0;
        const void* pData = nullptr;
        uint32_t uFlags = 0;
        uint8_t bDirty = 0;
    };
    using TDictionary = base::global::CRntPooledDictionary<TConstantHandle, TConstant>;

    // A buffered cache owns a copy buffer.
    explicit CConstantCache(bool bBuffered);
    ~CConstantCache();
    CConstantCache(const CConstantCache&) = delete;
    CConstantCache& operator=(const CConstantCache&) = delete;

    // Records a constant of stage 0 (vertex) or 1 (pixel); any other stage is
    // counted and ignored. False when the value was not stored: another stage,
    // or no room left in the copy buffer (the old value stays).
    bool SetConstant(TConstantHandle hConstant, const void* pData, uint32_t uStage, uint32_t uType,
                     uint32_t uElementCount, uint32_t uRowCount, uint32_t uFlags, uint32_t uCopySize);
    // Sends the dirty constants through the current program's tables, vertex
    // stage first, each in the order it was first set. Nothing without a program.
    void Upload();
    // Forgets every constant, the current program, the counts and the pending flag.
    void Reset();
    // Takes pProgram as the current program; a different one resets the cache first.
    void TakeProgram(const void* pProgram);

    // The current program record, or null.
    const void* GetProgram() const { return m_pProgram; }
    // True when a constant was set since the last upload.
    bool IsPending() const { return m_bPending != 0; }
    uint32_t GetSetCount() const { return m_uSetCount; }
    uint32_t GetUploadCount() const { return m_uUploadCount; }
    bool IsBuffered() const { return m_bBuffered != 0; }
    // Bytes of the copy buffer in use.
    uint32_t GetCopyBytesUsed() const { return static_cast<uint32_t>(m_pCopyCursor - m_pCopyBuffer); }
    // The dictionary of a stage (0 vertex, 1 pixel).
    const TDictionary& GetDictionary(uint32_t uStage) const { return uStage == 0 ? m_vertex : m_pixel; }

private:
    // Copies the value into the buffer; null when it does not fit.
    const void* Copy(const void* pData, uint32_t uBytes);
    void UploadStage(TDictionary& dictionary, uint32_t uStage);

    TDictionary m_vertex;
    TDictionary m_pixel;
    const void* m_pProgram = nullptr;
    uint8_t m_bPending = 0;
    uint32_t m_uSetCount = 0;
    uint32_t m_uUploadCount = 0;
    uint8_t m_bBuffered = 0;
    uint8_t* m_pCopyBuffer = nullptr;
    uint8_t* m_pCopyCursor = nullptr;
};

}  // namespace qvapi::core
