// COfensiveSpiritComponent: target choice, fade, aim and shots of the offensive spirit.
#include "game/components/combat/magic/OfensiveSpiritComponent.h"

#include <cmath>

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "base/math/Matrix4x4.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/scene/models/SceneModel.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelMaterialNames.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/objects/weapons/ProyectileMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;

// Runs the spirit as a small state machine driven by Update. Each step first fades, aims and
// shoots at the target kept from the step before, then chooses a target for the next one, and last
// moves the spirit above the entity it serves. Gaining a target leads from hidden through
// appearing to present; losing it leads through disappearing back to hidden. Shoot and
// ChooseTarget are tied together by m_bShotDone: once it is set, the current target loses its hold
// and the enemies are scored again.
DEFINE_TYPE(COfensiveSpiritComponent) {}

namespace {

// Added to the aim's pitch.
constexpr float kAimPitch = 0.33f;
// Shares of the way per second of the shown position and orientation.
constexpr float kPositionRate = 8.0f;
constexpr float kRotationRate = 3.0f;
const CRntString kNoShoot("Of. Spirit No Shoot");
const CRntString kIgnoreDamage("Ignore Damage");

// Tests the frame being played, so a property counts only during the frames its event covers, not
// for the whole action.
bool CurrentActionHolds(const CAnimationComponent& animation, const CRntString& sProperty) {
    return animation.HasEventAt(sProperty, animation.GetCurrentFrame());
}

float Clamp01(float f) { return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f); }

}  // namespace

// White with alpha 0, which matches the starting fade of 0 and the hidden state.
COfensiveSpiritComponent::COfensiveSpiritComponent() : m_Color(1.0f, 1.0f, 1.0f, 0.0f) {}

COfensiveSpiritComponent::~COfensiveSpiritComponent() = default;

COfensiveSpiritComponent* COfensiveSpiritComponent::From(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<COfensiveSpiritComponent*>(pComponent)
                                                          : nullptr;
}

bool COfensiveSpiritComponent::BindSiblings() {
    CDummyMovement::BindSiblings();
    PROJECT_ASSERT(m_pOwner != nullptr);
    CComponent* pModel = m_pOwner->GetComponentByName("MODELUPDATER");
    // Siblings are held weakly and may be absent. The getters check the type on each call, so a
    // missing or different component comes back as null and callers must test for it.
    m_ModelUpdater.Assign(pModel != nullptr ? pModel->GetWeakRefTarget() : nullptr);
    CComponent* pAnimation = m_pOwner->GetComponentByName("ANIMATION");
    m_Animation.Assign(pAnimation != nullptr ? pAnimation->GetWeakRefTarget() : nullptr);
    return true;
}

CModelUpdaterComponent* COfensiveSpiritComponent::GetModelUpdater() const {
    CTypedObject* p = m_ModelUpdater.Get();
    return CTypedObject::IsA(p, CModelUpdaterComponent::GetStaticType()) ? static_cast<CModelUpdaterComponent*>(p)
                                                                         : nullptr;
}

CAnimationComponent* COfensiveSpiritComponent::GetSpiritAnimation() const {
    CTypedObject* p = m_Animation.Get();
    return CTypedObject::IsA(p, CAnimationComponent::GetStaticType()) ? static_cast<CAnimationComponent*>(p) : nullptr;
}

void COfensiveSpiritComponent::SetOwnerEntity(CEntity* pOwner) {
    m_Owner.Assign(pOwner != nullptr ? pOwner->GetWeakRefTarget() : nullptr);
}

CEntity* COfensiveSpiritComponent::GetServedEntity() const {
    CEntity* pOwner = m_Owner.Get();
    // Also the fallback when the assigned owner has gone, since its weak reference then reads as
    // null.
    return pOwner != nullptr ? pOwner : IEntityRegistry::Get().GetPlayer();
}

void COfensiveSpiritComponent::ShowComponents(bool bVisible) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    for (CComponent* pComponent : m_pOwner->GetComponents()) {
        // Hiding and showing are not symmetric: a manually enabled component is hidden with the
        // rest, but this method does not show it again.
        if (!bVisible || !pComponent->IsEnabledManually()) pComponent->SetVisible(bVisible);
    }
}

