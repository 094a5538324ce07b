// The render-file offset allocator.
#include "tools/render/RenderFileWriter.h"

#include <cstring>

#include "tools/common/LittleEndian.h"

namespace tools::render {

// Grows one byte vector from front to back and hands out offsets into it, so that records can be
// reserved first and filled later. Reserve does all the growing; the Add functions call it and
// then store their data through PutWord, PutFloat or a copy. Offsets stay valid while the vector
// grows, but pointers into it do not. A store must stay within bytes already reserved.
CRenderFileWriter::CRenderFileWriter(std::string_view tag, uint32_t uRootSize) {
    m_bytes.assign(8, 0);
    for (size_t i = 0; i < 4 && i < tag.size(); ++i) m_bytes[i] = static_cast<uint8_t>(tag[i]);
    Reserve(uRootSize);
}

uint32_t CRenderFileWriter::Reserve(uint32_t uSize) {
    while (m_bytes.size() % 4 != 0) m_bytes.push_back(0);
    const uint32_t uAt = GetSize();
    m_bytes.resize(m_bytes.size() + uSize, 0);
    return uAt;
}

void CRenderFileWriter::PutWord(uint32_t uAt, uint32_t uValue) { tools::PutWord(&m_bytes, uAt, uValue); }

void CRenderFileWriter::PutFloat(uint32_t uAt, float fValue) {
    uint32_t uBits = 0;
    // Copies the bit pattern, so 1.0f is stored as 0x3F800000.
    std::memcpy(&uBits, &fValue, sizeof(uBits));
    PutWord(uAt, uBits);
}

uint32_t CRenderFileWriter::AddText(std::string_view text) {
    // The extra byte is the closing NUL, already zero from Reserve.
    const uint32_t uAt = Reserve(static_cast<uint32_t>(text.size()) + 1);
    std::memcpy(m_bytes.data() + uAt, text.data(), text.size());
    return uAt;
}

uint32_t CRenderFileWriter::AddBytes(const void* pData, uint32_t uSize) {
    if (uSize == 0) return 0;
    const uint32_t uAt = Reserve(uSize);
    std::memcpy(m_bytes.data() + uAt, pData, uSize);
    return uAt;
}

uint32_t CRenderFileWriter::AddList(const std::vector<uint32_t>& elements) {
    if (elements.empty()) return 0;
    const uint32_t uFirst = Reserve(static_cast<uint32_t>(elements.size()) * 8);
    for (size_t i = 0; i < elements.size(); ++i) {
        const uint32_t uNode = uFirst + static_cast<uint32_t>(i) * 8;
        PutWord(uNode, elements[i]);
        // Nodes are adjacent: three from offset 100 stand at 100, 108 and 116, with next values
        // 108, 116 and 0.
        PutWord(uNode + 4, i + 1 < elements.size() ? uNode + 8 : 0);
    }
    return uFirst;
}

uint32_t CRenderFileWriter::AddCurve(const SCurveSource& curve) {
    // Formats 0, 1 and 2 take 8, 12 and 16 bytes per key.
    const uint32_t uKeySize = 8 + 4 * (curve.uFormat > 2 ? 0 : curve.uFormat);
    const uint32_t uStride = curve.uStride != 0 ? curve.uStride : uKeySize;
    const uint32_t uAt = Reserve(kCurveSize);
    const uint32_t uCount = static_cast<uint32_t>(curve.keys.size());
    PutWord(uAt, uCount);
    PutWord(uAt + 4, uStride);
    PutWord(uAt + 8, curve.uFormat);
    PutFloat(uAt + 12, curve.keys.empty() ? 0.0f : curve.keys.front().fTime);
    PutFloat(uAt + 16, curve.fValueBefore);
    // Without keys, the keys reference at offset 20 stays 0.
    if (uCount == 0) return uAt;
    // Room for every key even when the stride is below the key size.
    const uint32_t uKeys = Reserve((uCount - 1) * uStride + (uStride > uKeySize ? uStride : uKeySize));
    for (uint32_t i = 0; i < uCount; ++i) {
        const SCurveKey& key = curve.keys[i];
        const uint32_t uKey = uKeys + i * uStride;
        PutFloat(uKey, key.fTime);
        switch (curve.uFormat) {
            case 0: PutFloat(uKey + 4, key.fValue); break;
            case 1:
                PutFloat(uKey + 4, key.fInSlope);
                PutFloat(uKey + 8, key.fValue);
                break;
            default:
                PutFloat(uKey + 4, key.fInSlope);
                PutFloat(uKey + 8, key.fOutSlope);
                PutFloat(uKey + 12, key.fValue);
                break;
        }
    }
    PutWord(uAt + 20, uKeys);
    return uAt;
}

}  // namespace tools::render
