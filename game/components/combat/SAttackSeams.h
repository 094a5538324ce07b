// SAttackSeams: what the game asks of the attack components (combos, chains, secondary weapons), which are not built
// yet. An empty entry is skipped; a query then gives the answer noted beside it, that of a game without them. The code
// that builds them is called directly and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"

class CComponent;
class CEntity;
class CAttackDefinition;
class CProgressionDefinition;

struct SAttackSeams {
    // Player attack component: its air-combo flag (an air combo under way). Empty: false.
    bool (*IsAirComboInProgress)(CComponent* pAttack) = nullptr;
    // Sets its dodging flag. Empty: nothing.
    void (*SetDodging)(CComponent* pPlayerMovement) = nullptr;
    // The owner's succubus AI attack component: the snake it links to (null for none) and whether
    // its second linked entity still exists; false when the owner has no such component.
    // Empty: false.
    bool (*GetSuccubusLinks)(CEntity* pOwner, CEntity*& pSnake, bool& bOtherLinked) = nullptr;
};

// Every entry starts empty.
extern SAttackSeams g_AttackSeams;
