// SQuickHangSeams: what the game asks of grip points and quick-hang points, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"

class CComponent;
class CEntity;

// What a grip point says of itself. The grip position is its entity's position.
struct SGripPointData {
    bool m_bRappel = false;  // the grip also allows a rappel
    float m_fMinRopeLength = 0.0f;
    float m_fMaxRopeLength = 0.0f;
    float m_fReach = 0.0f;          // reach distance of a rappel grip
    float m_fMaxSwingSpeed = 0.0f;  // 0: none
    bool m_bStrongBrake = false;
    bool m_bTopLimit = false;      // the rappel stops at the minimum rope length
    float m_fWallSide = 0.0f;      // above 0: the rappel wall lies on the +x side
    float m_fArcLimit = 0.0f;      // the swing arc's cosine limit
    float m_fArcMargin = 0.0f;     // the grip's own arc margin
    bool m_bHasCondition = false;  // the condition test applies
    bool m_bAllowsJumpOff = true;  // Jump may leave the swing
};

struct SQuickHangSeams {
    // Quick hang: whether the enabled component's point lies within the radius of the
    // point in x and y. Empty: false.
    bool (*QuickHangIsNear)(CComponent* pQuickHang, const base::math::CVector3D& vPoint, float fRadius) = nullptr;
    // Grip point component ("GRIP" as a CGripPointComponent): its settings; false when the
    // component is no grip point. Empty: false (no grip point is ever taken).
    bool (*GetGripPointData)(CComponent* pGrip, SGripPointData& out) = nullptr;
    // Grip point: its attach points (world positions), appended to the list. Empty: none.
    void (*GetGripAttachPoints)(CComponent* pGrip, base::global::CRntList<base::math::CVector3D>& out) = nullptr;
    // Grip point: the point lies inside its swing arc (cosine limit) with the margin. Empty: false.
    bool (*IsInGripSwingArc)(CComponent* pGrip, const base::math::CVector3D& vPoint, float fMargin,
                             float fCosLimit) = nullptr;
    // Rappel grip point: the point lies inside its area box. Empty: false.
    bool (*GripContainsPoint)(CComponent* pGrip, const base::math::CVector3D& vPoint) = nullptr;
    // Grip point: its condition holds. Empty: false.
    bool (*CheckGripCondition)(CComponent* pGrip) = nullptr;
    // Grip point: its grip and release events for the entity that takes or leaves it. Empty: nothing.
    void (*OnGripUser)(CComponent* pGrip, CEntity* pUser) = nullptr;
    void (*OnGripUserLeft)(CComponent* pGrip, CEntity* pUser) = nullptr;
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
