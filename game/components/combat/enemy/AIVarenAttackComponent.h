// CAIVarenAttackComponent: the attack component of the AI hunter clone. Its own
// type record and creator; every operation is the AI attack component's.
#pragma once

#include "game/components/combat/enemy/AIAttackComponent.h"

class CAIVarenAttackComponent : public CAIAttackComponent {
    DECLARE_TYPE(CAIVarenAttackComponent, CAIAttackComponent)

public:
    CAIVarenAttackComponent() = default;
    ~CAIVarenAttackComponent() override = default;
};
