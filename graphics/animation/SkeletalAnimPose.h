// CSkeletalAnimPose: a named set of bone matrices, the currency of the render
// side's animation blending. Holds up to its capacity of matrices (identity
// when made, allocator tag 11) and a dictionary from bone name to its matrix
// in insertion order. The array only grows: assigning a smaller pose keeps
// the larger array and reports the smaller capacity.
#pragma once

#include <cstdint>

#include "base/global/RntPooledDictionary.h"
#include "base/global/StrId.h"
#include "base/math/Matrix4x4.h"

namespace qvapi::anim {

class CSkeletalAnimPose {
public:
    using TEntries = base::global::CRntPooledDictionary<base::global::CStrId, base::math::CMatrix4x4*>;
    static constexpr uint32_t kBuckets = 101;

    // Room for uCapacity matrices, no entries.
    explicit CSkeletalAnimPose(uint32_t uCapacity);
    // The same capacity, count, matrices and entries in their order.
    CSkeletalAnimPose(const CSkeletalAnimPose& other);
    CSkeletalAnimPose& operator=(const CSkeletalAnimPose&) = delete;
    virtual ~CSkeletalAnimPose();

    // Becomes a copy of the other pose (nothing for itself); the array is
    // replaced only when it is smaller than the other's capacity.
    void Assign(const CSkeletalAnimPose& other);
    // Copies the matrix into the next free place under the name; false (and
    // nothing changed) when the pose is full.
    bool AddMatrix(const base::global::CStrId& name, const base::math::CMatrix4x4& matrix);
    // The matrix of a name, or null.
    const base::math::CMatrix4x4* Find(const base::global::CStrId& name) const;
    // Sets the cursor to the first entry.
    void BeginIteration();
    // The next entry's name and matrix in insertion order; false at the end.
    bool Next(base::global::CStrId& name, const base::math::CMatrix4x4*& pMatrix);

    uint32_t GetCapacity() const { return m_uCapacity; }
    uint32_t GetCount() const { return m_uCount; }
    // Matrix i of the array (below the capacity), or null.
    base::math::CMatrix4x4* GetMatrix(uint32_t i) const { return i < m_uCapacity ? &m_pMatrices[i] : nullptr; }

private:
    // Inserts the other pose's entries again, pointing at the same places of this array.
    void CopyEntries(const CSkeletalAnimPose& other);

    uint32_t m_uCapacity = 0;
    uint32_t m_uCount = 0;
    TEntries m_entries;
    TEntries::SElement* m_pCursor = nullptr;
    base::math::CMatrix4x4* m_pMatrices = nullptr;
    uint32_t m_uAllocated = 0;  // matrices in the array, at least the capacity
};

}  // namespace qvapi::anim
