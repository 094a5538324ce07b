// CCarouselScriptComponent: the script component of the carousel and of its
// obstacles. Scripts read the floor's turning speed and an obstacle's height,
// and set the carousel up, reset it, turn it the other way, give it a track
// pattern and silence it.
//
// Holds the owner's "CAROUSEL" (a CCarouselComponent) and "CAROUSEL_OBSTACLE"
// (a CCarouselObstacleComponent) by weak reference. Main thread only.
#pragma once

#include "base/global/WeakPtr.h"
#include "game/components/script/ScriptComponent.h"

class CCarouselComponent;
class CCarouselObstacleComponent;

class CCarouselScriptComponent : public CScriptComponent {
    DECLARE_TYPE(CCarouselScriptComponent, CScriptComponent)

public:
    CCarouselScriptComponent() = default;
    ~CCarouselScriptComponent() override;

    // The script component's binding (false stops it), then both references; true when either lives.
    bool BindSiblings() override;
    // The read of "FloorDesiredAngularVelocity"; the rest to the base.
    bool AccessFloatProperty(const char* pName, float& fValue, bool bSet) override;
    // The read of "ObstacleHeight" (false without an obstacle); the rest to the base.
    bool AccessStringProperty(const char* pName, base::global::CRntString& sValue, bool bSet) override;
    // The carousel's method table, then the script component's.
    int CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) override;

    // The references while their components live, else null.
    CCarouselComponent* GetCarousel() const;
    CCarouselObstacleComponent* GetObstacle() const;

private:
    base::global::CWeakPtr<CTypedObject> m_Carousel;
    base::global::CWeakPtr<CTypedObject> m_Obstacle;
};
