// A component definition of a character class.
#include "game/world/charclass/CharClassComponent.h"

#include "base/mem/Memory.h"
#include "game/world/charclass/CharClassCompStartup.h"

// Deletes a definition's messages and converts update frequencies to periods.
CCharClassComponent::~CCharClassComponent() {
    for (CCharClassCompStartup* pMessage : m_StartupMessages) base::mem::Delete(pMessage);
    m_StartupMessages.Clear();
}

float CCharClassComponent::PeriodOfFrequency(float fFrequency) {
    // Dividing by 0 would give an infinite period; 20 Hz gives 0.05 seconds.
    if (fFrequency == 0.0f || fFrequency == -1.0f) return fFrequency;
    return 1.0f / fFrequency;
}
