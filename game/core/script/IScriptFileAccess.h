// What the script library manager needs of the file system: whole-file reads
// and writes by path and the comparison of modification times. A path is
// "device:name", or a name alone for the default read or write device. The
// file manager backs it in the program; tests may put a store of their own in
// its place.
#pragma once

#include <cstddef>
#include <cstdint>

class IScriptFileAccess {
public:
    virtual ~IScriptFileAccess() = default;
    // Reads a whole file; the bytes are given back with FreeData. False when not read.
    virtual bool ReadWhole(const char* pszPath, uint8_t** ppData, size_t* pSize) = 0;
    // Frees bytes that ReadWhole gave.
    virtual void FreeData(uint8_t* pData) = 0;
    // -1 when A is missing, else 1 when B is missing, else A's modification time minus B's.
    virtual int32_t CompareFileTimes(const char* pszPathA, const char* pszPathB) = 0;
    // Creates or replaces a file; true when written.
    virtual bool WriteWhole(const char* pszPath, const void* pData, size_t size) = 0;
};

// Points the script files at an access of the caller's (null: the file manager again).
void SetScriptFileAccess(IScriptFileAccess* pAccess);
// The access in use: the one set, else the file manager.
IScriptFileAccess* GetScriptFileAccess();
