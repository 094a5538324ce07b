// CHarpyArrowMovement: the arrow's flight, its sticking and its deflection.
#include "game/components/objects/hazards/HarpyArrowMovement.h"

#include <cmath>
#include <cstring>

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "base/math/Random.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/combat/magic/VarenMagicComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;
using base::math::CVector3D;

// Drives an arrow whose step depends on m_iMode: free flight, riding a struck creature's node, or
// falling as a plain thrown weapon once deflected. In flight, Update lets Fly sweep the path, and
// a creature struck on the way is handled by OnEntityImpact, which runs the base's hit and may
// then call Deflect or Stick to change the mode. That is why Update reads the mode again after
// Fly. The launch velocity must be set before the first flying step, since each step rebuilds
// m_vVelocity from the move direction and speed.
DEFINE_TYPE(CHarpyArrowMovement) {}

namespace {

// The step the deflection's force is spread over when a frame had none.
constexpr float kFallbackStep = 1.0f / 30.0f;

// The angles that turn the forward axis onto the direction, without roll.
CVector3D AnglesAlong(const CVector3D& d) {
    // The y part is negated because a positive turn about x lowers the nose: straight down (0, -1,
    // 0) gives a pitch of pi/2 and a yaw of 0, while (1, 0, 0) gives a pitch of 0 and a yaw of
    // pi/2.
    return CVector3D(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)), std::atan2(d.x, d.z), 0.0f);
}

bool IsStickNode(const char* pName) {
    // The exclusions come first, so DC_Head is refused although it contains Head, while Spine1
    // passes. The match is case-sensitive.
    if (pName == nullptr || std::strncmp(pName, "DC_", 3) == 0 || std::strcmp(pName, "Nw4cRoot") == 0) return false;
    return std::strstr(pName, "Spine") != nullptr || std::strstr(pName, "Head") != nullptr ||
           std::strstr(pName, "Neck") != nullptr;
}

}  // namespace

CHarpyArrowMovement::CHarpyArrowMovement() { SetOwnDefaults(); }

CHarpyArrowMovement::~CHarpyArrowMovement() = default;

void CHarpyArrowMovement::SetOwnDefaults() {
    m_fMass = 5.0f;
    m_bOrientToFlight = true;
    m_bSpinBySpeed = true;
    m_vSpin = CVector3D(0.015f, 0.0f, 0.0f);
    m_fLifeTime = 5.0f;
    m_fElapsed = 0.0f;
    m_iMode = E_MODE_FLYING;
    m_StuckEntity.Reset();
    m_sStuckNode = CRntString();
    m_vStart = CVector3D();
    m_bFirstStep = true;
    m_fLastStep = 0.0f;
    m_Tilt.SetIdentity();
    m_Tilt.SetRotationZ(-0.78f);
    m_iUnused = 0;
    m_fUnused = 0.0f;
}

bool CHarpyArrowMovement::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const auto bind = [this](base::global::CWeakPtr<CTypedObject>& ref, ECachedComponent eWhich) {
        CComponent* pSibling = m_pOwner->GetCachedComponent(eWhich);
        ref.Assign(pSibling != nullptr ? pSibling->GetWeakRefTarget() : nullptr);
    };
    bind(m_OwnModelUpdater, E_CACHED_MODEL_UPDATER);
    bind(m_OwnEffects, E_CACHED_EFFECTS);
    return CThrowingWeaponMovement::BindSiblings();
}

void CHarpyArrowMovement::Reset() {
    CThrowingWeaponMovement::Reset();
    SetOwnDefaults();
}

