// SEntitySoundSeams: what the game asks of the thrower-trap component, which is not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it, that of a game without it.
// The code that builds it is called directly and this table goes.
#pragma once

class CComponent;
class CTypedObject;

struct SEntitySoundSeams {
    // Thrower trap ("THROWERTRAP", CThrowerTrapComponent): takes the active flag, its burst
    // rounds and its next firing time (now plus its activation wait); a firing weapon is
    // reset. Empty: nothing.
    void (*ActivateThrowerTrap)(CComponent* pTrap, bool bActive) = nullptr;
    // Thrower trap: its weapon object, whose variables "SetThrowerTrapWeaponValue" sets. Empty: null.
    CTypedObject* (*GetThrowerTrapWeapon)(CComponent* pTrap) = nullptr;
};

// Every entry starts empty.
extern SEntitySoundSeams g_EntitySoundSeams;
