// The sound instances an entity's sound components hold, for muting them all
// (the in-game menu).
#pragma once

#include <cstdint>

class CEntity;
namespace sound {
class ISoundActor;
}

// The live instances of the entity's positional sound (loop, one-shot), area sound (loop) and
// thrower trap (activation sound), at most iMax into apOut; their number.
int32_t CollectEntitySoundActors(const CEntity& entity, sound::ISoundActor** apOut, int32_t iMax);
