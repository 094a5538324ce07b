// The movement component's rows of the script method tables.
#include "game/components/movement/motion/MovementScriptMethods.h"

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "base/math/Vector3D.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/components/script/ScriptEntityAngles.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/components/script/WalkingEntityScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/script/SScriptCallArgs.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The component as a movement component, or null.
CMovementComponent* AsMovement(CComponent* p) {
    // The type test has to come first because static_cast checks nothing at run time. A component
    // of another type is thus treated by the rows as no movement.
    return CTypedObject::IsA(p, CMovementComponent::GetStaticType()) ? static_cast<CMovementComponent*>(p) : nullptr;
}

// Readers of the record's next field; 0, false or "" when the stream ends.
float ReadFloat(CRntFile& values) {
    // The default set here is what the caller gets at the end of the stream. The readers do not
    // rewind, so each continues where the one before stopped.
    float fValue = 0.0f;
    if (values.GetCursor() < values.GetSize()) values.ReadFormat("f", &fValue);
    return fValue;
}
bool ReadBool(CRntFile& values) {
    uint8_t uValue = 0;
    if (values.GetCursor() < values.GetSize()) values.ReadFormat("b", &uValue);
    return uValue != 0;
}
CRntString ReadText(CRntFile& values) {
    // The zero-filled buffer yields an empty text when nothing is read.
    char acText[CRntFile::kTextFieldSize] = {};
    if (values.GetCursor() < values.GetSize()) values.ReadFormat("s", acText);
    acText[CRntFile::kTextFieldSize - 1] = '\0';
    return CRntString(acText);
}
CVector3D ReadVector(CRntFile& values) {
    // Separate statements fix the order x, y, z. As constructor arguments the three calls could
    // run in another order and mix up the components.
    const float x = ReadFloat(values);
    const float y = ReadFloat(values);
    const float z = ReadFloat(values);
    return CVector3D(x, y, z);
}

// ---- Script component rows (its own movement)

int InterpolateToPosFor(CScriptComponent& component, SScriptCallArgs& args, CScriptMethodResults&) {
    // Rewinds once; the target and the seconds must then be read in the order of the row's "ffff".
    args.m_values.Seek(0, 0);
    const CVector3D vTarget = ReadVector(args.m_values);
    const float fSeconds = ReadFloat(args.m_values);
    // Without a movement component the call does nothing and still counts as answered, with no
    // results.
    if (CMovementComponent* p = AsMovement(component.GetMovement())) p->SetInterpolationTarget(vTarget, fSeconds);
    return 0;
}

int SetVelocity(CScriptComponent& component, SScriptCallArgs& args, CScriptMethodResults&) {
    args.m_values.Seek(0, 0);
    const CVector3D vVelocity = ReadVector(args.m_values);
    if (CMovementComponent* p = AsMovement(component.GetMovement())) p->SetVelocity(vVelocity);
    return 0;
}

// The interpolation component's position mode and its time; an unknown mode changes nothing.
int SetPosInterpolation(CScriptComponent& component, SScriptCallArgs& args, CScriptMethodResults&) {
    args.m_values.Seek(0, 0);
    const CRntString sMode = ReadText(args.m_values);
    const float fSeconds = ReadFloat(args.m_values);
    const CEntity* pEntity = component.GetOwner();
    // The component comes from the owner's cache, and a script without an owner takes the same
    // exit as one without interpolation.
    CComponent* pComponent = pEntity != nullptr ? pEntity->GetCachedComponent(E_CACHED_INTERPOLATION) : nullptr;
    if (!CTypedObject::IsA(pComponent, CInterpolationComponent::GetStaticType())) return 0;
    auto* pInterpolation = static_cast<CInterpolationComponent*>(pComponent);
    const int32_t iType = CInterpolationComponent::TypeFromName(sMode.CStr());
    if (iType == CInterpolationComponent::kUnknownType) return 0;
    // The present speed is passed back in, so just the mode and its time change.
    pInterpolation->SetPositionMode(iType, fSeconds, pInterpolation->m_fPositionSpeed);
    return 0;
}

