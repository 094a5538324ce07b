// SClipRect: the clip rectangle as the HUD items pass it (x, y, width,
// height, border x, border y), and its stored form: centre, inner half size
// and border (six floats). The half size and the border are kept in 0..1.
#pragma once

namespace engine::render {

struct SClipRect {
    float fX = 0.0f;
    float fY = 0.0f;
    float fWidth = 0.0f;
    float fHeight = 0.0f;
    float fBorderX = 0.0f;
    float fBorderY = 0.0f;
};

// Writes centre (2 floats), clamped inner half size (2) and clamped border (2).
void EncodeClipRect(const SClipRect& rect, float afStored[6]);
// The rectangle the stored floats describe (outer edges, border as stored).
SClipRect DecodeClipRect(const float afStored[6]);

}  // namespace engine::render
