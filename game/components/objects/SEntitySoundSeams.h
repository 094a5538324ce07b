// SEntitySoundSeams: what the game asks of the positional-sound, area-sound and thrower-trap components, which are not
// built yet. An empty entry is skipped; a query then gives the answer noted beside it, that of a game without them. The
// code that builds them is called directly and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"

class CComponent;
class CEntity;
namespace sound {
class ISoundActor;
}
struct SAreaSoundValues;
struct SPositionalSoundValues;

struct SEntitySoundSeams {
    // The sound actors of the entity's positional-sound component (two), area-sound component
    // and thrower-trap component, at most iMax into apOut; their number. Empty: 0.
    int32_t (*GetEntitySoundActors)(CEntity* pEntity, sound::ISoundActor** apOut, int32_t iMax) = nullptr;
    // Sound file: the positional-sound component ("POSITIONALSOUND") takes the values of
    // its record (enabling is the caller's).
    void (*SetPositionalSoundValues)(CComponent* pSound, const SPositionalSoundValues& values) = nullptr;
    // Sound file: the area-sound component ("TRIGGER", CAreaSoundComponent) takes its box
    // size, fade times, volume, pitch and three sounds.
    void (*SetAreaSoundValues)(CComponent* pAreaSound, const SAreaSoundValues& values) = nullptr;
    // Positional-sound component: whether its sound stops when its owner's action changes. Empty: false.
    bool (*IsStoppedOnActionChange)(CComponent* pPositionalSound) = nullptr;
    // Positional-sound component: its fade-out time in seconds. Empty: 0.
    float (*GetPositionalSoundFadeOut)(CComponent* pPositionalSound) = nullptr;
    // Thrower trap ("THROWERTRAP", CThrowerTrapComponent): takes the active flag, its burst
    // rounds and its next firing time (now plus its activation wait); a firing weapon is
    // reset. Empty: nothing.
    void (*ActivateThrowerTrap)(CComponent* pTrap, bool bActive) = nullptr;
};

// Every entry starts empty.
extern SEntitySoundSeams g_EntitySoundSeams;
