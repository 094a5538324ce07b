// CSuccubusBigSnakeMovement: riding the succubus, the launch and the dive.
#include "game/components/objects/hazards/SuccubusBigSnakeMovement.h"

#include <cmath>

#include "base/log/Assert.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/objects/hazards/HazardSupport.h"
#include "game/core/entity/Entity.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;
using base::math::CVector3D;

// Carries the snake from its place on the host through a wind-up to a diving flight, as a state
// machine in m_iState. Waiting turns to armed when the wait timer runs out; Ride keeps the snake
// on the host in both states and, once armed, picks a side when the animation allows it. Update
// then counts down the wind-up, calls Launch and moves the snake until its lifetime ends in
// Finish. The wind-up and flight no longer follow the host, which is looked up again only for the
// launch.
DEFINE_TYPE(CSuccubusBigSnakeMovement) {}

namespace {

const CRntString kLaunchTrack("Succubus Big Snake Launch");

}  // namespace

CSuccubusBigSnakeMovement::~CSuccubusBigSnakeMovement() = default;

void CSuccubusBigSnakeMovement::SetInterpolation(int32_t iMode, float fSpeed) {
    CInterpolationComponent* pInterpolation =
        CInterpolationComponent::From(m_pOwner->GetCachedComponent(E_CACHED_INTERPOLATION));
    if (pInterpolation == nullptr) return;  // drawn where it is without one
    pInterpolation->SetPositionMode(iMode, 0.0f, fSpeed);
}

void CSuccubusBigSnakeMovement::Reset() {
    CSuccubusSnakeProjectile::Reset();
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_iState = E_STATE_WAITING;
    SetInterpolation(CInterpolationComponent::E_TYPE_BLEND, 1.0f);
    // Neither Update nor its helpers switch the components back on.
    m_pOwner->SetComponentsEnabled(false);
    m_pOwner->SetComponentsVisible(false);
}

void CSuccubusBigSnakeMovement::Finish() {
    m_pOwner->SetComponentsVisible(false);
    m_pOwner->DestroyIn(1.0f);
}

void CSuccubusBigSnakeMovement::Update(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    CComponent::Update(fStep);
    // Only a positive timer counts down, so a snake whose timer is 0 stays waiting and rides
    // without ever launching.
    if (m_iState == E_STATE_WAITING && m_fWaitTimer > 0.0f) {
        m_fWaitTimer -= fStep;
        if (m_fWaitTimer <= 0.0f) m_iState = E_STATE_ARMED;
    }
    switch (m_iState) {
        case E_STATE_WAITING:
        case E_STATE_ARMED: {
            CEntity* pHost = FindHost(m_sHostName, "succubus");
            CEntity* pPlayer = world::GetPlayer();
            if (pHost != nullptr && pPlayer != nullptr) Ride(*pHost, *pPlayer);
            return;
        }
        case E_STATE_THROW_LEFT:
        case E_STATE_THROW_RIGHT:
            m_fThrowTime -= fStep;
            if (m_fThrowTime <= 0.0f) {
                // The state has to change first, because Launch reads the side from it.
                m_iState = m_iState == E_STATE_THROW_LEFT ? E_STATE_FLYING_LEFT : E_STATE_FLYING_RIGHT;
                Launch(FindHost(m_sHostName, "succubus"));
            }
            return;
        default: break;
    }
    // Only the flying states get this far, so the 2 seconds set in Ride are not spent during the
    // wind-up.
    m_fLifeTime -= fStep;
    if (m_fLifeTime <= 0.0f) {
        Finish();
        return;
    }
    SetInterpolation(CInterpolationComponent::E_TYPE_BLEND, 1.0f);
    // Worked out before the sweep and stored after it, so a hit does not shorten the step.
    const CVector3D vNew = entity.GetPosition() + GetMoveDirection() * (kMoveSpeed * fStep);
    // After the first hit there are no more sweeps, but the snake flies on until its lifetime
    // ends.
    if (!m_bHit) {
        CVector3D vPoint, vNormal;
        m_bHit = SweepStep(fStep, vPoint, vNormal);
    }
    entity.StorePosition(vNew);
}

