// What GetInfo tells of a file: whether it exists and the fields asked for.
#pragma once

#include <cstdint>

namespace base::file {

// Bits of the wanted and valid field masks.
enum EFileInfoField : uint32_t {
    E_FILEINFO_SIZE = 1,
    E_FILEINFO_CREATION_TIME = 2,
    E_FILEINFO_MODIFICATION_TIME = 4,
    E_FILEINFO_ACCESS_TIME = 8,
    E_FILEINFO_ALL = 0x1F
};

struct SFileInfo {
    bool m_bExists = false;
    uint32_t m_uValidFields = 0;      // EFileInfoField bits that were filled
    uint32_t m_uSize = 0;             // bytes
    int64_t m_iCreationTime = 0;      // seconds since 1970-01-01 UTC
    int64_t m_iModificationTime = 0;  // seconds since 1970-01-01 UTC
    int64_t m_iAccessTime = 0;        // seconds since 1970-01-01 UTC
};

}  // namespace base::file
