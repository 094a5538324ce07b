// The trigger's activation conditions: defaults, additions, the run and their fired flags.
#include <cstdint>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "base/math/Box.h"
#include "base/mem/Memory.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Keeps the trigger's list of owned conditions and runs those that match an event. Conditions come
// from default callbacks or from script messages, and both kinds enter through AddCondition, which
// keeps names unique. A run filters by event, enabled flag, fired flag, class and side, then calls
// the level function and executes the action. Names matter beyond lookup: they are part of the
// blackboard key under which a fired flag is saved after a run and loaded again.
const CRntString kNoCallback;

// This name is how a default condition is found again, so creation and lookup must both get it
// from here.
CRntString DefaultConditionName(int32_t iEvent) {
    CRntString sName(CTriggerComponent::kEventNames[iEvent]);
    sName += "_Default";
    return sName;
}

}  // namespace

const CRntString& CTriggerComponent::SActivationCondition::GetCallback() const {
    // Returns a named empty string because the result is a reference; a temporary would be gone
    // before the caller could read it.
    return m_Action.m_bScriptEvent ? kNoCallback : m_Action.m_sEventFunction;
}

// A replacement goes to the end of the list, so it also runs after the conditions that were behind
// the old one. It brings its own fired flag, so a condition that had fired can fire again.
void CTriggerComponent::AddCondition(SActivationCondition* pCondition) {
    PROJECT_ASSERT(pCondition != nullptr);
    for (auto* pNode = m_Conditions.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (pNode->m_value->m_sName.Equals(pCondition->m_sName.CStr())) {
            base::mem::Delete(pNode->m_value);
            m_Conditions.RemoveNode(pNode);
            // Names are unique, so there is no second match to look for, and the removed node must
            // not be used to step on.
            break;
        }
    }
    m_Conditions.PushBack(pCondition);
}

void CTriggerComponent::DeleteAllConditions() {
    // The list holds plain pointers, so the conditions are freed before the nodes that lead to
    // them are dropped.
    for (SActivationCondition* pCondition : m_Conditions) base::mem::Delete(pCondition);
    m_Conditions.Clear();
}

// Searches by name, not by event: a condition added by message under the name "OnEnter_Default" is
// taken as the default one too.
CTriggerComponent::SActivationCondition* CTriggerComponent::GetDefaultCondition(int32_t iEvent, bool bCreate) {
    PROJECT_ASSERT(iEvent >= E_TRIGGER_ON_ENTER && iEvent <= E_TRIGGER_ON_ALL_EXIT);
    const CRntString sName = DefaultConditionName(iEvent);
    for (SActivationCondition* pCondition : m_Conditions) {
        if (pCondition->m_sName.Equals(sName.CStr())) return pCondition;
    }
    if (!bCreate) return nullptr;
    auto* pCondition = base::mem::New<SActivationCondition>(base::mem::E_ALLOC_LOGIC);
    pCondition->m_sName = sName;
    pCondition->m_iEvent = iEvent;
    // A default condition has no action data of its own, so it reads an empty record;
    // SetDefaultCallback supplies the function afterwards.
    CRntFile empty;
    pCondition->m_Action.ReadWithOwner(m_pOwner, empty);
    AddCondition(pCondition);
    return pCondition;
}

void CTriggerComponent::SetDefaultCallback(int32_t iEvent, const CRntString& sFunction) {
    SActivationCondition* pCondition = GetDefaultCondition(iEvent, true);
    // While this flag is set, GetCallback returns the empty string and the function stored below
    // would not be called.
    pCondition->m_Action.m_bScriptEvent = false;
    pCondition->m_Action.m_sEventFunction = sFunction;
}

void CTriggerComponent::SetDefaultConditionRepeat(int32_t iEvent, bool bRepeat) {
    if (SActivationCondition* pCondition = GetDefaultCondition(iEvent, false)) pCondition->m_bRepeat = bRepeat;
}

bool CTriggerComponent::AddActivationCondition(CRntFile& params) {
    char acName[CRntFile::kTextFieldSize] = {};
    char acClass[CRntFile::kTextFieldSize] = {};
    // The message counts events from one, the enum from zero: 1 becomes E_TRIGGER_ON_ENTER (0) and
    // 3 becomes E_TRIGGER_ON_ALL_EXIT (2).
    int32_t iEvent = 0;
    uint8_t uTop = 0, uBottom = 0, uLeft = 0, uRight = 0, uEnabled = 0, uRepeat = 0;
    // Scripts build the message: an empty one adds nothing. Fields missing at the end keep
    // their zeros; an event number outside 1..3 gives a condition that never fires.
    if (params.ReadFormatFromStart("sibbbbbbs", acName, &iEvent, &uTop, &uBottom, &uLeft, &uRight, &uEnabled, &uRepeat,
                                   acClass) == 0) {
        return false;
    }
    auto* pCondition = base::mem::New<SActivationCondition>(base::mem::E_ALLOC_LOGIC);
    pCondition->m_sName = acName;
    // The lowest number has no neighbour below: it stays a number outside the events.
    pCondition->m_iEvent = iEvent > INT32_MIN ? iEvent - 1 : INT32_MIN;
    pCondition->m_bFromTop = uTop != 0;
    pCondition->m_bFromBottom = uBottom != 0;
    pCondition->m_bFromLeft = uLeft != 0;
    pCondition->m_bFromRight = uRight != 0;
    pCondition->m_bEnabled = uEnabled != 0;
    pCondition->m_bRepeat = uRepeat != 0;
    pCondition->m_sCharClassFilter = acClass;
    // Continues in the same stream right after the class filter, so it must follow the read above.
    pCondition->m_Action.ReadWithOwner(m_pOwner, params);
    AddCondition(pCondition);
    return true;
}

