// The mine wagon's riders' shared seat.
#include "game/components/enemies/wagonhunchback/WagonRiderSupport.h"

#include "base/global/RntString.h"
#include "engine/facade/Engine.h"
#include "engine/items/models/AttachTransform.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/movers/WagonMinesMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"

using base::math::CVector3D;
using engine::items::transform::CAttachTransform;

namespace wagon_rider {

namespace {

// The registered attach transform of the id, or null.
CAttachTransform* FindAttachTransform(uint32_t uId) {
    const CEngine* pEngine = CEngine::GetInstancePtr();
    if (uId == kNoAttachTransform || pEngine == nullptr) return nullptr;  // no transform, or no engine (tools, tests)
    engine::items::IItem* pItem = pEngine->FindItem(uId);
    // Item ids are shared by items of other kinds, so the kind is checked before the cast; another
    // kind of item counts as not found.
    if (pItem == nullptr || pItem->GetKind() != CAttachTransform::kKind) return nullptr;
    return static_cast<CAttachTransform*>(pItem);
}

}  // namespace

// Searches by name at each call and keeps nothing; the riders hold the result in weak references.
CEntity* FindWagon() { return IEntityRegistry::Get().FindEntity(base::global::CRntString(kWagonName)); }

bool IsHalted(const CEntity* pWagon) {
    const CAnimationComponent* pAnimation = CAnimationComponent::Of(pWagon);
    // A wagon without an animation component counts as running, which gives the riders "relax" and
    // "push".
    return pAnimation != nullptr && pAnimation->IsFrozen();
}

void BoardWagon(CEntity& rider, CEntity& wagon, uint32_t& uAttachTransformId, const CVector3D& vOffset, int32_t iSeat) {
    CEngine* pEngine = CEngine::GetInstance();
    // Boarding again with a stored id finds the same transform, so a rider does not gather a
    // second one.
    CAttachTransform* pAttach = FindAttachTransform(uAttachTransformId);
    if (pAttach == nullptr) {
        pAttach = pEngine->CreateAttachTransform();
        // Without an engine to make it, the rider rides without it.
        if (pAttach != nullptr) {
            // Written straight into the caller's field, so that the rider's destructor can destroy
            // the transform even if the models are not attached below.
            uAttachTransformId = pAttach->GetId();
            pEngine->AddItemToSceneSlot(pAttach, 0);
        }
    }
    const CModelUpdaterComponent* pRiderModel = CModelUpdaterComponent::Of(&rider);
    const CModelUpdaterComponent* pWagonModel = CModelUpdaterComponent::Of(&wagon);
    engine::items::model::CSkeletalModel* pOwn = pRiderModel != nullptr ? pRiderModel->GetModel() : nullptr;
    engine::items::model::CSkeletalModel* pCarrier = pWagonModel != nullptr ? pWagonModel->GetModel() : nullptr;
    // All three are needed before anything is changed; if one is missing, the rider keeps his own
    // position and direction.
    if (pAttach != nullptr && pOwn != nullptr && pCarrier != nullptr) {
        // The rider's own position and direction are reset because his place now comes from the
        // transform's offset, for example (-110, 205, -20) for the hunchback.
        rider.SetPosition(false, CVector3D());
        rider.SetDirection(CVector3D());
        pAttach->SetNodeName(kWagonNode);
        pAttach->SetRotation(CVector3D());
        pAttach->SetPosition(vOffset);
        // The chain is wagon model, transform, rider model: the transform follows the named node
        // and the rider's model follows the transform.
        pAttach->AttachTo(pCarrier);
        pOwn->AttachTo(pAttach);
    }
    // The seat is taken whether or not the models were attached, and is skipped when the wagon's
    // movement is not a CWagonMinesMovement.
    if (CWagonMinesMovement* pMovement = CWagonMinesMovement::From(wagon.GetComponentByName("MOVEMENT")))
        pMovement->SetRider(iSeat, &rider);
}

void DestroyAttachTransform(uint32_t uAttachTransformId) {
    // The lookup gives null for the "none" id, an absent engine, an item already gone or an item
    // of another kind. A result therefore also proves that the engine pointer used next is not
    // null.
    if (FindAttachTransform(uAttachTransformId) != nullptr)
        CEngine::GetInstancePtr()->DestroyItemById(uAttachTransformId);
}

}  // namespace wagon_rider
