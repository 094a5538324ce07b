// CPlayerMovement: the rappel on a wall below a rappel grip point, and the
// breakable walls it finds and the HUD message that tells of them.
#include <cmath>

#include "base/log/Assert.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/objects/collision/ScenarioCollisionComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/flow/qte/EQTEDisplayType.h"
#include "game/flow/qte/QTEDisplay.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "gui/core/DisplayObject.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The collision mask of the polygons a rappel can break.
constexpr int32_t kRappelBreakableMask = 32;
constexpr float kWallThreshold = 0.4f;
// The three wall probes: their length, and the raise of the top one and drop of the bottom one beyond a radius.
constexpr float kWallProbeLength = 200.0f;
constexpr float kWallProbeRaise = 70.0f;
constexpr float kWallProbeDrop = 15.0f;
// A wall breaks from a swing faster than this.
constexpr float kBreakSpeed = 300.0f;
// The wall ends when nothing lies this far ahead.
constexpr float kWallEndProbe = 150.0f;
// With a maximum rope length of 500, holding down past 490 looks down instead of descending.
constexpr float kBottomMargin = 10.0f;
// Down must be held longer than this near the bottom, summed from the update steps, before the
// look-down starts.
constexpr float kLookDownDelay = 0.15f;
// The player reaches the top this close below the grip (in radii).
constexpr float kTopReach = 1.2f;

const char* const kBreakMessage = "HUD.RappelBreakMsg";
const CRntString kBreakAction("rappelbreakwall");

// Accepts null, so a wall that was not found can be passed straight in.
CAnimationComponent* AnimationOf(CEntity* pEntity) {
    return pEntity != nullptr ? pEntity->GetComponent<CAnimationComponent>(CRntString("ANIMATION")) : nullptr;
}

void ShowBreakMessage(bool bShown) {
    // A HUD without the message shows nothing.
    if (GUI::CDisplayObject* pDisplay = FindQTEDisplay(kBreakMessage, E_QTE_DISPLAY_ANY)) pDisplay->SetEnabled(bShown);
}

}  // namespace

// The wall is held by weak reference, so this can turn null between two updates. Callers must test
// it each time.
CEntity* CPlayerMovement::GetBreakableWall() const { return m_BreakableWall.Get(); }

// Having the break action is what makes an entity breakable; null or an entity without animation
// gives false.
bool CPlayerMovement::CanBreakWall(CEntity* pWall) const {
    const CAnimationComponent* pAnimation = AnimationOf(pWall);
    return pAnimation != nullptr && pAnimation->HasAction(kBreakAction);
}

// Sends three level probes in the facing direction, above, at and below the player. All three must
// hit polygons of one and the same entity, so a wall that covers just part of the player's height
// is not offered for breaking.
CEntity* CPlayerMovement::FindBreakableWall() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CEntity& entity = *m_pOwner;
    SGripPointData data;
    CScenario* pScenario = entity.GetScenario();
    // GetGripData runs first because it fills the minimum length compared next. At exactly the
    // minimum the player is still at the top, and no wall is sought.
    if (!GetGripData(data) || !(m_fRopeLength > data.m_fMinRopeLength) || pScenario == nullptr)
        return nullptr;  // no scenario
    const float fRadius = entity.GetRadius();
    const CVector3D vPosition = entity.GetPosition();
    // The facing x gives the probe its sign: facing -1 reaches 200 towards negative x.
    const CVector3D vAhead(kWallProbeLength * m_vFacingDirection.x, 0.0f, 0.0f);
    // With a radius of 50 the top probe starts 120 above the position and the bottom one 65 below
    // it.
    const CVector3D aStarts[3] = {vPosition + CVector3D(0.0f, fRadius + kWallProbeRaise, 0.0f), vPosition,
                                  vPosition - CVector3D(0.0f, fRadius + kWallProbeDrop, 0.0f)};
    CEntity* pWall = nullptr;
    for (const CVector3D& vStart : aStarts) {
        CVector3D vContact, vNormal;
        const CScenarioPoly* pPolygon = pScenario->SegmentTestWall(vStart, vStart + vAhead, kRappelBreakableMask,
                                                                   kWallThreshold, &vContact, &vNormal);
        // One probe without a hit, or a polygon without a name to look up, ends the search.
        if (pPolygon == nullptr || pPolygon->GetName().IsEmpty()) return nullptr;
        CEntity* pOwner = IEntityRegistry::Get().FindEntity(pPolygon->GetName());
        // The first probe accepts whichever entity it finds; the later ones must find that same
        // entity.
        if (pOwner == nullptr || (pWall != nullptr && pOwner != pWall)) return nullptr;
        pWall = pOwner;
    }
    return CanBreakWall(pWall) ? pWall : nullptr;
}

