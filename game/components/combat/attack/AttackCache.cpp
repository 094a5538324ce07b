// CAttackCache: reading, filling, releasing and joining the chain boxes.
#include "game/components/combat/attack/AttackCache.h"

#include "base/file/RntFile.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"

using base::global::CRntString;
using base::math::CBox;
using base::math::CVector3D;

CAttackCache::CAttackCache() : m_Entries(37, false, base::mem::E_ALLOC_LOGIC) {}

// The table stores raw owning pointers, so the boxes and arrays are released here, while both
// containers still exist.
CAttackCache::~CAttackCache() { Free(); }

// One all-zero corner is enough: (0,0,0, 1,2,1) counts as no box although its maximum is set,
// while (0,0,-1, 1,2,1) is a box.
bool CAttackCache::IsNoBox(const float afRecord[6]) {
    const bool bNoMin = afRecord[0] == 0.0f && afRecord[1] == 0.0f && afRecord[2] == 0.0f;
    const bool bNoMax = afRecord[3] == 0.0f && afRecord[4] == 0.0f && afRecord[5] == 0.0f;
    return bNoMin || bNoMax;
}

// Keeps m_Entries and m_FrameCounts parallel: entry i has its count at index i, so either both
// grow or neither does. Zero frames are accepted and give an entry without boxes.
bool CAttackCache::AddEntry(const CRntString& sAction, int32_t iFrames) {
    if (iFrames < 0) return false;
    CBox** ppBoxes = base::mem::NewArray<CBox*>(size_t(iFrames), base::mem::E_ALLOC_LOGIC);
    if (iFrames > 0 && ppBoxes == nullptr) return false;  // frames without boxes are refused
    if (!m_FrameCounts.PushBack(iFrames)) {
        base::mem::DeleteArray(ppBoxes);
        return false;
    }
    if (m_Entries.Insert(sAction, ppBoxes) == nullptr) {
        // Takes back the count pushed above. Left in place, it would be read as the count of the
        // next entry added, and every later entry would be off by one.
        m_FrameCounts.Resize(m_FrameCounts.GetCount() - 1);
        base::mem::DeleteArray(ppBoxes);
        return false;
    }
    return true;
}

void CAttackCache::SetBox(const CRntString& sAction, int32_t iFrame, const CBox& box) {
    CBox** ppBoxes = nullptr;
    int32_t iFrames = 0;
    if (!FindEntry(sAction, ppBoxes, iFrames) || iFrame < 0 || iFrame >= iFrames) return;
    // An existing box is overwritten in place, so a pointer handed out earlier by GetBox stays
    // valid and shows the new values.
    if (ppBoxes[iFrame] != nullptr) {
        *ppBoxes[iFrame] = box;
    } else {
        ppBoxes[iFrame] = base::mem::New<CBox>(base::mem::E_ALLOC_LOGIC, box.m_vMin, box.m_vMax);
    }
}

void CAttackCache::Free() {
    const uint32_t uCount = m_Entries.GetElements().GetCount();
    for (uint32_t i = 0; i < uCount; ++i) {
        CBox** ppBoxes = m_Entries.GetElementAt(i)->GetValue();
        // The array does not know its own length; the parallel count supplies it. Without a count
        // no box is touched and only the array is released.
        const int32_t iFrames = i < m_FrameCounts.GetCount() ? m_FrameCounts[i] : 0;
        for (int32_t f = 0; f < iFrames; ++f) base::mem::Delete(ppBoxes[f]);
        base::mem::DeleteArray(ppBoxes);
    }
    // Both containers are emptied together, so the next AddEntry starts again at index 0 in each.
    m_Entries.Clear();
    m_FrameCounts.Resize(0);
}

