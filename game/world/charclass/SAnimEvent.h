// SAnimEvent: a named event at one frame of an animation with its property
// block, which always holds "Frame Number" after reading. Owns the block.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"

namespace base::file {
class CRntFile;
}
class CProps;

struct SAnimEvent {
    SAnimEvent() = default;
    SAnimEvent(const SAnimEvent&) = delete;
    SAnimEvent& operator=(const SAnimEvent&) = delete;
    // Deletes the property block.
    ~SAnimEvent();

    // Reads frame, name and block at the cursor and adds "Frame Number" when the block
    // lacks it; false when the record is cut short or damaged.
    bool Read(base::file::CRntFile& file);

    int32_t m_iFrame = 0;
    base::global::CRntString m_sName;
    CProps* m_pValues = nullptr;  // owned
};