void COfensiveSpiritComponent::WriteAlpha(float fAlpha) {
    // The alpha is kept in m_Color even when there is no model to write it to.
    m_Color.a = fAlpha;
    CModelUpdaterComponent* pModel = GetModelUpdater();
    // A spirit class without a model has nothing to fade.
    if (pModel == nullptr || pModel->GetModel() == nullptr) return;
    pModel->GetModel()->SetMaterialProperty(ModelMaterialNames.ofensiveSpirit, ModelMaterialNames.color, m_Color);
}

void COfensiveSpiritComponent::SetPriorityTarget(CEntity* pEntity, bool bFlag) {
    // Null clears the priority, and ChooseTarget then goes back to the current target or the
    // scoring.
    m_PriorityTarget.Assign(pEntity != nullptr ? pEntity->GetWeakRefTarget() : nullptr);
    m_bPriorityFlag = bFlag;
}

void COfensiveSpiritComponent::Update(float fStep) {
    CDummyMovement::Update(fStep);
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity* pServed = GetServedEntity();
    const CVector3D& vAngles = m_pOwner->GetDirection();
    SetFacingDirection(CVector3D(std::floor(vAngles.x), std::floor(vAngles.y), std::floor(vAngles.z)));
    // Must run before the choice below: a shot fired here sets m_bShotDone, which ChooseTarget
    // reads in this same update.
    UpdateFadeAndShoot(fStep);

    CMagicComponent* pMagic = pServed != nullptr ? CMagicComponent::Of(pServed) : nullptr;
    // A missing served entity leaves here too, which is why pServed is used further down without a
    // test. The spirit then keeps its target and position.
    if (pMagic == nullptr) return;  // the class may not give the entity this component
    CEntity* pTarget = pMagic->GetActivePower() == E_MAGIC_POWER_DARK ? ChooseTarget() : nullptr;
    if (pTarget != nullptr) {
        // Only a change from no target to some target starts the fade; passing from one enemy to
        // another does not. If the old target has just vanished while the spirit is present,
        // Appear runs with the fade at 1 and the next step returns to present with no visible
        // change.
        if (m_CurrentTarget.Get() == nullptr) Appear();
        m_CurrentTarget.Assign(pTarget->GetWeakRefTarget());
        // Cleared only after ChooseTarget has read it, so one finished shot allows one new choice.
        m_bShotDone = false;
    } else {
        // A spirit still appearing is not turned back: it completes its fade to 1 first and starts
        // disappearing once it is present.
        if (m_iState == E_STATE_PRESENT) m_iState = E_STATE_DISAPPEARING;
        m_CurrentTarget.Reset();
    }
    if (CInterpolationComponent* pInterpolation =
            CInterpolationComponent::From(m_pOwner->GetCachedComponent(E_CACHED_INTERPOLATION))) {
        pInterpolation->SetPositionMode(CInterpolationComponent::E_TYPE_EASE, 0.0f, kPositionRate);
        pInterpolation->SetRotationMode(CInterpolationComponent::E_TYPE_EASE, 0.0f, kRotationRate);
    }
    m_pOwner->SetPosition(false, pServed->GetPosition() + CVector3D(0.0f, kHeight, 0.0f));
}

void COfensiveSpiritComponent::Appear() {
    // From disappearing, only the state changes: the fade climbs again from where it stands,
    // without replaying the animation.
    if (m_iState == E_STATE_HIDDEN) {
        if (CAnimationComponent* pAnimation = GetSpiritAnimation())
            pAnimation->SetAction(CRntString("relaxinit"), false, false, true);
    }
    m_iState = E_STATE_APPEARING;
}