// Stores the wall, the shown flag and the HUD state together so that they agree. TryBreakWall
// relies on the wall stored here and does not probe for one itself.
void CPlayerMovement::UpdateRappelBreakMessage() {
    CEntity* pWall = FindBreakableWall();
    m_BreakableWall.Assign(pWall != nullptr ? pWall->GetWeakRefTarget() : nullptr);
    m_bRappelBreakShown = pWall != nullptr;
    ShowBreakMessage(pWall != nullptr);
}

// Only the flag and the HUD change here; the stored wall stays until the next
// UpdateRappelBreakMessage.
void CPlayerMovement::HideRappelBreakMessage() {
    m_bRappelBreakShown = false;
    ShowBreakMessage(false);
}

// Breaks the wall stored by the last message update if the swing is fast enough to either side. A
// speed of exactly 300 is not enough. Nothing is changed before the checks have passed, so false
// leaves wall and player as they were.
bool CPlayerMovement::TryBreakWall() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity* pWall = GetBreakableWall();
    if (pWall == nullptr || !(std::fabs(m_vSwingVelocity.x) > kBreakSpeed) || !CanBreakWall(pWall)) return false;
    CAnimationComponent* pWallAnimation = AnimationOf(pWall);
    if (pWallAnimation == nullptr) return false;  // no breakable wall
    // A wall may break without collision of its own.
    if (auto* pCollision = CScenarioCollisionComponent::From(pWall->GetComponentByName("SCENARIOCOLLISION")))
        pCollision->SetActive(false);
    pWallAnimation->SetAction(kBreakAction, false, false, true);
    // The wall and the player each play an action of this name, the wall from its own animation
    // component.
    RequestAction("rappelbreakwall", true);
    BlockInputActions(kRappelInputBlock);
    CComponent* pScript = pWall->GetComponent<CComponent>(CRntString("SCRIPT"));
    // The component is fetched as the base type, so this type test must come before the cast.
    if (CTypedObject::IsA(pScript, CScriptComponent::GetStaticType())) {
        // The script function receives the wall's name first, then the player's.
        static_cast<CScriptComponent*>(pScript)->CallNamespaceFunctionUnchecked(
            "OnRappelBreakWall", nullptr, "ss", pWall->GetName().CStr(), m_pOwner->GetName().CStr());
    }
    // Probing again brings the stored wall and the HUD message in line with the state after the
    // break.
    UpdateRappelBreakMessage();
    return true;
}

