// SGameFlowSeams: what the game flow reads from entity components that are not
// built yet (the player movement, the animation component). Each subsystem
// fills its entries when it starts and clears them when it stops. An empty
// entry stands for a missing component: its query answers false.
#pragma once

#include "base/global/RntString.h"

class CComponent;
class CEntity;
class CTypedObject;

struct SGameFlowSeams {
    // Player movement: when the entity's "MOVEMENT" component is a player
    // movement (or derives from one), its on-air flag goes to bOnAir and the
    // answer is true; false for any other movement or none. Empty: false.
    bool (*GetPlayerOnAir)(CEntity* pEntity, bool& bOnAir) = nullptr;
    // Animation component: the name of the entity's current action goes to
    // sName ("" with no current action) and the answer is true; false when the
    // entity has no animation component. Empty: false.
    bool (*GetCurrentActionName)(CEntity* pEntity, base::global::CRntString& sName) = nullptr;

    // --- Camera component: the logic shake of the effect presets ---
    // Stops the component's current logic shake. Empty: nothing.
    void (*StopLogicShake)(CComponent* pCamera) = nullptr;
    // Appends the shake to the component's running effects as its logic shake; the game
    // manager keeps owning it (the component never deletes it). Empty: nothing.
    void (*AddLogicShake)(CComponent* pCamera, CTypedObject* pShake) = nullptr;
};

// The game flow's seams; every entry starts empty.
extern SGameFlowSeams g_GameFlowSeams;
