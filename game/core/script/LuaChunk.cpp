// Chunk size-field conversion and chunk loading.
#include "game/core/script/LuaChunk.h"

#include <cstring>

#include "base/mem/Memory.h"

namespace {

// Checks precompiled Lua 5.1 chunks and rewrites them for another size_t width, then feeds chunks
// to lua_load. LuaConvertChunk reads the header, writes a patched copy and lets CChunkConverter
// walk the function tree, bounds-checking each read and appending to a CChunkOut buffer. Only
// string lengths change width; the other fields are copied as they are. LuaLoadChunk sends binary
// chunks with a known header through this conversion, even when the width already matches, and
// passes text straight on.
constexpr uint8_t kSignature[4] = {0x1B, 'L', 'u', 'a'};
constexpr uint8_t kVersion = 0x51;
constexpr uint8_t kFormat = 0;
constexpr uint32_t kIntSize = 4;
constexpr uint32_t kInstructionSize = 4;
constexpr uint32_t kNumberSize = 8;
// Nesting limit of function prototypes (the compiler's own limit is lower).
constexpr int kMaxDepth = 200;

// The values are Lua's own type tags; 2, light userdata, is absent because it cannot be a
// constant.
enum EConstantType : uint8_t { E_CONST_NIL = 0, E_CONST_BOOLEAN = 1, E_CONST_NUMBER = 3, E_CONST_STRING = 4 };

// Growable output of the conversion.
class CChunkOut {
public:
    ~CChunkOut() { base::mem::MemFree(m_pData); }
    bool Write(const void* pData, size_t size) {
        // Returns early because the buffer may still be null, which memcpy must not be given.
        if (size == 0) return true;
        if (m_uSize + size > m_uCapacity && !Grow(m_uSize + size)) return false;
        std::memcpy(m_pData + m_uSize, pData, size);
        m_uSize += size;
        return true;
    }
    // Writes the low byte first: 0x1234 in width 4 becomes 34 12 00 00. The width must not exceed
    // 8, the size of the local array.
    bool WriteUnsigned(uint64_t uValue, uint32_t width) {
        uint8_t aBytes[8];
        for (uint32_t i = 0; i < width; ++i) aBytes[i] = static_cast<uint8_t>(uValue >> (8 * i));
        return Write(aBytes, width);
    }
    // Hands the block to the caller, who must free it with MemFree; the nulled member keeps the
    // destructor from freeing it too.
    uint8_t* Release(size_t* pSize) {
        uint8_t* pData = m_pData;
        *pSize = m_uSize;
        m_pData = nullptr;
        m_uSize = m_uCapacity = 0;
        return pData;
    }

private:
    bool Grow(size_t need) {
        // Starts at 256 and doubles until the need fits, so 300 bytes get a block of 512.
        size_t capacity = m_uCapacity < 256 ? 256 : m_uCapacity;
        while (capacity < need) capacity *= 2;
        uint8_t* pData = static_cast<uint8_t*>(base::mem::MemAlloc(capacity, 4, base::mem::E_ALLOC_LUA));
        // The old block is still in place here, so a failed growth loses nothing already written.
        if (pData == nullptr) return false;  // no memory
        if (m_uSize != 0) std::memcpy(pData, m_pData, m_uSize);
        base::mem::MemFree(m_pData);
        m_pData = pData;
        m_uCapacity = capacity;
        return true;
    }

    uint8_t* m_pData = nullptr;
    size_t m_uSize = 0;
    size_t m_uCapacity = 0;
};

// Walks one chunk and copies it with its size fields rewritten.
class CChunkConverter {
public:
    // Keeps the pointer without copying the bytes, so the source must outlive the converter.
    CChunkConverter(const uint8_t* pData, size_t size, uint32_t sizeWidthIn, uint32_t sizeWidthOut)
        : m_pData(pData), m_uSize(size), m_uSizeIn(sizeWidthIn), m_uSizeOut(sizeWidthOut) {}

