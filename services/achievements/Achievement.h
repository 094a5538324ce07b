// One of the game's achievements as the achievement manager keeps it.
#pragma once

#include <cstdint>

class CAchievement {
public:
    CAchievement() = default;
    explicit CAchievement(int32_t iId) : m_iId(iId) {}
    virtual ~CAchievement() = default;

    int32_t m_iId = 0;         // 1 to 23
    bool m_bUnlocked = false;  // the user has earned it
    bool m_bEnabled = false;   // Steam knows it
};
