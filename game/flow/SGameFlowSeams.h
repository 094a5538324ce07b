// SGameFlowSeams: what the game flow asks of subsystems that are not built yet
// (subtitles, the GUI, Ilvaro's attack, enemy life, attachments, ...). Each
// subsystem fills its entries when it starts and clears them when it stops.
// An empty entry stands for a game without it: its query answers false, 0 or
// nothing, as noted beside it.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"

class CBlackboard;
class CComponent;
class CEntity;
class CGameModeBase;
class CTypedObject;
class CProps;
namespace engine::items::animation {
class CCameraAnimation;
}
namespace sound {
class ISoundActor;
}

struct SGameFlowSeams {
    // Player movement: when the entity's "MOVEMENT" component is a player
    // movement (or derives from one), its on-air flag goes to bOnAir and the
    // answer is true; false for any other movement or none. Empty: false.
    bool (*GetPlayerOnAir)(CEntity* pEntity, bool& bOnAir) = nullptr;

    // --- Cutscenes: the components of the actors, the in-game entities and the game camera ---
    // The entity's model: shown or hidden (hiding also invalidates its pose). Empty: nothing.
    void (*SetModelVisible)(CEntity* pEntity, bool bVisible) = nullptr;

    // --- Cutscene player and director ---
    // Input component: stops observing the pad, or observes it again (priority at
    // least 1). Empty: nothing.
    void (*SetInputObservesPad)(CEntity* pPlayer, bool bObserve) = nullptr;

    // --- Quick-time events ---

    // --- Intro logos, main menu, cutscene and credits modes: the GUI by opaque display handles ---

    // --- Scenario change, level load, player and checkpoints ---
    // --- In-game, in-game menu and recovery modes ---
};

// Display types of the quick-time events' GUI look-ups.
enum EQTEDisplayType : int32_t {
    E_QTE_DISPLAY_ANY = 0,
    E_QTE_DISPLAY_HUD = 1,
    E_QTE_DISPLAY_PROGRESS_BAR = 2,
    E_QTE_DISPLAY_CONTAINER = 3,
    E_QTE_DISPLAY_SPRITE = 4
};


// The game flow's seams; every entry starts empty.
extern SGameFlowSeams g_GameFlowSeams;
