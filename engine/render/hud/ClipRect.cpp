// The clip rectangle's stored form.
#include "engine/render/hud/SClipRect.h"

#include <algorithm>

namespace engine::render {

namespace {

float Clamp01(float f) { return std::clamp(f, 0.0f, 1.0f); }

}  // namespace

void EncodeClipRect(const SClipRect& rect, float afStored[6]) {
    afStored[0] = rect.fX + rect.fWidth / 2.0f;
    afStored[1] = rect.fY + rect.fHeight / 2.0f;
    afStored[2] = Clamp01(rect.fWidth / 2.0f - rect.fBorderX);
    afStored[3] = Clamp01(rect.fHeight / 2.0f - rect.fBorderY);
    afStored[4] = Clamp01(rect.fBorderX);
    afStored[5] = Clamp01(rect.fBorderY);
}

// Undoes the encoding as long as no value was clamped. A width of 0.2 with a border of 0.15 stores
// an inner half of 0 and comes back as a width of 0.3.
SClipRect DecodeClipRect(const float afStored[6]) {
    const float fOuterX = afStored[2] + afStored[4];
    const float fOuterY = afStored[3] + afStored[5];
    SClipRect rect;
    rect.fX = afStored[0] - fOuterX;
    rect.fY = afStored[1] - fOuterY;
    rect.fWidth = 2.0f * fOuterX;
    rect.fHeight = 2.0f * fOuterY;
    rect.fBorderX = afStored[4];
    rect.fBorderY = afStored[5];
    return rect;
}

}  // namespace engine::render
