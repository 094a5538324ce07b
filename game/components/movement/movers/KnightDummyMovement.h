// CKnightDummyMovement: a figure that settles once on the floor below it (or up
// to 200 above its origin), raised by its floor offset ("SetOnFloorOffset"), and
// is never updated again, found floor or not. Using a smart object switches
// nothing else. Allocates nothing. Main thread only.
#pragma once

#include "game/components/movement/motion/MovementComponent.h"

class CKnightDummyMovement : public CMovementComponent {
    DECLARE_TYPE(CKnightDummyMovement, CMovementComponent)

public:
    // Half the length of the vertical floor search around the origin.
    static constexpr float kSearchReach = 200.0f;

    // The component as a knight dummy movement, or null (null included).
    static CKnightDummyMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CKnightDummyMovement*>(pComponent)
                                                              : nullptr;
    }

    CKnightDummyMovement();
    ~CKnightDummyMovement() override;

    // The first update settles the figure and ends its updates.
    void Update(float fStep) override;
    // "SetOnFloorOffset" (set, "f"); others go to the base.
    int32_t OnMessage(SComponentMessage& message) override;
    // Puts the entity on the nearest floor from 200 above down to 200 below, raised by the
    // floor offset; the arguments are not used.
    void SnapToFloor(bool bRaw, float fHeightOffset) override;
    // Stores the flag only.
    void SetUsingSmartObject(bool bUsing) override;

    float m_fFloorOffset = 0.0f;
    bool m_bPlaced = false;
};
