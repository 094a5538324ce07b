// CTrack: a named event track of an animation: inclusive frame ranges in file
// order, each with its own property block. Owns its ranges.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"

namespace base::file {
class CRntFile;
}
class CTrackRange;

class CTrack {
public:
    CTrack() = default;
    CTrack(const CTrack&) = delete;
    CTrack& operator=(const CTrack&) = delete;
    // Deletes every range.
    ~CTrack();

    // Reads name, range count and the ranges at the cursor; false when the record is
    // cut short or its count cannot fit the rest of the file (the ranges read stay).
    bool Read(base::file::CRntFile& file);
    // The first range in file order holding the frame, or null.
    CTrackRange* FindRange(int32_t iFrame) const;

    // The track name.
    const base::global::CRntString& GetName() const { return m_sName; }
    // The ranges in file order.
    const base::global::CRntList<CTrackRange*>& GetRanges() const { return m_Ranges; }

private:
    base::global::CRntString m_sName;
    base::global::CRntList<CTrackRange*> m_Ranges;
};
