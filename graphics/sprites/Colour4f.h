// A colour of four floats (red, green, blue, alpha) as the 2-D items keep it.
#pragma once

namespace qvapi::geom {

struct SColour4f {
    float fRed = 1.0f;
    float fGreen = 1.0f;
    float fBlue = 1.0f;
    float fAlpha = 1.0f;

    bool operator==(const SColour4f&) const = default;
};

}  // namespace qvapi::geom
