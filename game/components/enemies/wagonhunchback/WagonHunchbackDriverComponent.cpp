// CWagonHunchbackDriverComponent: the driver's ride.
#include "game/components/enemies/wagonhunchback/WagonHunchbackDriverComponent.h"

#include "base/global/RntString.h"
#include "base/log/Assert.h"
#include "game/components/enemies/wagonhunchback/WagonRiderSupport.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"

using base::global::CRntString;

// Seats the owner on the wagon in BeginPlay and afterwards mirrors the wagon's halted or running
// state in his animation each frame. It shares wagon_rider's helpers with the hunchback who
// throws, but keeps no timer and orders no attacks. Update depends on two earlier steps:
// BindSiblings for the animation and BeginPlay for the wagon.
DEFINE_TYPE(CWagonHunchbackDriverComponent) {}

// No transform exists until BeginPlay boards a wagon, and the destructor relies on this id to know
// it.
CWagonHunchbackDriverComponent::CWagonHunchbackDriverComponent()
    : m_uAttachTransformId(wagon_rider::kNoAttachTransform) {}

CWagonHunchbackDriverComponent::~CWagonHunchbackDriverComponent() {
    wagon_rider::DestroyAttachTransform(m_uAttachTransformId);
    m_Wagon.Reset();
    m_Animation.Reset();
    m_ModelUpdater.Reset();
}

bool CWagonHunchbackDriverComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CAnimationComponent* pAnimation = CAnimationComponent::Of(m_pOwner);
    m_Animation.Assign(pAnimation != nullptr ? pAnimation->GetWeakRefTarget() : nullptr);
    CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(m_pOwner);
    m_ModelUpdater.Assign(pModel != nullptr ? pModel->GetWeakRefTarget() : nullptr);
    // True even when a component is absent; Update then finds an empty reference and returns.
    return true;
}

CAnimationComponent* CWagonHunchbackDriverComponent::GetAnimation() const {
    // Only BindSiblings fills the reference, with a CAnimationComponent, which makes the cast
    // valid.
    return static_cast<CAnimationComponent*>(m_Animation.Get());
}

void CWagonHunchbackDriverComponent::BeginPlay() {
    CComponent::BeginPlay();
    PROJECT_ASSERT(m_pOwner != nullptr);
    // The level may have no wagon: the driver then stays where he is.
    CEntity* pWagon = wagon_rider::FindWagon();
    if (pWagon == nullptr) return;  // the data may name no wagon
    m_Wagon.Assign(pWagon->GetWeakRefTarget());
    // Seat 1 is the driver's place in the wagon's movement; the hunchback takes seat 0, so neither
    // replaces the other.
    wagon_rider::BoardWagon(*m_pOwner, *pWagon, m_uAttachTransformId, base::math::CVector3D(kSeatX, kSeatY, kSeatZ), 1);
}

void CWagonHunchbackDriverComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    CAnimationComponent* pAnimation = GetAnimation();
    const CEntity* pWagon = m_Wagon.Get();
    // Without a wagon no action is requested at all, unlike the hunchback, who gets "relax" in
    // that case.
    if (pAnimation == nullptr || pWagon == nullptr) return;  // no animation, or no wagon
    // A wagon that has no animation component does not count as halted, so the driver keeps
    // pushing on it.
    if (wagon_rider::IsHalted(pWagon)) {
        pAnimation->SetAction(CRntString("brake"), false, false, true);
    } else {
        pAnimation->SetAction(CRntString("push"), true, false, true);
    }
}
