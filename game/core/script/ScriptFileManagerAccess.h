// The script files' access through the file manager: whole-file reads with
// the memory stream (mode "rb"), writes and time comparisons by path. The
// default access of the script files.
#pragma once

#include "game/core/script/IScriptFileAccess.h"

class CScriptFileManagerAccess : public IScriptFileAccess {
public:
    // Reads the file whole through a memory stream and hands back a copy of its bytes.
    bool ReadWhole(const char* pszPath, uint8_t** ppData, size_t* pSize) override;
    // Frees the copy.
    void FreeData(uint8_t* pData) override;
    // The file manager's comparison of modification times.
    int32_t CompareFileTimes(const char* pszPathA, const char* pszPathB) override;
    // The file manager's write; false for data over 4 GiB.
    bool WriteWhole(const char* pszPath, const void* pData, size_t size) override;
};
