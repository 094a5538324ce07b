// The player movement's rows of the walking-entity script method table.
#include "game/components/movement/player/PlayerMovementScriptMethods.h"

#include "base/file/RntFile.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/components/script/WalkingEntityScriptComponent.h"
#include "game/components/script/WalkingEntityScriptProperties.h"
#include "game/core/script/SScriptCallArgs.h"

using base::file::CRntFile;

namespace {

// The walking entity's movement as a player movement, or null.
CPlayerMovement* PlayerMovementOf(CWalkingEntityScriptComponent& component) {
    // The type test must come before the cast, because a walking entity may have another kind of
    // movement. The script methods then do nothing and still return 0.
    CComponent* p = component.GetWalkingMovement();
    return CTypedObject::IsA(p, CPlayerMovement::GetStaticType()) ? static_cast<CPlayerMovement*>(p) : nullptr;
}

// A call without its flag acts like a call with false, because uOn starts at 0 and is passed on
// either way.
int EnableNarrowControlInCollisions(CWalkingEntityScriptComponent& component, SScriptCallArgs& args,
                                    CScriptMethodResults&) {
    args.m_values.Seek(0, 0);
    uint8_t uOn = 0;
    if (args.m_values.GetCursor() < args.m_values.GetSize()) args.m_values.ReadFormat("b", &uOn);
    if (CPlayerMovement* p = PlayerMovementOf(component)) p->EnableNarrowControlInCollisions(uOn != 0);
    return 0;
}

// The name is read into a zeroed buffer of fixed size, and the last byte is set to zero after the
// read, so the text ends even when it fills the field.
int SetCustomMagneticEffect(CWalkingEntityScriptComponent& component, SScriptCallArgs& args, CScriptMethodResults&) {
    args.m_values.Seek(0, 0);
    char acName[CRntFile::kTextFieldSize] = {};
    if (args.m_values.GetCursor() < args.m_values.GetSize()) args.m_values.ReadFormat("s", acName);
    acName[CRntFile::kTextFieldSize - 1] = '\0';
    if (CPlayerMovement* p = PlayerMovementOf(component)) p->SetCustomMagneticEffect(acName);
    return 0;
}

// Takes no arguments; the work is done by dropping the movement's chain target.
int CancelDrawSmartObjectLeaveProceduralChain(CWalkingEntityScriptComponent& component, SScriptCallArgs&,
                                              CScriptMethodResults&) {
    if (CPlayerMovement* p = PlayerMovementOf(component)) p->ClearChainTarget();
    return 0;
}

// The script name differs from the method behind it: the call starts the fall to the void.
int ForcePanicFall(CWalkingEntityScriptComponent& component, SScriptCallArgs&, CScriptMethodResults&) {
    if (CPlayerMovement* p = PlayerMovementOf(component)) p->StartFallToVoid();
    return 0;
}

int SetRunEnabled(CWalkingEntityScriptComponent& component, SScriptCallArgs& args, CScriptMethodResults&) {
    args.m_values.Seek(0, 0);
    // The flag must really be read before anything is switched, so a missing argument is not taken
    // for false as it is in EnableNarrowControlInCollisions.
    uint8_t uOn = 0;
    // Without its flag the call switches nothing.
    if (args.m_values.GetCursor() >= args.m_values.GetSize() || args.m_values.ReadFormat("b", &uOn) != 1) return 0;
    if (CPlayerMovement* p = PlayerMovementOf(component)) p->SetRunAllowed(uOn != 0);
    return 0;
}

int ForceUngripFromSwingPoint(CWalkingEntityScriptComponent& component, SScriptCallArgs&, CScriptMethodResults&) {
    if (CPlayerMovement* p = PlayerMovementOf(component)) p->Ungrip(false);
    return 0;
}

// "SetSpecialControl" (enabled, the point's x, y, z, the text); without its flag it does nothing.
int SetSpecialControl(CWalkingEntityScriptComponent& component, SScriptCallArgs& args, CScriptMethodResults&) {
    args.m_values.Seek(0, 0);
    uint8_t uOn = 0;
    // The zeros stand in for coordinates that are not read: the check below asks for the flag
    // alone, so a call with just the flag can pass the point (0, 0, 0).
    float afPoint[3] = {};
    char acText[CRntFile::kTextFieldSize] = {};
    if (args.m_values.GetCursor() >= args.m_values.GetSize() ||
        args.m_values.ReadFormat("bfffs", &uOn, &afPoint[0], &afPoint[1], &afPoint[2], acText) < 1) {
        return 0;
    }
    acText[CRntFile::kTextFieldSize - 1] = '\0';
    if (CPlayerMovement* p = PlayerMovementOf(component)) {
        p->SetSpecialControl(uOn != 0, base::math::CVector3D(afPoint[0], afPoint[1], afPoint[2]), acText);
    }
    return 0;
}

int SetSpecificWallJumpImpulse(CWalkingEntityScriptComponent& component, SScriptCallArgs& args, CScriptMethodResults&) {
    // ReadFormatFromStart needs no Seek before it. Both values go into locals, so a call with one
    // number changes neither x nor y.
    float fX = 0.0f, fY = 0.0f;
    // Without both values the impulse stays as it was.
    if (args.m_values.ReadFormatFromStart("ff", &fX, &fY) != 2) return 0;
    if (CPlayerMovement* p = PlayerMovementOf(component)) p->SetSpecificWallJumpImpulse(fX, fY);
    return 0;
}

int SetDefaultMagneticEffect(CWalkingEntityScriptComponent& component, SScriptCallArgs&, CScriptMethodResults&) {
    if (CPlayerMovement* p = PlayerMovementOf(component)) p->SetDefaultMagneticEffect();
    return 0;
}

// Each row ties a script name and its argument format to a handler. The format has to match what
// the handler reads: "bfffs" here and in SetSpecialControl describe the same five arguments, so
// change both together.
const SWalkingEntityScriptMethodRow kRows[] = {
    {"EnableNarrowControlInCollisions", "b", &EnableNarrowControlInCollisions},
    {"SetCustomMagneticEffect", "s", &SetCustomMagneticEffect},
    {"CancelDrawSmartObjectLeaveProceduralChain", "", &CancelDrawSmartObjectLeaveProceduralChain},
    {"ForcePanicFall", "", &ForcePanicFall},
    {"SetRunEnabled", "b", &SetRunEnabled},
    {"ForceUngripFromSwingPoint", "", &ForceUngripFromSwingPoint},
    {"SetSpecialControl", "bfffs", &SetSpecialControl},
    {"SetSpecificWallJumpImpulse", "ff", &SetSpecificWallJumpImpulse},
    {"SetDefaultMagneticEffect", "", &SetDefaultMagneticEffect},
};

// One function serves both directions: a set copies bValue into the movement, a query fills bValue
// from it. False means the property does not apply to this entity, and bValue is then untouched.
bool AllowStartSwimAnimation(CWalkingEntityScriptComponent& component, bool& bValue, bool bSet) {
    CPlayerMovement* p = PlayerMovementOf(component);
    if (p == nullptr) return false;  // the entity has no player movement
    if (bSet) {
        p->m_bAllowStartSwimAnimation = bValue;
    } else {
        bValue = p->m_bAllowStartSwimAnimation;
    }
    return true;
}

// The read-only states of the player movement.
template <bool (*Query)(const CPlayerMovement&)>
bool PlayerState(CWalkingEntityScriptComponent& component, bool& bValue, bool bSet) {
    // The query is a template argument, so each state gets its own function with the plain
    // signature that the row table needs, without repeating the lookup.
    const CPlayerMovement* p = PlayerMovementOf(component);
    // A set is refused with false, which is what makes these properties read-only; bValue keeps
    // what the caller put in.
    if (p == nullptr || bSet) return false;
    bValue = Query(*p);
    return true;
}

// These free functions exist because the template takes a plain function pointer, which a pointer
// to a member function cannot be.
bool IsSwimmingState(const CPlayerMovement& movement) { return movement.IsSwimming(); }
bool IsDivingState(const CPlayerMovement& movement) { return movement.IsDiving(); }
bool IsHaltedState(const CPlayerMovement& movement) { return movement.IsHalted(); }
bool IsRappellingState(const CPlayerMovement& movement) { return movement.IsRappelling(); }

// The strings are what scripts ask for and need not match the method behind them: "GhostTime"
// answers with IsHalted. Changing a string here breaks the scripts that use it.
const SWalkingEntityBoolPropertyRow kBoolRows[] = {
    {"AllowStartSwimAnimation", &AllowStartSwimAnimation},
    {"IsSwimming", &PlayerState<&IsSwimmingState>},
    {"IsDiving", &PlayerState<&IsDivingState>},
    {"GhostTime", &PlayerState<&IsHaltedState>},
    {"IsRappeling", &PlayerState<&IsRappellingState>},
};

}  // namespace

// The table is static, so the pointer stays valid for the whole run. It has no end marker, so
// callers must take the length from the count function.
const SWalkingEntityBoolPropertyRow* GetPlayerMovementBoolPropertyRows() { return kBoolRows; }
// The count comes from the array itself, so a new row needs no other change.
size_t GetPlayerMovementBoolPropertyRowCount() { return sizeof(kBoolRows) / sizeof(kBoolRows[0]); }

// Works like the property table above: use it together with its own count, not with the count of
// the bool rows.
const SWalkingEntityScriptMethodRow* GetPlayerMovementScriptMethodRows() { return kRows; }
size_t GetPlayerMovementScriptMethodRowCount() { return sizeof(kRows) / sizeof(kRows[0]); }
