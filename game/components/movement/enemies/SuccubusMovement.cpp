/*
 * Keeps a hovering enemy at a set height over the floor and drives her sideways walk. Move places
 * her once through a floor search and leaves the position alone afterwards; Elevate repeats the
 * search on demand. SetLocomotion turns commands into direction, speed and a small walk state
 * machine, while ComputeDisplacement replaces the base step only when she is too far from her
 * target in the snake attack. The kIgnoreMovement event zeroes the velocity in both Move and
 * SetLocomotion.
 */
#include "game/components/movement/enemies/SuccubusMovement.h"

#include <strings.h>
#include <cmath>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementNames.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/core/entity/SComponentMessage.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;
using namespace movement_names;

DEFINE_TYPE(CSuccubusMovement) {}

// The match is case-sensitive and may lie anywhere in the name: "boss_fake_2" counts, "Fake" does
// not. A null name counts as real.
bool CSuccubusMovement::IsFake() const {
    const char* pName = m_pOwner->GetName().CStr();
    return pName != nullptr && std::strstr(pName, "fake") != nullptr;
}

bool CSuccubusMovement::HoverPoint(CVector3D& vOut, const CVector3D& vFrom) {
    bool bFound = false;
    CVector3D vFloor;
    ProjectToFloor(vFloor, vFrom, kFloorSearch, bFound);
    // Without a floor below there is nothing to hover over: she stays where she is.
    if (!bFound) return false;
    // Built from vFloor and written only on success, so Move can pass one vector as both input and
    // output. A floor at height 100 gives 480.
    vOut = vFloor + CVector3D(0.0f, kHoverHeight, 0.0f);
    return true;
}

void CSuccubusMovement::ConstrainToRail(CVector3D& vPosition) {
    if (IsFake()) return;
    CEnemyMovement::ConstrainToRail(vPosition);
    // The offset goes on top of the base result: a depth of 1000 becomes 830.
    if (!HasEventNow(kIgnoreRail)) vPosition.z -= kRailOffset;
}

void CSuccubusMovement::Move(CVector3D& vPosition, float /*fStep*/) {
    if (HasEventNow(kIgnoreMovement)) {
        SetVelocity(CVector3D());
        return;
    }
    if (m_bPlaced) return;
    // Placed once: a "fake" one at once where it is, a real one once a floor lies below.
    m_bPlaced = IsFake() || HoverPoint(vPosition, vPosition);
}

void CSuccubusMovement::ComputeDisplacement(CVector3D& vOut, const CVector3D& vFrom, float fStep) {
    CAnimationComponent* pAnim = GetAnimation();
    CEntity* pTarget = m_pOwner->GetCurrentTarget();
    if (pAnim != nullptr && pAnim->IsCurrentActionName("attacksnake") && pTarget != nullptr && pTarget != m_pOwner) {
        const float dx = pTarget->GetPosition().x - m_pOwner->GetPosition().x;
        if (std::fabs(dx) > kSnakeRange) {
            // With dx at -500 and a step of 0.02 she moves 12 to the left; at 400 or nearer the
            // base step applies.
            vOut = vFrom + CVector3D(dx > 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f) * (fStep * kSnakeSpeed);
            return;
        }
    }
    CEnemyMovement::ComputeDisplacement(vOut, vFrom, fStep);
}

void CSuccubusMovement::SetLocomotion(const CVector3D* pMoveDirection, const CVector3D* /*pFacing*/,
                                      const float* pSpeed) {
    if (HasEventNow(kIgnoreMovement)) {
        SetVelocity(CVector3D());
        return;
    }
    CAnimationComponent* pAnim = GetAnimation();
    if (!m_bEnabled || pAnim == nullptr || pAnim->CurrentActionNameContains("grab")) return;
    CEntity* pTarget = m_pOwner->GetCurrentTarget();
    if (pTarget == nullptr) return;  // no target at the moment
    m_bTurnToFace = true;
    if (pAnim->IsCurrentActionName("appear")) {
        const float fSide = pTarget->GetPosition().x < m_pOwner->GetPosition().x ? -1.0f : 1.0f;
        // Returns before the speed is read, so m_fSpeed and the walk phase keep their values while
        // she appears.
        m_vFacingDirection = m_vMoveDirection = CVector3D(fSide, 0.0f, 0.0f);
        return;
    }
    // During the throne teleport a commanded direction is ignored and the previous direction and
    // facing stay.
    if (!pAnim->IsCurrentActionName("teleporttothrone")) {
        if (pMoveDirection != nullptr) m_vMoveDirection = *pMoveDirection;
        m_vMoveDirection = CVector3D(m_vMoveDirection.x, 0.0f, 0.0f).GetNormalized();
        m_vFacingDirection = CVector3D(0.0f, 0.0f, 1.0f);
    }
    if (pSpeed == nullptr) return;  // no speed for this action
    m_fSpeed = *pSpeed;
    const bool bMoving = m_fSpeed != 0.0f;
    const float fMoveX = m_vMoveDirection.x;
    // Each call handles one phase, and a change of phase requests its walk on a later call.
    // Reversing from forward to back therefore passes through idle, and "walkright" is requested
    // on the third call.
    switch (m_iWalkPhase) {
        case E_WALK_START:
            RequestDefaultLoop();
            m_iWalkPhase = E_WALK_IDLE;
            break;
        case E_WALK_IDLE:
            if (!bMoving) {
                RequestDefaultLoop();
            } else {
                m_iWalkPhase = fMoveX > 0.0f ? E_WALK_FORWARD : E_WALK_BACK;
            }
            break;
        case E_WALK_FORWARD:
            if (bMoving && fMoveX > 0.0f) {
                RequestAction(m_fSpeed > kRunSpeed ? "runleft" : "walkleft", false);
            } else {
                m_iWalkPhase = E_WALK_IDLE;
            }
            break;
        case E_WALK_BACK:
            if (bMoving && fMoveX < 0.0f) {
                RequestAction(m_fSpeed > kRunSpeed ? "runright" : "walkright", false);
            } else {
                m_iWalkPhase = E_WALK_IDLE;
            }
            break;
        default: break;
    }
}

int32_t CSuccubusMovement::OnMessage(SComponentMessage& message) {
    const char* pName = message.m_sName.CStr();
    if (pName == nullptr || message.m_uDirection != E_MESSAGE_QUERY || strcasecmp(pName, "CanDodge") != 0)
        return CEnemyMovement::OnMessage(message);
    CRntFile& params = message.m_Parameters;
    float fDistance = 0.0f;
    params.Seek(0, 0);
    if (params.GetSize() - params.GetCursor() < sizeof(float) || params.ReadFormat("f", &fDistance) != sizeof(float))
        return E_MESSAGE_FAILED;
    const CVector3D& vPosition = m_pOwner->GetPosition();
    // The distance is signed: -200 at x 1000 tests the path from 800 to 1000.
    const CVector3D vFrom(vPosition.x + fDistance, vPosition.y, vPosition.z);
    const bool bClear = IsScenarioPathClear(vFrom, vPosition, *m_pOwner, nullptr);
    // The answer overwrites the distance in the same parameters, so the cursor must go back to the
    // start first.
    params.Seek(0, 0);
    return params.WriteFormat("b", bClear ? 1 : 0) > 0 ? E_MESSAGE_HANDLED : E_MESSAGE_FAILED;
}

void CSuccubusMovement::Elevate() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CVector3D vHover;
    // Without a floor she keeps her position, but the action is still requested.
    if (HoverPoint(vHover, m_pOwner->GetPosition())) m_pOwner->StorePosition(vHover);
    RequestAction("elevate", true);
}
