// A carousel obstacle: its place on the ring, its height changes and its support.
#include "game/components/objects/platforms/CarouselObstacleComponent.h"

#include <cmath>
#include <string>

#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/objects/platforms/CarouselComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/world/charclass/CharClassManager.h"

using base::global::CRntString;
using base::math::CVector3D;
using base::math::WrapAngle;

// Keeps one obstacle on its carousel's ring by working out its whole pose afresh each step from
// the trunk angle, so no error builds up from step to step. BindSiblings finds the trigger that
// PreBeginPlay then sizes, so it has to run first. Attach sets the angle offset and first height;
// until it has found a carousel, Update leaves the entity where it is. Place holds the ring
// geometry that Attach and Update share.
DEFINE_TYPE(CCarouselObstacleComponent) {}

namespace {

// Heights above the floor of LOW, MIDDLE and HIGH.
constexpr float kHeights[] = {150.0f, 300.0f, 475.0f};

}  // namespace

CCarouselObstacleComponent::CCarouselObstacleComponent() = default;

CCarouselObstacleComponent::~CCarouselObstacleComponent() {
    m_Support.Reset();
    m_Trigger.Reset();
    m_Carousel.Reset();
    m_CarouselEntity.Reset();
}

CCarouselObstacleComponent* CCarouselObstacleComponent::GetOf(const CEntity* pEntity) {
    return pEntity != nullptr ? From(pEntity->GetComponentByName("CAROUSEL_OBSTACLE")) : nullptr;
}

float CCarouselObstacleComponent::HeightOf(EHeight eHeight) {
    // A switch rather than a plain index: E_HEIGHT_NONE is 2147483647 and would read far outside
    // the three heights.
    switch (eHeight) {
        case E_HEIGHT_MIDDLE: return kHeights[E_HEIGHT_MIDDLE];
        case E_HEIGHT_HIGH: return kHeights[E_HEIGHT_HIGH];
        default: return kHeights[E_HEIGHT_LOW];  // LOW, and none (a height drawn from an empty pattern)
    }
}

const char* CCarouselObstacleComponent::HeightName(EHeight eHeight) {
    switch (eHeight) {
        case E_HEIGHT_LOW: return "LOW";
        case E_HEIGHT_MIDDLE: return "MIDDLE";
        case E_HEIGHT_HIGH: return "HIGH";
        default: return "";
    }
}

void CCarouselObstacleComponent::Place(const CVector3D& vCentre, float fRadius, float fAngle, EHeight eHeight,
                                       CVector3D& vPosition, CVector3D& vDirection) {
    // At angle 0 and radius 1450 a LOW obstacle stands at x + 1450, y + 150, with a yaw of 1.57.
    // At -1.57, the back of the ring, it stands at about z - 1450 with a yaw of 3.14. The yaw is
    // not wrapped here; Update wraps its own.
    vPosition = CVector3D(vCentre.x + fRadius * std::cos(fAngle), vCentre.y + HeightOf(eHeight),
                          vCentre.z + fRadius * std::sin(fAngle));
    vDirection = CVector3D(0.0f, kQuarterTurn - fAngle, 0.0f);
}

CCarouselComponent* CCarouselObstacleComponent::GetCarousel() const {
    return CCarouselComponent::From(static_cast<CComponent*>(m_Carousel.Get()));
}

bool CCarouselObstacleComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CTriggerComponent* pTrigger = CTriggerComponent::GetTriggerComponentOf(m_pOwner);
    // An entity without a trigger is accepted: the reference is emptied, the result is still true,
    // and PreBeginPlay leaves out the box.
    m_Trigger.Assign(pTrigger != nullptr ? pTrigger->GetWeakRefTarget() : nullptr);
    return true;
}

void CCarouselObstacleComponent::PreBeginPlay() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // The trigger's box is read every update, so the new size needs no further refresh.
    if (auto* pTrigger = static_cast<CTriggerComponent*>(static_cast<CComponent*>(m_Trigger.Get()))) {
        pTrigger->SetOffset(CVector3D());
        pTrigger->SetDimensions(m_pOwner->GetDimensions());
    }
    // The support of an earlier run goes first, otherwise a second PreBeginPlay would leave two of
    // them in the level.
    if (CEntity* pOld = m_Support.Get()) IEntityRegistry::Get().DestroyEntity(pOld);
    m_Support.Reset();
    CCharClassManager* pClasses = CCharClassManager::GetInstance();
    CCharClass* pClass = pClasses->FindCharClass(CRntString(kSupportClass));
    PROJECT_GUARD(pClass != nullptr, "objects");
    const std::string sName = std::string(m_pOwner->GetName().CStr()) + "Support";
    CEntity* pSupport = pClasses->CreateEntityFromClass(true, CRntString(sName.c_str()), pClass, true, true, false);
    PROJECT_GUARD(pSupport != nullptr, "objects");
    m_Support.Assign(pSupport->GetWeakRefTarget());
}