void COfensiveSpiritComponent::UpdateFadeAndShoot(float fElapsed) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    switch (m_iState) {
        case E_STATE_APPEARING:
            ShowComponents(true);
            // The fade moves by the elapsed time itself, so going from 0 to 1 takes one second,
            // and a spirit caught at 0.4 needs 0.6 more.
            m_fFade += fElapsed;
            if (m_fFade >= 1.0f) {
                m_fFade = 1.0f;
                m_iState = E_STATE_PRESENT;
            }
            WriteAlpha(Clamp01(m_fFade));
            break;
        case E_STATE_DISAPPEARING:
            m_fFade -= fElapsed;
            if (m_fFade <= 0.0f) {
                m_fFade = 0.0f;
                ShowComponents(false);
                m_iState = E_STATE_HIDDEN;
            }
            WriteAlpha(m_fFade);
            break;
        // Repeated on each update, so a component that other code has shown in the meantime is
        // hidden again.
        case E_STATE_HIDDEN: ShowComponents(false); break;
        default: break;
    }
    CEntity* pTarget = m_CurrentTarget.Get();
    // The shot clock stands still without a target and is not reset. With 0.6 on it, a returning
    // spirit can fire after a little over 0.4 seconds, even while still fading in.
    if (pTarget == nullptr || (m_iState != E_STATE_APPEARING && m_iState != E_STATE_PRESENT)) return;
    m_fShotTimer += fElapsed;
    ShowComponents(true);
    const CEntity* pServed = GetServedEntity();
    if (pServed != nullptr) {
        // The aim is measured from the served entity, not from the spirit above it; kAimPitch is
        // then added. Shoot works out the flight direction separately.
        CVector3D vAngles =
            base::math::DirectionToEulerAngles((pTarget->GetPosition() - pServed->GetPosition()).GetNormalized());
        vAngles.x += kAimPitch;
        m_pOwner->SetDirection(vAngles);
    }
    if (m_fShotTimer > m_fShotInterval) {
        // Reset even if no shot follows, so a target in a "no shoot" frame gains a whole interval.
        // A target without an animation component is aimed at but not fired at.
        m_fShotTimer = 0.0f;
        const CAnimationComponent* pAnimation = CAnimationComponent::Of(pTarget);
        if (pAnimation != nullptr && !CurrentActionHolds(*pAnimation, kNoShoot)) Shoot();
    }
}

void COfensiveSpiritComponent::Shoot() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity* pTarget = m_CurrentTarget.Get();
    CModelUpdaterComponent* pModel = GetModelUpdater();
    if (pTarget == nullptr || pModel == nullptr) return;  // no target, or no model
    const CLifeComponent* pLife = CLifeComponent::Of(pTarget);
    if (pLife != nullptr && pLife->IsDead()) {
        // Nothing was fired, yet marking the shot as done releases this target, so ChooseTarget
        // scores the enemies again. The blocked line of fire below does the same.
        m_bShotDone = true;
        return;
    }
    CScenario* pScenario = IEntityRegistry::Get().GetScenario();
    // Without a scenario no wall is between.
    if (pScenario != nullptr &&
        pScenario->SegmentTest(m_pOwner->GetPosition(), pTarget->GetPosition(), m_pOwner->GetScenarioMask(), true,
                               nullptr, nullptr) != nullptr) {
        m_bShotDone = true;
        return;
    }
    CCharClassManager* pClasses = CCharClassManager::GetInstance();
    const CRntString sClass("ofensiveproyectile");
    // The shot's class is data: a game without it does not shoot.
    if (pClasses->FindCharClass(sClass) == nullptr) return;
    CEntity* pShot = pClasses->CreateEntity(sClass, CRntString("proyectile"), true, true, true, false);
    if (pShot == nullptr) return;  // its class may be missing from the data
    m_bShotDone = true;
    if (CAnimationComponent* pAnimation = GetSpiritAnimation())
        pAnimation->SetAction(CRntString("relaxshoot"), false, false, true);

    CVector3D vLaunch = m_pOwner->GetPosition();
    base::math::CMatrix4x4 mNode;
    // The launch point is an offset in the node's own space, so it turns with the model. If the
    // node is not found, the shot starts at the spirit's position.
    if (pModel->GetNodeMatrix(CStrId("OB_OfensiveSpirit_Ballesta"), mNode))
        vLaunch = mNode.TransformPoint(CVector3D(0.0f, -90.0f, 50.0f));
    if (pScenario != nullptr) pScenario->AddEntity(pShot);
    pShot->SetPosition(false, vLaunch);
    pShot->SetDirection(m_pOwner->GetDirection());

    // A class whose movement is no projectile movement makes a shot that stays where it was made.
    if (CProyectileMovement* pFlight = CProyectileMovement::From(pShot->GetComponentByName("MOVEMENT"))) {
        // Taken from the spirit's position, not from vLaunch, so the flight runs parallel to the
        // line from spirit to target.
        const CVector3D vDirection = (pTarget->GetPosition() - m_pOwner->GetPosition()).GetNormalized();
        // Set only for shots at the priority target; shots at enemies picked by score leave it
        // false.
        pFlight->m_DamageInfo.m_bNoDamage = pTarget == m_PriorityTarget.Get();
        pFlight->SetMoveDirection(vDirection);
        pFlight->SetFacingDirection(vDirection);
        // At 2000 per second for 3 seconds the shot covers at most 6000.
        pFlight->SetSpeed(kShotSpeed);
        pFlight->m_fLifeTime = kShotTime;
        // Taken from the player's magic at each entity hit.
        pFlight->m_fEnergyOnHit = kShotEnergy;
        pFlight->m_bDestroyOnEntityHit = true;
        pFlight->m_bDestroyOnAnyEntityHit = true;
        // The shot belongs to the entity the spirit serves, not to the spirit.
        pFlight->SetOwner(GetServedEntity());
        // The entity test: by radius, along the whole step.
        pFlight->m_bBoxCollision = false;
        // At this speed a step of 0.05 seconds covers 100, so a test at the end point alone could
        // pass over a small enemy.
        pFlight->m_bContinuousHits = true;
    }
    m_LastProjectile.Assign(pShot->GetWeakRefTarget());
}

