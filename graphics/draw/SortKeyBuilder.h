// CSortKeyBuilder: the 32-bit sort key of a renderable for the render
// system's sorting passes. Mode 1 grows with the distance from the eye, mode 2
// shrinks with it and keeps the layer in its low 4 bits, mode 3 is the
// program feature word; any other mode gives 0.
#pragma once

#include <cstdint>

#include "base/math/Vector3D.h"

namespace qvapi::draw {
struct SFeatureRecord;
}

namespace qvapi::builders {

class CSortKeyBuilder {
public:
    enum EMode : uint32_t { MODE_NONE = 0, MODE_FAR_LAST = 1, MODE_FAR_FIRST = 2, MODE_PROGRAM = 3 };

    CSortKeyBuilder() = default;
    virtual ~CSortKeyBuilder() = default;

    uint32_t MakeSortKey(const base::math::CVector3D& eye, const base::math::CVector3D& position, uint32_t uLayer,
                         const draw::SFeatureRecord& features) const;

    uint32_t GetSortMode() const { return m_uSortMode; }
    void SetSortMode(uint32_t uMode) { m_uSortMode = uMode; }

private:
    uint32_t m_uSortMode = 0;
};

}  // namespace qvapi::builders
