// Script names, chunk rebuilding and the precompile folder scan.
#include "game/core/script/ScriptCompile.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <lua.hpp>

#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "game/core/script/IScriptFileAccess.h"
#include "game/core/script/ScriptState.h"

using base::global::CRntList;
using base::global::CRntString;

namespace {

constexpr const char kSourcesDevice[] = "sources:";
// The scan forms "<folder>/*.*" in a 256-byte buffer: longer folders are not scanned.
constexpr size_t kMaxScanFolder = 250;
constexpr int kMaxScanDepth = 64;

char* CopyText(const char* pszText, size_t length) {
    char* pszCopy = static_cast<char*>(base::mem::MemAlloc(length + 1, 4, base::mem::E_ALLOC_LUA));
    if (pszCopy == nullptr) return nullptr;  // no memory
    std::memcpy(pszCopy, pszText, length);
    pszCopy[length] = '\0';
    return pszCopy;
}

// The last "." of the path's file name (after its last "/"), or null.
const char* FindExtensionDot(const char* pszPath) {
    const char* pDot = std::strrchr(pszPath, '.');
    const char* pSlash = std::strrchr(pszPath, '/');
    if (pDot == nullptr || (pSlash != nullptr && pDot < pSlash)) return nullptr;
    return pDot;
}

// lua_dump's writer: each block into the stream; fails when the stream took fewer bytes.
int DumpWriter(lua_State*, const void* pBlock, size_t size, void* pUser) {
    if (size == 0) return 0;
    if (size > 0xFFFFFFFFu) return 1;
    uint32_t uSize = static_cast<uint32_t>(size);
    return static_cast<base::file::CRntFile*>(pUser)->WriteBytes(pBlock, uSize) < uSize ? 1 : 0;
}

int CompareNames(const void* pA, const void* pB) {
    return std::strcmp(*static_cast<char* const*>(pA), *static_cast<char* const*>(pB));
}

// Names of one folder listing, sorted so that a scan does not depend on the
// order in which the file system lists them.
struct SNameList {
    char** ppNames = nullptr;
    size_t count = 0;
    size_t capacity = 0;

    void Append(char* pszName) {
        if (pszName == nullptr) return;  // a copy that ran out of memory
        if (count == capacity) {
            size_t newCapacity = capacity == 0 ? 16 : capacity * 2;
            char** ppNew =
                static_cast<char**>(base::mem::MemAlloc(newCapacity * sizeof(char*), 8, base::mem::E_ALLOC_RNTLIST));
            if (ppNew == nullptr) {
                base::mem::MemFree(pszName);
                return;
            }
            if (count != 0) std::memcpy(ppNew, ppNames, count * sizeof(char*));
            base::mem::MemFree(ppNames);
            ppNames = ppNew;
            capacity = newCapacity;
        }
        ppNames[count++] = pszName;
    }
    ~SNameList() {
        for (size_t i = 0; i < count; ++i) base::mem::MemFree(ppNames[i]);
        base::mem::MemFree(ppNames);
    }
};

// Scans one folder of the operating system: a sub-folder is scanned where it
// is listed, before the listing goes on; symbolic links are not followed.
void ScanFolder(const char* pszFolder, int iDepth) {
    if (iDepth > kMaxScanDepth || std::strlen(pszFolder) > kMaxScanFolder) return;
    DIR* pDir = opendir(pszFolder);
    if (pDir == nullptr) return;  // a folder that does not open lists nothing
    SNameList names;
    while (dirent* pEntry = readdir(pDir)) {
        if (std::strcmp(pEntry->d_name, ".") == 0 || std::strcmp(pEntry->d_name, "..") == 0) continue;
        names.Append(CopyText(pEntry->d_name, std::strlen(pEntry->d_name)));
    }
    closedir(pDir);
    if (names.count > 1) std::qsort(names.ppNames, names.count, sizeof(char*), CompareNames);
    for (size_t i = 0; i < names.count; ++i) {
        CRntString sPath = CRntString(pszFolder) + "/" + names.ppNames[i];
        struct stat info;
        if (lstat(sPath.GetText(), &info) == 0 && S_ISDIR(info.st_mode)) {
            ScanFolder(sPath.GetText(), iDepth + 1);
        } else if (std::strstr(names.ppNames[i], ".lua") != nullptr) {
            g_lstPrecompileFiles.PushBack(sPath);
        }
    }
}

}  // namespace

