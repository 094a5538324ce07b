// Light records of the render side.
#include "graphics/lights/LightData.h"

#include <cstring>

#include "graphics/lights/Light.h"

namespace qvapi::light {

// Byte-wise clearing and copying work because the record is plain 32-bit words without padding;
// filling clears first, so a null light leaves no earlier values behind.
void ClearLightData(TLightData& data) { std::memset(&data, 0, sizeof(data)); }

void CopyLightData(TLightData& dest, const TLightData& source) { std::memcpy(&dest, &source, sizeof(dest)); }

void FillLightData(TLightData& data, const CLight* pLight) {
    ClearLightData(data);
    if (pLight != nullptr) pLight->FillLightData(data);
}

}  // namespace qvapi::light
