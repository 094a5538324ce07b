// Field readers of the character-class file. Each checks what is left of the
// stream: a field cut short, a negative count or a count the rest of the file
// cannot hold fails, so a damaged file never reads outside its data.
#pragma once

#include <cstdint>

#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "base/mem/AllocTag.h"
#include "base/mem/Memory.h"
#include "game/core/blackboard/PropsRecord.h"
#include "game/core/types/Props.h"

namespace charclass_file {

// Smallest sizes of the records, used to check counts: a text is at least its NUL.
constexpr uint32_t kMinPropsBlock = 4;
constexpr uint32_t kMinRange = 8 + kMinPropsBlock;
constexpr uint32_t kMinTrack = 1 + 4;
constexpr uint32_t kMinEvent = 4 + 1 + kMinPropsBlock;
constexpr uint32_t kMinStartup = 1 + 2 + kMinPropsBlock;
constexpr uint32_t kMinComponent = 1 + 1 + 4 + 4 + 4;
constexpr uint32_t kMinAnimation = 1 + 4 + 1 + 4 + 3 + 4 + 2 + 1 + 1 + 4 + 4;
constexpr uint32_t kMinSoundBank = 1 + 1;
constexpr uint32_t kMinEventSet = 1 + 4;

// Bytes left after the cursor.
inline uint32_t Remaining(base::file::CRntFile& file) {
    const uint32_t uSize = file.GetSize();
    return file.GetCursor() < uSize ? uSize - file.GetCursor() : 0;
}

inline bool ReadInt(base::file::CRntFile& file, int32_t& iOut) { return file.ReadFormat("i", &iOut) == 4; }

inline bool ReadFloat(base::file::CRntFile& file, float& fOut) { return file.ReadFormat("f", &fOut) == 4; }

inline bool ReadByte(base::file::CRntFile& file, uint8_t& uOut) { return file.Read(&uOut, 1, 1) == 1; }

// A zero-terminated text of at most 128 bytes as read.
inline bool ReadText(base::file::CRntFile& file, base::global::CRntString& sOut) {
    if (Remaining(file) == 0) return false;
    char buffer[base::file::CRntFile::kTextFieldSize] = {};
    if (file.ReadString(buffer) == 0) return false;
    sOut = buffer;
    return true;
}

// A count of records of at least uMinRecord bytes each that the rest of the file can hold.
inline bool ReadCount(base::file::CRntFile& file, uint32_t uMinRecord, int32_t& iOut) {
    if (!ReadInt(file, iOut) || iOut < 0) return false;
    return uint64_t(iOut) * uMinRecord <= Remaining(file);
}

// A property block into a new block (tag E_ALLOC_LOGIC); null when damaged or out of memory.
inline CProps* ReadProps(base::file::CRntFile& file) {
    CProps* pProps =
        base::mem::New<CProps>(base::mem::E_ALLOC_LOGIC, base::mem::E_ALLOC_RNTHASH, base::mem::E_ALLOC_LOGIC);
    if (pProps == nullptr) return nullptr;  // no memory
    if (!PropsLoad(*pProps, file, false)) {
        base::mem::Delete(pProps);
        return nullptr;
    }
    return pProps;
}

}  // namespace charclass_file
