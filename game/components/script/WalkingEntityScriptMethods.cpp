// The walking-entity script component's method table and its built-in rows:
// the answers of the animation rows without an animation component (with one,
// the rows the animation family registers answer), and the rows that need no
// component class of their own.
#include "game/components/script/WalkingEntityScriptMethods.h"

#include "base/global/RntList.h"
#include "game/components/objects/grab/GrabComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/components/script/WalkingEntityScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/SScriptCallArgs.h"

namespace {

// Pushes the text when the entity has no animation component; declines otherwise.
int AnswerWithoutAnimation(CWalkingEntityScriptComponent& script, CScriptMethodResults& results, const char* pText) {
    CEntity* pEntity = script.GetOwner();
    if (pEntity != nullptr && pEntity->GetCachedComponent(E_CACHED_ANIMATION) != nullptr) {
        return kScriptMethodDeclined;
    }
    results.PushString(pText);
    return results.GetCount();
}

int SetPrefixWithoutAnimation(CWalkingEntityScriptComponent& script, SScriptCallArgs&, CScriptMethodResults& results) {
    return AnswerWithoutAnimation(script, results, "No animation component for entity");
}

int SetDefaultLoopWithoutAnimation(CWalkingEntityScriptComponent& script, SScriptCallArgs&,
                                   CScriptMethodResults& results) {
    return AnswerWithoutAnimation(script, results, "No animation component component for entity");
}

// The entity leaves the other entities' boxes along X by the two factors, in order.
int FindCloserValidPosition(CWalkingEntityScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CEntity* pEntity = script.GetOwner();
    float fFirst = 0.0f;
    float fSecond = 0.0f;
    args.m_values.ReadFormatFromStart("ff", &fFirst, &fSecond);
    base::global::CRntList<float> factors;
    factors.PushBack(fFirst);
    factors.PushBack(fSecond);
    pEntity->MoveOutOfEntities(factors);
    return 0;
}

// Accepted and without effect.
int SetSweetDeathRevivePos(CWalkingEntityScriptComponent&, SScriptCallArgs&, CScriptMethodResults&) { return 0; }

// The Enabled flag of the entity's grab component; false without one.
int IsOnGrab(CWalkingEntityScriptComponent& script, SScriptCallArgs&, CScriptMethodResults& results) {
    CEntity* pEntity = script.GetOwner();
    const CComponent* pGrab = pEntity != nullptr ? pEntity->GetCachedComponent(E_CACHED_GRAB) : nullptr;
    results.PushBool(pGrab != nullptr && pGrab->IsEnabled());
    return results.GetCount();
}

// The entity's grab component, or null.
CGrabComponent* GrabOf(CWalkingEntityScriptComponent& script) { return CGrabComponent::Of(script.GetOwner()); }

// Ends the running grab; nothing without a grab component.
int EndGrab(CWalkingEntityScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) {
    if (CGrabComponent* pGrab = GrabOf(script)) pGrab->CancelGrab();
    return 0;
}

// The name of the entity found by the grab component (the empty text for none); no result without one.
int PushGrabName(CWalkingEntityScriptComponent& script, CScriptMethodResults& results, bool bGrabber) {
    const CGrabComponent* pGrab = GrabOf(script);
    if (pGrab == nullptr) return 0;  // the class may not give the entity this component
    const CEntity* pEntity = bGrabber ? pGrab->FindGrabPartner() : pGrab->FindGrabbedEntity();
    results.PushString(pEntity != nullptr ? pEntity->GetName().CStr() : "");
    return results.GetCount();
}

int GetGrabberName(CWalkingEntityScriptComponent& script, SScriptCallArgs&, CScriptMethodResults& results) {
    return PushGrabName(script, results, true);
}

int GetGrabbedName(CWalkingEntityScriptComponent& script, SScriptCallArgs&, CScriptMethodResults& results) {
    return PushGrabName(script, results, false);
}

const SWalkingEntityScriptMethodRow kBuiltInRows[] = {
    {"SetPrefix", "sb", SetPrefixWithoutAnimation},
    {"SetDefaultLoop", "s", SetDefaultLoopWithoutAnimation},
    {"FindCloserValidPosition", "ff", FindCloserValidPosition},
    {"SetSweetDeathRevivePos", "fff", SetSweetDeathRevivePos},
    {"IsOnGrab", nullptr, IsOnGrab},
    {"EndGrab", nullptr, EndGrab},
    {"GetGrabberName", nullptr, GetGrabberName},
    {"GetGrabbedName", nullptr, GetGrabbedName},
};

}  // namespace

TScriptMethodTable<CWalkingEntityScriptComponent>& GetWalkingEntityScriptMethodTable() {
    static TScriptMethodTable<CWalkingEntityScriptComponent> s_table(kBuiltInRows,
                                                                     sizeof(kBuiltInRows) / sizeof(kBuiltInRows[0]));
    return s_table;
}

bool RegisterWalkingEntityScriptMethodRows(const SWalkingEntityScriptMethodRow* pRows, size_t uCount) {
    return GetWalkingEntityScriptMethodTable().Register(pRows, uCount);
}

bool UnregisterWalkingEntityScriptMethodRows(const SWalkingEntityScriptMethodRow* pRows) {
    return GetWalkingEntityScriptMethodTable().Unregister(pRows);
}
