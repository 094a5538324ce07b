// CDisplayObjectTrack<T>: key lookup, evaluation and the property write.
#include "gui/core/DisplayObjectTrack.h"

#include "game/core/types/Props.h"
#include "gui/core/DisplayObjectAnimationDef.h"

using base::global::CRntString;

namespace GUI {

namespace {

// The value a property of the type takes before the first key.
template <class T>
T EmptyValue() {
    // This gives 0 for a float and false for a bool.
    return T{};
}
template <>
CRntString EmptyValue<CRntString>() {
    return CRntString("");
}

// Steps: the key's value.
template <class T>
T Interpolate(const CDisplayObjectTrack<T>& track, int32_t iIndex, int32_t iFrame, bool bLoop) {
    (void)iFrame;
    (void)bLoop;
    // The index must be valid; Evaluate has already turned away the -1 of FindKey.
    return track.GetKeys()[static_cast<uint32_t>(iIndex)].m_value;
}

template <>
float Interpolate<float>(const CDisplayObjectTrack<float>& track, int32_t iIndex, int32_t iFrame, bool bLoop) {
    const auto& keys = track.GetKeys();
    const int32_t iCount = static_cast<int32_t>(keys.GetCount());
    const auto& key = keys[static_cast<uint32_t>(iIndex)];
    const float v = key.m_value;
    if (track.GetInterpolation() == CDisplayObjectTrack<float>::E_STEP || iFrame <= key.m_iFrame) return v;
    // After the last key its value holds, even when looping, and there is no next key to read.
    if (iIndex == iCount - 1) return v;
    const auto& next = keys[static_cast<uint32_t>(iIndex + 1)];
    // FindKey picks the last key at or before the frame, so the next key lies strictly later and
    // the divisor is above zero. With keys at 10 and 20, frame 15 gives 0.5.
    const float x = static_cast<float>(iFrame - key.m_iFrame) / static_cast<float>(next.m_iFrame - key.m_iFrame);
    switch (track.GetInterpolation()) {
        case CDisplayObjectTrack<float>::E_LINEAR: return (1.0f - x) * v + x * next.m_value;
        case CDisplayObjectTrack<float>::E_CATMULL_ROM: {
            const float d = next.m_value - v;
            // The first key has no left neighbour: a loop borrows the last key, otherwise one is
            // made up from the slope. For values 2 and 6, d is 4, so p0 becomes -6 and a missing
            // p3 becomes 10.
            const float p0 = iIndex >= 1 ? keys[static_cast<uint32_t>(iIndex - 1)].m_value
                             : bLoop     ? keys[static_cast<uint32_t>(iCount - 1)].m_value
                                         : v - 2.0f * d;
            const float p1 = v;
            const float p2 = next.m_value;
            const float p3 = iIndex + 2 < iCount ? keys[static_cast<uint32_t>(iIndex + 2)].m_value
                             : bLoop             ? keys[0].m_value
                                                 : v + 2.0f * d;
            // The curve passes through p1 at x = 0 and p2 at x = 1. With -6, 2, 6 and 10, the
            // middle gives 4.25, where the linear kind gives 4.
            return 0.5f * (2.0f * p1 + (p2 - p0) * x + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * x * x +
                           (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * x * x * x);
        }
        // SetInterpolation accepts any integer, and an unknown kind holds the key's value like a
        // step.
        default: return v;
    }
}

// The overload is chosen by the track's value type, so a new type needs its own.
void Write(CProps& values, const CRntString& sName, float fValue) { values.SetFloat(sName, fValue); }
void Write(CProps& values, const CRntString& sName, bool bValue) { values.SetBool(sName, bValue); }
void Write(CProps& values, const CRntString& sName, const CRntString& sValue) {
    values.SetString(sName, sValue.CStr());
}

}  // namespace

template <class T>
CDisplayObjectTrack<T>::CDisplayObjectTrack(CDisplayObjectAnimationDef* pOwner, const CRntString& sPropertyName)
    : m_pOwner(pOwner), m_sPropertyName(sPropertyName) {
    PROJECT_ASSERT(pOwner != nullptr);
}

template <class T>
int32_t CDisplayObjectTrack<T>::GetLength() const {
    const uint32_t uCount = m_keys.GetCount();
    // Frames count from 0, so a last key at frame 29 makes a length of 30. This relies on the keys
    // being sorted.
    return uCount == 0 ? 0 : m_keys[uCount - 1].m_iFrame + 1;
}

template <class T>
void CDisplayObjectTrack<T>::AddKey(int32_t iFrame, const T& value) {
    SKey key;
    key.m_iFrame = iFrame;
    key.m_value = value;
    // When the key cannot be stored, the owner's length stays as it was.
    if (!m_keys.PushBack(key)) return;
    // Keys given out of order move before the first later frame, so the
    // lookup's ascending order holds; keys of one frame keep their order.
    for (uint32_t i = m_keys.GetCount() - 1; i > 0 && m_keys[i - 1].m_iFrame > m_keys[i].m_iFrame; --i) {
        // Adding frame 5 to 0, 10, 20 swaps it with 20, then with 10, and stops at 0.
        SKey swapped = m_keys[i - 1];
        m_keys[i - 1] = m_keys[i];
        m_keys[i] = swapped;
    }
    m_pOwner->RaiseLength(GetLength());
}

template <class T>
int32_t CDisplayObjectTrack<T>::FindKey(int32_t iFrame) const {
    const uint32_t uCount = m_keys.GetCount();
    if (uCount == 0 || iFrame < m_keys[0].m_iFrame) return -1;
    uint32_t lo = 0;
    uint32_t hi = uCount;
    // Key lo is at or before the frame, and key hi, if there is one, is after it. For keys 0, 10,
    // 20 and frame 15, lo becomes 1, then hi becomes 2, and the answer is 1.
    while (hi - lo > 1) {
        const uint32_t mid = (lo + hi) / 2;
        if (iFrame < m_keys[mid].m_iFrame) hi = mid;
        else lo = mid;
    }
    return static_cast<int32_t>(lo);
}

template <class T>
T CDisplayObjectTrack<T>::Evaluate(int32_t iFrame, bool bLoop) const {
    const int32_t iIndex = FindKey(iFrame);
    if (iIndex < 0) return EmptyValue<T>();
    return Interpolate<T>(*this, iIndex, iFrame, bLoop);
}

template <class T>
void CDisplayObjectTrack<T>::Apply(int32_t iFrame, bool bLoop, CProps& values) const {
    // The property is written before the first key too, with the empty value.
    Write(values, m_sPropertyName, Evaluate(iFrame, bLoop));
}

// The member bodies are visible only here, so each value type needs a line here to match its
// extern declaration in the header.
template class CDisplayObjectTrack<float>;
template class CDisplayObjectTrack<CRntString>;
template class CDisplayObjectTrack<bool>;

}  // namespace GUI
