// SGameFlowSeams: what the game flow asks of subsystems that are not built yet
// (the player movement, the animation and camera components, subtitles, the
// GUI, Ilvaro's attack, enemy life, the boss rush, attachments). Each
// subsystem fills its entries when it starts and clears them when it stops.
// An empty entry stands for a game without it: its query answers false, 0 or
// nothing, as noted beside it.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"

class CBlackboard;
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

    // Subtitle manager: its per-frame update. Empty: nothing.
    void (*UpdateSubtitles)(float fDt) = nullptr;
    // GUI manager: its per-frame update. Empty: nothing.
    void (*UpdateGUI)(float fDt) = nullptr;
    // Camera component: the camera entity's component runs the free-camera controller. Empty: false.
    bool (*IsFreeCameraActive)(CEntity* pCamera) = nullptr;
    // Camera component: its position and viewing direction; false without one. Empty: false.
    bool (*GetCameraView)(CEntity* pCamera, base::math::CVector3D& vPosition,
                          base::math::CVector3D& vDirection) = nullptr;
    // Camera component: its own listener placement (position, target, up);
    // false when it has none. Empty: false.
    bool (*GetCameraListener)(CEntity* pCamera, base::math::CVector3D& vPosition, base::math::CVector3D& vTarget,
                              base::math::CVector3D& vUp) = nullptr;
    // Ilvaro's attack component: the entity has one. Empty: false.
    bool (*HasIlvaroAttack)(CEntity* pEntity) = nullptr;
    // Attachments: places the entity's attached entities (update flag false, time 0). Empty: nothing.
    void (*UpdateAttachedEntities)(CEntity* pEntity) = nullptr;
    // Enemy life component: resolves the entity's pending finish with the flag;
    // false when it has no enemy life component. Empty: false.
    bool (*ResolvePendingFinish)(CEntity* pEnemy, bool bFlag) = nullptr;
    // Boss rush: the difficulty of the running boss rush, 0..3. Empty: 0.
    int32_t (*GetBossRushDifficulty)() = nullptr;
    // GUI labels of the floating numbers, by their display handle: its text and
    // normalised screen position; its "Depth"; its fade over the seconds; its
    // removal from its parent, release and deletion. Empty: nothing.
    void (*PlaceLabel)(void* pDisplay, const char* szText, float fX, float fY) = nullptr;
    void (*SetLabelDepth)(void* pDisplay, float fDepth) = nullptr;
    void (*FadeLabel)(void* pDisplay, float fSeconds) = nullptr;
    void (*DeleteLabel)(void* pDisplay) = nullptr;

    // --- Camera component: the logic shake of the effect presets ---
    // Stops the component's current logic shake. Empty: nothing.
    void (*StopLogicShake)(CComponent* pCamera) = nullptr;
    // Appends the shake to the component's running effects as its logic shake; the game
    // manager keeps owning it (the component never deletes it). Empty: nothing.
    void (*AddLogicShake)(CComponent* pCamera, CTypedObject* pShake) = nullptr;

    // --- Saves, profiles and the smaller services ---
    // Achievement manager: it is writing (its state 3); saved-game writes and reads
    // wait for a later frame meanwhile. Empty: false.
    bool (*IsAchievementWriting)() = nullptr;
    // Minimap: the in-game mode's minimap writes its state into the blackboard. Empty: nothing.
    void (*WriteMinimapState)(CBlackboard* pBlackboard) = nullptr;
    // Camera component: the name of the camera entity's current logic camera goes to
    // sName; false without a camera component. Empty: false.
    bool (*GetLogicCameraName)(CEntity* pCamera, base::global::CRntString& sName) = nullptr;
    // Ilvaro's attack component of the player: ends the freeze clock, sets its tint,
    // refreshes it. Empty: nothing.
    void (*EndFreezeClock)(CEntity* pPlayer, bool bFlag) = nullptr;
    void (*SetFreezeClockTint)(CEntity* pPlayer, bool bFlag) = nullptr;
    void (*RefreshFreezeClock)(CEntity* pPlayer) = nullptr;
    // Trigger component of the entity: forgets the last position it saw. Empty: nothing.
    void (*ForgetTriggerPosition)(CEntity* pTrigger) = nullptr;
    // GUI: creates the label of a floating number under the name (stage "Up", fade
    // (-1, -1, -1, 0), in the root container); its display handle, or null. Empty: null.
    void* (*CreateNumberLabel)(const char* szName) = nullptr;
    // GUI manager: lays its stages out again (after a change of screen mode). Empty: nothing.
    void (*RelayoutStages)() = nullptr;
    // Scoreboard and rich-presence managers: their per-user values back to the start
    // (the sign-out reset). Empty: nothing.
    void (*ResetUserServices)() = nullptr;
};

// The game flow's seams; every entry starts empty.
extern SGameFlowSeams g_GameFlowSeams;
