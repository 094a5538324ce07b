// Script file access through the file manager.
#include "game/core/script/ScriptFileManagerAccess.h"

#include <cstring>

#include "base/file/FileManager.h"
#include "base/file/Path.h"
#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "base/mem/Memory.h"

// Gives scripts whole files as blocks the caller owns, and passes writes and time comparisons on
// to the file manager. A block from ReadWhole must go back through FreeData; when ReadWhole
// returns false, neither output has been set, so there is nothing to free.
bool CScriptFileManagerAccess::ReadWhole(const char* pszPath, uint8_t** ppData, size_t* pSize) {
    base::file::CRntFile file(base::mem::E_ALLOC_LUA);
    if (!file.Open(base::file::CPath(pszPath), base::global::CRntString("rb"))) return false;
    uint32_t uSize = file.GetSize();
    // One byte more so that an empty file still has a block.
    uint8_t* pCopy = static_cast<uint8_t*>(base::mem::MemAlloc(uSize + 1u, 4, base::mem::E_ALLOC_LUA));
    if (pCopy == nullptr) return false;  // no memory
    if (uSize != 0 && file.GetData() != nullptr) std::memcpy(pCopy, file.GetData(), uSize);
    // The bytes are copied before the close, so the returned block does not depend on the file
    // object.
    file.Close();
    *ppData = pCopy;
    *pSize = uSize;
    return true;
}

// Pairs with the MemAlloc in ReadWhole.
void CScriptFileManagerAccess::FreeData(uint8_t* pData) { base::mem::MemFree(pData); }

int32_t CScriptFileManagerAccess::CompareFileTimes(const char* pszPathA, const char* pszPathB) {
    return base::file::CFileManager::GetInstance()->CompareFileTimes(base::file::CPath(pszPathA),
                                                                     base::file::CPath(pszPathB));
}

bool CScriptFileManagerAccess::WriteWhole(const char* pszPath, const void* pData, size_t size) {
    // The cast below keeps only 32 bits: a size of 0x100000001 would become 1 and write a single
    // byte.
    if (size > 0xFFFFFFFFu) return false;
    return base::file::CFileManager::GetInstance()->WriteFile(base::file::CPath(pszPath), pData,
                                                              static_cast<uint32_t>(size));
}
