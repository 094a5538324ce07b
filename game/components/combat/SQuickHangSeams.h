// SQuickHangSeams: what the game asks of grip points and quick-hang points, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"

class CComponent;
class CEntity;

struct SQuickHangSeams {
    // Quick hang: whether the enabled component's point lies within the radius of the
    // point in x and y. Empty: false.
    bool (*QuickHangIsNear)(CComponent* pQuickHang, const base::math::CVector3D& vPoint, float fRadius) = nullptr;
    // Grip point component: its minimum rope length; false when the component is no grip point. Empty: false.
    bool (*GetGripMinRopeLength)(CComponent* pGrip, float* pfLength) = nullptr;
    // Grip point component: its rappel flag. Empty: false.
    bool (*IsGripRappel)(CComponent* pGrip) = nullptr;
    // Quick-hang point ("QUICKHANG" as a CQuickHangComponent): its facing value (x). Empty: 0.
    float (*GetQuickHangFacing)(CComponent* pQuickHang) = nullptr;
    // Quick-hang point: the name of the point entity above it (bAbove) or below it. Empty: "" (none).
    base::global::CRntString (*GetQuickHangNeighbour)(CComponent* pQuickHang, bool bAbove) = nullptr;
    // Quick-hang point: its grab and release events for the entity that takes or leaves it. Empty: nothing.
    void (*GrabQuickHang)(CComponent* pQuickHang, CEntity* pUser) = nullptr;
    void (*ReleaseQuickHang)(CComponent* pQuickHang, CEntity* pUser) = nullptr;
};

// Every entry starts empty.
extern SQuickHangSeams g_QuickHangSeams;
