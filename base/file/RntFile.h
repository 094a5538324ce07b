// The byte stream of the system: a block of memory with a cursor that grows
// exactly as it is written (every write past the end reallocates), filled
// whole from a file through the file manager (a read-only open shares the
// loaded buffer), and read and written field by field by format strings.
//
// Format letters, one field each, no tags and no padding:
//   s  text and its NUL, 128 bytes at most (the writer stores 127 characters at most)
//   i  4-byte signed integer           f  4-byte float (written from a double)
//   b  1 byte (low byte of an int)     v  three floats, 12 bytes (read as one element)
//   o  object reference: an address, kObjectRefSize bytes; only inside the process
//   c  one character byte
// Any other letter is skipped: it takes no argument and reads or writes nothing.
// WriteFormat and ReadFormat check constant letters against their arguments'
// types at compile time (base/file/RntFileLetters.h); letters made at run time
// go through the Unchecked calls.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "base/file/RntFileLetters.h"
#include "base/mem/IAllocator.h"

namespace base::global {
class CRntString;
}

namespace base::file {

class CPath;
class IBuffer;

// Write letters checked against the values' types.
template <class... Args>
using TFileWriteFormat = base::global::TCheckedLetters<SFileWriteLetters, std::type_identity_t<Args>...>;
// Read letters checked against the targets' types.
template <class... Args>
using TFileReadFormat = base::global::TCheckedLetters<SFileReadLetters, std::type_identity_t<Args>...>;

class CRntFile {
public:
    // Width of an o field: an address of this platform. Writers, readers, the copy
    // and the callers' size checks all use it.
    static constexpr uint32_t kObjectRefSize = sizeof(void*);
    // Size of the target buffer of an s field, its NUL included.
    static constexpr uint32_t kTextFieldSize = 128;
    // Size of the target buffer of ReadLine, its NUL included.
    static constexpr uint32_t kLineSize = 256;

    // An empty stream whose blocks get the tag.
    explicit CRntFile(uint32_t uTag = 4);
    // A copy of the other stream's content in a block of its own, cursor at 0.
    CRntFile(const CRntFile& other);
    // Replaces the content with a copy of the other's, keeping this stream's allocator, tag and swap flag.
    CRntFile& operator=(const CRntFile& other);
    // Releases the content as Close does.
    virtual ~CRntFile();

    // Reads a whole file through the file manager; a mode without "w" or "a" keeps the
    // loaded buffer (read-only), "b" reads in binary. False leaves the stream unchanged.
    virtual bool Open(const CPath& path, const base::global::CRntString& mode);
    // Releases the content; size and cursor keep their values.
    virtual void Close();
    // Number of bytes of content.
    virtual uint32_t GetSize() { return m_uSize; }
    // Writes uElementSize x uCount bytes at the cursor and advances it; the bytes written.
    virtual uint32_t Write(const void* pSource, uint32_t uElementSize, uint32_t uCount);
    // Writes uCount bytes at the cursor.
    virtual uint32_t WriteBytes(const void* pSource, uint32_t uCount);
    // Writes uCount copies of the value's low byte at the cursor.
    virtual uint32_t Fill(int iValue, uint32_t uCount);
    // Removes up to uCount bytes at the cursor.
    virtual void Erase(uint32_t uCount);
    // Makes room for uElementSize x uCount bytes at the cursor; false when no memory.
    virtual bool Reserve(uint32_t uElementSize, uint32_t uCount);
    // Reads up to uElementSize x uCount bytes at the cursor; the bytes read.
    virtual uint32_t Read(void* pTarget, uint32_t uElementSize, uint32_t uCount);
    // Reads up to uCount bytes at the cursor.
    virtual uint32_t ReadBytes(void* pTarget, uint32_t uCount);
    // Moves the cursor: origin 0 from the start, 1 from the cursor, 2 to the last
    // byte. A target outside the data leaves the cursor at the end and answers false.
    virtual bool Seek(int32_t iOffset, int iOrigin);

    // Replaces the content with a new block of uSize bytes, cursor 0; false when no memory.
    bool Allocate(uint32_t uSize);
    // Reverses the byte order of each of uCount elements of 2, 4 or 8 bytes.
    static void SwapEndian(void* pElements, uint32_t uElementSize, uint32_t uCount);
    // Reads one line (up to a LF, or a CR and the LF after it) into a kLineSize buffer;
    // a CR is stored as LF. True when at least one byte was taken.
    bool ReadLine(char* pTarget);
    // Reads one s field into a kTextFieldSize buffer, which stays terminated; the bytes taken.
    uint32_t ReadString(char* pTarget);
    // Writes one field per letter from the values; the total bytes written.
    template <class... Args>
    uint32_t WriteFormat(TFileWriteFormat<Args...> letters, Args&&... values) {
        return WriteFormatUnchecked(letters.Get(), base::global::format_detail::Pass(std::forward<Args>(values))...);
    }
    // Reads one field per letter into the targets; the total bytes read.
    template <class... Args>
    uint32_t ReadFormat(TFileReadFormat<Args...> letters, Args&&... targets) {
        return ReadFormatUnchecked(letters.Get(), base::global::format_detail::Pass(std::forward<Args>(targets))...);
    }
    // Reads from the start of the stream as ReadFormat.
    template <class... Args>
    uint32_t ReadFormatFromStart(TFileReadFormat<Args...> letters, Args&&... targets) {
        return ReadFormatFromStartUnchecked(letters.Get(),
                                            base::global::format_detail::Pass(std::forward<Args>(targets))...);
    }
    // WriteFormat for letters made at run time: nothing checks the values.
    uint32_t WriteFormatUnchecked(const char* pFormat, ...);
    // ReadFormat for letters made at run time: nothing checks the targets.
    uint32_t ReadFormatUnchecked(const char* pFormat, ...);
    // ReadFormatFromStart for letters made at run time.
    uint32_t ReadFormatFromStartUnchecked(const char* pFormat, ...);
    // Reads fields at this cursor and writes them at the destination's; the bytes written.
    uint32_t CopyFormat(CRntFile& destination, const char* pFormat);

    // The content (null when there is none).
    uint8_t* GetData() { return m_pData; }
    // The content, read-only.
    const uint8_t* GetData() const { return m_pData; }
    // Byte position of the next read or write.
    uint32_t GetCursor() const { return m_uCursor; }
    // Whether reads reverse the byte order of 2-, 4- and 8-byte elements.
    bool GetSwapEndian() const { return m_bSwapEndian; }
    // Turns the byte swap of reads on or off (writes never swap).
    void SetSwapEndian(bool bSwap) { m_bSwapEndian = bSwap; }
    // Whether the last open was read-only.
    bool IsReadOnly() const { return m_bReadOnly; }
    // Whether the last open was binary.
    bool IsBinary() const { return m_bBinary; }

private:
    // ReadFormat over a list of targets.
    uint32_t ReadFormatV(const char* pFormat, va_list args);
    // The stream's allocator, taking the global one on first use.
    base::mem::IAllocator* GetAllocator();
    // Gives a block of the stream back to its allocator.
    void FreeBlock(void* pBlock);

    base::mem::IAllocator* m_pAllocator;
    uint8_t m_uAlignment;
    uint32_t m_uCursor;
    int32_t m_iTag;
    bool m_bSwapEndian;
    uint8_t* m_pData;
    uint32_t m_uSize;
    bool m_bReadOnly;
    bool m_bBinary;
    IBuffer* m_pFileBuffer;
};

}  // namespace base::file
