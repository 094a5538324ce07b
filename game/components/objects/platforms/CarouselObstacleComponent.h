// CCarouselObstacleComponent: under "CAROUSEL_OBSTACLE", one creature of a
// carousel's ring. Each frame it stands on the ring at its angle offset plus
// the trunk's angle, at the height it shows above the floor, turns to face the
// way the trunk turns, and takes the pattern's next height as it passes the
// back of the ring. Its support entity ("carousel_obstacle_support") follows
// it; its trigger box is its entity's size.
//
// The carousel, its component, the trigger and the support are held by weak
// reference. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/core/entity/Component.h"

class CCarouselComponent;

class CCarouselObstacleComponent : public CComponent {
    DECLARE_TYPE(CCarouselObstacleComponent, CComponent)

public:
    enum EHeight : int32_t { E_HEIGHT_LOW = 0, E_HEIGHT_MIDDLE = 1, E_HEIGHT_HIGH = 2, E_HEIGHT_NONE = 2147483647 };

    // The facing of an obstacle while the trunk turns backwards.
    static constexpr float kBackwardsFacing = 3.1415f;
    // The angle at the back of the ring where an obstacle changes its height.
    static constexpr float kHeightChangeAngle = -1.57f;
    // Quarter turn of the placement's facing.
    static constexpr float kQuarterTurn = 1.57f;
    // Rate per second at which the facing turns toward its target.
    static constexpr float kFacingRate = 3.0f;
    // Class of the support entity.
    static constexpr const char* kSupportClass = "carousel_obstacle_support";

    CCarouselObstacleComponent();
    // Lets the references go (the carousel releases the entity, the level the support).
    ~CCarouselObstacleComponent() override;
    // The component as an obstacle, or null (null included).
    static CCarouselObstacleComponent* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CCarouselObstacleComponent*>(pComponent)
                                                              : nullptr;
    }
    // The entity's "CAROUSEL_OBSTACLE" component when it is an obstacle, else null.
    static CCarouselObstacleComponent* GetOf(const CEntity* pEntity);

    // Height above the floor of each height (none shows LOW).
    static float HeightOf(EHeight eHeight);
    // The script name of a height ("LOW", "MIDDLE", "HIGH"), "" for none.
    static const char* HeightName(EHeight eHeight);
    // The place and direction on a ring of centre c and radius r at the angle, at the height.
    static void Place(const base::math::CVector3D& vCentre, float fRadius, float fAngle, EHeight eHeight,
                      base::math::CVector3D& vPosition, base::math::CVector3D& vDirection);

    // Refreshes the trigger reference.
    bool BindSiblings() override;
    // The trigger box becomes the entity's size; a new support entity is made.
    void PreBeginPlay() override;
    void Update(float fStep) override;

    // Joins the carousel entity's ring at the angle offset (nothing without its carousel).
    void Attach(CEntity* pCarousel, float fAngleOffset);

    EHeight GetHeight() const { return m_eHeight; }
    void SetHeight(EHeight eHeight) { m_eHeight = eHeight; }
    float GetAngleOffset() const { return m_fAngleOffset; }
    float GetCurrentAngle() const { return m_fCurrentAngle; }
    float GetFacing() const { return m_fFacing; }
    void SetFacing(float fFacing) { m_fFacing = fFacing; }
    // The support entity, or null.
    CEntity* GetSupport() const { return m_Support.Get(); }

private:
    // The carousel component, or null when gone.
    CCarouselComponent* GetCarousel() const;

    EHeight m_eHeight = E_HEIGHT_NONE;
    float m_fAngleOffset = 0.0f;
    float m_fCurrentAngle = 0.0f;
    float m_fFacing = 0.0f;
    base::global::CWeakPtr<CEntity> m_CarouselEntity;
    base::global::CWeakPtr<CTypedObject> m_Carousel;
    base::global::CWeakPtr<CTypedObject> m_Trigger;
    base::global::CWeakPtr<CEntity> m_Support;
};