// With an animation component the rotation can wait for the next action start:
// the first flag applies it through the entity, the third keeps the given angles
// for later only. Without one the built-in row has answered.
int RotateTo(CScriptComponent& component, SScriptCallArgs& args, CScriptMethodResults&) {
    CComponent* pComponent = component.GetAnimation();
    CEntity* pEntity = component.GetOwner();
    if (!CTypedObject::IsA(pComponent, CAnimationComponent::GetStaticType()) || pEntity == nullptr) {
        // Declines before the arguments are read, so their cursor has not moved.
        return kScriptMethodDeclined;
    }
    auto* pAnimation = static_cast<CAnimationComponent*>(pComponent);
    args.m_values.Seek(0, 0);
    const CVector3D vAngles = ReadVector(args.m_values);
    const bool bThroughEntity = ReadBool(args.m_values);
    const bool bPending = ReadBool(args.m_values);
    const bool bLaterOnly = ReadBool(args.m_values);
    if (bPending || bLaterOnly) {
        pAnimation->m_bPendingDirection = true;
        pAnimation->m_bPendingDirectionThroughEntity = bThroughEntity;
        // The current direction must be read before the new angles are applied below. With the
        // entity at y 0 and a given y of 1.57, the second flag alone keeps 0 as pending and turns
        // the entity to 1.57 now; the third keeps 1.57 as pending and leaves the entity at 0.
        pAnimation->m_vPendingDirection = bLaterOnly ? vAngles : pEntity->GetDirection();
        if (bLaterOnly) return 0;
    }
    // The same flag that was saved with the pending direction picks the route for the immediate
    // turn.
    if (bThroughEntity) {
        pEntity->SetDirection(vAngles);
    } else {
        StoreEntityAngles(*pEntity, vAngles);
    }
    return 0;
}

// The movement's under-water mark; nothing without a movement.
int IsUnderwater(CScriptComponent& component, SScriptCallArgs&, CScriptMethodResults& results) {
    if (const CMovementComponent* p = AsMovement(component.GetMovement())) results.PushBool(p->IsUnderwater());
    return results.GetCount();
}

// Tests the owner's present position against the water triggers, where IsUnderwater reports the
// stored mark. A result is pushed in each case, false when the movement or the owner is absent.
int CheckUnderwater(CScriptComponent& component, SScriptCallArgs&, CScriptMethodResults& results) {
    const CMovementComponent* p = AsMovement(component.GetMovement());
    const CEntity* pEntity = component.GetOwner();
    results.PushBool(p != nullptr && pEntity != nullptr &&
                     p->FindWaterTriggerAtPoint(pEntity->GetPosition()) != nullptr);
    return results.GetCount();
}

// Marks the movement under water when a water trigger holds the entity's position.
int CheckIfUnderWater(CScriptComponent& component, SScriptCallArgs&, CScriptMethodResults&) {
    PROJECT_ASSERT(component.GetOwner() != nullptr);
    if (const CMovementComponent* p = AsMovement(component.GetMovement())) p->IsInWater(&component);
    return 0;
}

// "b": the movement's under-water mark on or off.
int SetUnderwaterMode(CScriptComponent& component, SScriptCallArgs& args, CScriptMethodResults&) {
    CMovementComponent* p = AsMovement(component.GetMovement());
    if (p == nullptr) return 0;  // the entity has no movement component
    args.m_values.Seek(0, 0);
    // Goes through SetUnderwater, so a change of the mark also disables or enables the entity's
    // smart object component.
    p->SetUnderwater(ReadBool(args.m_values));
    return 0;
}

// The letters give the argument types in the order the function reads them, "sf" being a text and
// then a float. A change to the reads needs the same change here; rows without arguments have
// null.
const SScriptMethodRow kScriptRows[] = {
    {"InterpolateToPosFor", "ffff", &InterpolateToPosFor},
    {"SetPosInterpolation", "sf", &SetPosInterpolation},
    {"SetVelocity", "fff", &SetVelocity},
    {"RotateTo", "fffbbb", &RotateTo},
    {"IsUnderwater", nullptr, &IsUnderwater},
    {"CheckUnderwater", nullptr, &CheckUnderwater},
    {"CheckIfUnderWater", nullptr, &CheckIfUnderWater},
    {"SetUnderwaterMode", "b", &SetUnderwaterMode},
};

// ---- Walking-entity rows (the walking movement reference)

CMovementComponent* WalkingMovement(CWalkingEntityScriptComponent& component) {
    return AsMovement(component.GetWalkingMovement());
}

