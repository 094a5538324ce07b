// Poses of bone matrices.
#include "graphics/animation/SkeletalAnimPose.h"

#include "base/log/Assert.h"
#include "base/mem/Memory.h"

namespace qvapi::anim {

using base::math::CMatrix4x4;

namespace {

// Keeps bone matrices in one array and finds them by name through a dictionary whose values point
// into that array. The entries are therefore tied to the array's address: Assign clears them
// before it frees an array, and both copying paths go through CopyEntries to point them at the new
// places. The capacity limits what AddMatrix takes, while the allocated count remembers the
// array's real size. The cursor belongs to the pose, so a pose serves one iteration at a time,
// started by BeginIteration.
CMatrix4x4* NewMatrices(uint32_t uCount) {
    return uCount > 0 ? base::mem::NewArray<CMatrix4x4>(uCount, base::mem::E_ALLOC_ANIMATION) : nullptr;
}

}  // namespace

CSkeletalAnimPose::CSkeletalAnimPose(uint32_t uCapacity) : m_entries(uCapacity, kBuckets) {
    m_pMatrices = NewMatrices(uCapacity);
    m_uAllocated = m_pMatrices != nullptr ? uCapacity : 0;
    m_uCapacity = m_uAllocated;
}

CSkeletalAnimPose::CSkeletalAnimPose(const CSkeletalAnimPose& other) : m_entries(other.m_uCapacity, kBuckets) {
    m_pMatrices = NewMatrices(other.m_uCapacity);
    m_uAllocated = m_pMatrices != nullptr ? other.m_uCapacity : 0;
    m_uCapacity = m_uAllocated;
    // After a failed allocation the capacities differ, and the copy stays an empty pose of
    // capacity 0.
    if (m_uCapacity == other.m_uCapacity) CopyEntries(other);
}

CSkeletalAnimPose::~CSkeletalAnimPose() {
    m_entries.Clear();
    base::mem::DeleteArray(m_pMatrices);
}

void CSkeletalAnimPose::CopyEntries(const CSkeletalAnimPose& other) {
    m_uCount = other.m_uCount;
    for (uint32_t i = 0; i < other.m_uCapacity; ++i) m_pMatrices[i] = other.m_pMatrices[i];
    m_entries.Clear();
    // The cursor may stand on an element that Clear has just removed, so an iteration has to begin
    // again after a copy.
    m_pCursor = nullptr;
    for (TEntries::SElement* p = other.m_entries.GetHead(); p != nullptr; p = p->m_pNext) {
        // The difference of the pointers is the matrix's index: an entry at the other's matrix 3
        // lands on matrix 3 here.
        m_entries.Insert(p->m_key, m_pMatrices + (p->m_value - other.m_pMatrices));
    }
}

void CSkeletalAnimPose::Assign(const CSkeletalAnimPose& other) {
    if (&other == this) return;
    // Compares with the array's real size, not the capacity: a pose made for 60 that takes one of
    // 40 and then one of 50 allocates nothing.
    if (m_uAllocated < other.m_uCapacity) {
        // The new array is made before the old one goes, so the old matrices and entries are still
        // whole if this fails.
        CMatrix4x4* pMatrices = NewMatrices(other.m_uCapacity);
        PROJECT_GUARD(pMatrices != nullptr, "graphics");
        m_entries.Clear();
        base::mem::DeleteArray(m_pMatrices);
        m_pMatrices = pMatrices;
        m_uAllocated = other.m_uCapacity;
    }
    m_uCapacity = other.m_uCapacity;
    CopyEntries(other);
}

bool CSkeletalAnimPose::AddMatrix(const base::global::CStrId& name, const CMatrix4x4& matrix) {
    if (m_uCount >= m_uCapacity) return false;
    m_pMatrices[m_uCount] = matrix;
    // The name table's entry could not be made (exhausted allocator): the matrix is refused.
    if (m_entries.Insert(name, &m_pMatrices[m_uCount]) == nullptr) return false;
    // Counted only once the name is in; after a refused insert the next matrix overwrites this
    // place.
    ++m_uCount;
    return true;
}

const CMatrix4x4* CSkeletalAnimPose::Find(const base::global::CStrId& name) const {
    const TEntries::SElement* p = m_entries.Find(name);
    return p != nullptr ? p->m_value : nullptr;
}

void CSkeletalAnimPose::BeginIteration() { m_pCursor = m_entries.GetHead(); }

bool CSkeletalAnimPose::Next(base::global::CStrId& name, const CMatrix4x4*& pMatrix) {
    // The end of the iteration.
    if (m_pCursor == nullptr) return false;
    name = m_pCursor->m_key;
    pMatrix = m_pCursor->m_value;
    m_pCursor = m_pCursor->m_pNext;
    return true;
}

}  // namespace qvapi::anim
