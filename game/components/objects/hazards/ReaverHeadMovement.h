// CReaverHeadMovement: the reaver's head. It sits on a node of its host's
// model and, twice a second, bites ("attackhead") at a visible player below
// it within 500 units, unless the host is grabbing a reaver. The host and
// node are named by the reaver's movement. Main thread only.
#pragma once

#include "base/global/RntString.h"
#include "game/components/movement/motion/MovementComponent.h"

class CReaverHeadMovement : public CMovementComponent {
    DECLARE_TYPE(CReaverHeadMovement, CMovementComponent)

public:
    // Seconds between two bite tests, and the squared reach of a bite.
    static constexpr float kAttackPeriod = 0.5f;
    static constexpr float kAttackReachSquared = 250000.0f;

    // The component as a reaver head movement, or null (null included).
    static CReaverHeadMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CReaverHeadMovement*>(pComponent) : nullptr;
    }

    CReaverHeadMovement() = default;
    ~CReaverHeadMovement() override;

    // On the host's node; the bite test.
    void Update(float fStep) override;

    // Follows the node of the named entity's model from now on.
    void FollowEntityNode(const base::global::CRntString& sHost, const base::global::CRntString& sNode) {
        m_sHostName = sHost;
        m_sNodeName = sNode;
    }

    // ---- Fields, in order

    base::global::CRntString m_sHostName;
    base::global::CRntString m_sNodeName;
    float m_fAttackTimer = 0.0f;
};
