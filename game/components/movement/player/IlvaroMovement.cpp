// CIlvaroMovement: the "airfall" second jump, free landings during "airfall"
// and "magicdodge", the void-fall cry and the dark-power hangs.
#include "game/components/movement/player/IlvaroMovement.h"

#include <cmath>

#include "base/keys/GlobalRntStringsMng.h"
#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/animation/IlvaroAnimationComponent.h"
#include "game/components/movement/animation/NodeNames.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/sound/ISoundService.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "services/sound/ISoundActor.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;

namespace {

// Replaces the steps of the player's movement where one character differs, and hands ordinary
// jumps, landings, head bumps and edge hangs back to the base class. UpdateJumpBoost requests
// "airfall" once after a double jump; while it plays, void falls, high landings and ceilings are
// treated differently. Resets, ClearAirState and a true answer from CanDoubleJump re-arm it
// through m_bAirfallUsed. With the dark power active, TryHangFromEdge stores m_vDarkHangPoint,
// which HangFromEdgeAsWolf places by and TryQuickHang searches from.
constexpr int32_t kDarkPowerMode = 2;
// The push down from a ceiling during "airfall": harder under an entity's polygon.
constexpr float kCeilingPush = -100.0f;
constexpr float kEntityCeilingPush = -800.0f;

bool IsCurrent(const CAnimationComponent* pAnimation, const char* pName) {
    return pAnimation != nullptr && pAnimation->IsCurrentActionName(pName);
}

}  // namespace

DEFINE_TYPE(CIlvaroMovement) {}

CIlvaroMovement::~CIlvaroMovement() = default;

bool CIlvaroMovement::IsDarkPowerActive() const {
    const CMagicComponent* pMagic = CMagicComponent::From(GetPlayerSibling(E_PLAYER_SIBLING_MAGIC));
    // Without a magic component no power is active.
    return pMagic != nullptr && pMagic->GetActivePower() == kDarkPowerMode;
}

void CIlvaroMovement::ResetAnimationSecondary() {
    // The plain animation component has no secondary animation.
    PROJECT_ASSERT(m_pOwner != nullptr);
    auto* pAnimation = m_pOwner->GetComponent<CIlvaroAnimationComponent>(
        base::global::CGlobalRntStringsMng::GetInstance()->m_sANIMATION);
    if (pAnimation != nullptr) pAnimation->ForceSecondaryReselection();
}

void CIlvaroMovement::Reinitialize() {
    CPlayerMovement::Reinitialize();
    ResetAnimationSecondary();
}

void CIlvaroMovement::OnLevelLoaded() {
    CPlayerMovement::OnLevelLoaded();
    ResetAnimationSecondary();
}

void CIlvaroMovement::ResetState(bool bRestart) {
    CPlayerMovement::ResetState(bRestart);
    // Initialize and Reanchor in the base call ResetState virtually, so setup, a reload and a new
    // level clear the flag here too.
    m_bAirfallUsed = false;
}

void CIlvaroMovement::ClearAirState(bool bApplyPlatform) {
    CPlayerMovement::ClearAirState(bApplyPlatform);
    m_bAirfallUsed = false;
}

// Although const, a true answer writes the mutable m_bAirfallUsed, so merely asking re-arms
// "airfall"; a false answer leaves the flag alone. m_fSwingingTime at 0 or above means a swing is
// running, because -1 stands for none.
bool CIlvaroMovement::CanDoubleJump() const {
    const CInventoryComponent* pInventory = CInventoryComponent::From(GetPlayerSibling(E_PLAYER_SIBLING_INVENTORY));
    if (pInventory == nullptr || !(pInventory->GetItemAmount(CRntString("ITEM_DOUBLE_JUMP")) > 0.0f) ||
        m_bDoubleJumpSpent || m_fSwingingTime >= 0.0f) {
        return false;
    }
    m_bAirfallUsed = false;
    return true;
}

void CIlvaroMovement::UpdateJumpBoost(float fStep) {
    // Needs a falling character, no swing, and a double jump made with no other available.
    // CanDoubleJump clears m_bAirfallUsed only when it answers true, and then this condition fails
    // anyway.
    if (m_vImpulseVelocity.y < 0.0f && m_fSwingingTime < 0.0f && !CanDoubleJump() && m_bAirDoubleJump &&
        !m_bAirfallUsed) {
        if (RequestAction("airfall", false)) {
            m_bAirfallUsed = true;
            // Moves the fall reference here, so height lost before "airfall" no longer counts:
            // with the old reference at y 1000 and the action starting at y 400, later distances
            // are measured from 400.
            SnapshotPosition();
            return;
        }
    }
    CPlayerMovement::UpdateJumpBoost(fStep);
}