// Tells whether the named entity lies ahead on the x axis by more than the margin. An unknown
// name, or a missing owner or movement, answers false.
int CheckInViewDir(CWalkingEntityScriptComponent& component, SScriptCallArgs& args, CScriptMethodResults& results) {
    args.m_values.Seek(0, 0);
    const CRntString sName = ReadText(args.m_values);
    const float fMargin = ReadFloat(args.m_values);
    const CMovementComponent* p = WalkingMovement(component);
    const CEntity* pOwn = component.GetOwner();
    const CEntity* pOther = IEntityRegistry::Get().FindEntity(sName);
    bool bAhead = false;
    if (p != nullptr && pOwn != nullptr && pOther != nullptr) {
        const float fOwnX = pOwn->GetPosition().x, fOtherX = pOther->GetPosition().x;
        const float fFacing = p->GetFacingDirection().x;
        // With the own x at 100 and a margin of 50, facing right needs the other beyond 150 and
        // facing left needs it below 50; exactly 150 is not ahead. A facing x of zero gives false.
        bAhead = (fFacing > 0.0f && fOtherX > fOwnX + fMargin) || (fFacing < 0.0f && fOtherX < fOwnX - fMargin);
    }
    results.PushBool(bAhead);
    return results.GetCount();
}

int SetGhostTimeFor(CWalkingEntityScriptComponent& component, SScriptCallArgs& args, CScriptMethodResults&) {
    args.m_values.Seek(0, 0);
    const float fSeconds = ReadFloat(args.m_values);
    if (CMovementComponent* p = WalkingMovement(component)) p->m_fGhostTime = fSeconds;
    return 0;
}

int SetExtraZDepth(CWalkingEntityScriptComponent& component, SScriptCallArgs& args, CScriptMethodResults&) {
    args.m_values.Seek(0, 0);
    const float fDepth = ReadFloat(args.m_values);
    // Sets the depth directly, without the floor test and counting of SelectExtraZDepth. Other
    // entities of the class do count this value when they choose a lane.
    if (CMovementComponent* p = WalkingMovement(component)) p->m_fExtraDepth = fDepth;
    return 0;
}

int SetOnFloor(CWalkingEntityScriptComponent& component, SScriptCallArgs& args, CScriptMethodResults&) {
    args.m_values.Seek(0, 0);
    const bool bPropagate = ReadBool(args.m_values);
    const float fHeight = ReadFloat(args.m_values);
    // The first argument arrives as SnapToFloor's bRaw: true places through SetPosition, false
    // through StorePosition.
    if (CMovementComponent* p = WalkingMovement(component)) p->SnapToFloor(bPropagate, fHeight);
    return 0;
}

int ApplyImpulse(CWalkingEntityScriptComponent& component, SScriptCallArgs& args, CScriptMethodResults&) {
    args.m_values.Seek(0, 0);
    const CVector3D vImpulse = ReadVector(args.m_values);
    if (CMovementComponent* p = WalkingMovement(component)) p->SetImpulseVelocity(vImpulse);
    return 0;
}

int ApplyViewDirImpulse(CWalkingEntityScriptComponent& component, SScriptCallArgs& args, CScriptMethodResults&) {
    args.m_values.Seek(0, 0);
    const CVector3D v = ReadVector(args.m_values);
    if (CMovementComponent* p = WalkingMovement(component)) {
        // Just x is turned by the facing, so a positive x means forwards: 200 with a facing of -1
        // becomes -200. The y and z parts are used as given.
        p->SetImpulseVelocity(CVector3D(p->GetFacingDirection().x * v.x, v.y, v.z));
    }
    return 0;
}

// Kept apart from the table above because these functions take the walking-entity script
// component, which is a different function type.
const SWalkingEntityScriptMethodRow kWalkingRows[] = {
    {"CheckInViewDir", "sf", &CheckInViewDir}, {"SetGhostTimeFor", "f", &SetGhostTimeFor},
    {"SetExtraZDepth", "f", &SetExtraZDepth},  {"SetOnFloor", "bf", &SetOnFloor},
    {"ApplyImpulse", "fff", &ApplyImpulse},    {"ApplyViewDirImpulse", "fff", &ApplyViewDirImpulse},
};

}  // namespace

// The table has static storage, so the pointer stays valid while the program runs. It has no
// closing row, so a reader needs the count below.
const SScriptMethodRow* GetMovementScriptMethodRows() { return kScriptRows; }
// Computed from the array itself, so an added row is counted without further change. This works
// just where the array type is visible, not on the pointer returned above.
size_t GetMovementScriptMethodRowCount() { return sizeof(kScriptRows) / sizeof(kScriptRows[0]); }
const SWalkingEntityScriptMethodRow* GetMovementWalkingScriptMethodRows() { return kWalkingRows; }
size_t GetMovementWalkingScriptMethodRowCount() { return sizeof(kWalkingRows) / sizeof(kWalkingRows[0]); }
