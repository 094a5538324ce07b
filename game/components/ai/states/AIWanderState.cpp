// CAIWanderState: walking back and forth between obstacles.
#include "game/components/ai/states/AIWanderState.h"

#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"

using base::math::CVector3D;

// Walks the entity along one axis by keeping a direction and sending the navigation a fresh goal
// on each Update. Enter must run first, as it sets the direction and speed that Update uses.
DEFINE_TYPE(CAIWanderState) {}

CAIWanderState::CAIWanderState() = default;

CAIWanderState::~CAIWanderState() = default;

void CAIWanderState::SetDefaultName() { m_sName = "WANDER"; }

void CAIWanderState::BindComponents() {
    CAIState::BindComponents();
    PROJECT_ASSERT(m_pOwner != nullptr);
    Rebind(m_WanderNavigation, "AINAVIGATION", nullptr, "CAINavigationComponent");
    Rebind(m_WanderModelUpdater, "MODELUPDATER", CModelUpdaterComponent::GetStaticType());
}

void CAIWanderState::Enter(CBaseState* /*pPrevious*/) {
    m_fTimeInState = 0.0f;
    m_vWanderDirection = CVector3D(1.0f, 0.0f, 0.0f);
    m_fWanderSpeed = 1.0f;
}

void CAIWanderState::Update(float fElapsed) {
    CAIState::Update(fElapsed);
    const CAIComponent* pAI = GetAI();
    CEntity* pOwner = pAI != nullptr ? pAI->GetOwner() : nullptr;
    CAINavigationComponent* pNavigation =
        CAINavigationComponent::From(static_cast<CComponent*>(m_WanderNavigation.Get()));
    // The model updater only has to exist; nothing is called on it.
    if (pOwner == nullptr || pNavigation == nullptr || m_WanderModelUpdater.Get() == nullptr)
        return;  // a component the class does not give
    // One test an Update: the reversed way is not checked until the next one, so an entity blocked
    // on both sides turns each time. Blocked at x = 200 while heading +x, it flips to -x and aims
    // at 200 - 500 = -300.
    if (pNavigation->IsEntityBlockedInDirection(pOwner, m_vWanderDirection, fElapsed, kLookAhead))
        m_vWanderDirection = -m_vWanderDirection;
    pNavigation->GoTo(pOwner->GetPosition() + m_vWanderDirection * kAimAhead, &m_vWanderDirection, &m_fWanderSpeed);
}
