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
    // --- Cutscenes: the components of the actors, the in-game entities and the game camera ---
    // Hand-back of a level entity: resets its AI and its model updater,
    // (the player: its loop action becomes the default loop for 5 s), starts the action at the
    // time with its last-fired-event frame -1, sets both pose flags and resets its playback. Empty: nothing.
    void (*StartHandBackAction)(CEntity* pEntity, const base::global::CRntString& sAction, float fTime) = nullptr;
    // The animation loses both pose flags. Empty: nothing.
    void (*ClearPoseFlags)(CEntity* pEntity) = nullptr;
    // The entity's model: shown or hidden (hiding also invalidates its pose). Empty: nothing.
    void (*SetModelVisible)(CEntity* pEntity, bool bVisible) = nullptr;
    // Input component: reset when enabled. Empty: nothing.
    void (*ResetInput)(CEntity* pEntity) = nullptr;
    // The skeleton pose of one entity's model given to another's (both with a skeleton). Empty: nothing.
    void (*CopySkeletonPose)(CEntity* pFrom, CEntity* pTo) = nullptr;
    // "CHAIN" component: switched on or off; with bReset its chain is reset. Empty: nothing.
    void (*EnableChain)(CEntity* pEntity, bool bEnable, bool bReset) = nullptr;
    // Camera component of the camera entity: near and far planes (false without one).
    bool (*GetCameraPlanes)(CEntity* pCamera, float& fNear, float& fFar) = nullptr;
    void (*SetCameraPlanes)(CEntity* pCamera, float fNear, float fFar) = nullptr;
    // Removes and deletes every camera effect. Empty: nothing.
    void (*RemoveCameraEffects)(CEntity* pCamera) = nullptr;
    // Its field of view. Empty: 0.
    float (*GetCameraFov)(CEntity* pCamera) = nullptr;
    // Its update with the step. Empty: nothing.
    void (*UpdateCamera)(CEntity* pCamera, float fDt) = nullptr;
    // Every controller flagged for a restart and the active one snapped (or blended). Empty: nothing.
    void (*RestartCameraCtrls)(CEntity* pCamera, bool bSnap) = nullptr;
    // The "ANIMATED" controller: when it is an animated-camera controller its state goes to 2
    // when below (calling its script when set) and the answer is true. Empty: false.
    bool (*BeginAnimatedCamera)(CEntity* pCamera) = nullptr;
    // Configures it with the block and the camera animation (null: released from it) and, when
    // it is enabled and the animation given, activates it with the raw-change value. Empty: nothing.
    void (*ConfigureAnimatedCamera)(CEntity* pCamera, CProps* pProps,
                                    engine::items::animation::CCameraAnimation* pAnimation, bool bRawChange) = nullptr;
    // Its animation time. Empty: nothing.
    void (*SetAnimatedCameraTime)(CEntity* pCamera, float fTime) = nullptr;
    // Its camera position and target direction; false without one. Empty: false.
    bool (*GetAnimatedCameraView)(CEntity* pCamera, base::math::CVector3D& vPosition,
                                  base::math::CVector3D& vDirection) = nullptr;

    // --- Cutscene player and director ---
    // Smart-object user component: its busy flag while a cutscene holds control. Empty: nothing.
    void (*SetSmartObjectUserBusy)(CEntity* pPlayer, bool bBusy) = nullptr;
    // Input component: stops observing the pad, or observes it again (priority at
    // least 1). Empty: nothing.
    void (*SetInputObservesPad)(CEntity* pPlayer, bool bObserve) = nullptr;
    // Magic component: turns its active power off. Empty: nothing.
    void (*DeactivateActivePower)(CEntity* pPlayer) = nullptr;
    // Player attack component: clears its input buffers, then runs its control-taken
    // operation and is disabled (bTaken), or is enabled again. Empty: nothing.
    void (*SetAttackControlTaken)(CEntity* pPlayer, bool bTaken) = nullptr;
    // GUI manager: accepts its active message. Empty: nothing.
    void (*AcceptActiveGUIMessage)() = nullptr;
    // Subtitles: stops the caption and the voice. Empty: nothing.
    void (*StopSubtitles)() = nullptr;
    // Subtitles: stops the voice stream when it plays. Empty: nothing.
    void (*StopSubtitleVoice)() = nullptr;

    // --- Quick-time events ---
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

    // --- Intro logos, main menu, cutscene and credits modes: the GUI by opaque display handles ---
    // (IsDisplayAlive, SetDisplayEnabled, UpdateDisplay and, in the block of the in-game modes,
    // CreateScriptDisplay, DestroyDisplay, RefreshGUIRoot and FlushGUIInput serve these modes too.)
    // A display-object container, a sprite or a label made and initialised under the name, not
    // yet in the tree; null when it cannot be made. Empty: null.
    void* (*CreateDisplayObjectContainer)(const char* szName) = nullptr;
    void* (*CreateSprite)(const char* szName) = nullptr;
    void* (*CreateLabel)(const char* szName) = nullptr;
    // Adds the child under the container (null: the GUI root). Empty: nothing.
    void (*AddDisplayChild)(void* pContainer, void* pChild) = nullptr;
    // The GUI root has a child of that name. Empty: false.
    bool (*HasRootChild)(const char* szName) = nullptr;
    // A sprite's sprite item; its tint; its autosize flag. Empty: nothing.
    void (*SetSpriteItem)(void* pSprite, const char* szItem) = nullptr;
    void (*SetDisplayTint)(void* pDisplay, float fR, float fG, float fB, float fA) = nullptr;
    void (*SetDisplayAutoSize)(void* pDisplay, bool bAutoSize) = nullptr;
    // A label's style, font and text (its literal keys resolved). Empty: nothing.
    void (*SetLabelStyle)(void* pLabel, const char* szStyle) = nullptr;
    void (*SetLabelFont)(void* pLabel, const char* szFont) = nullptr;
    void (*SetLabelText)(void* pLabel, const char* szText) = nullptr;
    // Places the element centred horizontally at x and vertically at y, in fractions of the
    // screen (x 0 the centre, y 0 the top, 1 the bottom). Empty: nothing.
    void (*PlaceDisplay)(void* pDisplay, float fX, float fY) = nullptr;
    // Its resolved y and its height, in fractions of the screen height; false when unknown. Empty: false.
    bool (*GetDisplayPlacement)(void* pDisplay, float& fY, float& fHeight) = nullptr;
    // The label or the progress bar at the dotted path below the container; null when missing. Empty: null.
    void* (*FindLabel)(void* pContainer, const char* szPath) = nullptr;
    void* (*FindProgressBar)(void* pContainer, const char* szPath) = nullptr;
    // A progress bar's value, 0 to 1. Empty: nothing.
    void (*SetProgressBarValue)(void* pBar, float fValue) = nullptr;
    // The GUI stage made visible (its flag set, its scene blend and camera re-applied). Empty: nothing.
    void (*ShowGUIStage)(const char* szStage) = nullptr;
    // The GUI manager's message manager, created when missing. Empty: nothing.
    void (*EnsureGUIMessageManager)() = nullptr;

    // --- Scenario change, level load, player and checkpoints ---
    // GUI manager: shows the text in the style with the priority (ShowMessage). Empty: nothing.
    void (*ShowGUIMessage)(const char* szText, const char* szStyle, int32_t iPriority) = nullptr;
    // Player movement: holds the magnetic-rails item. Empty: false.
    bool (*HasMagneticRailsItem)(CEntity* pEntity) = nullptr;
    // Start-point component of the entity: it asks for the floor snap. Empty: false.
    bool (*StartPointSnapsToFloor)(CEntity* pStart) = nullptr;
    // Start-point component of the entity: acts on the arriving player; false without one.
    bool (*StartPointArrival)(CEntity* pStart, CEntity* pPlayer) = nullptr;
    // Inventory component: the checkpoint section of the entity's inventory; false without one.
    bool (*GetInventorySection)(CEntity* pEntity, base::global::CRntString& sSection) = nullptr;
    // Life component: current and maximum life; false without one (the reload reads the
    // stored values; the answer tells whether the player has one). Empty: false.
    bool (*GetLife)(CEntity* pEntity, float& fLife, float& fMaxLife) = nullptr;
    // Magic component: current and maximum magic and its difficulty energy factor; false without one.
    bool (*GetMagic)(CEntity* pEntity, float& fMagic, float& fMaxMagic, float& fEnergyFactor) = nullptr;
    // Player life component: its death countdown stopped (-1). Empty: nothing.
    void (*StopDeathCountdown)(CEntity* pEntity) = nullptr;
    // Minimap: the in-game mode's minimap restores its state from the blackboard. Empty: nothing.
    void (*RestoreMinimapState)(CBlackboard* pBlackboard) = nullptr;
    // --- In-game, in-game menu and recovery modes ---
    // GUI, by opaque display handles (IsDisplayAlive, SetDisplayEnabled and UpdateDisplay
    // above serve these too). A script display object of the name made from the script
    // (CGUIManager::CreateScriptComponent) and added as the last child of the parent (null:
    // the GUI root); null when the script makes none. Empty: null.
    void* (*CreateScriptDisplay)(const char* szName, const char* szScript, void* pParent) = nullptr;
    // Removes the object from its parent, releases and deletes it. Empty: nothing.
    void (*DestroyDisplay)(void* pDisplay) = nullptr;
    // The object at the dotted path under the root when it is a display-object container;
    // null otherwise. Empty: null.
    void* (*FindDisplayContainer)(void* pRoot, const char* szPath) = nullptr;
    // The object at the dotted path under the root when it is a 3D model view (or derives
    // from one); null otherwise. Empty: null.
    void* (*FindDisplayModel3D)(void* pRoot, const char* szPath) = nullptr;
    // The GUI root updated with time 0 and redrawn. Empty: nothing.
    void (*RefreshGUIRoot)() = nullptr;
    // The GUI manager forgets its pending script components. Empty: nothing.
    void (*ClearPendingScriptComponents)() = nullptr;
    // The GUI's pending input is dropped. Empty: nothing.
    void (*FlushGUIInput)() = nullptr;
    // GUI message manager: its enabled flag and its setter. Empty: false, nothing.
    bool (*IsMessageManagerEnabled)() = nullptr;
    void (*SetMessageManagerEnabled)(bool bEnabled) = nullptr;
    // The first message of its queue has a style with "PauseGame" set. Empty: false.
    bool (*IsPausingMessageShown)() = nullptr;
    // The shown message suspended, or the suspended one shown again. Empty: nothing.
    void (*SuspendActiveMessage)() = nullptr;
    void (*ResumeSuspendedMessage)() = nullptr;
    // Ilvaro's attack component of the player: hides (false) or shows its tinted overlay
    // model. Empty: nothing.
    void (*SetIlvaroOverlayVisible)(CEntity* pPlayer, bool bVisible) = nullptr;
    // Smart-object user component ("SMARTOBJECTUSER"): the entity it is using, or null. Empty: null.
    CEntity* (*GetUsedSmartObject)(CEntity* pPlayer) = nullptr;
    // The sound actors of the entity's positional-sound component (two), area-sound component
    // and thrower-trap component, at most iMax into apOut; their number. Empty: 0.
    int32_t (*GetEntitySoundActors)(CEntity* pEntity, sound::ISoundActor** apOut, int32_t iMax) = nullptr;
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
