// CMorvaneReaction: the plain and teleport dodges, the block end and the bats' hook.
#include "game/components/enemies/morvane/MorvaneReaction.h"

#include <cstdlib>

#include "base/file/RntFile.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/enemies/morvane/MorvaneTeleport.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"

using base::global::CRntString;
using base::math::CVector3D;

// Chooses and starts the vampire lord's dodge, teleport and block-end actions from names read out
// of the class parameters. Dodge hands over to TeleportDodge in the air; that draws which
// direction to try first, and TryTeleport finds the point, starts the action and sets up the
// easing before TeleportDodge moves the entity. There is no separate dodge flag: IsReacting reads
// the state from the current action's name, so the names in the data decide what counts as a
// dodge. BindSiblings has to succeed before the interpolation and script components can be
// reached.
DEFINE_TYPE(CMorvaneReaction) {}

namespace {

constexpr const char* kDodgeText = "dodge";

// A key the owner lacks clears the reference, so a rebind can't leave an earlier component behind.
void Rebind(base::global::CWeakPtr<CTypedObject>& ref, const CEntity& owner, const char* pKey) {
    CComponent* pFound = owner.GetComponentByName(pKey);
    ref.Assign(pFound != nullptr ? pFound->GetWeakRefTarget() : nullptr);
}

}  // namespace

CMorvaneReaction::CMorvaneReaction() = default;

CMorvaneReaction::~CMorvaneReaction() = default;

bool CMorvaneReaction::BindSiblings() {
    const bool bBound = CAIReactionComponent::BindSiblings();
    if (bBound) {
        Rebind(m_Interpolation, *m_pOwner, "INTERPOLATION");
        Rebind(m_Script, *m_pOwner, "SCRIPT");
    } else {
        // The base failed, so the owner is not touched here and what an earlier bind held is let
        // go.
        m_Interpolation.Assign(nullptr);
        m_Script.Assign(nullptr);
    }
    return bBound;
}

void CMorvaneReaction::SetParams(base::file::CRntFile& params) {
    CAIReactionComponent::SetParams(params);
    char acText[base::file::CRntFile::kTextFieldSize] = {};
    // The names are filled in the order of EName, so reordering the enumerators changes which text
    // each one receives. Data that ends early leaves the remaining names as they were.
    for (CRntString& sName : m_asNames) {
        if (params.GetCursor() >= params.GetSize()) break;
        acText[0] = '\0';
        if (params.ReadString(acText) == 0) break;
        sName = acText;
    }
}

CInterpolationComponent* CMorvaneReaction::GetInterpolation() const {
    CTypedObject* p = m_Interpolation.Get();
    return CTypedObject::IsA(p, CInterpolationComponent::GetStaticType()) ? static_cast<CInterpolationComponent*>(p)
                                                                          : nullptr;
}

CScriptComponent* CMorvaneReaction::GetScript() const {
    CTypedObject* p = m_Script.Get();
    return CTypedObject::IsA(p, CScriptComponent::GetStaticType()) ? static_cast<CScriptComponent*>(p) : nullptr;
}

// ---- Queries

bool CMorvaneReaction::IsReacting() {
    // This is a substring test: an action counts as a dodge when its name holds "dodge" anywhere,
    // and one named without it would not block a second dodge.
    const CAnimationComponent* pAnimation = GetAnimation();
    return pAnimation != nullptr && pAnimation->CurrentActionNameContains(kDodgeText);
}

bool CMorvaneReaction::IsDodging() { return IsReacting(); }

bool CMorvaneReaction::CanDodge(bool bForward) { return CAIReactionComponent::CanDodge(bForward) && !IsReacting(); }

// ---- Dodges

bool CMorvaneReaction::Dodge(bool /*bForward*/, bool /*bForce*/) {
    const CAttackComponent* pAttack = CAttackComponent::From(GetAttack());
    if (pAttack != nullptr && pAttack->IsAttackRunning()) return false;
    CMovementComponent* pMovement = GetMovement();
    if (pMovement != nullptr && pMovement->IsAirborne()) {
        TeleportDodge();
        return false;
    }
    // The base's block name serves here as the plain dodge facing +x. A facing x of exactly 0
    // takes the other name, as does a missing movement component.
    const CRntString& sName = pMovement != nullptr && pMovement->GetFacingDirection().x > 0.0f
                                  ? m_sBlockAnimation
                                  : m_asNames[E_NAME_DODGE_BACKWARD];
    CAnimationComponent* pAnimation = GetAnimation();
    if (sName.IsEmpty() || pAnimation == nullptr) return false;  // a component the class does not give
    if (pAnimation->SetAction(sName, AllowsBlockOrDodge(), false, true) == nullptr)
        return false;  // the class may lack the action
    // Stored after the action has started, so a refused dodge keeps the earlier direction.
    if (pMovement != nullptr) m_vDodgeDirection = pMovement->GetFacingDirection();
    return true;
}

