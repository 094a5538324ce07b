// CAttackPreset_Succubus: the succubus's attacks: the default tests, refused while her snake is busy.
#pragma once

#include "game/components/ai/attacks/presets/AttackPreset_Default.h"

class CAttackPreset_Succubus : public CAttackPreset_Default {
    DECLARE_TYPE(CAttackPreset_Succubus, CAttackPreset_Default)

public:
    bool Decide(SAttackQuery& query) override;

    // The owner's succubus attack component's links: the busy flag of its snake and whether
    // its second linked entity exists; false (both false) when the owner has no such component.
    static bool GetLinks(const CEntity* pOwner, bool& bSnakeBusy, bool& bOtherLinked);
};