    // Reads the parts in the order of the chunk format, which must not change, and recurses for
    // nested functions. On false the output is incomplete and must be dropped.
    bool Function(int iDepth) {
        // Bounds the recursion, and with it the native stack that a deeply nested chunk can use.
        if (iDepth > kMaxDepth) return false;
        // Source name, line defined, last line defined, then four bytes of counts and flags.
        if (!String() || !Copy(2 * kIntSize + 4)) return false;
        uint32_t uCount;
        // Code.
        if (!Count(&uCount) || !Copy(static_cast<uint64_t>(uCount) * kInstructionSize)) return false;
        // Constants.
        if (!Count(&uCount)) return false;
        for (uint32_t i = 0; i < uCount; ++i) {
            if (!Has(1)) return false;
            // The tag is read before Copy moves the position past it.
            uint8_t uType = m_pData[m_uPos];
            if (!Copy(1)) return false;
            switch (uType) {
                case E_CONST_NIL: break;
                case E_CONST_BOOLEAN:
                    if (!Copy(1)) return false;
                    break;
                case E_CONST_NUMBER:
                    if (!Copy(kNumberSize)) return false;
                    break;
                case E_CONST_STRING:
                    if (!String()) return false;
                    break;
                default: return false;
            }
        }
        // Nested functions.
        if (!Count(&uCount)) return false;
        for (uint32_t i = 0; i < uCount; ++i) {
            if (!Function(iDepth + 1)) return false;
        }
        // Line information.
        if (!Count(&uCount) || !Copy(static_cast<uint64_t>(uCount) * kIntSize)) return false;
        // Local variables: name, first and last instruction.
        if (!Count(&uCount)) return false;
        for (uint32_t i = 0; i < uCount; ++i) {
            if (!String() || !Copy(2 * kIntSize)) return false;
        }
        // Upvalue names.
        if (!Count(&uCount)) return false;
        for (uint32_t i = 0; i < uCount; ++i) {
            if (!String()) return false;
        }
        return true;
    }

    bool AtEnd() const { return m_uPos == m_uSize; }
    CChunkOut& Out() { return m_out; }

private:
    // Compares with the bytes left instead of adding to the position, so a huge length cannot wrap
    // around. This relies on m_uPos never passing m_uSize.
    bool Has(uint64_t uBytes) const { return uBytes <= m_uSize - m_uPos; }

    // Takes 64 bits so that a count times its element size cannot overflow before the check.
    bool Copy(uint64_t uBytes) {
        if (!Has(uBytes)) return false;
        if (!m_out.Write(m_pData + m_uPos, static_cast<size_t>(uBytes))) return false;
        m_uPos += static_cast<size_t>(uBytes);
        return true;
    }

    // A 4-byte count; negative counts are malformed.
    bool Count(uint32_t* pCount) {
        if (!Has(kIntSize)) return false;
        uint32_t uValue = 0;
        // Assembles the value low byte first; HeaderSizeWidth admits only little-endian chunks.
        for (uint32_t i = 0; i < kIntSize; ++i) uValue |= static_cast<uint32_t>(m_pData[m_uPos + i]) << (8 * i);
        if (uValue > 0x7FFFFFFFu) return false;
        *pCount = uValue;
        return Copy(kIntSize);
    }

    // A string: its length (with the final NUL, 0 for none) in a size field, then its bytes.
    bool String() {
        if (!Has(m_uSizeIn)) return false;
        uint64_t uLength = 0;
        for (uint32_t i = 0; i < m_uSizeIn; ++i) uLength |= static_cast<uint64_t>(m_pData[m_uPos + i]) << (8 * i);
        // Moves past the length field without copying it, since it is written again in the output
        // width.
        m_uPos += m_uSizeIn;
        // Refuses a length that the narrower field cannot hold, such as 0x100000001 in 4 bytes.
        // The test for 8 comes first because shifting a 64-bit value by 64 is undefined.
        if (m_uSizeOut < 8 && uLength >> (8 * m_uSizeOut) != 0) return false;
        if (!Has(uLength)) return false;
        return m_out.WriteUnsigned(uLength, m_uSizeOut) && Copy(uLength);
    }

