// What the Quillane states share: the names of her actions and effects, the
// four variables of her substate machine, the animation notifications, facing
// the target, action requests, the camera effect and the logic effect presets.
// Free functions over the game's singletons and the state's components; every
// missing component or preset skips its step. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"

class CAIState;
class CAnimationComponent;
class CBlackboard;
class CStateMachine;
struct SScriptCallArgs;

namespace quillane {

// The machine variables.
inline constexpr const char* kTimeToAttack = "TimeToAttack";
inline constexpr const char* kSelectedAttack = "SelectedAttack";
inline constexpr const char* kInitialAnim = "InitialAnim";
inline constexpr const char* kNumAttacks = "NumAttacks";

// Actions.
inline constexpr const char* kUnderground = "underground";
inline constexpr const char* kImmersion = "immersion";
inline constexpr const char* kAscension = "ascension";
inline constexpr const char* kStunned = "stunned";
inline constexpr const char* kRelax = "relax";

// The camera effect and logic effect preset of her attacks, the presets of the underground wait.
inline constexpr const char* kDefaultEffect = "QUILLANE_DEFAULT";
inline constexpr const char* kUndergroundEnterPreset = "QUILLANE_UNDERGROUND_ENTER";
inline constexpr const char* kUndergroundUpdatePreset = "QUILLANE_UNDERGROUND_UPDATE";

// The game blackboard's section of the fight and its charge flag.
inline constexpr const char* kSection = "QUILLANE";
inline constexpr const char* kChargeBounding = "charge_bounding";

// The attack families, told apart by these words in the attack's name.
inline constexpr const char* kStab = "STAB";
inline constexpr const char* kCharge = "CHARGE";
inline constexpr const char* kGrab = "GRAB";

// Wall tests of her placing use this normal threshold.
inline constexpr float kWallThreshold = 0.4f;

// What an "OnAnimStart" or "OnAnimEnd" call asks of a state.
enum EAnimCall : int32_t {
    E_ANIM_CALL_OTHER,    // another method, or the notification with another format: not handled
    E_ANIM_CALL_NO_DATA,  // a probe, or no arguments: handled, nothing to do
    E_ANIM_CALL_START,    // "OnAnimStart" with "s": the action name is read
    E_ANIM_CALL_END,      // "OnAnimEnd" with "s"
};

// Reads the notification; sAction gets the action name for START and END.
EAnimCall ReadAnimCall(const base::global::CRntString& sName, SScriptCallArgs* pArgs,
                       base::global::CRntString& sAction);
// The exact name (letter case counts).
bool Is(const base::global::CRntString& sName, const char* pText);
// The text occurs in the name (letter case counts).
bool Contains(const base::global::CRntString& sName, const char* pText);

// Machine variables: a missing one (or one of another type) reads as 0 or "".
float GetFloat(CStateMachine& machine, const char* pName);
int32_t GetInt(CStateMachine& machine, const char* pName);
base::global::CRntString GetString(CStateMachine& machine, const char* pName);
void SetFloat(CStateMachine& machine, const char* pName, float fValue);
void SetInt(CStateMachine& machine, const char* pName, int32_t iValue);
void SetString(CStateMachine& machine, const char* pName, const char* pValue);

// The owner's current behaviour-preset index; 0 without an AI component.
int32_t GetStage(const CAIState& state);
// Requests the action with the remaining events kept firing, blended; nothing without the component.
void RequestAction(CAnimationComponent* pAnimation, const char* pAction, bool bForce);
// The current action's name contains the text (false without the component).
bool ActionContains(const CAnimationComponent* pAnimation, const char* pText);
// Stands where she is facing the target ((1, 0, 0) without one) and turns her yaw toward it;
// nothing without her navigation.
void FaceTarget(CAIState& state);
// The game blackboard's flag "charge_bounding".
void SetChargeBounding(bool bOn);
// Takes the camera effect "QUILLANE_DEFAULT" off the camera (when it exists).
void StopDefaultEffect();
// Stops the camera effect, then applies the logic preset "QUILLANE_DEFAULT" (when both exist).
void RestartDefaultEffect();
// Applies the game manager's logic preset of the id with a zero direction, when it exists.
void ApplyLogicPreset(const char* pId);

}  // namespace quillane
