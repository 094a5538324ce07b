// CZombieCrawlerEntityCollision: the entity collision of crawling zombies. It
// behaves exactly as its base; it exists so that they carry their own type.
#pragma once

#include "game/components/movement/collision/EntityCollisionComponent.h"

class CZombieCrawlerEntityCollision : public CEntityCollisionComponent {
    DECLARE_TYPE(CZombieCrawlerEntityCollision, CEntityCollisionComponent)
};