    const uint8_t* m_pData;
    size_t m_uSize;
    // Starts after the header, which LuaConvertChunk writes itself.
    size_t m_uPos = kLuaChunkHeaderSize;
    uint32_t m_uSizeIn;
    uint32_t m_uSizeOut;
    CChunkOut m_out;
};

// The size_t width of a header this converter reads, or 0 for any other header.
uint32_t HeaderSizeWidth(const uint8_t* pData, size_t size) {
    if (size < kLuaChunkHeaderSize || std::memcmp(pData, kSignature, sizeof(kSignature)) != 0) return 0;
    // Byte 6 is the little-endian flag, bytes 7 to 10 are the sizes of int, size_t, instruction
    // and number, and byte 11 is 0 for floating-point numbers.
    if (pData[4] != kVersion || pData[5] != kFormat || pData[6] != 1 || pData[7] != kIntSize ||
        pData[9] != kInstructionSize || pData[10] != kNumberSize || pData[11] != 0)
        return 0;
    return (pData[8] == 4 || pData[8] == 8) ? pData[8] : 0;
}

// Hands the whole block to lua_load in one piece.
struct SLoadBlock {
    const char* pData;
    size_t size;
};

const char* ReadBlock(lua_State*, void* pUser, size_t* pSize) {
    SLoadBlock* pBlock = static_cast<SLoadBlock*>(pUser);
    // lua_load calls the reader until it gives null; the size zeroed on the first call ends the
    // second.
    if (pBlock->size == 0) return nullptr;
    *pSize = pBlock->size;
    pBlock->size = 0;
    return pBlock->pData;
}

}  // namespace

bool LuaIsBinaryChunk(const void* pData, size_t size) {
    return size >= sizeof(kSignature) && std::memcmp(pData, kSignature, sizeof(kSignature)) == 0;
}

bool LuaConvertChunk(const void* pData, size_t size, uint32_t sizeWidth, uint8_t** ppOut, size_t* pOutSize) {
    *ppOut = nullptr;
    *pOutSize = 0;
    if (pData == nullptr || (sizeWidth != 4 && sizeWidth != 8)) return false;
    const uint8_t* pBytes = static_cast<const uint8_t*>(pData);
    uint32_t uWidthIn = HeaderSizeWidth(pBytes, size);
    if (uWidthIn == 0) return false;

    CChunkConverter converter(pBytes, size, uWidthIn, sizeWidth);
    uint8_t aHeader[kLuaChunkHeaderSize];
    std::memcpy(aHeader, pBytes, kLuaChunkHeaderSize);
    // Byte 8 must name the new width, or the loader would misread the rewritten length fields.
    aHeader[8] = static_cast<uint8_t>(sizeWidth);
    if (!converter.Out().Write(aHeader, sizeof(aHeader))) return false;
    // Bytes left over after the main function make the chunk malformed.
    if (!converter.Function(0) || !converter.AtEnd()) return false;
    *ppOut = converter.Out().Release(pOutSize);
    return true;
}

int LuaLoadChunk(lua_State* pState, const void* pData, size_t size, const char* pszChunkName) {
    const uint8_t* pBytes = static_cast<const uint8_t*>(pData);
    uint8_t* pWide = nullptr;
    size_t wideSize = 0;
    // Every binary chunk of a known layout goes through the checking converter, so
    // counts that do not fit the bytes are refused before the loader allocates.
    if (LuaIsBinaryChunk(pData, size) && HeaderSizeWidth(pBytes, size) != 0) {
        // The target is this build's own size_t, the width its loader expects.
        if (!LuaConvertChunk(pData, size, sizeof(size_t), &pWide, &wideSize)) {
            // Leaves a message on the stack with an error code, as lua_load does, so callers
            // handle both failures alike.
            lua_pushfstring(pState, "%s: bad precompiled chunk", pszChunkName);
            return LUA_ERRSYNTAX;
        }
        pBytes = pWide;
        size = wideSize;
    }
    SLoadBlock block = {reinterpret_cast<const char*>(pBytes), size};
    int iResult = lua_load(pState, ReadBlock, &block, pszChunkName);
    // Freed only after lua_load has returned, because the reader hands out this very block.
    base::mem::MemFree(pWide);
    return iResult;
}