// Input first picks the action, then the current action's root displacement moves the player along
// the wall, and last the wall ahead is tested. A grip must be held on entry. The return value is
// the new position; the entity is not moved here.
CVector3D CPlayerMovement::UpdateRappel(const CVector3D& vPosition, float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    CComponent* pGrip = GetGripComponent();
    PROJECT_ASSERT(pGrip != nullptr);
    SGripPointData data;
    GetGripData(data);
    const CVector3D vGrip = pGrip->GetOwner()->GetPosition();
    const float fRadius = entity.GetRadius();
    CAnimationComponent* pAnimation = GetAnimation();
    auto is = [pAnimation](const char* p) { return pAnimation != nullptr && pAnimation->IsCurrentActionName(p); };
    auto contains = [pAnimation](const char* p) {
        return pAnimation != nullptr && pAnimation->CurrentActionNameContains(p);
    };
    const bool bLeft = m_vFacingDirection.x < 0.0f;

    UpdateRappelBreakMessage();

    if (m_fAnalogInputValueY > 0.5f) {
        RequestAction("rappelup", false);
    } else if (m_fAnalogInputValueY < -0.5f) {
        if (m_fRopeLength > data.m_fMaxRopeLength - kBottomMargin) {
            // The time adds up while down is held near the bottom. Within this method only a
            // centred vertical input sets it back to 0.
            ms_fSwingLookDownTime += fStep;
            if (ms_fSwingLookDownTime > kLookDownDelay && !is("rappellookdown")) {
                RequestAction(bLeft ? "rappellookdownleftinit" : "rappellookdownrightinit", false);
            }
        } else {
            RequestAction("rappeldown", false);
        }
    } else {
        ms_fSwingLookDownTime = 0.0f;
        // Matching part of the name also catches the left and right init actions, so letting go
        // early still leads to the end action.
        if (contains("rappellookdown")) {
            RequestAction(bLeft ? "rappellookdownleftend" : "rappellookdownrightend", false);
        } else if (m_fRopeLength > data.m_fMinRopeLength) {
            if (std::fabs(m_fAnalogInputValueX) > 0.1f) {
                if (!is("rappellookside")) {
                    // A sideways look starts only against the facing direction: facing right with
                    // input to the left asks for the right-hand init. Input towards the wall
                    // starts none.
                    if (m_fAnalogInputValueX < 0.0f && m_vFacingDirection.x > 0.0f) {
                        RequestAction("rappellooksiderightinit", false);
                    } else if (m_fAnalogInputValueX > 0.0f && bLeft) {
                        RequestAction("rappellooksideleftinit", false);
                    }
                }
            } else if (is("rappellookside")) {
                RequestAction(m_vFacingDirection.x > 0.0f ? "rappellooksiderightend" : "rappellooksideleftend", false);
            } else {
                RequestAction(bLeft ? "rappelrelaxleft" : "rappelrelaxright", false);
            }
        } else if (is("rappelup")) {
            RequestAction("rappelrelax", false);
        }
    }

    CVector3D vNew = vPosition;
    CAction* pAction = pAnimation != nullptr ? pAnimation->GetCurrentAction() : nullptr;
    // Without a root-controlled action the position and the rope length stay as they were.
    if (pAction != nullptr && pAction->m_bRootControlled) {
        CVector3D m;
        pAnimation->GetRootDisplacement(m, fStep);
        vNew.y = vPosition.y + m.y;
        vNew.z = vPosition.z;
        // x is worked out from the grip each time, not added to the old x, so root motion cannot
        // drift away from the wall. With the grip at x 1000, a radius of 50 and a positive wall
        // side, the player stands at 1050 plus the displacement.
        vNew.x = (data.m_fWallSide > 0.0f ? vGrip.x + fRadius : vGrip.x - fRadius) + m.x;
        const float fDepth = vGrip.y - vNew.y;
        // A top limit holds the player at the minimum length: with a minimum of 100, a depth of 80
        // is put back to 100. Otherwise, a depth within 1.2 radii of the grip counts as reaching
        // the top.
        if (data.m_bTopLimit && fDepth < data.m_fMinRopeLength) {
            vNew.y = vGrip.y - data.m_fMinRopeLength;
        } else if (fDepth <= kTopReach * fRadius) {
            // If the hang fails, the old position is returned and the grip is kept. If it
            // succeeds, the grip is released and the wall-end test below is skipped.
            if (!HangFromGrip(vNew)) return vPosition;
            ReleaseGrip(false);
            return vNew;
        }
        if (vGrip.y - vNew.y > data.m_fMaxRopeLength) vNew.y = vGrip.y - data.m_fMaxRopeLength;
        // The length is the straight distance to the grip, not the depth: 120 down and 50 to the
        // side give 130. It is taken after the clamps so that it fits the final position.
        m_fRopeLength = (vGrip - vNew).Length();
    }

    // Nothing within reach ahead means the wall has ended, so the grip is released; the new
    // position is still returned.
    if (IsScenarioPathClear(vNew, vNew + m_vFacingDirection * kWallEndProbe, entity, nullptr)) ReleaseGrip(true);
    return vNew;
}
