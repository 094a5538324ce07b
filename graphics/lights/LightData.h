// TLightData: the render side's record of one light, seventeen 32-bit words.
#pragma once

#include <cstdint>

namespace qvapi::light {

class CLight;

struct TLightData {
    int32_t iKind;
    float afPosition[3];
    float afDirection[3];
    float afColour2[3];  // red, green, blue
    float afColour3[3];
    float fDistanceMin;
    float fDistanceMax;
    float fAngleMin;
    float fAngleMax;
};
static_assert(sizeof(TLightData) == 17 * 4, "seventeen words");

// Zeroes every word.
void ClearLightData(TLightData& data);
// Copies every word.
void CopyLightData(TLightData& dest, const TLightData& source);
// Fills the record from a light; a null light gives all zeros.
void FillLightData(TLightData& data, const CLight* pLight);

}  // namespace qvapi::light
