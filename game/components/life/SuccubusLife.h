// CSuccubusLife: the succubus's life. While its shield is up, a hit's damage
// goes to the shield and the succubus takes nothing.
#pragma once

#include "game/components/life/EnemyLifeComponent.h"

class CSuccubusLife : public CEnemyLifeComponent {
    DECLARE_TYPE(CSuccubusLife, CEnemyLifeComponent)

public:
    // The shield takes the damage (result 0) while it is up; else the enemy life's.
    int32_t ReceiveHit(SDamageInfo& info) override;
};
