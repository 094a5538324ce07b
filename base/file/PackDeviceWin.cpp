// The pack device over one pack file on disk.
#include "base/file/PackDeviceWin.h"

#include "base/file/AutoManagedBuffer.h"
#include "base/file/FullPath.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "platform/filesystem/FileSystem.h"

namespace base::file {

using base::global::CStrId;

namespace {

// Positions count from the start of the pack file, not of an entry.
bool SeekTo(FILE* pFile, uint64_t position) { return fseeko(pFile, static_cast<off_t>(position), SEEK_SET) == 0; }

}  // namespace

CPackDeviceWin::CPackDeviceWin(const CStrId& name, const CStrId& path)
    : m_name(name), m_path(path), m_pFile(nullptr), m_uFileSize(0) {}

CPackDeviceWin::~CPackDeviceWin() {
    // Unmounted first by the file manager; an owner that did not still gets its handle closed.
    CloseFile();
    m_toc.Clear();
}

// Takes no lock itself: Mount and Unmount hold it already. Without an open file it only resets the
// fields, so Mount can call it before the first open and the destructor after Unmount.
void CPackDeviceWin::CloseFile() {
    if (m_pFile != nullptr) std::fclose(m_pFile);
    m_pFile = nullptr;
    m_uFileSize = 0;
}

bool CPackDeviceWin::Mount() {
    // The lock has to be recursive: the IsMounted call at the end of Mount takes it a second time
    // on the same thread.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Mounting again rebuilds the table over a fresh handle.
    m_toc.Clear();
    CloseFile();
    base::global::CRntString full = FullPath(m_path.GetText());
    if (full.IsEmpty()) return false;
    m_pFile = platform::filesystem::OpenRegularFile(full.GetText());
    if (m_pFile == nullptr) return false;  // does not open
    // The end offset is the file's size. A failed seek gives -1, which the next test rejects
    // together with files too short for the first word.
    off_t end = fseeko(m_pFile, 0, SEEK_END) == 0 ? ftello(m_pFile) : -1;
    bool bOk = end >= 4 && SeekTo(m_pFile, 0);
    uint8_t aWord[4] = {};
    bOk = bOk && std::fread(aWord, 1, 4, m_pFile) == 4;
    // The first word does not count its own 4 bytes. A pack of two entries stores 8 + 2 x 1,032 =
    // 2,072, so 2,076 bytes are read. The sum is 64-bit because a word of 0xFFFFFFFF would wrap to
    // 3 in 32 bits and pass the size test.
    uint64_t tableBytes =
        4 + (uint64_t(aWord[0]) | (uint64_t(aWord[1]) << 8) | (uint64_t(aWord[2]) << 16) | (uint64_t(aWord[3]) << 24));
    if (bOk && (tableBytes > static_cast<uint64_t>(end) || tableBytes > 0xFFFFFFFFull)) {
        LOG_WARN("file", "pack '%s': a table of %llu bytes does not fit the file", m_path.GetText(),
                 static_cast<unsigned long long>(tableBytes));
        bOk = false;
    }
    if (bOk) {
        // Offsets are 32-bit: bytes past 4 GiB cannot be reached, so the limit stops there.
        m_uFileSize = end > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(end);
        CAutoManagedBuffer table(static_cast<uint32_t>(tableBytes), nullptr, 4, base::mem::E_ALLOC_APP);
        // Rewinds first, since reading the first word moved the position and the parser expects
        // that word at the start of the buffer. The file size goes along so that the parser can
        // refuse entries that end past it.
        bOk = table.IsValid() && SeekTo(m_pFile, 0) &&
              std::fread(table.GetData(), 1, table.GetSize(), m_pFile) == table.GetSize() &&
              m_toc.Load(table, m_uFileSize);
    }
    // Every failure after the open ends here, so a refused pack leaves neither an open handle nor
    // a partly filled table.
    if (!bOk) {
        LOG_WARN("file", "pack '%s': not mounted", m_path.GetText());
        m_toc.Clear();
        CloseFile();
    }
    return IsMounted();
}

void CPackDeviceWin::Unmount() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_pFile == nullptr) return;  // not mounted
    m_toc.Clear();
    CloseFile();
}

bool CPackDeviceWin::IsMounted() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_pFile != nullptr && m_toc.m_bLoaded;
}

