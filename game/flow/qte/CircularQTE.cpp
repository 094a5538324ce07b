// CCircularQTE: overrides nothing.
#include "game/flow/qte/CircularQTE.h"