void CSuccubusBigSnakeMovement::Ride(CEntity& host, CEntity& player) {
    CEntity& entity = *m_pOwner;
    SetInterpolation(CInterpolationComponent::E_TYPE_EASE, 6.0f);
    // Set on every step, which keeps the snake 40 units below the host and facing the same way.
    entity.StoreTransform(host.GetPosition() - CVector3D(0.0f, 40.0f, 0.0f), host.GetDirection());
    m_vFlightAngles = CVector3D();
    if (m_iState != E_STATE_ARMED) return;
    CAnimationComponent* pAnimation = CAnimationComponent::Of(&entity);
    if (pAnimation == nullptr) return;  // the class may not give the entity this component
    const int32_t iFrame = pAnimation->GetCurrentFrame();
    // The throw can start only on a frame that carries an event of the launch track.
    if (!pAnimation->HasEventAt(kLaunchTrack, iFrame)) return;
    bool bLeft = false, bRight = false;
    pAnimation->GetEventBool(kLaunchTrack, CRntString("Launch To Left"), iFrame, bLeft);
    pAnimation->GetEventBool(kLaunchTrack, CRntString("Launch To Right"), iFrame, bRight);
    const float fPlayerX = player.GetPosition().x;
    // A side counts only if the player is on it. If he is on the other side or at the same x, the
    // snake stays armed and can try on a later event.
    if (bLeft && fPlayerX < entity.GetPosition().x) m_iState = E_STATE_THROW_LEFT;
    else if (bRight && fPlayerX > entity.GetPosition().x) m_iState = E_STATE_THROW_RIGHT;
    else return;
    CVector3D vAt = entity.GetPosition();
    // The dive has no z component, so the snake must be brought to the player's depth before it is
    // thrown.
    vAt.z = player.GetPosition().z;
    entity.StorePosition(vAt);
    const CRntString sAction(m_iState == E_STATE_THROW_LEFT ? "throwinitleft" : "throwinitright");
    // The wind-up lasts as long as the action just started.
    m_fThrowTime = GetActionDuration(pAnimation->SetAction(sAction, true, false, true));
    m_fLifeTime = 2.0f;
}

void CSuccubusBigSnakeMovement::Launch(CEntity* pHost) {
    CEntity& entity = *m_pOwner;
    // Normalizing (1.25, -1, 0) gives about (0.78, -0.62, 0), a dive of roughly 39 degrees.
    const CVector3D d = CVector3D(m_iState == E_STATE_FLYING_LEFT ? -1.25f : 1.25f, -1.0f, 0.0f).GetNormalized();
    SetMoveDirection(d);
    const float fTurn = std::atan2(d.x, d.z);
    // With d.z at 0, fTurn is a quarter turn whose sign follows the side, and the sign flip makes
    // the second angle minus a quarter turn for both. The sides differ in the first angle: about
    // 0.67 to the left and 2.47 to the right.
    entity.StoreTransform(entity.GetPosition() - CVector3D(0.0f, 90.0f, 0.0f),
                          CVector3D(std::atan2(-d.y, -d.x), d.x > 0.0f ? -fTurn : fTurn, 0.0f));
    if (CAnimationComponent* pAnimation = CAnimationComponent::Of(&entity))
        pAnimation->SetAction(CRntString("attackillusion1end"), true, false, true);
    // The host may be gone by now; the launch still happens, with null as owner and attacker.
    SetOwner(pHost);
    m_vVelocity = d * kVelocitySpeed;
    m_DamageInfo.m_iStrength = 2;
    m_DamageInfo.m_bUnbreakable = true;
    m_DamageInfo.m_fDamage = 20.0f;
    m_DamageInfo.m_pAttacker = pHost;
}
