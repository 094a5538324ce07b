// Placement, anchoring and composition of SDisplayTransform; the GUI's engine colour.
#include "gui/core/DisplayTransform.h"

#include <cfloat>

#include "base/math/MathUtils.h"
#include "game/core/types/Props.h"
#include "window/ScreenSizes.h"

using base::global::CRntString;
using base::math::CVector2D;
using engine::spatial::CColor;

namespace GUI {

namespace {

// q scaled by t (y taken to x units), rotated by the angle, back in y units.
CVector2D ScaleAndRotate(const SDisplayTransform& t, float fQx, float fQy) {
    const float fX = fQx * t.m_fScaleX;
    // A rotation mixes the axes, so both must be in the same unit first, or a turned box would be
    // skewed. With an aspect ratio of 2 and no scaling, a quarter turn takes (1, 0) to (0, 2).
    const float fY = fQy * t.m_fScaleY * GetOutputInverseAspectRatio();
    const float fCos = base::math::CosF(t.m_fAngle);
    const float fSin = base::math::SinF(t.m_fAngle);
    return CVector2D(fX * fCos - fY * fSin, (fX * fSin + fY * fCos) * GetOutputAspectRatio());
}

// One axis of Resolve: the value for the anchor kind against the reference's size and pivot.
float ResolveAxis(int32_t iKind, float fValue, float fRefPivot, float fRefSize, float fMin, float fMax) {
    switch (iKind) {
        case SDisplayTransform::E_ANCHOR_ABSOLUTE: return fValue;
        case SDisplayTransform::E_ANCHOR_CENTRE:
            // The bounds already contain the value once, hence the factor 2. For value 5, a box of
            // 20 and a reference of 100, all pivots 0, the bounds are 5 to 25 and the result is 10
            // + 50 - 15 = 45. The box then spans 45 to 65, its centre 5 past the reference's.
            return 2.0f * fValue - fRefPivot + fRefSize * 0.5f - (fMax + fMin) * 0.5f;
        case SDisplayTransform::E_ANCHOR_LOW_EDGE: return 2.0f * fValue - fRefPivot - fMin;
        // Here the value counts inward from the high edge and comes in through fMax alone: 100 -
        // 25 = 75 places the same box at 75 to 95, 5 short of the edge.
        case SDisplayTransform::E_ANCHOR_HIGH_EDGE: return fRefSize - fRefPivot - fMax;
        default: return fValue;
    }
}

// How far GetPoint moves along an axis for the kind.
float PointOffset(int32_t iKind, float fScaledSize) {
    // The low edge and absolute kinds fall through to no movement.
    if (iKind == SDisplayTransform::E_ANCHOR_CENTRE) return fScaledSize * 0.5f;
    if (iKind == SDisplayTransform::E_ANCHOR_HIGH_EDGE) return fScaledSize;
    return 0.0f;
}

}  // namespace

void SDisplayTransform::Init() { *this = SDisplayTransform(); }

void SDisplayTransform::Copy(const SDisplayTransform& source) { *this = source; }

CVector2D SDisplayTransform::TransformPoint(const SDisplayTransform& t, const CVector2D& c) {
    // The pivot is added before scaling, so the point at minus the pivot lands exactly on the
    // transform's position.
    const CVector2D r = ScaleAndRotate(t, t.m_fPivotX + c.x, t.m_fPivotY + c.y);
    return CVector2D(t.m_fX + r.x, t.m_fY + r.y);
}

CVector2D SDisplayTransform::GetPivotOffset(const SDisplayTransform& t) {
    return ScaleAndRotate(t, t.m_fPivotX, t.m_fPivotY);
}

void SDisplayTransform::GetCorners(const SDisplayTransform& t, CVector2D aCorners[4]) {
    // TransformPoint adds the pivot back once, which leaves the box running from minus the pivot
    // to the size minus the pivot. With position 50, size 20 and pivot 10, it spans 40 to 60.
    const float fLeft = -2.0f * t.m_fPivotX;
    const float fTop = -2.0f * t.m_fPivotY;
    const float fRight = t.m_fSizeX - 2.0f * t.m_fPivotX;
    const float fBottom = t.m_fSizeY - 2.0f * t.m_fPivotY;
    // The corners go round the box from left top through right top, so neighbours in the array
    // share an edge.
    aCorners[0] = TransformPoint(t, CVector2D(fLeft, fTop));
    aCorners[1] = TransformPoint(t, CVector2D(fRight, fTop));
    aCorners[2] = TransformPoint(t, CVector2D(fRight, fBottom));
    aCorners[3] = TransformPoint(t, CVector2D(fLeft, fBottom));
}

void SDisplayTransform::GetBounds(const SDisplayTransform& t, CVector2D& vMin, CVector2D& vMax) {
    CVector2D aCorners[4];
    GetCorners(t, aCorners);
    // The limits start inverted so that the first corner replaces them. All four corners are
    // compared because rotation or a negative scale can make any of them the outermost.
    vMin.Set(FLT_MAX, FLT_MAX);
    vMax.Set(-FLT_MAX, -FLT_MAX);
    for (const CVector2D& c : aCorners) {
        if (c.x < vMin.x) vMin.x = c.x;
        if (c.y < vMin.y) vMin.y = c.y;
        if (c.x > vMax.x) vMax.x = c.x;
        if (c.y > vMax.y) vMax.y = c.y;
    }
}

CVector2D SDisplayTransform::Resolve(const SDisplayTransform& t, const SDisplayTransform& reference) {
    // Absolute anchors need no bounds, so the corner work is skipped.
    if (t.m_iAnchorKindX == E_ANCHOR_ABSOLUTE && t.m_iAnchorKindY == E_ANCHOR_ABSOLUTE)
        return CVector2D(t.m_fX, t.m_fY);
    CVector2D vMin, vMax;
    GetBounds(t, vMin, vMax);
    // The two axes are resolved separately and may use different anchor kinds, but both use bounds
    // taken after rotation.
    return CVector2D(ResolveAxis(t.m_iAnchorKindX, t.m_fX, reference.m_fPivotX, reference.m_fSizeX, vMin.x, vMax.x),
                     ResolveAxis(t.m_iAnchorKindY, t.m_fY, reference.m_fPivotY, reference.m_fSizeY, vMin.y, vMax.y));
}

CVector2D SDisplayTransform::ResolveOnScreen(const SDisplayTransform& t) { return Resolve(t, SDisplayTransform()); }

CVector2D SDisplayTransform::GetPoint(const SDisplayTransform& t, int32_t iKindX, int32_t iKindY) {
    CVector2D p = ResolveOnScreen(t);
    // The offset runs along the unrotated axes, with neither angle nor pivot entering this step. A
    // size of 20 at scale 2 moves the centre point by 20 and the high edge by 40.
    p.x += PointOffset(iKindX, t.m_fSizeX * t.m_fScaleX);
    p.y += PointOffset(iKindY, t.m_fSizeY * t.m_fScaleY);
    return p;
}

// The parent must already be composed with its own ancestors, so a tree is worked from the root
// down. Size and pivot stay local, since the parent's scale reaches them through the multiplied
// scale. The anchor kinds are not carried over, because the position has been resolved by then.
SDisplayTransform SDisplayTransform::Compose(const SDisplayTransform& local, const SDisplayTransform& parentGlobal) {
    const SDisplayTransform& parent = parentGlobal;
    SDisplayTransform g;
    g.m_fAngle = local.m_fAngle + parent.m_fAngle;
    g.m_fDepth = local.m_fDepth + parent.m_fDepth;
    g.m_color = CColor::Multiply(local.m_color, parent.m_color);
    g.m_fSizeX = local.m_fSizeX;
    g.m_fSizeY = local.m_fSizeY;
    g.m_fScaleX = local.m_fScaleX * parent.m_fScaleX;
    g.m_fScaleY = local.m_fScaleY * parent.m_fScaleY;
    g.m_fPivotX = local.m_fPivotX;
    g.m_fPivotY = local.m_fPivotY;
    // The anchored position inside the parent, scaled and rotated by the parent.
    const CVector2D p = Resolve(local, parent);
    const float fVx = parent.m_fScaleX * p.x;
    // Y is brought to x units for the rotation and taken back below, as in ScaleAndRotate. An
    // unrotated parent at x 100 with scale 2 puts a child resolved to x 10 at 120.
    const float fVy = parent.m_fScaleY * p.y * GetOutputInverseAspectRatio();
    const float fCos = base::math::CosF(parent.m_fAngle);
    const float fSin = base::math::SinF(parent.m_fAngle);
    g.m_fX = parent.m_fX + (fVx * fCos - fVy * fSin);
    g.m_fY = parent.m_fY + (fVx * fSin + fVy * fCos) * GetOutputAspectRatio();
    return g;
}

bool SDisplayTransform::SetFloatProperty(const CRntString& sName, SDisplayTransform& t, float fValue) {
    struct SPosition {
        const char* szName;
        bool bY;
        int32_t iKind;
    };
    // The names of one axis share a single field, so the last one set decides both value and
    // anchor kind: CenterX 5 followed by LeftX 3 leaves 3 from the low edge.
    static constexpr SPosition kPositions[] = {
        {"X", false, E_ANCHOR_ABSOLUTE},       {"Y", true, E_ANCHOR_ABSOLUTE},
        {"CenterX", false, E_ANCHOR_CENTRE},   {"CenterY", true, E_ANCHOR_CENTRE},
        {"LeftX", false, E_ANCHOR_LOW_EDGE},   {"TopY", true, E_ANCHOR_LOW_EDGE},
        {"RightX", false, E_ANCHOR_HIGH_EDGE}, {"BottomY", true, E_ANCHOR_HIGH_EDGE},
    };
    for (const SPosition& p : kPositions) {
        if (!(sName == p.szName)) continue;
        (p.bY ? t.m_fY : t.m_fX) = fValue;
        (p.bY ? t.m_iAnchorKindY : t.m_iAnchorKindX) = p.iKind;
        return true;
    }
    struct SField {
        const char* szName;
        float SDisplayTransform::*pField;
    };
    // AnchorX and AnchorY set the pivot; the anchor kinds change only through the position names
    // above.
    static const SField kFields[] = {
        {"Angle", &SDisplayTransform::m_fAngle},    {"SizeX", &SDisplayTransform::m_fSizeX},
        {"SizeY", &SDisplayTransform::m_fSizeY},    {"ScaleX", &SDisplayTransform::m_fScaleX},
        {"ScaleY", &SDisplayTransform::m_fScaleY},  {"Depth", &SDisplayTransform::m_fDepth},
        {"AnchorX", &SDisplayTransform::m_fPivotX}, {"AnchorY", &SDisplayTransform::m_fPivotY},
    };
    for (const SField& f : kFields) {
        if (!(sName == f.szName)) continue;
        t.*f.pField = fValue;
        return true;
    }
    struct SChannel {
        const char* szName;
        float CColor::*pChannel;
    };
    static const SChannel kChannels[] = {
        {"ColorR", &CColor::r}, {"ColorG", &CColor::g}, {"ColorB", &CColor::b}, {"ColorA", &CColor::a}};
    for (const SChannel& c : kChannels) {
        if (!(sName == c.szName)) continue;
        t.m_color.*c.pChannel = fValue;
        return true;
    }
    // An unknown name leaves the transform untouched, and the caller learns of it from the result.
    return false;
}

bool SDisplayTransform::SetFloatProperty(CProps& props, const CRntString& sName, SDisplayTransform& t) {
    float fValue = 0.0f;
    // A property that is not stored as a float is refused before it is read, leaving the transform
    // as it was.
    if (props.GetType(sName) != 'f' || !props.GetFloat(sName, fValue, false)) return false;
    return SetFloatProperty(sName, t, fValue);
}

CColor ToEngineColour(const CColor& guiColour) {
    CColor engineColour;
    // Only the three colour channels are quartered, so a GUI value of 2 becomes 0.5, while alpha
    // goes in unscaled.
    engineColour.SetClamped(guiColour.r * 0.25f, guiColour.g * 0.25f, guiColour.b * 0.25f, guiColour.a);
    return engineColour;
}

}  // namespace GUI
