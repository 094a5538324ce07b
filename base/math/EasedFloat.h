// A float that ramps from one value to another over a duration along an
// easing-code text (the time-scale ramp, GUI and camera fades). Keeps its own
// copy of the codes (tag E_ALLOC_RNTSTRING); allocates only when the codes change.
#pragma once

namespace base::math {

class CEasedFloat {
public:
    // An idle ramp at 0 with no codes.
    CEasedFloat();
    // Copies the ramp and its codes.
    CEasedFloat(const CEasedFloat& o);
    // Copies the ramp and its codes.
    CEasedFloat& operator=(const CEasedFloat& o);
    // Frees the codes.
    ~CEasedFloat();

    // Starts a ramp from from to to over duration seconds shaped by codes (null for none).
    void Start(float from, float to, float duration, const char* codes);
    // Advances by dt seconds and returns the current value (the final value once done).
    float Update(float dt);

    // Start value.
    float GetFrom() const { return m_fFrom; }
    // Target value.
    float GetTo() const { return m_fTo; }
    // Length of the ramp in seconds.
    float GetDuration() const { return m_fDuration; }
    // Seconds run so far.
    float GetElapsed() const { return m_fElapsed; }
    // The value the ramp ends on (to, or where the codes take it at 1).
    float GetFinal() const { return m_fFinal; }
    // The stored codes ("" when none).
    const char* GetCodes() const { return m_szCodes != nullptr ? m_szCodes : ""; }

private:
    // Stores a copy of codes unless it equals the stored text.
    void SetCodes(const char* codes);
    // True when codes are stored.
    bool HasCodes() const { return m_szCodes != nullptr && m_szCodes[0] != '\0'; }

    float m_fFrom;
    float m_fTo;
    float m_fDuration;
    float m_fRange;
    float m_fElapsed;
    char* m_szCodes;
    float m_fFinal;
};

}  // namespace base::math
