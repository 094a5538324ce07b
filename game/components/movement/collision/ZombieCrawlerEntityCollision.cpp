/*
 * Only defines the class's type record; the collision behaviour is inherited.
 */
#include "game/components/movement/collision/ZombieCrawlerEntityCollision.h"

DEFINE_TYPE(CZombieCrawlerEntityCollision) {}
