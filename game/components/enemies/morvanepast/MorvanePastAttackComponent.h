// CMorvanePastAttackComponent: the past self's attack component. Every hit
// he deals carries his magic mode (1 void, 2 chaos) as its magic kind; in
// mode 0 the attack's own kind stays. Its reset is the AI attack reset shared
// with the dark hunter clone.
//
// The AI component is a weak reference. Main thread only.
#pragma once

#include "base/global/WeakPtr.h"
#include "game/components/combat/enemy/AIAttackComponent.h"

class CMorvanePastAIComponent;

class CMorvanePastAttackComponent : public CAIAttackComponent {
    DECLARE_TYPE(CMorvanePastAttackComponent, CAIAttackComponent)

public:
    // The base binding, then the owner's AI component when it is the past self's.
    bool BindSiblings() override;
    // The attack state, then the hit lists (CDarkVarenAttackComponent::ResetAttack).
    void Reset() override;
    // The magic mode stamped on the record, then the AI attack's hand-over.
    int32_t ApplyDamageTo(CEntity* pTarget, SDamageInfo& info, SActiveDamageEvent& state) override;

    // The live AI component, else null.
    CMorvanePastAIComponent* GetAI() const;

private:
    base::global::CWeakPtr<CTypedObject> m_AI;
};
