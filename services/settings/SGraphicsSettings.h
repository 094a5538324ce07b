// The graphics triple of the settings: brightness step, motion blur and
// morphological antialiasing, handed around as one record.
#pragma once

#include <cstdint>

struct SGraphicsSettings {
    int32_t iBrightness = 0;     // brightness step; negative means "not set"
    bool bMotionBlur = false;    // motion blur on
    bool bAntialiasing = false;  // morphological antialiasing on
};
