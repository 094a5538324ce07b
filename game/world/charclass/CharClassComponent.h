// CCharClassComponent: one component definition of a character class: key,
// component class name, priority, update period and start-up messages in file
// order. Owns its messages.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"

class CCharClassCompStartup;

class CCharClassComponent {
public:
    CCharClassComponent() = default;
    CCharClassComponent(const CCharClassComponent&) = delete;
    CCharClassComponent& operator=(const CCharClassComponent&) = delete;
    // Deletes the start-up messages.
    ~CCharClassComponent();

    // The period of an update frequency in Hz: 1 / frequency, 0 and -1 kept as they are.
    static float PeriodOfFrequency(float fFrequency);

    base::global::CRntString m_sKey;
    base::global::CRntString m_sClassName;
    float m_fUpdatePeriod = 0.0f;
    int32_t m_iPriority = 0;
    base::global::CRntList<CCharClassCompStartup*> m_StartupMessages;
};
