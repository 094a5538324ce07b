// CDisplayObjectTrack<T>: the keys of one property (float, text or bool) at
// integer frames. Floats interpolate by the track's kind (0 step, 1 linear,
// 3 Catmull-Rom); texts and bools step. Keys are kept in ascending frames:
// one added before a later key moves in front of it, after the keys of its
// own frame.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "gui/core/IDisplayObjectTrack.h"

namespace GUI {

class CDisplayObjectAnimationDef;

template <class T>
class CDisplayObjectTrack : public IDisplayObjectTrack {
public:
    enum EInterpolation : int32_t { E_STEP = 0, E_LINEAR = 1, E_CATMULL_ROM = 3 };

    struct SKey {
        int32_t m_iFrame = 0;
        T m_value{};
    };

    // Catmull-Rom, no keys.
    CDisplayObjectTrack(CDisplayObjectAnimationDef* pOwner, const base::global::CRntString& sPropertyName);

    const base::global::CRntString& GetPropertyName() const override { return m_sPropertyName; }
    int32_t GetLength() const override;
    void Apply(int32_t iFrame, bool bLoop, CProps& values) const override;

    // Adds a key in frame order and raises the owner's length to the track's.
    void AddKey(int32_t iFrame, const T& value);
    // The value at the frame: the empty value before the first key.
    T Evaluate(int32_t iFrame, bool bLoop) const;
    // The index of the last key at or before the frame; -1 when none.
    int32_t FindKey(int32_t iFrame) const;

    void SetInterpolation(int32_t iKind) { m_iInterpolation = iKind; }
    int32_t GetInterpolation() const { return m_iInterpolation; }
    const base::global::CRntVector<SKey>& GetKeys() const { return m_keys; }

private:
    CDisplayObjectAnimationDef* m_pOwner = nullptr;
    base::global::CRntString m_sPropertyName;
    int32_t m_iInterpolation = E_CATMULL_ROM;
    base::global::CRntVector<SKey> m_keys;
};

extern template class CDisplayObjectTrack<float>;
extern template class CDisplayObjectTrack<base::global::CRntString>;
extern template class CDisplayObjectTrack<bool>;

}  // namespace GUI
