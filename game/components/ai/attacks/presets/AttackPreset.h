// CAttackPreset: the rule that decides whether one attack may fire now
// (Decide) and how strongly it is wanted (GetWeight) for an attack query.
// Every attack holds one preset per behaviour preset of its enemy; owned by
// the attack.
#pragma once

#include "game/core/types/TypeRegistration.h"

class CAttackDefinition;
struct SAttackQuery;

class CAttackPreset : public CTypedObject {
    DECLARE_TYPE(CAttackPreset, CTypedObject)

public:
    CAttackPreset() = default;
    ~CAttackPreset() override = default;

    // Empty hook.
    virtual void OnCreated();
    // True when the query ignores the enabled flag or the preset is enabled.
    virtual bool Decide(SAttackQuery& query);
    // 0 here.
    virtual float GetWeight(SAttackQuery& query);

    // Registered.
    bool m_bEnabled = true;
    // The attack that owns the preset (set when the attack takes it).
    CAttackDefinition* m_pAttack = nullptr;
};
