// CReaverHeadMovement: the head's place on its host and its bite.
#include "game/components/objects/hazards/ReaverHeadMovement.h"

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/math/Matrix4x4.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;
using base::math::CVector3D;

// Pins the head to a node of another entity's model and periodically starts its bite animation.
// FollowEntityNode supplies the two names; Update looks the host up by name on every step, places
// the head, and only then runs the timed bite test. That test measures from the node position
// found in the same step.
DEFINE_TYPE(CReaverHeadMovement) {}

CReaverHeadMovement::~CReaverHeadMovement() = default;

void CReaverHeadMovement::Update(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CComponent::Update(fStep);
    CEntity& entity = *m_pOwner;
    CEntity* pHost = world::FindEntity(m_sHostName);
    const CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(pHost);
    base::math::CMatrix4x4 m;
    // Without a host model or node the head stays put, and its own position stands in for the
    // node.
    CVector3D vNode = entity.GetPosition();
    if (pModel != nullptr && pModel->GetNodeMatrix(base::global::CStrId(m_sNodeName.CStr()), m)) {
        vNode = m.GetTranslation();
        // The head sits 10 units above the node, turned back by about a quarter turn around x;
        // vNode itself stays unraised for the bite test.
        entity.StoreTransform(vNode + CVector3D(0.0f, 10.0f, 0.0f), m.GetEulerAngles() - CVector3D(1.57f, 0.0f, 0.0f));
    }
    m_fAttackTimer += fStep;
    if (m_fAttackTimer <= kAttackPeriod) return;
    // Cleared before the checks, so a refused bite also costs a full period. With steps of 0.2
    // seconds the test comes on the third, at 0.6.
    m_fAttackTimer = 0.0f;
    CEntity* pPlayer = world::GetPlayer();
    if (pPlayer == nullptr || pHost == nullptr) return;  // no player, or the host is gone
    const CAnimationComponent* pHostAnimation = CAnimationComponent::Of(pHost);
    if (pHostAnimation != nullptr && pHostAnimation->CurrentActionNameContains("grabreaver")) return;
    const CModelUpdaterComponent* pPlayerModel = CModelUpdaterComponent::Of(pPlayer);
    if (pPlayerModel == nullptr || !pPlayerModel->IsVisible()) return;
    // Squared distances save the root: 250000 is 500 squared, and exactly 500 is out of reach.
    if ((pPlayer->GetPosition() - vNode).SquaredLength() >= kAttackReachSquared) return;
    if (vNode.y >= pPlayer->GetPosition().y) return;
    if (CAnimationComponent* pAnimation = CAnimationComponent::Of(&entity))
        pAnimation->SetAction(CRntString("attackhead"), true, false, true);
}
