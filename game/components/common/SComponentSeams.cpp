// The component seams, all empty until their components exist.
#include "game/components/common/SComponentSeams.h"

SComponentSeams g_ComponentSeams;
