// Display types of the quick-time events' GUI look-ups.
#pragma once

#include <cstdint>

enum EQTEDisplayType : int32_t {
    E_QTE_DISPLAY_ANY = 0,
    E_QTE_DISPLAY_HUD = 1,
    E_QTE_DISPLAY_PROGRESS_BAR = 2,
    E_QTE_DISPLAY_CONTAINER = 3,
    E_QTE_DISPLAY_SPRITE = 4
};
