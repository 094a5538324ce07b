// The draw context's light list.
#include "graphics/draw/LightList.h"

namespace qvapi::draw {

// Keeps a bounded list of weighted lights, filled from the front: uListedCount is also the index
// of the next free entry. Clearing resets the counts and the extra light but not the entries.
void InitLightList(SLightList& list) {
    list.uSlotMax = kLightSlotMax;
    ClearLightList(list);
}

void ClearLightList(SLightList& list) {
    list.uUsedCount = 0;
    list.uListedCount = 0;
    list.extra = SExtraLight();
}

bool AddLight(SLightList& list, const light::CLight* pLight, float fWeight) {
    // The negated comparison also refuses a NaN weight.
    if (pLight == nullptr || list.uListedCount >= kListedLightMax || !(fWeight > 0.0f)) return false;
    list.aEntries[list.uListedCount].pLight = pLight;
    list.aEntries[list.uListedCount].fWeight = fWeight;
    ++list.uListedCount;
    return true;
}

}  // namespace qvapi::draw
