// CImageView: read-only access to a loaded render-file image through its
// stored 32-bit offsets. Every read is checked against the image size, so a
// damaged file is refused instead of read past its end; nothing is ever
// written into the image, so references stay the offsets of the file.
#pragma once

#include <cstdint>
#include <cstring>

namespace qvapi::res {

class CImageView {
public:
    // A view of nothing.
    CImageView() = default;
    // A view of uSize bytes at pData.
    CImageView(const void* pData, uint32_t uSize) : m_pData(static_cast<const uint8_t*>(pData)), m_uSize(uSize) {}

    // The image, or null.
    const uint8_t* GetData() const { return m_pData; }
    uint32_t GetSize() const { return m_pData != nullptr ? m_uSize : 0; }
    bool IsEmpty() const { return m_pData == nullptr || m_uSize == 0; }

    // True when uLength bytes from uOffset lie inside the image.
    bool Contains(uint32_t uOffset, uint64_t uLength) const {
        return m_pData != nullptr && uint64_t(uOffset) + uLength <= m_uSize;
    }
    // Reads the 32-bit word at uOffset; false when it is outside the image.
    bool ReadWord(uint32_t uOffset, uint32_t& uOut) const {
        if (!Contains(uOffset, 4)) return false;
        uOut = uint32_t(m_pData[uOffset]) | uint32_t(m_pData[uOffset + 1]) << 8 | uint32_t(m_pData[uOffset + 2]) << 16 |
               uint32_t(m_pData[uOffset + 3]) << 24;
        return true;
    }
    // Reads the float at uOffset; false when it is outside the image.
    bool ReadFloat(uint32_t uOffset, float& fOut) const {
        uint32_t uBits = 0;
        if (!ReadWord(uOffset, uBits)) return false;
        std::memcpy(&fOut, &uBits, sizeof(fOut));
        return true;
    }
    // The bytes of [uOffset, uOffset + uLength), or null when they are outside the image.
    const uint8_t* Bytes(uint32_t uOffset, uint64_t uLength) const {
        return Contains(uOffset, uLength) ? m_pData + uOffset : nullptr;
    }
    // The NUL-terminated text at uOffset; null when the offset or the end of
    // the text is outside the image. Offset 0 is no text: "" is given.
    const char* Text(uint32_t uOffset) const;

    // Walks the list whose head reference is stored at uHeadAt: calls
    // fn(elementOffset, index) for each node in order and counts the nodes.
    // False when a node lies outside the image, when the list has more nodes
    // than the image can hold (a loop), or when fn answers false.
    template <class F>
    bool WalkList(uint32_t uHeadAt, F&& fn, uint32_t* pCount = nullptr) const {
        uint32_t uNode = 0;
        if (!ReadWord(uHeadAt, uNode)) return false;
        const uint32_t uMaxNodes = GetSize() / 8;
        uint32_t uIndex = 0;
        while (uNode != 0) {
            uint32_t uElement = 0;
            uint32_t uNext = 0;
            if (uIndex >= uMaxNodes || !ReadWord(uNode, uElement) || !ReadWord(uNode + 4, uNext)) return false;
            if (!fn(uElement, uIndex)) return false;
            ++uIndex;
            uNode = uNext;
        }
        if (pCount != nullptr) *pCount = uIndex;
        return true;
    }
    // The number of nodes of the list whose head is stored at uHeadAt; false as WalkList.
    bool CountList(uint32_t uHeadAt, uint32_t& uCount) const {
        return WalkList(
            uHeadAt, [](uint32_t, uint32_t) { return true; }, &uCount);
    }

private:
    const uint8_t* m_pData = nullptr;
    uint32_t m_uSize = 0;
};

}  // namespace qvapi::res
