// The local file device over one root folder.
#include "base/file/DeviceWin.h"

#include <cstdio>
#include <cstring>

#include "base/file/AutoManagedBuffer.h"
#include "base/file/FullPath.h"
#include "base/file/Path.h"
#include "base/file/TextBuffer.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "platform/filesystem/FileSystem.h"

namespace base::file {

using base::global::CStrId;
namespace pfs = platform::filesystem;

namespace {

// Whether a device-relative name (already with "/" separators) stays under the root.
bool StaysUnderRoot(const char* pName) {
    // Backslashes are already turned into slashes here, so a name that began with a backslash is
    // refused as well.
    if (pName[0] == '/') return false;
    // Walks the name one step at a time. An empty name has no steps and passes; it stands for the
    // root itself.
    for (const char* p = pName; *p != '\0';) {
        const char* pEnd = std::strchr(p, '/');
        size_t length = pEnd != nullptr ? static_cast<size_t>(pEnd - p) : std::strlen(p);
        // Only a step of exactly two dots is refused, so "a..b" and "..x" pass. "a/../b" is
        // refused although it would end up inside the root: steps are not cancelled against each
        // other.
        if (length == 2 && p[0] == '.' && p[1] == '.') return false;
        if (pEnd == nullptr) break;
        p = pEnd + 1;
    }
    return true;
}

}  // namespace

CDeviceWin::CDeviceWin(const CStrId& name, const char* pRoot) : m_name(name), m_root(FullPath(pRoot)) {
    // Names are appended to the root as they stand, so the root ends with its separator:
    // without it "save" + "x.bin" would land beside the folder instead of in it.
    if (!m_root.IsEmpty() && m_root.GetText()[m_root.GetLength() - 1] != '/') m_root += "/";
}

// Turns a device name into a path of the local file system; the operations that touch files go
// through it before they do so. It copies the name, unifies the separators, checks that it stays
// under the root and then lets the file system layer match the spelling. Callers mostly pass a
// failure code straight on, so a refused name looks like a missing file.
int32_t CDeviceWin::MakeFullPath(const CStrId& name, char* pOut, size_t outSize) const {
    // Without a root every name would land relative to the working folder.
    if (m_root.IsEmpty()) return E_DEVICE_UNSUPPORTED;
    const char* pName = name.GetText() != nullptr ? name.GetText() : "";
    size_t length = std::strlen(pName);
    // A private copy, because the separators are rewritten in place and the text of the id must
    // stay as it is.
    CTextBuffer relative(pName, length);
    char* pRelative = relative.Get();
    if (pRelative == nullptr) return E_DEVICE_NOT_FOUND;  // no memory
    for (char* p = pRelative; *p != '\0'; ++p) {
        if (*p == '\\') *p = '/';
    }
    if (!StaysUnderRoot(pRelative)) {
        // Logs the name as the caller gave it, not the rewritten copy.
        LOG_WARN("file", "device '%s': '%s' leaves the root", m_name.GetText(), pName);
        return E_DEVICE_NOT_FOUND;
    }
    if (!pfs::ResolveIgnoringCase(m_root.GetText(), pRelative, pOut, outSize)) {
        LOG_WARN("file", "device '%s': '%s' is too long", m_name.GetText(), pName);
        return E_DEVICE_NOT_FOUND;
    }
    return E_DEVICE_OK;
}

// Joins folder and entry with exactly one slash: "save" and "a" give "save/a", "save/" and "a"
// give the same, and an empty folder gives just "a", since a leading slash would make the name
// absolute and MakeFullPath would refuse it.
CStrId CDeviceWin::ChildName(const CStrId& folder, const char* pEntry) {
    const char* pFolder = folder.GetText() != nullptr ? folder.GetText() : "";
    size_t folderLength = std::strlen(pFolder);
    size_t entryLength = std::strlen(pEntry);
    bool bSlash = folderLength > 0 && pFolder[folderLength - 1] != '/';
    // Room for a slash is counted whether or not one is added.
    CTextBuffer child(folderLength + 1 + entryLength);
    char* p = child.Get();
    if (p == nullptr) return CStrId();  // no memory
    std::memcpy(p, pFolder, folderLength);
    if (bSlash) p[folderLength++] = '/';
    // The extra byte copies the terminator along with the entry.
    std::memcpy(p + folderLength, pEntry, entryLength + 1);
    return CStrId(p);
}

int32_t CDeviceWin::GetInfo(const CStrId& file, SFileInfo& info, uint32_t uWanted) {
    // Set before anything can fail, so that the caller finds a defined answer in info on every
    // path.
    info.m_bExists = false;
    info.m_uValidFields = 0;
    char acFull[pfs::kMaxPath];
    pfs::SStat st;
    // A missing file is an answer and not an error: the code is still E_DEVICE_OK and m_bExists
    // says no. Names that MakeFullPath refuses end here too.
    if (MakeFullPath(file, acFull, sizeof(acFull)) != E_DEVICE_OK || !pfs::Stat(acFull, &st)) return E_DEVICE_OK;
    info.m_bExists = true;
    if (uWanted & E_FILEINFO_SIZE) {
        // The size field has 32 bits, so larger files are clamped and not wrapped: a file of 5 GiB
        // reports 0xFFFFFFFF, where a plain cast would report 1 GiB.
        info.m_uSize = st.uSize > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(st.uSize);
        info.m_uValidFields |= E_FILEINFO_SIZE;
    }
    if (uWanted & E_FILEINFO_CREATION_TIME) {
        info.m_iCreationTime = st.iCreationTime;
        info.m_uValidFields |= E_FILEINFO_CREATION_TIME;
    }
    if (uWanted & E_FILEINFO_MODIFICATION_TIME) {
        info.m_iModificationTime = st.iModificationTime;
        info.m_uValidFields |= E_FILEINFO_MODIFICATION_TIME;
    }
    if (uWanted & E_FILEINFO_ACCESS_TIME) {
        info.m_iAccessTime = st.iAccessTime;
        info.m_uValidFields |= E_FILEINFO_ACCESS_TIME;
    }
    return E_DEVICE_OK;
}

// Reads the whole file into a new buffer that the caller then owns. The out pointer is written
// only on success, which the file manager relies on when it tries several devices in turn.
int32_t CDeviceWin::ReadFile(const CStrId& file, IBuffer** ppOut, bool bBinary, base::mem::IAllocator* pAllocator,
                             uint32_t uAlignment, uint32_t uTag) {
    if (ppOut == nullptr) {
        LOG_WARN("file", "device '%s': ReadFile of '%s' without an out pointer", m_name.GetText(), file.GetText());
        return E_DEVICE_UNSUPPORTED;
    }
    char acFull[pfs::kMaxPath];
    int32_t iCode = MakeFullPath(file, acFull, sizeof(acFull));
    if (iCode != E_DEVICE_OK) return iCode;
    // Only a regular file: a FIFO or a device would block or never end.
    FILE* pFile = pfs::OpenRegularFile(acFull);
    if (pFile == nullptr) return E_DEVICE_NOT_FOUND;
    // Stands until the full read has succeeded, so each early way out below answers a failed read.
    int32_t iResult = E_DEVICE_READ_FAILED;
    // The size is found by seeking to the end; -1 marks a failed seek or tell.
    long end = std::fseek(pFile, 0, SEEK_END) == 0 ? std::ftell(pFile) : -1;
    // The buffer size has 32 bits, so a longer file is refused here and not cut short. The seek
    // back to the start is part of the condition, as reading from the end would give nothing.
    if (end >= 0 && static_cast<unsigned long>(end) <= 0xFFFFFFFFul && std::fseek(pFile, 0, SEEK_SET) == 0) {
        uint32_t uSize = static_cast<uint32_t>(end);
        CAutoManagedBuffer* pBuffer =
            base::mem::New<CAutoManagedBuffer>(base::mem::E_ALLOC_APP, uSize, pAllocator, uAlignment, uTag);
        // An empty file allocates no data and so is never IsValid; without the size test it would
        // count as out of memory.
        if (pBuffer != nullptr && (uSize == 0 || pBuffer->IsValid())) {
            size_t read = uSize == 0 ? 0
                          : bBinary  ? std::fread(pBuffer->GetData(), 1, uSize, pFile)
                                     : pfs::ReadTextMode(pFile, pBuffer->GetData(), uSize);
            if (read == uSize) {
                *ppOut = pBuffer;
                // Ownership has passed to the caller; clearing the pointer keeps the Delete below
                // from destroying the buffer. On a failed read the pointer is still set and the
                // buffer goes.
                pBuffer = nullptr;
                iResult = E_DEVICE_OK;
            }
        }
        base::mem::Delete(pBuffer);
    }
    std::fclose(pFile);
    return iResult;
}

int32_t CDeviceWin::ReleaseFile(const CStrId& file, bool) {
    LOG_WARN("file", "device '%s': ReleaseFile of '%s' is not supported", m_name.GetText(), file.GetText());
    return E_DEVICE_UNSUPPORTED;
}

void CDeviceWin::Dump() { LOG_INFO("file", "device '%s': local folder '%s'", m_name.GetText(), m_root.CStr()); }

int32_t CDeviceWin::FolderExists(const CStrId& folder) {
    char acFull[pfs::kMaxPath];
    int32_t iCode = MakeFullPath(folder, acFull, sizeof(acFull));
    if (iCode != E_DEVICE_OK) return iCode;
    pfs::SStat st;
    return pfs::Stat(acFull, &st) ? E_DEVICE_OK : E_DEVICE_NOT_FOUND;
}

int32_t CDeviceWin::CreateFolder(const CStrId& folder) {
    char acFull[pfs::kMaxPath];
    int32_t iCode = MakeFullPath(folder, acFull, sizeof(acFull));
    if (iCode != E_DEVICE_OK) return iCode;
    if (pfs::CreateFolderTree(acFull)) return E_DEVICE_OK;
    LOG_WARN("file", "device '%s': cannot create folder '%s'", m_name.GetText(), acFull);
    return E_DEVICE_WRITE_FAILED;
}

// Works from the bottom up, because a folder must be empty before the file system removes it. The
// first failure stops the work, and what was deleted until then stays deleted.
int32_t CDeviceWin::RemoveFolder(const CStrId& folder, bool bRecursive) {
    char acFull[pfs::kMaxPath];
    int32_t iCode = MakeFullPath(folder, acFull, sizeof(acFull));
    if (iCode != E_DEVICE_OK) return iCode;
    if (bRecursive) {
        // The walk lives in this block so that it has ended before the folder itself is removed
        // below.
        pfs::CFolderWalk walk;
        // A missing folder answers a failed read here, but not found when bRecursive is false.
        if (!walk.Open(acFull)) return E_DEVICE_READ_FAILED;
        const char* pEntry;
        bool bFolder;
        while (walk.Next(&pEntry, &bFolder)) {
            // The folder's own "." entry would send the recursion into the same folder again, and
            // ".." would lead to its parent.
            if (std::strcmp(pEntry, ".") == 0 || std::strcmp(pEntry, "..") == 0) continue;
            CStrId child = ChildName(folder, pEntry);
            // Children are passed on by device name, not by full path, so each one goes through
            // the root check again.
            int32_t iResult = bFolder ? RemoveFolder(child, true) : DeleteFile(child);
            if (iResult != E_DEVICE_OK) return iResult;
        }
    }
    return pfs::RemoveFolder(acFull) ? E_DEVICE_OK : E_DEVICE_NOT_FOUND;
}

// Lists depth first, a parent before its children. With "a/b/c/d" on disk, folder "a" and iDepth 1
// give "a/b" and "a/b/c" but not "a/b/c/d"; iDepth 0 gives "a/b" alone.
int32_t CDeviceWin::ListFolders(const CStrId& folder, int32_t iDepth, base::global::CRntList<CStrId>& out) {
    char acFull[pfs::kMaxPath];
    int32_t iCode = MakeFullPath(folder, acFull, sizeof(acFull));
    if (iCode != E_DEVICE_OK) return iCode;
    pfs::CFolderWalk walk;
    if (!walk.Open(acFull)) return E_DEVICE_NOT_FOUND;
    const char* pEntry;
    bool bFolder;
    while (walk.Next(&pEntry, &bFolder)) {
        if (!bFolder || std::strcmp(pEntry, ".") == 0 || std::strcmp(pEntry, "..") == 0) continue;
        CStrId child = ChildName(folder, pEntry);
        out.PushBack(child);
        if (iDepth > 0) {
            int32_t iResult = ListFolders(child, iDepth - 1, out);
            // Folders appended before the failure stay in the list.
            if (iResult != E_DEVICE_OK) return iResult;
        }
    }
    return E_DEVICE_OK;
}

int32_t CDeviceWin::WriteFile(const CStrId& file, const void* pData, uint32_t uSize) {
    // Null data is accepted together with size 0, which writes an empty file.
    if (pData == nullptr && uSize > 0) return E_DEVICE_UNSUPPORTED;
    char acFull[pfs::kMaxPath];
    int32_t iCode = MakeFullPath(file, acFull, sizeof(acFull));
    if (iCode != E_DEVICE_OK) return iCode;
    CStrId folder;
    CPath::GetFolder(file, folder);
    // An empty folder part means that the file lies directly in the root. FolderExists also
    // answers yes for a plain file of that name; the open below then fails.
    if (folder.GetLength() > 0 && FolderExists(folder) == E_DEVICE_NOT_FOUND) {
        iCode = CreateFolder(folder);
        if (iCode != E_DEVICE_OK) return iCode;
        // The new folders may change how the rest of the name resolves.
        iCode = MakeFullPath(file, acFull, sizeof(acFull));
        if (iCode != E_DEVICE_OK) return iCode;
    }
    FILE* pFile = std::fopen(acFull, "wb");
    if (pFile == nullptr) return E_DEVICE_WRITE_FAILED;  // does not open
    size_t written = uSize > 0 ? std::fwrite(pData, 1, uSize, pFile) : 0;
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here after
    // fwrite has reported every byte. Both results therefore count.
    bool bClosed = std::fclose(pFile) == 0;
    return (written == uSize && bClosed) ? E_DEVICE_OK : E_DEVICE_WRITE_FAILED;
}

int32_t CDeviceWin::DeleteFile(const CStrId& file) {
    char acFull[pfs::kMaxPath];
    int32_t iCode = MakeFullPath(file, acFull, sizeof(acFull));
    if (iCode != E_DEVICE_OK) return iCode;
    // A missing file is a failed write here and not E_DEVICE_NOT_FOUND, so the file manager
    // reports it to the error callback.
    return pfs::DeleteFile(acFull) ? E_DEVICE_OK : E_DEVICE_WRITE_FAILED;
}

int32_t CDeviceWin::RenameFile(const CStrId& from, const CStrId& to) {
    char acFrom[pfs::kMaxPath];
    char acTo[pfs::kMaxPath];
    int32_t iCode = MakeFullPath(from, acFrom, sizeof(acFrom));
    if (iCode != E_DEVICE_OK) return iCode;
    iCode = MakeFullPath(to, acTo, sizeof(acTo));
    if (iCode != E_DEVICE_OK) return iCode;
    pfs::SStat stat;
    // Looked up first to tell a missing source from a rename that fails, which rename itself would
    // answer alike.
    if (!pfs::Stat(acFrom, &stat)) return E_DEVICE_NOT_FOUND;
    if (stat.bFolder) return E_DEVICE_UNSUPPORTED;
    return std::rename(acFrom, acTo) == 0 ? E_DEVICE_OK : E_DEVICE_WRITE_FAILED;
}

}  // namespace base::file
