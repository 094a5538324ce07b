// CAIVarenAttackComponent: the hunter clone's type record.
#include "game/components/combat/enemy/AIVarenAttackComponent.h"

DEFINE_TYPE(CAIVarenAttackComponent) {}
