// CTaunt: the base taunt, which has no condition of its own.
#include "game/components/life/captions/Taunt.h"

DEFINE_TYPE(CTaunt) {}

bool CTaunt::CanPlay(CEntity* /*pEntity*/) const { return false; }
