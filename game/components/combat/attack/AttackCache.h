// CAttackCache: the chain boxes of the player's attack actions, one array of
// boxes per action (one pointer per animation frame, null where the frame has
// no box), by action name (letter case ignored) and in insertion order. Read
// from the file "cachedattacks.bqvca" or filled from the animations by the
// player attack; read-only during play. Main thread only.
//
// File layout (32-bit little-endian, no header): the attack count N, then N
// records of the action name (a text with its NUL, 128 bytes at most), the
// frame count F and F frame records of six floats (minimum x, y, z, maximum
// x, y, z). A frame record whose minimum or whose maximum is all zeros is no box.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "base/global/RntVectoredHash.h"
#include "base/math/Box.h"

namespace base::file {
class CRntFile;
}

class CAttackCache {
public:
    // The start of a union: the minimum begins at +kFar and the maximum at -kFar.
    static constexpr float kFar = 1.7446744e19f;
    // Bytes of one frame record.
    static constexpr uint32_t kFrameRecordSize = 24;

    CAttackCache();
    ~CAttackCache();
    CAttackCache(const CAttackCache&) = delete;
    CAttackCache& operator=(const CAttackCache&) = delete;

    // Reads the records at the file's cursor into the cache. A file cut short keeps the
    // records read; a name without its NUL, a frame count below 0 or beyond the records
    // the rest of the file holds ends the read there. False (with a debug line) in those
    // cases; what was read stays.
    bool Read(base::file::CRntFile& file);
    // Adds an entry of iFrames null boxes under the name; false when out of memory.
    bool AddEntry(const base::global::CRntString& sAction, int32_t iFrames);
    // Puts a copy of the box at the frame of the newest entry of the name (frames outside
    // the entry are ignored).
    void SetBox(const base::global::CRntString& sAction, int32_t iFrame, const base::math::CBox& box);
    // Releases every box and every array, then empties the cache.
    void Free();

    // The union of the boxes of frames iFrom <= f < iTo of the action's entry (the entry's
    // frames only); false, and out untouched, when the action has no entry or no box lies there.
    bool GetChainBox(const base::global::CRntString& sAction, int32_t iFrom, int32_t iTo, base::math::CBox& out) const;
    // The box of one frame, or null.
    const base::math::CBox* GetBox(const base::global::CRntString& sAction, int32_t iFrame) const;
    // The frame count of the action's entry; -1 without one.
    int32_t GetFrameCount(const base::global::CRntString& sAction) const;
    // Number of entries.
    int32_t GetCount() const { return m_Entries.GetCount(); }
    // The name of entry i in insertion order.
    const base::global::CRntString& GetNameAt(uint32_t i) const { return m_Entries.GetElementAt(i)->GetKey(); }

    // A frame record of the file that stands for no box.
    static bool IsNoBox(const float afRecord[6]);

private:
    // The newest entry of the name: its boxes and frame count; false without one.
    bool FindEntry(const base::global::CRntString& sAction, base::math::CBox**& ppBoxes, int32_t& iFrames) const;

    base::global::CRntVectoredHash<base::math::CBox**> m_Entries;
    // The frame count of each entry, in insertion order.
    base::global::CRntVector<int32_t> m_FrameCounts;
};
