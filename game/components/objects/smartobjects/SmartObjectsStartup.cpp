// The smart objects' classes and walking-entity script rows, installed at start-up.
#include "game/components/objects/smartobjects/SmartObjectsStartup.h"

#include "base/file/RntFile.h"
#include "game/components/objects/push/PushComponent.h"
#include "game/components/objects/smartobjects/SmartObjectComponent.h"
#include "game/components/objects/smartobjects/SmartObjectUserComponent.h"
#include "game/components/objects/startpoint/StartPointComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/components/script/WalkingEntityScriptComponent.h"
#include "game/components/script/WalkingEntityScriptMethods.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/script/SScriptCallArgs.h"

using base::file::CRntFile;
using base::global::CRntString;

namespace {

// Finds the user component on the entity that owns the calling script component. The result is
// null when that entity has no such component, so each row tests it before use.
CSmartObjectUserComponent* UserOf(CWalkingEntityScriptComponent& component) {
    return CSmartObjectUserComponent::Of(component.GetOwner());
}

// "sb": the named entity held and used at once (forced), skipping the start as asked.
int Use(CWalkingEntityScriptComponent& component, SScriptCallArgs& args, CScriptMethodResults& results) {
    // The buffer starts zeroed and its last byte is set to zero again after the read, so the text
    // handed to CRntString ends inside the array even if a name fills it.
    char acName[CRntFile::kTextFieldSize] = {};
    uint8_t uSkipStart = 0;
    // Both values must be read before anything is touched: a call with only the name counts below
    // 2 and leaves the held object as it was.
    if (args.m_values.ReadFormatFromStart("sb", acName, &uSkipStart) < 2) return results.GetCount();
    acName[CRntFile::kTextFieldSize - 1] = '\0';
    CSmartObjectUserComponent* pUser = UserOf(component);
    CEntity* pObject = IEntityRegistry::Get().FindEntity(CRntString(acName));
    // A user or object the level lacks: nothing.
    if (pUser == nullptr || pObject == nullptr) return results.GetCount();
    // Hold must come first, because UseSmartObject takes no entity and works on the held one. Its
    // true skips the check whether the object may be used; a script flag of 1 gives
    // UseSmartObject(true, true), which also skips the start. The returned bool is dropped, so the
    // script gets no sign of a refusal.
    pUser->Hold(pObject);
    pUser->UseSmartObject(true, uSkipStart != 0);
    return results.GetCount();
}

// "bb": success and force.
int FinishCurrentSmartObjectUse(CWalkingEntityScriptComponent& component, SScriptCallArgs& args,
                                CScriptMethodResults& results) {
    uint8_t uSuccess = 0, uForce = 0;
    if (args.m_values.ReadFormatFromStart("bb", &uSuccess, &uForce) < 2) return results.GetCount();
    // Success leads to stage 3, otherwise to idle. With force at 0 the call takes effect only once
    // the stage's action is over, so a script that must end the use at once passes 1.
    if (CSmartObjectUserComponent* pUser = UserOf(component)) pUser->CompleteUse(uSuccess != 0, uForce != 0);
    return results.GetCount();
}

// The name of the entity in use, or the empty text.
int GetSmartObjectInUse(CWalkingEntityScriptComponent& component, SScriptCallArgs&, CScriptMethodResults& results) {
    const CSmartObjectUserComponent* pUser = UserOf(component);
    const CEntity* pObject = pUser != nullptr ? pUser->GetUsedObject() : nullptr;
    // An object that is merely held, with its stage idle, also gives the empty text. One string is
    // pushed on every path, so the script can count on a result.
    results.PushString(pObject != nullptr ? pObject->GetName().CStr() : "");
    return results.GetCount();
}

CPushComponent* PushOf(CWalkingEntityScriptComponent& component) { return CPushComponent::From(component.GetPush()); }

int SetPushSpeedRatio(CWalkingEntityScriptComponent& component, SScriptCallArgs& args, CScriptMethodResults& results) {
    float fRatio = 0.0f;
    if (args.m_values.ReadFormatFromStart("f", &fRatio) < 1) return results.GetCount();
    // The speed is set before it is applied, so that the apply works with the new ratio; an entity
    // without a push component is left alone.
    if (CPushComponent* pPush = PushOf(component)) {
        pPush->SetPushAnimSpeed(fRatio);
        pPush->ApplyPushAnimSpeed();
    }
    return results.GetCount();
}

int ResetPushSpeedRatio(CWalkingEntityScriptComponent& component, SScriptCallArgs&, CScriptMethodResults& results) {
    if (CPushComponent* pPush = PushOf(component)) {
        // Restores the component's own constant, which undoes whatever ratio SetPushSpeedRatio
        // gave earlier.
        pPush->SetPushAnimSpeed(CPushComponent::kPushAnimSpeed);
        pPush->ApplyPushAnimSpeed();
    }
    return results.GetCount();
}

int StartPush(CWalkingEntityScriptComponent& component, SScriptCallArgs&, CScriptMethodResults& results) {
    if (CPushComponent* pPush = PushOf(component)) pPush->BeginPush();
    return results.GetCount();
}

int EndPush(CWalkingEntityScriptComponent& component, SScriptCallArgs&, CScriptMethodResults& results) {
    if (CPushComponent* pPush = PushOf(component)) pPush->EndPush();
    return results.GetCount();
}

// Each row holds the script name, the argument format (null for none) and the handler. Where a
// handler reads arguments it repeats the format in its own read, so change both together.
const SWalkingEntityScriptMethodRow kRows[] = {
    {"Use", "sb", &Use},
    {"FinishCurrentSmartObjectUse", "bb", &FinishCurrentSmartObjectUse},
    {"GetSmartObjectInUse", nullptr, &GetSmartObjectInUse},
    {"SetPushSpeedRatio", "f", &SetPushSpeedRatio},
    {"ResetPushSpeedRatio", nullptr, &ResetPushSpeedRatio},
    {"StartPush", "s", &StartPush},
    {"EndPush", "s", &EndPush},
};

}  // namespace

void StartSmartObjects() { RegisterWalkingEntityScriptMethodRows(kRows); }

// Takes the same table as the registration, so the two stay matched when a row is added or
// removed.
void StopSmartObjects() { UnregisterWalkingEntityScriptMethodRows(kRows); }