void CHarpyArrowMovement::Update(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    // Kept before the flight because Deflect, which may run inside this same update, divides its
    // push by it.
    m_fLastStep = fStep;
    if (m_iMode == E_MODE_DEFLECTED) {
        SetTarget(nullptr);
        CThrowingWeaponMovement::Update(fStep);
        return;
    }
    m_fElapsed += fStep;
    Bookkeep(fStep);
    // The contact that stuck the arrow ended its flight; stuck, it rides the node all the same.
    if (!m_bFlying && m_iMode != E_MODE_STUCK) return;
    if (m_iMode == E_MODE_FLYING) {
        const CVector3D vNew = Fly(fStep);
        // A hit may have stuck or deflected the arrow meanwhile: it then moves no more here.
        if (m_iMode == E_MODE_FLYING) {
            entity.StorePosition(vNew);
            const CVector3D vMoved = vNew - GetPreviousPosition();
            // The next direction comes from the distance really covered, which is how gravity
            // bends the path. A zero move cannot be normalized, so it keeps the old direction and
            // angles.
            if (vMoved.Length() > 0.0f) {
                SetMoveDirection(vMoved.GetNormalized());
                entity.StoreTransform(vNew, AnglesAlong(GetMoveDirection()));
            }
        }
    } else if (m_iMode == E_MODE_STUCK) {
        entity.StorePosition(StuckPosition());
    }
    // This also ends a stuck arrow whose life runs out before its stay time; a landed one has
    // returned above and waits for DestroyIn.
    if (m_fLifeTime < m_fElapsed) entity.Destroy();
}

CVector3D CHarpyArrowMovement::Fly(float fStep) {
    CEntity& entity = *m_pOwner;
    if (m_bFirstStep) {
        m_vStart = entity.GetPosition();
        m_bFirstStep = false;
        // The launch velocity gives the speed and the first direction.
        if (m_vVelocity.Length() > 0.0f) {
            SetSpeed(m_vVelocity.Length());
            SetMoveDirection(m_vVelocity.GetNormalized());
        }
    }
    m_vVelocity = GetMoveDirection() * GetSpeed();
    CVector3D vPoint, vNormal;
    if (SweepStep(fStep, vPoint, vNormal)) return vPoint;
    CVector3D vNew = entity.GetPosition() + m_vVelocity * fStep;
    // In one step gravity changes the velocity by g times the step, and so the position by g times
    // the step squared. At speed 1000, level, with a step of 0.1 and a gravity of -1000, the arrow
    // moves 100 ahead and 10 down. The new direction is about 0.995 ahead and 0.0995 down, and the
    // speed stays 1000.
    vNew.y += m_vGravity.y * fStep * fStep;
    return vNew;
}

CVector3D CHarpyArrowMovement::StuckPosition() const {
    CEntity* pStuck = m_StuckEntity.Get();
    const CAnimationComponent* pAnimation = CAnimationComponent::Of(pStuck);
    CVector3D vAt = m_pOwner->GetPosition();
    if (pAnimation == nullptr || pAnimation->GetCurrentAction() == nullptr)
        return vAt;  // a component the class does not give, or no action playing
    pAnimation->QueryActionNode(pAnimation->GetCurrentActionName(), base::global::CStrId(m_sStuckNode.CStr()),
                                pAnimation->GetTime(), vAt, false, true);
    return vAt;
}

void CHarpyArrowMovement::HideEffects() {
    if (auto* pEffects = static_cast<CFXComponent*>(m_OwnEffects.Get())) pEffects->SetVisible(false);
}

void CHarpyArrowMovement::OnCollision(const CVector3D& vPoint, const CVector3D& vNormal, bool bRaiseEvent) {
    (void)vPoint;
    (void)vNormal;
    CEntity& entity = *m_pOwner;
    if (bRaiseEvent && GetOwnScript() != nullptr) {
        CallLuaFunction("HarpyArrow.OnCollision", "s", entity.GetName().CStr());
        HideEffects();
    }
    m_bFlying = false;
    if (m_iMode == E_MODE_DEFLECTED) entity.Destroy();
    else entity.DestroyIn(kStayTime);
}