CRntList<CRntString> g_lstPrecompileFiles;

CRntString GetPrecompiledName(const CRntString& sPath) {
    const char* pszPath = sPath.GetText();
    // An empty path, or one without an extension, names nothing.
    if (pszPath == nullptr) return CRntString();
    const char* pDot = FindExtensionDot(pszPath);
    if (pDot == nullptr) return CRntString();
    size_t stem = static_cast<size_t>(pDot - pszPath);
    char* pszName = CopyText(pszPath, stem);
    if (pszName == nullptr) return CRntString();  // no memory
    for (size_t i = 0; i < stem; ++i) {
        if (pszName[i] >= 'A' && pszName[i] <= 'Z') pszName[i] = static_cast<char>(pszName[i] - 'A' + 'a');
    }
    CRntString sName = CRntString(pszName) + ".lc";
    base::mem::MemFree(pszName);
    return sName;
}

CRntString GetLibraryName(const CRntString& sPath) {
    const char* pszPath = sPath.GetText();
    // An empty path, or one without an extension, names nothing.
    if (pszPath == nullptr) return CRntString();
    const char* pDot = FindExtensionDot(pszPath);
    if (pDot == nullptr) return CRntString();
    const char* pSlash = std::strrchr(pszPath, '/');
    const char* pStart = pSlash != nullptr ? pSlash + 1 : pszPath;
    char* pszName = CopyText(pStart, static_cast<size_t>(pDot - pStart));
    if (pszName == nullptr) return CRntString();  // no memory
    CRntString sName(pszName);
    base::mem::MemFree(pszName);
    return sName;
}

bool CompileScriptIfNeeded(const CRntString& sPath) {
    CRntString sChunk = GetPrecompiledName(sPath);
    if (sChunk.GetLength() == 0) return false;
    IScriptFileAccess* pFiles = GetScriptFileAccess();
    CRntString sSourcePath = kSourcesDevice + sPath;
    CRntString sChunkPath = kSourcesDevice + sChunk;
    // No newer source (or no "sources" device): the chunk is used as it is.
    if (pFiles == nullptr || pFiles->CompareFileTimes(sSourcePath.GetText(), sChunkPath.GetText()) < 1) return true;

    lua_State* pState = g_pScriptState;
    uint8_t* pSource = nullptr;
    size_t sourceSize = 0;
    if (pState == nullptr || !pFiles->ReadWhole(sSourcePath.GetText(), &pSource, &sourceSize)) return false;
    CRntString sChunkName = "@" + sPath;
    bool bResult = false;
    int iTop = lua_gettop(pState);
    if (luaL_loadbuffer(pState, reinterpret_cast<const char*>(pSource), sourceSize, sChunkName.GetText()) == 0) {
        base::file::CRntFile dump(base::mem::E_ALLOC_LUA);
        if (lua_dump(pState, DumpWriter, &dump) == 0) {
            bResult = pFiles->WriteWhole(sChunkPath.GetText(), dump.GetData(), dump.GetSize());
        }
    }
    // A compile error is dropped without a report.
    lua_settop(pState, iTop);
    pFiles->FreeData(pSource);
    return bResult;
}

void PrecompileScriptFolders(const CRntString& sFolderList) {
    g_lstPrecompileFiles.Clear();
    CRntList<CRntString> folders;
    if (sFolderList.GetText() != nullptr) CRntString::Split(sFolderList.GetText(), " ", folders);
    for (const CRntString& sFolder : folders) {
        if (sFolder.GetLength() != 0) ScanFolder(sFolder.GetText(), 0);
    }
    for (const CRntString& sPath : g_lstPrecompileFiles) CompileScriptIfNeeded(sPath);
    g_lstPrecompileFiles.Clear();
}

bool IsScriptInData(const CRntString& sPath) {
    IScriptFileAccess* pFiles = GetScriptFileAccess();
    const CRntString sChunk = GetPrecompiledName(sPath);
    uint8_t* pData = nullptr;
    size_t size = 0;
    if (pFiles == nullptr || sChunk.GetLength() == 0 || !pFiles->ReadWhole(sChunk.GetText(), &pData, &size))
        return false;
    pFiles->FreeData(pData);
    return true;
}
