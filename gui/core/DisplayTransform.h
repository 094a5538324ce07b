// SDisplayTransform: the 2D placement of a display object in screen units (0
// to 1 across its reference): position with an anchor kind per axis, angle,
// size, scale, depth, colour and pivot. A plain value of sixteen 4-byte
// fields. The operations place a local rectangle, resolve anchored positions
// and compose a child's placement with its parent's. Rotations stay
// undistorted on screen: y is taken to x units (H/W of the back buffer)
// before rotating and back (W/H) after; both ratios are read at each use.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/math/Vector2D.h"
#include "engine/spatial/Color.h"

class CProps;

namespace GUI {

struct SDisplayTransform {
    // Anchor kinds of an axis.
    enum EAnchorKind : int32_t {
        E_ANCHOR_ABSOLUTE = 0,  // "X", "Y"
        E_ANCHOR_CENTRE = 1,    // "CenterX", "CenterY"
        E_ANCHOR_LOW_EDGE = 2,  // "LeftX", "TopY"
        E_ANCHOR_HIGH_EDGE = 3  // "RightX", "BottomY"
    };

    int32_t m_iAnchorKindX = E_ANCHOR_ABSOLUTE;
    int32_t m_iAnchorKindY = E_ANCHOR_ABSOLUTE;
    // Where the pivot lands.
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    // Radians.
    float m_fAngle = 0.0f;
    // Unscaled size.
    float m_fSizeX = 1.0f;
    float m_fSizeY = 1.0f;
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    float m_fDepth = 0.0f;
    // Colour factors; GUI colours may exceed 1.
    engine::spatial::CColor m_color = engine::spatial::CColor(1.0f, 1.0f, 1.0f, 1.0f);
    // Rotation and scaling origin inside the rectangle, in the object's own units.
    float m_fPivotX = 0.0f;
    float m_fPivotY = 0.0f;

    // The identity placement (the values above); as a reference it stands for the whole screen.
    void Init();
    // Copies all sixteen values from the source.
    void Copy(const SDisplayTransform& source);

    // The local point placed by t: pivot added, scaled, rotated, moved to (x, y).
    static base::math::CVector2D TransformPoint(const SDisplayTransform& t, const base::math::CVector2D& c);
    // The pivot scaled and rotated like a local point, without the position.
    static base::math::CVector2D GetPivotOffset(const SDisplayTransform& t);
    // The rectangle's four corners, from minus the pivot to the size minus the pivot.
    static void GetCorners(const SDisplayTransform& t, base::math::CVector2D aCorners[4]);
    // The smallest and largest corner coordinate per axis.
    static void GetBounds(const SDisplayTransform& t, base::math::CVector2D& vMin, base::math::CVector2D& vMax);
    // The screen position of t's pivot with its anchors resolved against the
    // reference's size and pivot (not its scale).
    static base::math::CVector2D Resolve(const SDisplayTransform& t, const SDisplayTransform& reference);
    // Resolve against the identity placement.
    static base::math::CVector2D ResolveOnScreen(const SDisplayTransform& t);
    // The on-screen position moved by the scaled size per axis: half of it for
    // kind 1, all of it for kind 3, none otherwise.
    static base::math::CVector2D GetPoint(const SDisplayTransform& t, int32_t iKindX, int32_t iKindY);
    // The global placement of a local one under its parent's global placement.
    static SDisplayTransform Compose(const SDisplayTransform& local, const SDisplayTransform& parentGlobal);

    // Applies one float property by name (without regard to case); the eight
    // position names set the axis's value and anchor kind. False for any other name.
    static bool SetFloatProperty(const base::global::CRntString& sName, SDisplayTransform& t, float fValue);
    // The same for an entry of a property set; an entry of another type letter
    // than 'f' (or a missing one) is ignored: false.
    static bool SetFloatProperty(CProps& props, const base::global::CRntString& sName, SDisplayTransform& t);
};

static_assert(sizeof(SDisplayTransform) == 16 * 4, "sixteen 4-byte values");

// The colour an engine item takes for a GUI colour: red, green and blue x
// 0.25, alpha kept, each clamped to 0..1 (items pair it with the colour factor 4).
engine::spatial::CColor ToEngineColour(const engine::spatial::CColor& guiColour);

}  // namespace GUI