void CCarouselObstacleComponent::Attach(CEntity* pCarousel, float fAngleOffset) {
    PROJECT_ASSERT(m_pOwner != nullptr && pCarousel != nullptr);
    CCarouselComponent* pComponent = CCarouselComponent::GetOf(pCarousel);
    if (pComponent == nullptr) return;  // an entity without a carousel takes no obstacles
    m_CarouselEntity.Assign(pCarousel->GetWeakRefTarget());
    m_Carousel.Assign(pComponent->GetWeakRefTarget());
    // NextHeight steps a cursor that the whole ring shares, so the order in which obstacles attach
    // decides which height each one gets.
    m_eHeight = pComponent->NextHeight();
    if (m_eHeight == E_HEIGHT_NONE) m_eHeight = E_HEIGHT_LOW;
    m_fAngleOffset = fAngleOffset;
    m_fCurrentAngle = WrapAngle(fAngleOffset + pComponent->GetTrunkAngle());
    CVector3D vPosition;
    CVector3D vDirection;
    Place(pCarousel->GetPosition(), pCarousel->GetBaseRadius(), m_fCurrentAngle, m_eHeight, vPosition, vDirection);
    m_pOwner->SetPosition(false, vPosition);
    m_pOwner->SetDirection(vDirection);
}

void CCarouselObstacleComponent::Update(float fStep) {
    CComponent::Update(fStep);
    PROJECT_ASSERT(m_pOwner != nullptr);
    CCarouselComponent* pCarousel = GetCarousel();
    const CEntity* pCarouselEntity = m_CarouselEntity.Get();
    if (pCarousel == nullptr || pCarouselEntity == nullptr) return;  // the carousel went first
    CEntity& entity = *m_pOwner;
    if (auto* pMovement = CMovementComponent::From(entity.GetCachedComponent(E_CACHED_MOVEMENT))) {
        pMovement->m_vPreviousPosition = entity.GetPosition();
        pMovement->m_vPreviousDirection = entity.GetDirection();
    }
    // Offset and trunk angle are added anew rather than turning the last angle further, which
    // keeps the spacing of the ring fixed.
    const float fAngle = WrapAngle(pCarousel->GetTrunkAngle() + m_fAngleOffset);
    const float fPrevious = m_fCurrentAngle;
    // Finds a pass over -1.57 in either direction. The product keeps out steps that change sign: a
    // wrap from -3.1 to 3.1 would otherwise look like a pass. Landing exactly on -1.57 counts at
    // once, and the strict comparison on the previous angle keeps the next step from counting it
    // again.
    if (fPrevious * fAngle > 0.0f && ((fPrevious < kHeightChangeAngle && kHeightChangeAngle <= fAngle) ||
                                      (fPrevious > kHeightChangeAngle && kHeightChangeAngle >= fAngle))) {
        m_eHeight = pCarousel->NextHeight();
    }
    CVector3D vPosition;
    CVector3D vDirection;
    Place(pCarouselEntity->GetPosition(), pCarousel->m_fRadius, fAngle, m_eHeight, vPosition, vDirection);
    m_fCurrentAngle = fAngle;
    const float fTarget = pCarousel->GetTrunkSpeed() < 0.0f ? kBackwardsFacing : 0.0f;
    // Covers a share of the remaining turn: a step of 0.02 s closes 6 percent of it. The cap at 1
    // matters for steps over a third of a second, which would otherwise overshoot the target.
    m_fFacing += (fTarget - m_fFacing) * std::fmin(kFacingRate * fStep, 1.0f);
    // The eased facing is added to the ring's yaw, so this replaces the direction Place returned.
    // With the trunk turning backwards, the obstacle ends up about half a turn from its forward
    // facing.
    const CVector3D vFacing(WrapAngle(0.0f), WrapAngle(m_fFacing + kQuarterTurn - fAngle), WrapAngle(0.0f));
    entity.StoreTransform(vPosition, vFacing);
    // The support gets the same pose in the same step, so it does not trail behind the obstacle.
    if (CEntity* pSupport = m_Support.Get()) pSupport->StoreTransform(vPosition, vFacing);
}
