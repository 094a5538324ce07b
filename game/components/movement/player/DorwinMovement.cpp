// CDorwinMovement: the magic boots sprint, the item double jump and the
// special-control flight.
#include "game/components/movement/player/DorwinMovement.h"

#include <cmath>

#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"

using base::global::CRntString;
using base::math::CVector3D;

// Adds a boots sprint, an item double jump and a guided flight to the player's movement.
// SetSpecialControl switches the flight on or off and records its target and start point; while it
// is on, Update runs UpdateFlight in place of the player's update and SetLocomotion ignores
// requests. The flight reads the analog input values and handles the Use presses itself. The
// sprint and the double jump both ask the inventory sibling for their item, and without an
// inventory neither is possible.
DEFINE_TYPE(CDorwinMovement) {
    // The same four numbers initialise the members in the header, so a change here alone leaves
    // the two different.
    TYPE_VAR(m_fSpecialControlFlightSpeed, 'f', 500.0f);
    TYPE_VAR(m_fSpecialControlApproachSpeed, 'f', 100.0f);
    TYPE_VAR(m_fSpecialControlWidthOffset, 'f', 190.0f);
    TYPE_VAR(m_fSpecialControlHeightOffset, 'f', 160.0f);
}

CDorwinMovement::~CDorwinMovement() = default;

void CDorwinMovement::Update(float fStep) {
    if (m_bSpecialControl) {
        UpdateFlight(fStep);
    } else {
        CPlayerMovement::Update(fStep);
    }
}

void CDorwinMovement::SetLocomotion(const CVector3D* pMoveDirection, const CVector3D* pFacing, const float* pSpeed) {
    // Requests made during the flight are dropped, not kept for its end.
    if (m_bSpecialControl) return;
    CPlayerMovement::SetLocomotion(pMoveDirection, pFacing, pSpeed);
}

bool CDorwinMovement::CanDoubleJump() const {
    const CInventoryComponent* pInventory = CInventoryComponent::From(GetPlayerSibling(E_PLAYER_SIBLING_INVENTORY));
    // The swinging time must be below zero; a value of exactly zero already refuses the jump.
    return pInventory != nullptr && pInventory->GetItemAmount(CRntString("ITEM_DOUBLE_JUMP")) > 0.0f &&
           !m_bDoubleJumpSpent && m_fSwingingTime < 0.0f;
}

void CDorwinMovement::StartSprint() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CInventoryComponent* pInventory = CInventoryComponent::From(GetPlayerSibling(E_PLAYER_SIBLING_INVENTORY));
    if (pInventory == nullptr || !m_bRunAllowed) return;
    if (IsDiving() || IsSwimming() || IsAnimInMagneticField() || IsOnRope() || IsAnimSwinging()) return;
    if (!(pInventory->GetItemAmount(CRntString("ITEM_DORWIN_MAGIC_BOOTS")) > 0.0f)) return;
    // Reset only after all the refusals above, so a refused request leaves the sprint time
    // untouched.
    m_fSprintTime = 0.0f;
    const CInputComponent* pInput = GetInput();
    if (pInput != nullptr && pInput->IsInSprintTutorial()) {
        // A yaw of -1.57 is about -pi/2, which faces -X, the same direction StopSprint sets in the
        // tutorial.
        m_pOwner->SetDirection(CVector3D(0.0f, -1.57f, 0.0f));
        RequestAction("tutosprintboots", true);
    } else {
        RequestAction("sprintinit", true);
    }
}

void CDorwinMovement::StopSprint(bool bAbrupt) {
    const CInputComponent* pInput = GetInput();
    // The tutorial is tested first: it leaves the player heading along -X and requests no action,
    // even for an abrupt stop.
    if (pInput != nullptr && pInput->IsInSprintTutorial()) {
        m_vMoveDirection = CVector3D(-1.0f, 0.0f, 0.0f);
        m_vFacingDirection = CVector3D(-1.0f, 0.0f, 0.0f);
        return;
    }
    // Without an animation there is no sprint to end.
    if (GetAnimation() == nullptr) return;
    if (bAbrupt) {
        RequestAction("sprintend", true);
        return;
    }
    const CLifeComponent* pLife = CLifeComponent::From(GetSibling(E_SIBLING_LIFE));
    // A dead player keeps the current action. This test follows the abrupt case, so an abrupt stop
    // requests "sprintend" even then.
    if (pLife != nullptr && pLife->GetLifeState() == kLifeStateDead) return;
    // A move direction X of -0.8 goes on to "walk"; one of exactly 0.5 goes to "relax".
    RequestAction(std::fabs(m_vMoveDirection.x) > 0.5f ? "walk" : "relax", true);
}