// One accepted face is enough, and a point exactly on a face counts as beyond it. With the centre
// at (10, 5) and dimensions 4 by 2, the half sizes are 2 and 1: a point at (13, 5) has dx 3 and dy
// 0 and matches only the right, while (11, 5) lies inside and matches nothing.
bool CTriggerComponent::MatchSides(const CVector3D& vPoint, const SActivationCondition& condition) const {
    const CVector3D vCentre = GetCentre();
    const float dx = vPoint.x - vCentre.x;
    const float dy = vPoint.y - vCentre.y;
    const float fHalfWidth = m_vDimensions.x * 0.5f;
    const float fHalfHeight = m_vDimensions.y * 0.5f;
    return (condition.m_bFromTop && dy >= fHalfHeight) || (condition.m_bFromBottom && dy <= -fHalfHeight) ||
           (condition.m_bFromLeft && dx <= -fHalfWidth) || (condition.m_bFromRight && dx >= fHalfWidth);
}

void CTriggerComponent::RunActivationConditions(CEntity* pEntity, const CVector3D& vDirection, int32_t iEvent,
                                                const CRntString& sName) {
    PROJECT_ASSERT(m_pOwner != nullptr && pEntity != nullptr);
    // The stored previous position belongs to the player, so the side test may fall back on it for
    // no other entity.
    const bool bPlayer = pEntity == world::GetPlayer();
    const base::math::CBox box = pEntity->GetBoundingBox();
    const CVector3D vBoxCentre = (box.m_vMin + box.m_vMax) * 0.5f;
    // A callback or an action may delete conditions (a script message): walk by position,
    // and run a copy of the action.
    for (int32_t i = 0; i < m_Conditions.GetCount(); ++i) {
        SActivationCondition* pCondition = m_Conditions.GetNodeAt(i)->m_value;
        if (pCondition->m_iEvent != iEvent || !pCondition->m_bEnabled) continue;
        if (!pCondition->m_bRepeat && pCondition->m_bFired) continue;
        if (!pCondition->m_sCharClassFilter.IsEmpty()) {
            const CRntString* pClass = pEntity->GetCharClassName();
            // An entity without a class name fails every condition that has a filter.
            if (pClass == nullptr || !pClass->Equals(pCondition->m_sCharClassFilter.CStr())) continue;
        }
        // All four sides means no restriction. The shortcut is needed because an entity whose
        // centre is already inside the box matches no side and would otherwise be turned away.
        const bool bAllSides =
            pCondition->m_bFromTop && pCondition->m_bFromBottom && pCondition->m_bFromLeft && pCondition->m_bFromRight;
        if (!bAllSides && !MatchSides(vBoxCentre, *pCondition)) {
            // By the time the event is raised the player's centre may already be inside, so the
            // last position tells where they came from. With the centre at x 10 and width 4, a
            // previous x of 7.5 gives dx -2.5, beyond the left face at -2.
            if (!(m_bPreviousPositionValid && bPlayer && MatchSides(m_vPreviousPosition, *pCondition))) continue;
        }
        // Marked before the calls, so that an event raised from them does not fire it again.
        if (!pCondition->m_bRepeat) pCondition->m_bFired = true;
        STriggeredAction action = pCondition->m_Action;
        char acName[kFunctionNameSize];
        // The name is composed in a local buffer before the call, and pCondition is not read after
        // it, so the callback may free the condition.
        if (GetScript() != nullptr && ComposeLevelFunction(pCondition->GetCallback(), acName)) {
            CVector3D vCopy = vDirection;
            // The first argument is the child's entity name when a child forwarded the event,
            // otherwise this trigger's own entity name.
            CallLuaFunction(acName, "ssv", !sName.IsEmpty() ? sName.CStr() : m_pOwner->GetName().CStr(),
                            pEntity->GetName().CStr(), &vCopy);
        }
        // Runs even when there is no script component or no callback to call.
        action.Execute(pEntity);
    }
    if (!m_bPersist) return;
    // Saves the whole list, including conditions this event did not touch.
    for (const SActivationCondition* pCondition : m_Conditions) SaveConditionState(*pCondition);
}

// For an entity "Gate" with component key "TRIGGER" and condition "OnEnter_Default" the key is
// "GateTRIGGER_OnEnter_Default__Done". Renaming the entity or the condition therefore cuts it off
// from its stored flag.
CRntString CTriggerComponent::GetFiredStateKey(const SActivationCondition& condition) const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CRntString sKey(m_pOwner->GetName());
    sKey += m_sKey;
    sKey += "_";
    sKey += condition.m_sName;
    sKey += "__Done";
    return sKey;
}

void CTriggerComponent::SaveConditionState(const SActivationCondition& condition) const {
    // Between levels there is no scenario section to write.
    CScenario* pScenario = world::GetScenario();
    if (pScenario == nullptr) return;  // outside a scenario
    world::GetGameBlackboard().SetBool(pScenario->GetScenarioID(), GetFiredStateKey(condition), condition.m_bFired);
}

void CTriggerComponent::LoadConditionState(SActivationCondition& condition) const {
    // Between levels there is no scenario section to read.
    CScenario* pScenario = world::GetScenario();
    if (pScenario == nullptr) return;  // outside a scenario
    CBlackboard::CSection* pSection = world::GetGameBlackboard().GetSection(pScenario->GetScenarioID());
    bool bFired = false;
    // The flag changes only when a value was found; a condition never saved keeps the one it has.
    if (pSection != nullptr && pSection->GetBool(GetFiredStateKey(condition), bFired)) condition.m_bFired = bFired;
}