// Answers from the table alone, without touching the file. Size is the one field a pack can
// supply; other wanted bits stay unset in m_uValidFields, so callers must check that mask. An
// unmounted device has an empty table and answers 1.
int32_t CPackDeviceWin::GetInfo(const CStrId& file, SFileInfo& info, uint32_t uWanted) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const CPackToc::SEntry* pEntry = m_toc.Find(file.GetCrc());
    info.m_bExists = pEntry != nullptr;
    info.m_uValidFields = 0;
    if (pEntry == nullptr) return E_DEVICE_NOT_FOUND;  // not in the pack
    if (uWanted & E_FILEINFO_SIZE) {
        info.m_uSize = pEntry->m_uSize;
        info.m_uValidFields |= E_FILEINFO_SIZE;
    }
    return E_DEVICE_OK;
}

int32_t CPackDeviceWin::ReadFile(const CStrId& file, IBuffer** ppOut, bool, base::mem::IAllocator* pAllocator,
                                 uint32_t uAlignment, uint32_t uTag) {
    if (ppOut == nullptr) return E_DEVICE_UNSUPPORTED;  // no place for the result
    // Held until the return: the entry pointer is valid only while the table stands, and no other
    // seek may come between this one and its read.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const CPackToc::SEntry* pEntry = m_pFile != nullptr ? m_toc.Find(file.GetCrc()) : nullptr;
    if (pEntry == nullptr) return E_DEVICE_NOT_FOUND;  // not in the pack (or not mounted)
    CAutoManagedBuffer* pBuffer =
        base::mem::New<CAutoManagedBuffer>(base::mem::E_ALLOC_APP, pEntry->m_uSize, pAllocator, uAlignment, uTag);
    if (pBuffer == nullptr) return E_DEVICE_READ_FAILED;  // no memory
    // An empty entry succeeds without a seek, a read or a check of the buffer's data.
    bool bRead =
        pEntry->m_uSize == 0 || (pBuffer->IsValid() && SeekTo(m_pFile, pEntry->m_uOffset) &&
                                 std::fread(pBuffer->GetData(), 1, pEntry->m_uSize, m_pFile) == pEntry->m_uSize);
    if (!bRead) {
        // The out pointer is set only on success, so a failed read frees the buffer here and
        // leaves the caller's pointer as it was.
        base::mem::Delete(pBuffer);
        return E_DEVICE_READ_FAILED;
    }
    *ppOut = pBuffer;
    return E_DEVICE_OK;
}

// The device keeps no copies of files: each ReadFile builds a new buffer that belongs to the
// caller.
int32_t CPackDeviceWin::ReleaseFile(const CStrId&, bool) { return E_DEVICE_UNSUPPORTED; }

void CPackDeviceWin::Dump() { LOG_INFO("file", "device '%s': pack file '%s'", m_name.GetText(), m_path.GetText()); }

// Opens no second file handle: a stream is just a copy of the table entry and a position starting
// at 0. The caller gives it back through CloseStream.
CPackDeviceWin::SStream* CPackDeviceWin::OpenStream(const CStrId& file) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const CPackToc::SEntry* pEntry = m_toc.Find(file.GetCrc());
    if (pEntry == nullptr) return nullptr;  // not in the pack
    return base::mem::New<SStream>(base::mem::E_ALLOC_APP, SStream{*pEntry, 0});
}

int32_t CPackDeviceWin::ReadStream(SStream* pStream, uint32_t uLength, void* pDestination, uint32_t* puRead) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (pStream == nullptr || m_pFile == nullptr || (pDestination == nullptr && uLength > 0))
        return E_STREAM_BAD_HANDLE;
    // All streams and ReadFile share one handle, so each read seeks to its own place first. An
    // entry at offset 5,000 with the stream at 200 reads from 5,200.
    uint64_t start = uint64_t(pStream->m_entry.m_uOffset) + pStream->m_uPosition;
    if (!SeekTo(m_pFile, start) || std::fread(pDestination, 1, uLength, m_pFile) != uLength) return E_STREAM_END;
    pStream->m_uPosition += uLength;
    if (puRead != nullptr) *puRead = uLength;
    return E_STREAM_OK;
}

void CPackDeviceWin::SeekStream(SStream* pStream, uint32_t uPosition) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (pStream == nullptr) return;  // no stream: nothing to seek
    // Seeking to 250 in an entry of 100 bytes stops at 100, its end.
    pStream->m_uPosition = uPosition < pStream->m_entry.m_uSize ? uPosition : pStream->m_entry.m_uSize;
}

void CPackDeviceWin::CloseStream(SStream* pStream) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    base::mem::Delete(pStream);
}

}  // namespace base::file
