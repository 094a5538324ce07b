// CBinding: copies a value from the game into the GUI without a script
// running every frame: polls its source at a period and hands a changed value
// to its target. Made by the GUI manager's Bind from two binding texts
// ("CompMsg:Hero->LIFE->Life", "DisplayObjProp:HUD.Bar->Value"); owns both.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"

namespace GUI {

class CBindingSource;
class CBindingTarget;

class CBinding {
public:
    // Value types by letter; kNoValueType for any other letter.
    enum EValueType : int32_t {
        E_VALUE_BOOL = 0,
        E_VALUE_INT = 1,
        E_VALUE_FLOAT = 2,
        E_VALUE_STRING = 3,
        E_VALUE_VECTOR = 4,
    };
    static constexpr int32_t kNoValueType = 0x7FFFF;
    // A text value is read as at most this many bytes.
    static constexpr uint32_t kMaxText = 128;
    // The period when Bind is given none, in s.
    static constexpr float kDefaultPeriod = 0.25f;

    CBinding() = default;
    CBinding(const CBinding&) = delete;
    CBinding& operator=(const CBinding&) = delete;
    ~CBinding();

    // The source and target made from their binding texts ("Kind:rest"); false for a
    // binding text that is not two parts or names an unknown kind. An unknown type letter
    // gives kNoValueType: such a binding, like a source or target refusing its own rest,
    // stays and never delivers.
    bool Init(const char* pszName, const char* pszSourceSpec, const char* pszTypeLetter, const char* pszTargetSpec,
              float fPeriod);
    // The frame's time added; past the period the source is polled and a new
    // value delivered. Disabled or negative-period bindings wait.
    void Refresh(float fDt);
    // Polls now; a new value goes to the target.
    void ForceRefresh();

    const base::global::CRntString& GetName() const { return m_sName; }
    int32_t GetValueType() const { return m_iValueType; }
    // The letter of the value type ('b', 'i', 'f', 's', 'v'), or 0.
    char GetValueLetter() const;
    bool IsEnabled() const { return m_bEnabled; }
    void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
    float GetPeriod() const { return m_fPeriod; }
    float GetElapsed() const { return m_fElapsed; }
    CBindingSource* GetSource() const { return m_pSource; }
    CBindingTarget* GetTarget() const { return m_pTarget; }

    // The letter's index in b, i, f, s, v (one letter, case ignored); kNoValueType otherwise.
    static int32_t ValueTypeOf(const char* pszLetter);

private:
    base::global::CRntString m_sName{""};
    bool m_bEnabled = true;
    int32_t m_iValueType = kNoValueType;
    CBindingSource* m_pSource = nullptr;
    CBindingTarget* m_pTarget = nullptr;
    float m_fPeriod = kDefaultPeriod;
    float m_fElapsed = 0.0f;
};

}  // namespace GUI
