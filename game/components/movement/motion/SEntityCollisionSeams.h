// SEntityCollisionSeams: what the game asks of the entity-collision component, which is not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without it. The code that builds it is called directly
// and this table goes.
#pragma once

class CComponent;

struct SEntityCollisionSeams {
    // Entity collision: whether the owner's collision cylinder overlaps another entity's. Empty: false.
    bool (*OverlapsOtherEntities)(CComponent* pEntityCollision) = nullptr;
};

// Every entry starts empty.
extern SEntityCollisionSeams g_EntityCollisionSeams;
