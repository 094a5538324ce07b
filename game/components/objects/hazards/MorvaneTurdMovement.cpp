// CMorvaneTurdMovement: the shot's flight, its fading and its trigger.
#include "game/components/objects/hazards/MorvaneTurdMovement.h"

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "base/math/Intersection.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/animation/NodeNames.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/movers/AwkwardMorvanePastMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;

// Flies a shot along its direction and watches a stretch ahead of it for the player. Reset
// restores the defaults and must come before Launch, whose source, spin and speed it would
// otherwise overwrite. Update then runs the timers, records the node position, moves the entity,
// reports to the source when the player is far ahead, and last calls TestTrigger, which reads that
// node position. m_bArmed links them: while it is set, the lifetime runs and the trigger can fire.
DEFINE_TYPE(CMorvaneTurdMovement) {}

CMorvaneTurdMovement::CMorvaneTurdMovement() { SetOwnDefaults(); }

CMorvaneTurdMovement::~CMorvaneTurdMovement() = default;

// Shared by the constructor and Reset, so a reused shot starts with the same values as a new one.
void CMorvaneTurdMovement::SetOwnDefaults() {
    m_fElapsed = 0.0f;
    m_bArmed = m_bArmedSecond = true;
    m_vStart = CVector3D();
    m_fUnused = 0.0f;
    m_Source.Reset();
    m_fDelayTimer = 0.0f;
    m_fSpin = 1.0f;
    m_fSpeed = 600.0f;
    m_bHit = false;
    m_vHitPoint = m_vNodePosition = CVector3D();
    m_fTriggerRadius = 110.0f;
    m_fReach = 250.0f;
    m_fLifeTimer = 2.5f;
    m_fTrailTimer = 0.2f;
    m_Held.Reset();
}

bool CMorvaneTurdMovement::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CComponent* pEffects = m_pOwner->GetCachedComponent(E_CACHED_EFFECTS);
    // Held weakly, so Update gets null instead of a dangling pointer if the effects component goes
    // first.
    m_OwnEffects.Assign(pEffects != nullptr ? pEffects->GetWeakRefTarget() : nullptr);
    return CDummyMovement::BindSiblings();
}

void CMorvaneTurdMovement::Reset() {
    CDummyMovement::Reset();
    SetOwnDefaults();
    CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(m_pOwner);
    if (pModel == nullptr) return;  // the class may name no model
    pModel->SetNodeAnimated(CStrId("Dummy_Padre"), true);
    if (engine::items::model::CSkeletalModel* pItem = pModel->GetModel()) pItem->SetUniformScale(1.0f);
}

void CMorvaneTurdMovement::Launch(const CVector3D& vDirection, CEntity* pSource, float fSpin, float fSpeed) {
    SetMoveDirection(vDirection);
    m_Source.Assign(pSource != nullptr ? pSource->GetWeakRefTarget() : nullptr);
    m_fSpin = fSpin;
    m_fSpeed = fSpeed;
}

void CMorvaneTurdMovement::SetModelVisible(bool bVisible) {
    if (CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(m_pOwner)) pModel->SetModelItemVisible(bVisible);
}

void CMorvaneTurdMovement::Update(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Calls CComponent directly and so skips the update of CDummyMovement; the whole movement is
    // done here.
    CComponent::Update(fStep);
    CEntity& entity = *m_pOwner;
    m_fElapsed += fStep;
    m_fDelayTimer -= fStep;
    CAnimationComponent* pAnimation = CAnimationComponent::Of(&entity);
    // Comes before the early return, so the model is hidden on delayed and frozen steps too.
    SetModelVisible(false);
    // While delayed or frozen the shot neither moves nor ages; only m_fElapsed and the delay timer
    // have advanced.
    if (m_fDelayTimer > 0.0f || pAnimation == nullptr || pAnimation->IsFrozen()) return;
    if (m_bArmed) {
        // Both timers stand still once TestTrigger has disarmed the shot.
        m_fLifeTimer -= fStep;
        if (m_fLifeTimer <= 0.0f) {
            entity.Destroy();
            return;
        }
        m_fTrailTimer -= fStep;
        if (m_fTrailTimer <= 0.0f) {
            if (auto* pEffects = static_cast<CFXComponent*>(m_OwnEffects.Get())) pEffects->SetVisible(false);
        }
    }
    m_vPreviousPosition = entity.GetPosition();
    m_vPreviousDirection = base::math::WrapAngles(entity.GetDirection());
    if (const CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(&entity)) {
        CVector3D vNode;
        // A failed lookup keeps the last known node position instead of overwriting it.
        if (pModel->GetNodePosition(vNode, NodeNames.bone10)) m_vNodePosition = vNode;
    }
    CEntity* pPlayer = world::GetPlayer();
    // Without a player the step ends before the move, so the shot stays where it is.
    if (pPlayer == nullptr) return;  // no player (between levels, or not made yet)
    m_vStart = entity.GetPosition();
    CVector3D vMove;
    pAnimation->GetRootDisplacement(vMove, fStep);
    // During an action with "init" in its name only the animation's root motion moves the shot.
    // Otherwise the speed is added: 600 over a step of 0.05 seconds gives 30 units.
    if (!pAnimation->CurrentActionNameContains("init")) vMove += GetMoveDirection() * (m_fSpeed * fStep);
    entity.StorePosition(entity.GetPosition() + vMove);
    // Nothing records that the source was told, so it is told on each step for which this holds.
    if (pPlayer->GetVisualPosition().x - entity.GetPosition().x > kPastDistance) {
        // A source without the boss sequence's movement is told nothing.
        CEntity* pSource = m_Source.Get();
        if (CAwkwardMorvanePastMovement* pBoss = CAwkwardMorvanePastMovement::From(
                pSource != nullptr ? pSource->GetCachedComponent(E_CACHED_MOVEMENT) : nullptr))
            pBoss->OnShotWentPast(entity);
    }
    if (m_bArmed && m_bArmedSecond) TestTrigger(*pPlayer);
}

void CMorvaneTurdMovement::TestTrigger(CEntity& player) {
    const CVector3D vPlayer = player.GetVisualPosition();
    const CVector3D& p = m_vNodePosition;
    // The player is past the far end of the segment by at least the trigger radius. With the node
    // at x 0 and the defaults, that is from x 360 on.
    if (vPlayer.x >= p.x + m_fReach + m_fTriggerRadius) m_bArmed = false;
    CVector3D vHit;
    // The segment runs only towards positive x from the node, whatever direction the shot flies
    // in; the player is a sphere of the trigger radius around his visual position.
    if (!base::math::IntersectSegmentSphere(p, p + CVector3D(m_fReach, 0.0f, 0.0f), vPlayer, m_fTriggerRadius, &vHit))
        return;
    m_vHitPoint = vHit;
    m_bHit = true;
    // Keeps the cutscene from being called again in the 0.1 seconds before the entity goes.
    m_bArmed = false;
    CEntity* pSource = m_Source.Get();
    CallLuaFunction("AwkwardMorvanePast.OnLaunchFailCutscene", "s",
                    pSource != nullptr ? pSource->GetName().CStr() : "");
    m_pOwner->DestroyIn(0.1f);
}