bool COfensiveSpiritComponent::IsUntargetable(CEntity* pEntity) const {
    PROJECT_ASSERT(pEntity != nullptr);
    const CAnimationComponent* pAnimation = CAnimationComponent::Of(pEntity);
    if (pAnimation == nullptr) return false;               // the class may not give the entity this component
    if (pEntity->GetCharClass() == nullptr) return false;  // an entity may have no class
    // A priority target never gets this test, as ChooseTarget returns it first. For that target
    // only the "no shoot" property holds fire, through the check in UpdateFadeAndShoot.
    if (CurrentActionHolds(*pAnimation, kIgnoreDamage)) return true;
    return CurrentActionHolds(*pAnimation, kNoShoot);
}

CEntity* COfensiveSpiritComponent::ChooseTarget() {
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    if (pPlayer == nullptr) return nullptr;  // no player (between levels, or not made yet)
    // Returned without a look at the screen, its current action or the team list.
    if (CEntity* pPriority = m_PriorityTarget.Get()) return pPriority;
    if (CEntity* pCurrent = m_CurrentTarget.Get()) {
        const bool bCheck = CAnimationComponent::Of(pCurrent) != nullptr && pCurrent->GetCharClass() != nullptr;
        // The current target is kept until a shot is done or its action rules it out, so the aim
        // does not jump between enemies from step to step.
        if (!m_bShotDone && !(bCheck && IsUntargetable(pCurrent))) return pCurrent;
    }
    const CMovementComponent* pPlayerMovement =
        CMovementComponent::From(pPlayer->GetCachedComponent(E_CACHED_MOVEMENT));
    CEntity* pBest = nullptr;
    int32_t iBest = -1;
    // Earlier members start higher: 10, 9, 8 and so on, with dead references skipped and not
    // counted. Two bonuses of 1 can overturn that order: a second member with both reaches 11 and
    // beats a first one with none at 10. The twelfth starts at -1 and needs a bonus to be chosen
    // at all.
    int32_t iStart = 10;
    for (const base::global::CWeakPtr<CEntity>& member : CTeamManager::GetInstance()->GetMembers()) {
        CEntity* pEnemy = member.Get();
        if (pEnemy == nullptr) continue;
        int32_t iScore = iStart--;
        if (pPlayerMovement != nullptr && !pPlayerMovement->FacesOppositeTo(pEnemy->GetName())) ++iScore;
        const CMovementComponent* pMovement = CMovementComponent::From(pEnemy->GetCachedComponent(E_CACHED_MOVEMENT));
        if (pMovement != nullptr && pMovement->IsAnimFlying()) ++iScore;
        // Replaces the score, bonuses included. As iBest starts at -1 and must be exceeded, an
        // enemy off screen is never chosen.
        if (!IsPointOnScreen(*pEnemy)) iScore = -1;
        // A penalty, not an exclusion: a lone first member still scores at least 8 and is chosen.
        if (pEnemy->GetCharClass() != nullptr && IsUntargetable(pEnemy)) iScore -= 2;
        // Strictly greater, so on a tie the earlier member stays.
        if (iScore > iBest) {
            iBest = iScore;
            pBest = pEnemy;
        }
    }
    return pBest;
}
