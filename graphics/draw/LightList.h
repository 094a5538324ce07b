// The light list of the draw context: up to seven lights with their weights,
// packed into the pixel-shader light slots before a mesh is drawn, and one
// extra light set by the render system.
#pragma once

#include <cstdint>

namespace qvapi::light {
class CLight;
}

namespace qvapi::draw {

// Lights a list keeps, and the slots it packs them into.
constexpr uint32_t kListedLightMax = 7;
constexpr uint32_t kLightSlotMax = 8;

struct SLightListEntry {
    const light::CLight* pLight = nullptr;
    float fWeight = 0.0f;
};

// The extra light: kind 0 for none, else a light kind; angles in degrees.
struct SExtraLight {
    uint32_t uKind = 0;
    float afPosition[3] = {};
    float afDirection[3] = {};
    float afColour1[3] = {};
    float afColour2[3] = {};
    float fDistanceStart = 0.0f;
    float fDistanceEnd = 0.0f;
    float fAngleStart = 0.0f;
    float fAngleEnd = 0.0f;
};

struct SLightList {
    uint32_t uUsedCount = 0;
    uint32_t uSlotMax = kLightSlotMax;
    SLightListEntry aEntries[kListedLightMax];
    uint32_t uListedCount = 0;
    SExtraLight extra;
};

// Slot maximum 8, nothing listed, no extra light.
void InitLightList(SLightList& list);
// Used and listed counts 0, no extra light (the slot maximum stays).
void ClearLightList(SLightList& list);
// Appends the light while fewer than seven are listed and the weight is above
// 0; true when appended. A null light is refused.
bool AddLight(SLightList& list, const light::CLight* pLight, float fWeight);

}  // namespace qvapi::draw