void CHarpyArrowMovement::OnEntityImpact(CLifeComponent* pLife, CVector3D& vOutPoint, CVector3D& vOutNormal) {
    if (m_iMode == E_MODE_DEFLECTED || pLife == nullptr || pLife->IsDead()) return;
    CEntity* pTarget = pLife->GetOwner();
    if (pTarget == nullptr || WasHit(pTarget)) return;
    // The base's hit comes before the magic test, so it runs for an arrow that is then deflected
    // as well.
    CThrowingWeaponMovement::OnEntityImpact(pLife, vOutPoint, vOutNormal);
    if (pTarget == world::GetPlayer()) {
        const CVarenMagicComponent* pMagic = CVarenMagicComponent::From(pTarget->GetCachedComponent(E_CACHED_MAGIC));
        if (pMagic != nullptr && pMagic->GetActivePower() == E_MAGIC_POWER_LIGHT) {
            Deflect();
            return;
        }
    }
    const CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(pTarget);
    // Stick uses the model and the animation without testing them, so both must be known to exist
    // here.
    if (pModel == nullptr || pModel->GetModel() == nullptr || CAnimationComponent::Of(pTarget) == nullptr)
        return;  // no model, or the target has no animation
    if (!Stick(*pTarget)) m_pOwner->Destroy();
}

void CHarpyArrowMovement::Deflect() {
    // A frame without time spreads the push over a nominal step.
    const float fStep = m_fLastStep > 0.0f ? m_fLastStep : kFallbackStep;
    CVector3D vForce = CVector3D(base::math::RandomRange(-1.0f, 1.0f), 1.0f, 0.0f).GetNormalized();
    // Dividing by the step makes force times step independent of the frame rate: straight up, with
    // a draw of 4500 and a step of 0.03, the force is 150000, and 150000 times 0.03 is 4500 again.
    // The push is mostly upward, as the sideways part is at most as large as the upward one before
    // the draws.
    vForce.x *= base::math::RandomRange(200.0f, 500.0f) / fStep;
    vForce.y *= base::math::RandomRange(4000.0f, 5000.0f) / fStep;
    m_lForces.PushBack(vForce);
    // The hit may have ended the flight already; the fall starts it again, with the floor bounces
    // counted afresh.
    if (!m_bFlying) {
        m_bFlying = true;
        m_iFloorBounces = 0;
    }
    m_bOrientToFlight = false;
    m_bSpinBySpeed = true;
    m_vSpin = CVector3D(0.0075f, 0.0f, 0.0f);
    m_iMode = E_MODE_DEFLECTED;
}

bool CHarpyArrowMovement::Stick(CEntity& target) {
    const CAnimationComponent* pAnimation = CAnimationComponent::Of(&target);
    engine::items::model::CSkeletalModel* pModel = CModelUpdaterComponent::Of(&target)->GetModel();
    const CVector3D vArrow = m_pOwner->GetPosition();
    float fBest = 1.7446744e19f;
    const char* pBest = nullptr;
    const unsigned uCount = pModel->GetNodeCount();
    for (unsigned u = 0; u < uCount; ++u) {
        const char* pName = pModel->GetNodeName(u);
        if (!IsStickNode(pName)) continue;
        CVector3D vNode;
        if (!pAnimation->QueryActionNode(pAnimation->GetCurrentActionName(), base::global::CStrId(pName),
                                         pAnimation->GetTime(), vNode, false, true))
            continue;
        // Squared distances sort like plain ones and need no root. On a tie the earlier node
        // stays, because the test is strict.
        const float fDistance = (vNode - vArrow).SquaredLength();
        if (fDistance < fBest) {
            fBest = fDistance;
            pBest = pName;
        }
    }
    if (pBest == nullptr) return false;  // nothing to stick to
    m_iMode = E_MODE_STUCK;
    HideEffects();
    m_StuckEntity.Assign(target.GetWeakRefTarget());
    m_sStuckNode = CRntString(pBest);
    m_pOwner->DestroyIn(kStayTime);
    return true;
}
