// CMorvaneTargetComponent: the vampire lord alternates between the player and
// the hunter clone ("aivaren"), leaves a target whose AI ignores AI, and turns
// back to the player when the player hits it. While airborne, blocking or
// dodging it is not free to switch: it keeps its target for at least 2.5 s.
//
// Its movement and reaction are weak references, bound again when they died.
#pragma once

#include "base/global/WeakPtr.h"
#include "game/components/ai/target/AlternatingTargetComponent.h"

class CMovementComponent;
class CReactionComponent;

class CMorvaneTargetComponent : public CAlternatingTargetComponent {
    DECLARE_TYPE(CMorvaneTargetComponent, CAlternatingTargetComponent)

public:
    CMorvaneTargetComponent();
    // Releases both references.
    ~CMorvaneTargetComponent() override;

    // Binds "MOVEMENT" and "REACTION" when empty or dead; true.
    bool BindSiblings() override;
    // A hit by the player while on another target: back to the player when free, else hold.
    void OnDamaged(const CLifeComponent::SDamageInfo& info) override;

    // Whether the movement is on the ground and the reaction neither blocks nor dodges
    // (false without either).
    bool IsFreeToSwitch() const;

    CMovementComponent* GetMovement() const;
    CReactionComponent* GetReaction() const;

protected:
    // A busy owner holds its live target.
    bool PreUpdate() override;
    bool LeavesIgnoredTarget() const override { return true; }

private:
    base::global::CWeakPtr<CTypedObject> m_Movement;
    base::global::CWeakPtr<CTypedObject> m_Reaction;
};
