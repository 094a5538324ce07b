// The memory stream and its format-string records.
#include "base/file/RntFile.h"

#include <cstring>

#include "base/file/FileManager.h"
#include "base/file/IBuffer.h"
#include "base/file/Path.h"
#include "base/global/RntString.h"
#include "base/mem/Memory.h"

namespace base::file {

namespace {

// Longest text the s writer stores: 128 - 1 = 127 characters, which leaves room for the NUL in the
// reader's buffer.
constexpr uint32_t kTextChars = CRntFile::kTextFieldSize - 1;

// A null text has no letters, so Open treats a null mode as read-only and not binary.
bool HasLetter(const char* pText, char letter) { return pText != nullptr && std::strchr(pText, letter) != nullptr; }

}  // namespace

CRntFile::CRntFile(uint32_t uTag)
    : m_pAllocator(nullptr),
      m_uAlignment(4),
      m_uCursor(0),
      m_iTag(static_cast<int32_t>(uTag)),
      m_bSwapEndian(false),
      m_pData(nullptr),
      m_uSize(0),
      m_bReadOnly(false),
      m_bBinary(false),
      m_pFileBuffer(nullptr) {}

// Takes over the allocator and alignment but not the tag, swap flag or open flags. The copy has
// its own block even when the source shares a file buffer, so it can be written to. The fields
// must be set before Allocate runs, because it reads the allocator, alignment and tag.
CRntFile::CRntFile(const CRntFile& other)
    : m_pAllocator(other.m_pAllocator != nullptr ? other.m_pAllocator : base::mem::GetGlobalAllocator()),
      m_uAlignment(other.m_uAlignment),
      m_uCursor(0),
      m_iTag(4),
      m_bSwapEndian(false),
      m_pData(nullptr),
      m_uSize(0),
      m_bReadOnly(false),
      m_bBinary(false),
      m_pFileBuffer(nullptr) {
    if (other.m_pData != nullptr && other.m_uSize > 0 && Allocate(other.m_uSize)) {
        std::memcpy(m_pData, other.m_pData, other.m_uSize);
    }
}

CRntFile& CRntFile::operator=(const CRntFile& other) {
    // Without this test, Close would release the very content that is about to be copied.
    if (&other == this) return *this;
    Close();
    // Close keeps size and cursor, so they are cleared here for the case where the source is empty
    // and Allocate is not called.
    m_uSize = 0;
    m_uCursor = 0;
    if (other.m_pData != nullptr && other.m_uSize > 0 && Allocate(other.m_uSize)) {
        std::memcpy(m_pData, other.m_pData, other.m_uSize);
    }
    Seek(0, 0);
    return *this;
}

CRntFile::~CRntFile() { Close(); }

base::mem::IAllocator* CRntFile::GetAllocator() {
    if (m_pAllocator == nullptr) m_pAllocator = base::mem::GetGlobalAllocator();
    return m_pAllocator;
}

void CRntFile::FreeBlock(void* pBlock) {
    // The GetAllocator call also fills m_pAllocator, which the Free call then uses directly.
    if (pBlock != nullptr && GetAllocator() != nullptr) m_pAllocator->Free(pBlock);
}

bool CRntFile::Open(const CPath& path, const base::global::CRntString& mode) {
    const char* pMode = mode.GetText();
    bool bReadOnly = !HasLetter(pMode, 'w') && !HasLetter(pMode, 'a');
    bool bBinary = HasLetter(pMode, 'b');
    CFileManager* pManager = CFileManager::GetInstance();
    IBuffer* pBuffer = nullptr;
    // The file is loaded before Close is called, so a failed load returns with the old content
    // still in place.
    if (pManager == nullptr || !pManager->ReadFile(path, &pBuffer, bBinary, nullptr, 4, 4) || pBuffer == nullptr) {
        return false;
    }
    Close();
    m_bReadOnly = bReadOnly;
    m_bBinary = bBinary;
    m_uCursor = 0;
    if (bReadOnly) {
        // Ownership of the loaded buffer passes to the stream. m_pData only points into it, and a
        // non-null m_pFileBuffer is what marks the content as shared and stops Reserve and Erase
        // from changing it.
        m_pFileBuffer = pBuffer;
        m_pData = static_cast<uint8_t*>(pBuffer->GetData());
        m_uSize = m_pData != nullptr ? pBuffer->GetSize() : 0;
        return true;
    }
    // Close left the old size behind; an empty file skips Allocate and would otherwise keep it.
    m_uSize = 0;
    uint32_t uSize = pBuffer->GetSize();
    if (uSize > 0 && pBuffer->GetData() != nullptr && Allocate(uSize)) {
        std::memcpy(m_pData, pBuffer->GetData(), uSize);
    }
    // The writable stream now has its own block, so the loaded buffer is no longer needed.
    base::mem::Delete(pBuffer);
    return true;
}

// Content has one of two owners: a file buffer, deleted as an object together with the data inside
// it, or a block from the allocator, given back through FreeBlock. Freeing m_pData in the first
// case would hand the allocator a pointer it may not own. Clearing both pointers makes a second
// call do nothing.
void CRntFile::Close() {
    if (m_pData == nullptr && m_pFileBuffer == nullptr) return;  // nothing open
    if (m_pFileBuffer != nullptr) {
        base::mem::Delete(m_pFileBuffer);
        m_pFileBuffer = nullptr;
    } else {
        FreeBlock(m_pData);
    }
    m_pData = nullptr;
}

// The old content is released before the new block is requested, so it is lost even when the
// request fails. A zero size counts as a failure and leaves the stream empty.
bool CRntFile::Allocate(uint32_t uSize) {
    Close();
    base::mem::IAllocator* pAllocator = GetAllocator();
    void* pBlock = (pAllocator != nullptr && uSize > 0)
                       ? pAllocator->Allocate(uSize, m_uAlignment, static_cast<uint32_t>(m_iTag))
                       : nullptr;
    if (pBlock == nullptr) {
        m_uSize = 0;
        m_uCursor = 0;
        return false;
    }
    m_pData = static_cast<uint8_t*>(pBlock);
    m_uSize = uSize;
    m_uCursor = 0;
    return true;
}

bool CRntFile::Reserve(uint32_t uElementSize, uint32_t uCount) {
    // A stream that shares a loaded file buffer is read-only: it is never grown.
    if (m_pFileBuffer != nullptr) return false;
    // The product is formed in 64 bits because 65536 x 65536 would wrap to 0 in 32 bits and pass
    // as an empty request.
    uint64_t wide = uint64_t(uElementSize) * uCount;
    if (wide > 0xFFFFFFFFull) return false;
    uint32_t n = static_cast<uint32_t>(wide);
    if (n == 0) return true;
    if (m_pData == nullptr) return Allocate(n);  // an empty stream: a first block
    if (m_uCursor > m_uSize) m_uCursor = m_uSize;
    // Overwriting inside the existing bytes needs no new block; with size 10 and cursor 6, up to 4
    // bytes fit.
    if (uint64_t(m_uCursor) + n <= m_uSize) return true;
    // Growth is exact: the old size plus the whole request.
    uint64_t grown = uint64_t(m_uSize) + n;
    if (grown > 0xFFFFFFFFull) return false;
    // The allocator needs no null test here: there is a block and no file buffer, so an earlier
    // Allocate has already found one.
    void* pBlock = GetAllocator()->Allocate(static_cast<size_t>(grown), m_uAlignment, static_cast<uint32_t>(m_iTag));
    if (pBlock == nullptr) return false;  // no memory
    std::memcpy(pBlock, m_pData, m_uSize);
    // The added bytes are cleared because a write that starts before the end does not reach all of
    // them. With size 10, cursor 8 and 4 bytes to write, the size becomes 14 but the write ends at
    // 12, so bytes 12 and 13 stay zero.
    std::memset(static_cast<uint8_t*>(pBlock) + m_uSize, 0, n);
    FreeBlock(m_pData);
    m_pData = static_cast<uint8_t*>(pBlock);
    m_uSize = static_cast<uint32_t>(grown);
    return true;
}

// Writes everything or nothing: when Reserve fails, 0 is returned and the cursor stays. The source
// must lie outside this stream's block, since growing frees the old block before the copy.
uint32_t CRntFile::Write(const void* pSource, uint32_t uElementSize, uint32_t uCount) {
    if (!Reserve(uElementSize, uCount)) return 0;
    // This 32-bit product cannot wrap, because Reserve has already refused larger ones.
    uint32_t n = uElementSize * uCount;
    if (n == 0) return 0;
    std::memcpy(m_pData + m_uCursor, pSource, n);
    m_uCursor += n;
    return n;
}

uint32_t CRntFile::WriteBytes(const void* pSource, uint32_t uCount) { return Write(pSource, uCount, 1); }

uint32_t CRntFile::Fill(int iValue, uint32_t uCount) {
    if (uCount == 0 || !Reserve(uCount, 1)) return 0;
    std::memset(m_pData + m_uCursor, iValue & 0xFF, uCount);
    m_uCursor += uCount;
    return uCount;
}

// Builds a smaller block from the bytes before the cursor and those after the gap. With size 10,
// cursor 4 and 3 bytes to erase, bytes 0-3 and 7-9 remain, the size becomes 7 and the cursor stays
// at 4, on the former byte 7.
void CRntFile::Erase(uint32_t uCount) {
    if (m_pFileBuffer != nullptr || m_pData == nullptr || m_uCursor >= m_uSize) return;
    uint32_t n = uCount < m_uSize - m_uCursor ? uCount : m_uSize - m_uCursor;
    if (n == 0) return;
    // Holds only when the cursor is 0 and everything goes; the stream then becomes empty instead
    // of requesting a block of zero bytes.
    if (n == m_uSize) {
        FreeBlock(m_pData);
        m_pData = nullptr;
        m_uSize = 0;
        return;
    }
    uint32_t uRemaining = m_uSize - n;
    void* pBlock = GetAllocator()->Allocate(uRemaining, m_uAlignment, static_cast<uint32_t>(m_iTag));
    // The old block is still untouched at this point, so a failed request erases nothing.
    if (pBlock == nullptr) return;  // no memory
    uint8_t* pNew = static_cast<uint8_t*>(pBlock);
    std::memcpy(pNew, m_pData, m_uCursor);
    std::memcpy(pNew + m_uCursor, m_pData + m_uCursor + n, m_uSize - m_uCursor - n);
    FreeBlock(m_pData);
    m_pData = pNew;
    m_uSize = uRemaining;
}

uint32_t CRntFile::Read(void* pTarget, uint32_t uElementSize, uint32_t uCount) {
    if (m_pData == nullptr || m_uCursor >= m_uSize) return 0;
    uint64_t wide = uint64_t(uElementSize) * uCount;
    uint32_t uLeft = m_uSize - m_uCursor;
    // A request beyond the end is cut to what is left, so callers must compare the result with the
    // size they wanted.
    uint32_t n = wide > uLeft ? uLeft : static_cast<uint32_t>(wide);
    if (n == 0) return 0;
    std::memcpy(pTarget, m_pData + m_uCursor, n);
    // Only whole elements are swapped: if 3 bytes remain of a 4-byte element, 3 / 4 gives 0 and
    // they stay in stored order.
    if (m_bSwapEndian && uElementSize > 0) SwapEndian(pTarget, uElementSize, n / uElementSize);
    m_uCursor += n;
    return n;
}

uint32_t CRntFile::ReadBytes(void* pTarget, uint32_t uCount) { return Read(pTarget, uCount, 1); }

bool CRntFile::Seek(int32_t iOffset, int iOrigin) {
    if (m_pData == nullptr) return false;  // an empty stream
    uint32_t uTarget;
    switch (iOrigin) {
        case 0: uTarget = static_cast<uint32_t>(iOffset); break;
        // A negative offset works through unsigned wrap: cursor 6 and offset -2 give 4, while
        // cursor 2 and offset -5 give a huge value that the range test below rejects.
        case 1: uTarget = m_uCursor + static_cast<uint32_t>(iOffset); break;
        case 2: uTarget = m_uSize - 1; break;
        default: return false;
    }
    // Compared unsigned: a target before the start counts as past the end.
    if (uTarget >= m_uSize) {
        m_uCursor = m_uSize;
        return false;
    }
    m_uCursor = uTarget;
    return true;
}

void CRntFile::SwapEndian(void* pElements, uint32_t uElementSize, uint32_t uCount) {
    // Other sizes are left as they are, so single bytes and the 12-byte v field are never
    // reversed.
    if (uElementSize != 2 && uElementSize != 4 && uElementSize != 8) return;
    uint8_t* pBytes = static_cast<uint8_t*>(pElements);
    for (uint32_t i = 0; i < uCount; ++i, pBytes += uElementSize) {
        // Swaps from both ends towards the middle: 01 02 03 04 becomes 04 03 02 01.
        for (uint32_t a = 0, b = uElementSize - 1; a < b; ++a, --b) {
            uint8_t t = pBytes[a];
            pBytes[a] = pBytes[b];
            pBytes[b] = t;
        }
    }
}

bool CRntFile::ReadLine(char* pTarget) {
    // Clearing the whole buffer supplies the NUL, as the loop stores at most 255 of the 256 bytes.
    std::memset(pTarget, 0, kLineSize);
    if (m_pData == nullptr) return false;  // an empty stream
    uint32_t uStored = 0;
    bool bTaken = false;
    // A longer line is cut after 255 characters and the next call continues with the rest.
    while (m_uCursor < m_uSize && uStored < kLineSize - 1) {
        char c = static_cast<char>(m_pData[m_uCursor++]);
        bTaken = true;
        if (c == '\r') {
            pTarget[uStored++] = '\n';
            // A line ends with CR LF; a lone CR keeps the byte after it.
            if (m_uCursor < m_uSize && m_pData[m_uCursor] == '\n') ++m_uCursor;
            break;
        }
        pTarget[uStored++] = c;
        if (c == '\n') break;
    }
    return bTaken;
}

uint32_t CRntFile::ReadString(char* pTarget) {
    uint32_t uStored = 0;
    while (uStored < kTextFieldSize) {
        char c;
        // Reading through Read one byte at a time keeps the cursor just after the NUL, where the
        // next field starts.
        if (Read(&c, 1, 1) != 1) break;
        pTarget[uStored++] = c;
        if (c == '\0') return uStored;
    }
    // Nothing to read leaves the caller's text; a text cut by the end of the data,
    // or 128 bytes without a NUL, is still terminated inside the target.
    if (uStored > 0) pTarget[uStored < kTextFieldSize ? uStored : kTextFieldSize - 1] = '\0';
    return uStored;
}

// Walks the letters and takes one argument for each known one, in order. A failed write adds 0 to
// the total and the remaining fields are still tried. For "si" with "ab" and 7 the total is 3 + 4
// = 7 bytes.
uint32_t CRntFile::WriteFormatUnchecked(const char* pFormat, ...) {
    if (pFormat == nullptr) return 0;  // no format: nothing written
    va_list args;
    va_start(args, pFormat);
    uint32_t uTotal = 0;
    for (const char* p = pFormat; *p != '\0'; ++p) {
        switch (*p) {
            case 's': {
                const char* pText = va_arg(args, const char*);
                if (pText == nullptr) pText = "";
                size_t length = std::strlen(pText);
                // At most 127 characters, so that every written text reads back with its NUL.
                uint32_t uChars = length > kTextChars ? kTextChars : static_cast<uint32_t>(length);
                uTotal += Write(pText, uChars, 1);
                // The NUL is written separately because a cut text has none at position 127; an
                // empty text is stored as this byte alone.
                uTotal += Fill(0, 1);
                break;
            }
            case 'i': {
                int32_t iValue = va_arg(args, int32_t);
                uTotal += Write(&iValue, 4, 1);
                break;
            }
            case 'o': {
                void* pObject = va_arg(args, void*);
                // Stores the address itself, not the object it points to.
                uTotal += Write(&pObject, kObjectRefSize, 1);
                break;
            }
            case 'f': {
                // Variadic calls promote float to double, so the argument must be taken as a
                // double and narrowed to the stored 4 bytes.
                float fValue = static_cast<float>(va_arg(args, double));
                uTotal += Write(&fValue, 4, 1);
                break;
            }
            case 'b':
            case 'c': {
                // Small integers arrive promoted to int, so an int is taken and its low byte
                // stored.
                uint8_t uByte = static_cast<uint8_t>(va_arg(args, int) & 0xFF);
                uTotal += Write(&uByte, 1, 1);
                break;
            }
            case 'v': {
                const float* pVector = va_arg(args, const float*);
                // A null vector still writes 12 zero bytes, so the fields after it keep their
                // offsets.
                float afZero[3] = {0.0f, 0.0f, 0.0f};
                uTotal += Write(pVector != nullptr ? pVector : afZero, 12, 1);
                break;
            }
            default: break;
        }
    }
    va_end(args);
    return uTotal;
}

// Each known letter takes its target from the list even when no data is left, and that target then
// keeps its old value. The list is used up here, so callers start and end it themselves.
uint32_t CRntFile::ReadFormatV(const char* pFormat, va_list args) {
    if (pFormat == nullptr) return 0;  // no format: nothing read
    uint32_t uTotal = 0;
    for (const char* p = pFormat; *p != '\0'; ++p) {
        switch (*p) {
            case 's': {
                char* pText = va_arg(args, char*);
                uTotal += ReadString(pText);
                break;
            }
            case 'i':
            case 'f': {
                void* pTarget = va_arg(args, void*);
                // Read as one 4-byte element, so the swap flag applies to it.
                uTotal += Read(pTarget, 4, 1);
                break;
            }
            case 'o': {
                void* pTarget = va_arg(args, void*);
                uTotal += Read(pTarget, kObjectRefSize, 1);
                break;
            }
            case 'b':
            case 'c': {
                void* pTarget = va_arg(args, void*);
                uTotal += Read(pTarget, 1, 1);
                break;
            }
            case 'v': {
                void* pTarget = va_arg(args, void*);
                // One element of 12 bytes, a size SwapEndian leaves alone, so the floats arrive in
                // stored order even with the swap flag on.
                uTotal += Read(pTarget, 12, 1);
                break;
            }
            default: break;
        }
    }
    return uTotal;
}

uint32_t CRntFile::ReadFormatUnchecked(const char* pFormat, ...) {
    va_list args;
    va_start(args, pFormat);
    uint32_t uTotal = ReadFormatV(pFormat, args);
    va_end(args);
    return uTotal;
}

uint32_t CRntFile::ReadFormatFromStartUnchecked(const char* pFormat, ...) {
    // On an empty stream this fails, and the reads that follow then return 0.
    Seek(0, 0);
    va_list args;
    va_start(args, pFormat);
    uint32_t uTotal = ReadFormatV(pFormat, args);
    va_end(args);
    return uTotal;
}

// Each field passes through a zeroed local, so a source that runs out still yields fields of full
// width, padded with zeros. The source's swap flag acts on the way through, and the total counts
// bytes written, not bytes read.
uint32_t CRntFile::CopyFormat(CRntFile& destination, const char* pFormat) {
    if (pFormat == nullptr) return 0;  // no format: nothing copied
    uint32_t uTotal = 0;
    for (const char* p = pFormat; *p != '\0'; ++p) {
        switch (*p) {
            case 's': {
                // ReadString leaves its target alone when nothing is left, so the zeroed buffer
                // then copies as an empty text of one NUL.
                char acText[kTextFieldSize] = {};
                ReadString(acText);
                uTotal += destination.Write(acText, static_cast<uint32_t>(std::strlen(acText)) + 1, 1);
                break;
            }
            case 'i':
            case 'f': {
                uint8_t aBytes[4] = {};
                Read(aBytes, 4, 1);
                uTotal += destination.Write(aBytes, 4, 1);
                break;
            }
            case 'o': {
                uint8_t aBytes[kObjectRefSize] = {};
                Read(aBytes, kObjectRefSize, 1);
                uTotal += destination.Write(aBytes, kObjectRefSize, 1);
                break;
            }
            case 'b':
            case 'c': {
                uint8_t uByte = 0;
                Read(&uByte, 1, 1);
                uTotal += destination.Write(&uByte, 1, 1);
                break;
            }
            case 'v': {
                uint8_t aBytes[12] = {};
                Read(aBytes, 12, 1);
                uTotal += destination.Write(aBytes, 12, 1);
                break;
            }
            default: break;
        }
    }
    return uTotal;
}

}  // namespace base::file
