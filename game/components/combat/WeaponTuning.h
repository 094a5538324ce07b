// SWeaponTuning: the process-wide tuning numbers of the secondary weapons,
// which scripts set and the weapon code reads; the chicken probability is
// only stored. One instance, g_WeaponTuning, at its starting values until a
// script changes them.
#pragma once

#include <cstdint>

struct SWeaponTuning {
    // Speed of the thrown axe of the Varen character.
    float m_fVarenAxeSpeed = 12.0f;
    // Ammunition one throw or use takes, by weapon.
    int32_t m_iAxeConsume = 1;
    int32_t m_iOilConsume = 1;
    int32_t m_iGlaiveConsume = 1;
    int32_t m_iElectricBombConsume = 1;
    int32_t m_iBatsConsume = 1;
    int32_t m_iClockConsume = 1;
    // Longest time without a drop (the player attack component may set it for one character).
    float m_fMaxTimeWithoutDrop = 100.0f;
    float m_fChickenProbability = 0.75f;
};

// The values in use.
extern SWeaponTuning g_WeaponTuning;