void CIlvaroMovement::CheckFallIntoVoid() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_bVoidFallSuppressed) return;
    CAnimationComponent* pAnim = GetAnimation();
    if (IsCurrent(pAnim, "airfall")) return;
    // Ilvaro falls into the void with or without a life component; a live one may protect him.
    const CLifeComponent* pLife = CLifeComponent::From(GetSibling(E_SIBLING_LIFE));
    if (pLife != nullptr && pLife->AreHitsIgnored()) return;
    const CCutscenePlayer* pCutscenes = CCutscenePlayer::GetInstancePtr();
    if (pCutscenes != nullptr && pCutscenes->IsStartPending()) return;
    if (m_vImpulseVelocity.y >= 0.0f || IsInSlowFallTrack()) return;
    // With the default limit of 2000, a reference at y 2500 and the entity at y 400 give 2100 and
    // start the panic fall; exactly 2000 does not.
    const float fDistance = std::fabs(m_pOwner->GetPosition().y - m_vFallReference.y);
    if (!(fDistance > m_fDistToPanicInFall)) return;
    if (pAnim != nullptr && pAnim->CurrentActionNameContains("fallpanic")) return;

    m_fPanicFallStartSpeed = m_vImpulseVelocity.y;
    m_bPanicFall = true;
    RequestAction("fallpanic", true);
    // The previous cry is dropped, not stopped.
    m_VoidFallSound.Reset();
    GetSoundService().PlaySound(m_VoidFallSound, 0, kVoidCry, 1.0f, 1.0f, false, 0.0f);
}

bool CIlvaroMovement::LandFromHighFall(const CVector3D& vPoint, float fHeight) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CAnimationComponent* pAnim = GetAnimation();
    // Returning false reports that the character survived, and leaving out the base call leaves
    // out its fall damage. The reference moves here so the height just fallen is not counted
    // again.
    if (pAnim != nullptr && (pAnim->IsCurrentActionName("airfall") || pAnim->CurrentActionNameContains("magicdodge"))) {
        m_vFallReference = m_pOwner->GetPosition();
        return false;
    }
    return CPlayerMovement::LandFromHighFall(vPoint, fHeight);
}

void CIlvaroMovement::OnHeadBump(CVector3D& vPosition) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (!IsCurrent(GetAnimation(), "airfall")) {
        CPlayerMovement::OnHeadBump(vPosition);
        return;
    }
    if (!m_bAirborne) return;
    CEntity& entity = *m_pOwner;
    CScenario* pScenario = entity.GetScenario();
    // Outside a scenario there is no ceiling.
    if (pScenario == nullptr) return;
    CScenarioPoly* pCeiling = pScenario->BoxTestBelow(vPosition, m_vBoxDimensions, entity.GetScenarioMask(), -0.3f);
    if (pCeiling == nullptr) return;  // no ceiling hit
    const bool bEntityPolygon =
        !pCeiling->GetName().IsEmpty() && IEntityRegistry::Get().FindEntity(pCeiling->GetName()) != nullptr;
    const float fPush = bEntityPolygon ? kEntityCeilingPush : kCeilingPush;
    if ((pCeiling->GetFlags() & CScenarioPoly::E_FLAG_DAMAGE) != 0) ApplyPolygonDamage(pCeiling);

    const float fRadius = entity.GetRadius();
    const CVector3D vDirection = (vPosition - m_vPreviousPosition).GetNormalized();
    const CVector3D vRaised = vPosition + CVector3D(0.0f, 100.0f, 0.0f);
    const CVector3D vFrom = vRaised - vDirection * (2.0f * fRadius);
    const CVector3D vTo = vRaised + vDirection * (2.0f * fRadius);
    const base::math::SPlane& plane = pCeiling->GetPlane();
    const float fFrom = plane.m_vNormal.Dot(vFrom) + plane.m_fD;
    const float fTo = plane.m_vNormal.Dot(vTo) + plane.m_fD;
    // Signed distances of opposite sign, or a 0, mean the line crosses the ceiling's plane: -40
    // and 60 go on, while 10 and 60 return with position and impulse unchanged.
    if (!((fFrom <= 0.0f && fTo >= 0.0f) || (fFrom >= 0.0f && fTo <= 0.0f))) return;

    const CVector3D& vN = plane.m_vNormal;
    // A quarter turn of the normal in the x-y plane gives a direction along the ceiling, and fSide
    // picks the way that does not rise: normal (0.6, -0.8, 0) gives (0.8, 0.6, 0), and side -1
    // makes the step of 5 equal (-4, -3, 0).
    const CVector3D vT(-vN.y, vN.x, vN.z);
    const float fSide = vN.x > 0.0f ? -1.0f : 1.0f;
    // Built on the previous position, so the step that hit is discarded. Under a flat ceiling with
    // radius 50 the character ends 25 below it and 5 to the side.
    vPosition = m_vPreviousPosition + vN * (0.5f * fRadius) + vT * (5.0f * fSide);
    m_vImpulseVelocity.x = 0.0f;
    m_vImpulseVelocity.y = fPush;
    if (!TryGrabEdge(vPosition)) m_fHangTimer = kHeadBumpHangBlock;

    auto* pInterpolation = CInterpolationComponent::From(GetSibling(E_SIBLING_INTERPOLATION));
    // Without an interpolation the model follows the entity at once.
    if (pInterpolation == nullptr) return;
    pInterpolation->m_fPositionSpeed = 10.0f;
    if (pInterpolation->m_iPositionType != 0) {
        pInterpolation->m_iPreviousPositionType = pInterpolation->m_iPositionType;
        pInterpolation->m_fPositionTimer = 0.5f;
        pInterpolation->m_iPositionType = 0;
    }
}