bool CAttackCache::Read(base::file::CRntFile& file) {
    const uint32_t uSize = file.GetSize();
    int32_t iCount = 0;
    if (file.ReadFormat("i", &iCount) != 4) {
        LOG_DEBUG("attack", "attack cache: no attack count");
        return false;
    }
    if (iCount < 0) {
        LOG_DEBUG("attack", "attack cache: a count of %d attacks", iCount);
        return false;
    }
    for (int32_t n = 0; n < iCount; ++n) {
        // The count in the file does not bound the loop alone: with N = 1000 and data for 3
        // attacks, the read stops at n = 3 and keeps those three entries.
        if (file.GetCursor() >= uSize) {
            LOG_DEBUG("attack", "attack cache: %d of %d attacks", n, iCount);
            return false;
        }
        char acName[base::file::CRntFile::kTextFieldSize] = {};
        const uint32_t uTaken = file.ReadString(acName);
        // The name's NUL must lie inside its 128 bytes and inside the file.
        if (uTaken == 0 || file.GetData()[file.GetCursor() - 1] != '\0') {
            LOG_DEBUG("attack", "attack cache: attack %d has no terminated name", n);
            return false;
        }
        int32_t iFrames = 0;
        if (file.ReadFormat("i", &iFrames) != 4) {
            LOG_DEBUG("attack", "attack cache: '%s' has no frame count", acName);
            return false;
        }
        const uint32_t uLeft = uSize - file.GetCursor();
        // The product is taken in 64 bits: 200,000,000 frames need 4,800,000,000 bytes, which
        // would wrap to 505,032,704 in 32 bits. With 100 bytes left, 4 frames (96 bytes) pass and
        // 5 (120) are refused.
        if (iFrames < 0 || uint64_t(iFrames) * kFrameRecordSize > uLeft) {
            LOG_DEBUG("attack", "attack cache: '%s' names %d frames, the file holds %u more bytes", acName, iFrames,
                      uLeft);
            return false;
        }
        const CRntString sName(acName);
        // A name seen before keeps its first entry; the repeat's frames are passed over.
        if (m_Entries.Find(sName) != nullptr) {
            LOG_DEBUG("attack", "attack cache: '%s' repeats; its second entry is ignored", acName);
            // Three frames move the cursor on by 72 bytes, to the next attack's name. The size
            // test above keeps the target inside the file.
            file.Seek(int32_t(uint32_t(iFrames) * kFrameRecordSize), 1);
            continue;
        }
        if (!AddEntry(sName, iFrames)) return false;
        CBox** ppBoxes = nullptr;
        int32_t iIgnored = 0;
        // Fetches the array AddEntry has just stored; its count is already known as iFrames.
        FindEntry(sName, ppBoxes, iIgnored);
        for (int32_t f = 0; f < iFrames; ++f) {
            float af[6] = {};
            // The size test above guarantees 24 bytes for each frame, so the result is not
            // checked. The record is read before the no-box test so that the cursor advances for
            // empty frames too.
            file.ReadFormat("ffffff", &af[0], &af[1], &af[2], &af[3], &af[4], &af[5]);
            if (IsNoBox(af)) continue;
            ppBoxes[f] = base::mem::New<CBox>(base::mem::E_ALLOC_LOGIC, CVector3D(af[0], af[1], af[2]),
                                              CVector3D(af[3], af[4], af[5]));
        }
    }
    return true;
}

bool CAttackCache::FindEntry(const CRntString& sAction, CBox**& ppBoxes, int32_t& iFrames) const {
    ppBoxes = nullptr;
    iFrames = 0;
    const auto* pElement = m_Entries.Find(sAction);
    if (pElement == nullptr) return false;  // no entry for that action
    // The frame count stands at the element's place in insertion order.
    const auto& elements = m_Entries.GetElements();
    // The hash yields an element but not its index, so the index is searched for by comparing
    // addresses, at a cost that grows with the number of entries. Counting from the end with i - 1
    // keeps the unsigned index from wrapping below 0.
    for (uint32_t i = elements.GetCount(); i > 0; --i) {
        if (elements[i - 1] != pElement) continue;
        ppBoxes = pElement->GetValue();
        iFrames = i - 1 < m_FrameCounts.GetCount() ? m_FrameCounts[i - 1] : 0;
        return true;
    }
    return false;
}

int32_t CAttackCache::GetFrameCount(const CRntString& sAction) const {
    CBox** ppBoxes = nullptr;
    int32_t iFrames = 0;
    return FindEntry(sAction, ppBoxes, iFrames) ? iFrames : -1;
}

// Null has three causes: no entry, a frame out of range, or a frame without a box. The box stays
// the cache's own and is gone after Free.
const CBox* CAttackCache::GetBox(const CRntString& sAction, int32_t iFrame) const {
    CBox** ppBoxes = nullptr;
    int32_t iFrames = 0;
    if (!FindEntry(sAction, ppBoxes, iFrames) || iFrame < 0 || iFrame >= iFrames) return nullptr;
    return ppBoxes[iFrame];
}

bool CAttackCache::GetChainBox(const CRntString& sAction, int32_t iFrom, int32_t iTo, CBox& out) const {
    CBox** ppBoxes = nullptr;
    int32_t iFrames = 0;
    if (!FindEntry(sAction, ppBoxes, iFrames)) return false;
    // A key may end beyond the entry's frames: only its own frames are read.
    const int32_t iFirst = iFrom > 0 ? iFrom : 0;
    const int32_t iEnd = iTo < iFrames ? iTo : iFrames;
    // The start is inside out, so the first box found replaces all six values. Boxes with x from 1
    // to 3 and from -1 to 2 join to x from -1 to 3.
    CBox joined(CVector3D(kFar, kFar, kFar), CVector3D(-kFar, -kFar, -kFar));
    bool bAny = false;
    for (int32_t f = iFirst; f < iEnd; ++f) {
        const CBox* pBox = ppBoxes[f];
        if (pBox == nullptr) continue;
        joined.m_vMin.x = pBox->m_vMin.x < joined.m_vMin.x ? pBox->m_vMin.x : joined.m_vMin.x;
        joined.m_vMin.y = pBox->m_vMin.y < joined.m_vMin.y ? pBox->m_vMin.y : joined.m_vMin.y;
        joined.m_vMin.z = pBox->m_vMin.z < joined.m_vMin.z ? pBox->m_vMin.z : joined.m_vMin.z;
        joined.m_vMax.x = pBox->m_vMax.x > joined.m_vMax.x ? pBox->m_vMax.x : joined.m_vMax.x;
        joined.m_vMax.y = pBox->m_vMax.y > joined.m_vMax.y ? pBox->m_vMax.y : joined.m_vMax.y;
        joined.m_vMax.z = pBox->m_vMax.z > joined.m_vMax.z ? pBox->m_vMax.z : joined.m_vMax.z;
        bAny = true;
    }
    // Without this test a range with no boxes would hand the inside-out start box to the caller.
    if (bAny) out = joined;
    return bAny;
}
