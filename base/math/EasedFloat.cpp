// Eased ramps over time.
#include "base/math/EasedFloat.h"

#include <cstring>

#include "base/math/Easing.h"
#include "base/mem/Memory.h"

namespace base::math {

// Runs a timed ramp: Start stores the end points, a private copy of the codes and the final value,
// and Update adds time and returns the reshaped position between the ends. The object owns its
// code buffer, so m_szCodes must be null or a live allocation at all times.
CEasedFloat::CEasedFloat()
    : m_fFrom(0.0f),
      m_fTo(0.0f),
      m_fDuration(0.0f),
      m_fRange(0.0f),
      m_fElapsed(0.0f),
      m_szCodes(nullptr),
      m_fFinal(0.0f) {}

// Delegating first makes m_szCodes null, which the assignment needs because SetCodes reads and
// frees the old text.
CEasedFloat::CEasedFloat(const CEasedFloat& o) : CEasedFloat() { *this = o; }

CEasedFloat& CEasedFloat::operator=(const CEasedFloat& o) {
    if (this == &o) return *this;
    m_fFrom = o.m_fFrom;
    m_fTo = o.m_fTo;
    m_fDuration = o.m_fDuration;
    m_fRange = o.m_fRange;
    m_fElapsed = o.m_fElapsed;
    // Copied rather than evaluated again, since codes with R or r could give another value.
    m_fFinal = o.m_fFinal;
    SetCodes(o.m_szCodes);
    return *this;
}

CEasedFloat::~CEasedFloat() { base::mem::MemFreeChecked(m_szCodes); }

void CEasedFloat::SetCodes(const char* codes) {
    if (codes == nullptr) codes = "";
    // Equal text returns before the free, which also covers a caller that passes this object's own
    // GetCodes().
    if (std::strcmp(GetCodes(), codes) == 0) return;
    base::mem::MemFreeChecked(m_szCodes);
    m_szCodes = nullptr;
    const size_t len = std::strlen(codes);
    if (len == 0) return;
    // On exhausted memory the ramp runs without codes.
    char* copy = static_cast<char*>(base::mem::MemAlloc(len + 1, 0, base::mem::E_ALLOC_RNTSTRING));
    if (copy == nullptr) return;
    std::memcpy(copy, codes, len + 1);
    m_szCodes = copy;
}

void CEasedFloat::Start(float from, float to, float duration, const char* codes) {
    m_fFrom = from;
    m_fTo = to;
    m_fDuration = duration;
    m_fRange = to - from;
    m_fElapsed = 0.0f;
    SetCodes(codes);
    // Needs the codes stored above. They may end away from the target: with "i", a ramp from 2 to
    // 6 ends on 2.
    m_fFinal = HasCodes() ? from + m_fRange * EvaluateEasingCodes(m_szCodes, 1.0f) : to;
}

float CEasedFloat::Update(float dt) {
    m_fElapsed += dt;
    // A zero or negative duration is over at once (no divide by it).
    if (!(m_fElapsed < m_fDuration) || m_fDuration <= 0.0f) return m_fFinal;
    float t = m_fElapsed / m_fDuration;
    if (HasCodes()) t = EvaluateEasingCodes(m_szCodes, t);
    return m_fFrom + m_fRange * t;
}

}  // namespace base::math
