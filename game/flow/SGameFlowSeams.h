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
    // Camera component: the camera entity's component runs the free-camera controller. Empty: false.
    bool (*IsFreeCameraActive)(CEntity* pCamera) = nullptr;
    // Camera component: its position and viewing direction; false without one. Empty: false.
    bool (*GetCameraView)(CEntity* pCamera, base::math::CVector3D& vPosition,
                          base::math::CVector3D& vDirection) = nullptr;
    // Camera component: its own listener placement (position, target, up);
    // false when it has none. Empty: false.
    bool (*GetCameraListener)(CEntity* pCamera, base::math::CVector3D& vPosition, base::math::CVector3D& vTarget,
                              base::math::CVector3D& vUp) = nullptr;

    // --- Camera component: the logic shake of the effect presets ---
    // Stops the component's current logic shake. Empty: nothing.
    void (*StopLogicShake)(CComponent* pCamera) = nullptr;
    // Appends the shake to the component's running effects as its logic shake; the game
    // manager keeps owning it (the component never deletes it). Empty: nothing.
    void (*AddLogicShake)(CComponent* pCamera, CTypedObject* pShake) = nullptr;

    // --- Cutscenes: the components of the actors, the in-game entities and the game camera ---
    // Camera component of the camera entity: every controller flagged for a restart and
    // the active one snapped (or blended). Empty: nothing.
    void (*RestartCameraCtrls)(CEntity* pCamera, bool bSnap) = nullptr;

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
