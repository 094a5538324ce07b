// CHighVampireReaction: the high vampire's reactions. Its dodge is a teleport
// past the player (or back from it) to a point whose swept path is clear.
#pragma once

#include "game/components/life/reactions/AIReactionComponent.h"

class CInterpolationComponent;

class CHighVampireReaction : public CAIReactionComponent {
    DECLARE_TYPE(CHighVampireReaction, CAIReactionComponent)

public:
    static constexpr float kGroundForward = 800.0f;
    static constexpr float kGroundBackward = 500.0f;
    static constexpr float kAirForward = 800.0f;
    static constexpr float kAirBackward = 500.0f;

    // The base's binding, then "INTERPOLATION", "MODELUPDATER" and "ENTITYCOLLISION".
    bool BindSiblings() override;
    // The base rule, the dodge probability's roll, and not dodging already.
    bool CanDodge(bool bForward) override;
    // The current action's name contains "dodge".
    bool IsDodging() override;
    // Teleports forward past the player, else backward; false when neither point is free.
    bool Dodge(bool bForward, bool bForce) override;
    // A free destination in the direction; false when none.
    bool FindDestination(bool bForward, base::math::CVector3D& vOut);

    float m_fDodgeProbability = 0.8f;

private:
    base::global::CWeakPtr<CTypedObject> m_Interpolation;
    base::global::CWeakPtr<CTypedObject> m_EntityCollision;
};
