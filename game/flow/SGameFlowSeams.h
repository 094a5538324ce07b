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

    // --- Quick-time events ---
    // Animation component of the entity: the current action's time in seconds and its
    // frame count; false without an animation component. Empty: false.
    bool (*GetAnimActionTime)(CEntity* pEntity, float& fTime, int32_t& iFrameCount) = nullptr;
    // Sets the current action's time in seconds. Empty: nothing.
    void (*SetAnimActionTime)(CEntity* pEntity, float fTime) = nullptr;
    // Sets or clears the reverse flag (the action's time runs backwards). Empty: nothing.
    void (*SetAnimReverse)(CEntity* pEntity, bool bReverse) = nullptr;
    // SetAction(name, 1, no parameters, 1). Empty: nothing.
    void (*SetAnimAction)(CEntity* pEntity, const char* szAction) = nullptr;
    // Resets the last-fired-event frame to -1. Empty: nothing.
    void (*ResetAnimLastFiredFrame)(CEntity* pEntity) = nullptr;
    // The entity's cached input component: BlockInput with the one allowed action, the
    // time, both option flags false and the movement reset; <= 0 lifts it. Empty: nothing.
    void (*BlockInput)(CEntity* pEntity, int32_t iAllowedAction, float fSeconds) = nullptr;
    // Player attack component: combat mode on and its lock; false without one. Empty: false.
    bool (*GetCombatMode)(CEntity* pPlayer, bool& bOn, bool& bLocked) = nullptr;
    // Switches combat mode on (timer full, HUD indicator when its combat GUI flag is set).
    void (*StartCombatMode)(CEntity* pPlayer) = nullptr;
    // Sets or clears the combat-mode lock. Empty: nothing.
    void (*SetCombatModeLock)(CEntity* pPlayer, bool bLocked) = nullptr;
    // Player life component: the current life; false without one. Empty: false.
    bool (*GetPlayerLife)(CEntity* pPlayer, float& fLife) = nullptr;
    // CPlayerLifeComponent::AddLifeAndCheckDeath. Empty: nothing.
    void (*AddLifeAndCheckDeath)(CEntity* pPlayer, float fAmount, bool bFlag) = nullptr;
    // GUI, by opaque display handles. The QTE screen: the script display object "QTE"
    // of "gui/scripts/qte.lua", added to the root container; null without one.
    void* (*CreateQTEScreen)() = nullptr;
    // Removes it from its parent, releases and deletes it. Empty: nothing.
    void (*DestroyQTEScreen)(void* pDisplay) = nullptr;
    // The weak-reference test of a handle kept across frames. Empty: alive.
    bool (*IsDisplayAlive)(void* pDisplay) = nullptr;
    // The element of the dotted path from the GUI root ("[Root]": the root) whose type
    // chain holds the type (EQTEDisplayType); null otherwise. Empty: null.
    void* (*FindDisplay)(const char* szPath, int32_t iType) = nullptr;
    // The container's child of that name and type; null otherwise. Empty: null.
    void* (*FindDisplayChild)(void* pContainer, const char* szName, int32_t iType) = nullptr;
    // Enables or disables the element. Empty: nothing.
    void (*SetDisplayEnabled)(void* pDisplay, bool bEnabled) = nullptr;
    // Sends the element to its named state. Empty: nothing.
    void (*SetDisplayState)(void* pDisplay, const char* szState) = nullptr;
    // Updates the element with the time. Empty: nothing.
    void (*UpdateDisplay)(void* pDisplay, float fDt) = nullptr;
    // Its position resolved against a neutral reference placement. Empty: false.
    bool (*GetDisplayPosition)(void* pDisplay, float& fX, float& fY) = nullptr;
    // Its width and height times its scales (transform refreshed when dirty). Empty: false.
    bool (*GetDisplayScaledSize)(void* pDisplay, float& fW, float& fH) = nullptr;
    // SetPosition with the horizontal and vertical anchor kinds. Empty: nothing.
    void (*SetDisplayPosition)(void* pDisplay, float fX, float fY, int32_t iAnchorX, int32_t iAnchorY) = nullptr;
    // A sprite's blend mode "Additive", marked for redraw. Empty: nothing.
    void (*SetSpriteAdditive)(void* pSprite) = nullptr;
    // The HUD's fade state, its setter and its visibility override. Empty: 0, nothing.
    int32_t (*GetHUDFadeState)(void* pHUD) = nullptr;
    void (*SetHUDFadeState)(void* pHUD, int32_t iState) = nullptr;
    void (*SetHUDVisibilityOverride)(void* pHUD, bool bOverride) = nullptr;
    // A progress bar's blink flag. Empty: nothing.
    void (*SetProgressBarBlink)(void* pBar, bool bBlink) = nullptr;
    // Cutscene player: QueueCutscene(name) (starts it, or after the playing one). Empty: nothing.
    void (*QueueCutscene)(const char* szName) = nullptr;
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