void CDorwinMovement::SetSpecialControl(bool bOn, const CVector3D& vPoint, const char* pText) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CPlayerMovement::SetSpecialControl(bOn, vPoint, pText);
    m_bSpecialControl = bOn;
    // A zero point means the entity's present position, so the world origin cannot be asked for as
    // a place. This holds for switching off as well.
    const CVector3D vPlace = vPoint == CVector3D() ? m_pOwner->GetPosition() : vPoint;
    m_pOwner->SetPosition(false, vPlace);
    CAnimationComponent* pAnimation = GetAnimation();
    if (bOn) {
        CEntity* pTarget =
            pText != nullptr && pText[0] != '\0' ? IEntityRegistry::Get().FindEntity(CRntString(pText)) : nullptr;
        m_FlightTarget.Assign(pTarget != nullptr ? pTarget->GetWeakRefTarget() : nullptr);
        // UpdateFlight steers back to the Y and Z of this point when the stick is released.
        m_vFlightStart = vPlace;
        // Without a target there is nothing to fly toward.
        m_vFlightDirection = pTarget != nullptr ? (pTarget->GetPosition() - vPoint).GetNormalized() : CVector3D();
        RequestAction("finalloop", true);
        // Holds Y and Z still until the stick is first moved.
        m_bFirstFlightFrame = true;
        return;
    }
    m_FlightTarget.Reset();
    // Without an animation there is no prefix or loop to change.
    if (pAnimation == nullptr) return;
    pAnimation->m_sPrefix = CRntString("");
    RequestAction(pAnimation->GetDefaultLoop().CStr(), true);
}

void CDorwinMovement::UpdateFlight(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    m_vPreviousPosition = entity.GetPosition();
    m_vPreviousDirection = base::math::WrapAngles(entity.GetDirection());
    const float fX = m_fAnalogInputValueX;
    const float fY = m_fAnalogInputValueY;
    CVector3D vC = entity.GetPosition();
    if (!m_bFirstFlightFrame || fX != 0.0f || fY != 0.0f) {
        m_bFirstFlightFrame = false;
        vC.y += fStep * m_fSpecialControlFlightSpeed * fY;
        // Stick X moves the player along world Z, not X. Half deflection at a speed of 500 and a
        // step of 0.02 gives 5 units.
        vC.z += fStep * m_fSpecialControlFlightSpeed * fX;
        if (fX == 0.0f && fY == 0.0f) {
            // The X part is zero, so the way back never undoes the approach along X.
            const CVector3D vBack(0.0f, m_vFlightStart.y - vC.y, m_vFlightStart.z - vC.z);
            // At the start point already there is no way back to go.
            if (vBack.SquaredLength() > 0.0f) vC += vBack.GetNormalized() * (fStep * m_fSpecialControlFlightSpeed);
        }
        // Without the target there is no window to keep to.
        if (const CEntity* pTarget = m_FlightTarget.Get()) {
            const CVector3D vT = pTarget->GetPosition();
            // A step that would leave the window is cancelled on that axis, not clamped to the
            // edge. With the target at Z 0 and a half width of 190, a step from 185 to 195 leaves
            // Z at 185, while Y can still change. The target's position is read anew each frame,
            // so the window moves with it.
            if (vC.z < vT.z - m_fSpecialControlWidthOffset || vC.z > vT.z + m_fSpecialControlWidthOffset) {
                vC.z = m_vPreviousPosition.z;
            }
            if (vC.y < vT.y - m_fSpecialControlHeightOffset || vC.y > vT.y + m_fSpecialControlHeightOffset) {
                vC.y = m_vPreviousPosition.y;
            }
        }
    }
    // The approach lies outside the tests above: it goes on with the stick at rest, before the
    // first input and without a target, and the window does not limit it.
    vC.x += fStep * m_fSpecialControlApproachSpeed;

    if (const CAnimationComponent* pAnimation = GetAnimation()) {
        if (fX > 0.0f) {
            // Nothing is requested while the strafe or its loop is already playing, so holding the
            // stick does not ask for the strafe again. Only stick X picks the side; pure Y input
            // keeps "finalloop".
            if (!pAnimation->IsCurrentActionName("finalloopright") &&
                !pAnimation->IsCurrentActionName("finalstraferight")) {
                RequestAction("finalstraferight", false);
            }
        } else if (fX < 0.0f) {
            if (!pAnimation->IsCurrentActionName("finalloopleft") &&
                !pAnimation->IsCurrentActionName("finalstrafeleft")) {
                RequestAction("finalstrafeleft", false);
            }
        } else {
            RequestAction("finalloop", false);
        }
    }
    entity.SetPosition(false, vC);

    CInputComponent* pInput = GetInput();
    // A player without input (a cutscene actor) or in its reset period takes no Use presses.
    if (pInput == nullptr || pInput->GetSuspendTime() > 0.0f) return;
    CInputEventList<SInputEvent>& events = pInput->GetMovementInput();
    for (int32_t i = 0; i < events.GetCount(); ++i) {
        if (events[i].m_iKind == 1 && events[i].m_eAction == E_INPUT_USE) OnUsePressed();
    }
    // The list is the input component's own, held by reference. Emptying it keeps a press from
    // being handled again next frame, and also discards the events that were not Use presses.
    events.SetCount(0);
}