void CIlvaroMovement::TryHangFromEdge() {
    if (!IsDarkPowerActive()) {
        CPlayerMovement::TryHangFromEdge();
        return;
    }
    CVector3D vEdgeTop;
    bool bTurn = false;
    if (!FindHangFromEdge(vEdgeTop, bTurn)) return;
    CEntity& entity = *m_pOwner;
    const float fRadius = entity.GetRadius();
    if (bTurn) {
        // Flipped first because the offset below uses the new facing. With radius 50, x 1000 and a
        // facing turned from +1 to -1, the point lies at x 1100.5, out past the edge; an edge top
        // at 300 and the default offset of 140 give y 160.
        m_vFacingDirection = -m_vFacingDirection;
        m_vDarkHangPoint = CVector3D(m_vPreviousPosition.x - 2.01f * fRadius * m_vFacingDirection.x,
                                     vEdgeTop.y - m_fEdgeHangOffset, m_vPreviousPosition.z);
        // The wolf hang's callback places the entity later.
        RequestAction("hangfromedgeturnwolf", true);
        return;
    }
    const CVector3D vHangPoint(m_vPreviousPosition.x - 2.01f * fRadius * m_vFacingDirection.x,
                               vEdgeTop.y - m_fEdgeHangOffset, m_vPreviousPosition.z);
    RequestAction("hangfromedgewolf", true);
    // The root node where the action puts it; an action without the node places no offset.
    CVector3D vNode = m_vPreviousPosition;
    CAnimationComponent* pAnim = GetAnimation();
    if (pAnim == nullptr || !pAnim->QueryActionNode(CRntString("hangfromedgewolf"), NodeNames.root, kDarkHangNodeTime,
                                                    vNode, false, true)) {
        // Restoring vNode after a failed query makes the shift below put the entity exactly on the
        // hang point.
        vNode = m_vPreviousPosition;
    }
    // Shifts the entity so that its root node, not its origin, reaches the hang point: from x
    // 1000, with the node at 980 and a target of 899.5, the entity goes to 919.5.
    const CVector3D vPlace = m_vPreviousPosition + (vHangPoint - vNode);
    // The straight hang keeps the node's position as read before the move; TryQuickHang searches
    // from it while the action plays.
    m_vDarkHangPoint = vNode;
    entity.SetPosition(false, vPlace);
    m_vPreviousPosition = vPlace;
    auto* pInterpolation = static_cast<CInterpolationComponent*>(GetSibling(E_SIBLING_INTERPOLATION));
    if (pInterpolation != nullptr) pInterpolation->SetVisualPosition(vPlace);
    CVector3D vAngles = entity.GetDirection();
    // Only the yaw follows the facing: +z gives 0 and +x a quarter turn.
    vAngles.y = std::atan2(m_vFacingDirection.x, m_vFacingDirection.z);
    vAngles = base::math::WrapAngles(vAngles);
    m_vPreviousDirection = vAngles;
    entity.SetDirection(vAngles);
    if (pInterpolation != nullptr) pInterpolation->SetVisualRotation(vAngles);
}

void CIlvaroMovement::HangFromEdgeAsWolf() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    RequestAction("hangfromedgewolf", true);
    CAnimationComponent* pAnim = GetAnimation();
    CAction* pAction = pAnim != nullptr ? pAnim->GetAction(CRntString("hangfromedgewolf")) : nullptr;
    // A class without the wolf hang is not placed.
    if (pAction == nullptr) return;
    CVector3D vNode;
    pAction->QueryNodeAtTime(NodeNames.root, kDarkHangNodeTime, vNode, false, false);
    // The same shift as in the straight hang, but towards the point that the turning hang stored
    // earlier; z stays at the previous position.
    const CVector3D vPlace(m_vDarkHangPoint.x - vNode.x + m_vPreviousPosition.x,
                           m_vDarkHangPoint.y - vNode.y + m_vPreviousPosition.y, m_vPreviousPosition.z);
    m_pOwner->SetPosition(false, vPlace);
}

void CIlvaroMovement::TryQuickHang() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const bool bDark = IsDarkPowerActive();
    // Can be true only with the dark power active. The search then starts from the stored point,
    // and "quickhang" is requested a second time.
    const bool bWolfHang = bDark && IsCurrent(GetAnimation(), "hangfromedgewolf");
    QuickHangFrom(bWolfHang ? m_vDarkHangPoint : m_pOwner->GetPosition(), bDark, bWolfHang);
}
