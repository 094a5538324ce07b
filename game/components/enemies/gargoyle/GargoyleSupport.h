// What the gargoyles' definitions and states share: the one-state machine of
// the statues, the animation and motion requests, the entity lookup by name
// and the script methods' argument test.
#pragma once

#include <cstdint>

#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"

class CAnimationComponent;
class CEntity;
class CMovementComponent;
class COfensiveSpiritComponent;
class CScriptMethodResults;
class CStateMachine;
class CType;
struct SScriptCallArgs;

namespace gargoyle {

// Squared distances of arrival (40 units) and of the fly-in goal (100 units).
constexpr float kStartPointReachedSq = 1600.0f;
constexpr float kGoalReachedSq = 10000.0f;

// A state of the class, attached to the owner, the machine's only state and its initial one
// (entered by the machine's first update); false without a machine.
bool CreateOnlyState(CStateMachine* pMachine, CEntity* pOwner, const CType* pType);
// Requests the action, not forced, blended; nothing without an animation.
void RequestAnimation(CAnimationComponent* pAnimation, const char* pAction);
// The current action's name holds the text (false without an animation).
bool CurrentAnimationContains(const CAnimationComponent* pAnimation, const char* pText);
// Sets the move direction, the facing and the speed factor; nothing without a movement.
void Move(CMovementComponent* pMovement, const base::math::CVector3D& vMove, const base::math::CVector3D& vFacing,
          float fSpeed);
// The game manager's entity of the name, or null.
CEntity* FindEntity(const char* pName);
// The movement of the player's offensive spirit (through the player's "MAGIC"), or null.
COfensiveSpiritComponent* PlayerOfensiveSpirit();

// How a script method's call matches a method of the name and letters.
enum EMethodCall : int32_t {
    E_CALL_OTHER = 0,  // another name, or the name with other letters
    E_CALL_PROBE = 1,  // the name without a record: the method exists
    E_CALL_RUN = 2,    // the name with its letters
};
EMethodCall MatchMethod(const base::global::CRntString& sName, const SScriptCallArgs* pArgs, const char* pName,
                        const char* pLetters);
// The text of a "s"/"sb" record (and its flag); false when it cannot be read.
bool ReadNameArgs(SScriptCallArgs& args, char (&acName)[base::file::CRntFile::kTextFieldSize], bool* pFlag);
// Pushes the methods' result 0; the call is handled.
bool Handled(CScriptMethodResults& results);

}  // namespace gargoyle
