// CPlayerInterpolation: only its type record.
#include "game/components/movement/motion/PlayerInterpolation.h"

DEFINE_TYPE(CPlayerInterpolation) {}
