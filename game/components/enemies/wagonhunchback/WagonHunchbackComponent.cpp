// CWagonHunchbackComponent: the hunchback's ride and his throws.
#include "game/components/enemies/wagonhunchback/WagonHunchbackComponent.h"

#include "base/global/RntString.h"
#include "base/log/Assert.h"
#include "game/components/enemies/wagonhunchback/WagonRiderSupport.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"

using base::global::CRntString;

// Seats the owner on the wagon once, in BeginPlay, then chooses his animation each frame from
// whether the wagon is halted. BindSiblings has to run before Update can do anything, because
// Update reaches the animation through the weak reference stored there. BoardWagon fills in the
// attach transform's id, and the destructor uses that id to give the transform back.
DEFINE_TYPE(CWagonHunchbackComponent) { TYPE_VAR(m_fTimeBetweenAttacks, 'f', 1.5f); }

// Starting from the "none" id lets the destructor run before any boarding and destroy nothing.
CWagonHunchbackComponent::CWagonHunchbackComponent() : m_uAttachTransformId(wagon_rider::kNoAttachTransform) {}

CWagonHunchbackComponent::~CWagonHunchbackComponent() {
    wagon_rider::DestroyAttachTransform(m_uAttachTransformId);
    m_Wagon.Reset();
    m_Animation.Reset();
    m_ModelUpdater.Reset();
}

bool CWagonHunchbackComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CAnimationComponent* pAnimation = CAnimationComponent::Of(m_pOwner);
    m_Animation.Assign(pAnimation != nullptr ? pAnimation->GetWeakRefTarget() : nullptr);
    CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(m_pOwner);
    m_ModelUpdater.Assign(pModel != nullptr ? pModel->GetWeakRefTarget() : nullptr);
    // A missing sibling is not a failure: its reference stays empty and Update tests for that.
    return true;
}

CAnimationComponent* CWagonHunchbackComponent::GetAnimation() const {
    // The cast holds because BindSiblings is the one place that assigns this reference, and it
    // assigns a CAnimationComponent.
    return static_cast<CAnimationComponent*>(m_Animation.Get());
}

void CWagonHunchbackComponent::BeginPlay() {
    CComponent::BeginPlay();
    PROJECT_ASSERT(m_pOwner != nullptr);
    // The level may have no wagon: the hunchback then stays where he is.
    CEntity* pWagon = wagon_rider::FindWagon();
    if (pWagon == nullptr) return;  // the data may name no wagon
    // Stored before boarding, so Update follows the wagon even when BoardWagon could not attach
    // the model.
    m_Wagon.Assign(pWagon->GetWeakRefTarget());
    wagon_rider::BoardWagon(*m_pOwner, *pWagon, m_uAttachTransformId, base::math::CVector3D(kSeatX, kSeatY, kSeatZ), 0);
}

void CWagonHunchbackComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    CAnimationComponent* pAnimation = GetAnimation();
    if (pAnimation == nullptr) return;  // the class may not give the entity this component
    // Time also counts while the wagon runs or the brake action plays. After a 10 second ride the
    // 1.5 second wait is long over, and the first frame that passes the tests below throws.
    m_fAttackTimer += fElapsed;
    const CEntity* pWagon = m_Wagon.Get();
    if (pWagon == nullptr || !wagon_rider::IsHalted(pWagon)) {
        pAnimation->SetAction(CRntString("relax"), true, false, true);
        return;
    }
    pAnimation->SetAction(CRntString("brake"), false, false, true);
    // No throw is ordered while the current action's name contains "brake", so the braking
    // movement comes first.
    if (pAnimation->CurrentActionNameContains("brake")) return;
    // The wagon's point is tested, not the rider's. Off screen the timer is kept, so a throw that
    // is due comes as soon as the wagon is seen.
    if (IsPointOnScreen(*pWagon) && m_fAttackTimer >= m_fTimeBetweenAttacks) {
        // Set to zero rather than reduced by the interval: a throw at 1.6 seconds does not carry
        // 0.1 over to the next one.
        m_fAttackTimer = 0.0f;
        pAnimation->SetAction(CRntString("attackmolotov"), true, false, true);
    }
}
