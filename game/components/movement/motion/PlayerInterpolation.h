// CPlayerInterpolation: the player's interpolation, its own type with the
// behaviour of CInterpolationComponent.
#pragma once

#include "game/components/movement/motion/InterpolationComponent.h"

class CPlayerInterpolation : public CInterpolationComponent {
    DECLARE_TYPE(CPlayerInterpolation, CInterpolationComponent)
};
