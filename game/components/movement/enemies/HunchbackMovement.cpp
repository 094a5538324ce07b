/*
 * Only defines the type record; the single override is inline.
 */
#include "game/components/movement/enemies/HunchbackMovement.h"

DEFINE_TYPE(CHunchbackMovement) {}