bool CMorvaneReaction::TeleportDodge() {
    if (IsReacting()) return false;
    const CAttackComponent* pAttack = CAttackComponent::From(GetAttack());
    if (pAttack != nullptr && pAttack->IsAttackRunning()) return false;
    // The C library's draw, as the rest of the AI draws.
    const float fDraw = float(std::rand() & 0x7FFF) / 32767.0f;
    // The mask keeps 15 bits, so the draw runs from 0 to 1 with both ends included: 16383 gives
    // just under 0.5 and tries backward first, 16384 just over and tries forward first.
    const bool bForwardFirst = fDraw > 0.5f;
    CVector3D vDestination;
    // The second direction is tried when the first fails for whatever reason, including an action
    // that would not start. vDestination is written only by a try that got its action started.
    if (!TryTeleport(bForwardFirst, vDestination) && !TryTeleport(!bForwardFirst, vDestination)) return false;
    // No null test is needed: TryTeleport returns true only after finding a movement component.
    CMovementComponent* pMovement = GetMovement();
    // The previous position is moved along with the stored one, so the two agree and the jump does
    // not look like distance covered in one step.
    pMovement->m_vPreviousPosition = vDestination;
    m_pOwner->StorePosition(vDestination);
    pMovement->m_fGhostTime = kGhostTime;
    m_fTimeSinceDodge = 0.0f;
    return true;
}

bool CMorvaneReaction::TryTeleport(bool bForward, CVector3D& vDestination) {
    const CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    const CMovementComponent* pMovement = GetMovement();
    if (pPlayer == nullptr || pMovement == nullptr) return false;  // no player, or a component the class does not give
    const bool bInAir = pMovement->IsAirborne();
    const float fDistance =
        bInAir ? (bForward ? m_fAirForward : m_fAirBackward) : (bForward ? m_fFloorForward : m_fFloorBackward);
    const CVector3D vOwn = m_pOwner->GetPosition();
    // Backward keeps the facing and steps against it: facing +x with 500 to go, the first
    // candidate lies 500 toward -x.
    const CVector3D vStep = pMovement->GetFacingDirection() * (bForward ? 1.0f : -1.0f);
    CVector3D vCandidate;
    // Passing null in the air keeps candidates at their height; on the floor the model updater
    // makes them drop to the ground first.
    if (!morvane_teleport::FindDestination(*m_pOwner, vStep, fDistance, bInAir ? nullptr : GetModelUpdater(),
                                           vCandidate))
        return false;
    if (bForward) {
        // A forward teleport passes the player.
        const float fPlayerX = pPlayer->GetPosition().x;
        // The player's x must lie between start and candidate. From 0 to 800, a player at 500
        // passes, while one at 900 or at -100 refuses the teleport. Nearer candidates are not
        // tried after this refusal.
        if ((fPlayerX < vOwn.x && fPlayerX < vCandidate.x) || (fPlayerX > vOwn.x && fPlayerX > vCandidate.x))
            return false;
    }
    const CRntString& sName = bForward ? m_asNames[bInAir ? E_NAME_FORWARD_AIR : E_NAME_FORWARD_FLOOR]
                                       : (bInAir ? m_asNames[E_NAME_BACKWARD_AIR] : m_sDodgeAnimation);
    CAnimationComponent* pAnimation = GetAnimation();
    if (sName.IsEmpty() || pAnimation == nullptr) return false;  // a component the class does not give
    // The action is started after the checks on the place, so a refused destination leaves the
    // current animation running.
    if (pAnimation->SetAction(sName, AllowsBlockOrDodge(), false, true) == nullptr)
        return false;  // the class may lack the action
    vDestination = vCandidate;
    // Easing is optional: without the component the teleport still succeeds. It is set here,
    // before TeleportDodge stores the new position.
    if (CInterpolationComponent* pInterpolation = GetInterpolation())
        pInterpolation->SetPositionMode(CInterpolationComponent::E_TYPE_EASE, morvane_teleport::kBlendTime,
                                        morvane_teleport::kBlendRate);
    return true;
}

// ---- Blocks and bats

bool CMorvaneReaction::EndBlock() {
    bool bResult = false;
    if (CAnimationComponent* pAnimation = GetAnimation()) {
        const bool bForce = CurrentEventBool("Reactionability", "Block");
        const CRntString& sMirror = m_asNames[E_NAME_MIRROR_BLOCK_END];
        const CRntString& sEnd = m_asNames[E_NAME_BLOCK_END];
        // The fallback chain starts from the default loop, so a class that has neither end action
        // still leaves the block pose.
        const CRntString* pName = &pAnimation->GetDefaultLoop();
        if (pAnimation->CurrentActionNameContains("mirror") && !sMirror.IsEmpty() && pAnimation->HasAction(sMirror)) {
            pName = &sMirror;
        } else if (!sEnd.IsEmpty() && pAnimation->HasAction(sEnd)) {
            pName = &sEnd;
        }
        bResult = pAnimation->SetAction(*pName, bForce, false, true) != nullptr;
    }
    // The block state is cleared even when there is no animation component or the action did not
    // start, so a false result does not mean the block is still on.
    m_fTimeSinceBlockEnd = 0.0f;
    m_fBlockElapsed = 0.0f;
    m_bCounterPending = false;
    m_fBlockDuration = -1.0f;
    m_uBlockState = 0;
    return bResult;
}

void CMorvaneReaction::OnBatsHit(CEntity* pBats) {
    CScriptComponent* pScript = GetScript();
    if (pScript == nullptr) return;  // the class may not give the entity this component
    // The script function takes two strings, so a missing swarm is passed as an empty name rather
    // than a null pointer.
    pScript->CallNamespaceFunction("OnIlvaroBatsImpact", "ss", m_pOwner->GetName().CStr(),
                                   pBats != nullptr ? pBats->GetName().CStr() : "");
}
