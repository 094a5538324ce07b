// CRenderFileWriter: builds a render-file image by offset allocation. The
// tag and four zero bytes come first and the kind's root record starts at 8;
// every later piece (record, list, text, bytes, curve) is appended at the
// next 4-byte boundary and named by its offset from the first byte, which is
// what the file stores as a reference (0: none). Output depends only on the
// calls made, so the same source gives the same bytes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tools::render {

// One key of a file curve: time, value and slopes (format 1 uses fInSlope).
struct SCurveKey {
    float fTime = 0.0f;
    float fValue = 0.0f;
    float fInSlope = 0.0f;
    float fOutSlope = 0.0f;
};

// A file curve: key format 0 (time, value), 1 (time, slope, value) or
// 2 (time, in-slope, out-slope, value); stride 0 packs the keys tight.
struct SCurveSource {
    uint32_t uFormat = 0;
    uint32_t uStride = 0;
    float fValueBefore = 0.0f;
    std::vector<SCurveKey> keys;
};

class CRenderFileWriter {
public:
    // Size of a file curve record.
    static constexpr uint32_t kCurveSize = 24;

    // An image with the four tag letters, four zero bytes and a zeroed root of uRootSize bytes at 8.
    CRenderFileWriter(std::string_view tag, uint32_t uRootSize);

    // Appends uSize zero bytes at the next 4-byte boundary; their offset.
    uint32_t Reserve(uint32_t uSize);
    // Stores a word or a float at an offset already reserved.
    void PutWord(uint32_t uAt, uint32_t uValue);
    void PutFloat(uint32_t uAt, float fValue);
    // Appends a NUL-terminated text; its offset.
    uint32_t AddText(std::string_view text);
    // Appends bytes; their offset (0 for no bytes).
    uint32_t AddBytes(const void* pData, uint32_t uSize);
    // Appends a list of (element, next) nodes over the elements in order; the
    // offset of its first node (0 for an empty list).
    uint32_t AddList(const std::vector<uint32_t>& elements);
    // Appends a file curve (key count, stride, format, start time, value
    // before the keys, keys reference) followed by its keys; its offset.
    uint32_t AddCurve(const SCurveSource& curve);

    const std::vector<uint8_t>& GetBytes() const { return m_bytes; }
    uint32_t GetSize() const { return static_cast<uint32_t>(m_bytes.size()); }

private:
    std::vector<uint8_t> m_bytes;
};

}  // namespace tools::render
