// The trigger component: its tests, its events, switching and the scenario's lists.
#include "game/components/camera/triggers/TriggerComponent.h"

#include <cstdio>

#include "base/global/RntString.h"
#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "base/math/Box.h"
#include "base/mem/Memory.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;
using base::math::CBox;
using base::math::CVector3D;

// Tests entities against an axis-aligned box around the owner and turns changes into enter, exit
// and all-exit events. Update finds the entities to test, TestEntity compares the result with the
// names in m_Inside, and only a change goes on to OnEnter or HandleExit. An event passes to the
// parent trigger first, then to the entity script and the activation conditions. Switching runs
// its own script calls, can store the state on the blackboard and is handed down to the children.
// Parent and child links are weak and must never form a cycle, since the group walks rely on that
// to end.
DEFINE_TYPE(CTriggerComponent) {}

// Indexed by the trigger event values, so the order must follow that enum. RaiseTriggerEvent puts
// "Trigger" in front to get the script function's name.
const char* const CTriggerComponent::kEventNames[E_TRIGGER_EVENT_COUNT] = {"OnEnter", "OnExit", "OnAllExit", "OnEnable",
                                                                           "OnDisable"};

namespace {

constexpr int32_t kLifeStateDead = 4;

// Appends the entity to the list once.
void AddOnce(CScenario::TEntityList& list, CEntity* pEntity) {
    if (!list.Contains(pEntity)) list.PushBack(pEntity);
}

// Stops at the first match: AddOnce keeps an entity from being listed twice, and the loop must not
// step on from a node it has just removed.
void RemoveFrom(CScenario::TEntityList& list, CEntity* pEntity) {
    for (auto* pNode = list.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (pNode->m_value == pEntity) {
            list.RemoveNode(pNode);
            return;
        }
    }
}

// The class's "Radius" when it has one as a float.
bool ReadClassRadius(const CEntity& entity, float& fRadius) {
    // Class and properties may both be absent. False then means "no radius", and Update leaves
    // such an entity untested.
    const CCharClass* pClass = entity.GetCharClass();
    CProps* pProps = pClass != nullptr ? pClass->GetProps() : nullptr;
    return pProps != nullptr && pProps->GetFloat(CRntString("Radius"), fRadius, false);
}

// The tests use the middle of the bounding box, not the entity's position. A box from y 0 to y 2
// is tested at y 1.
CVector3D BoxCentre(const CEntity& entity) {
    const CBox box = entity.GetBoundingBox();
    return (box.m_vMin + box.m_vMax) * 0.5f;
}

}  // namespace

CTriggerComponent::CTriggerComponent() = default;

CTriggerComponent::~CTriggerComponent() { DeleteAllConditions(); }

CTriggerComponent* CTriggerComponent::GetTriggerComponentOf(const CEntity* pEntity) {
    // Accepts a null entity, so GetParentTrigger can pass on an expired weak reference without a
    // check of its own.
    return pEntity != nullptr ? pEntity->GetComponent<CTriggerComponent>(CRntString("TRIGGER")) : nullptr;
}

// Looked up through the weak reference on each call, so callers must expect nullptr once the
// script component is gone or when BindSiblings found none.
CScriptComponent* CTriggerComponent::GetScript() const {
    CTypedObject* pScript = m_wpScript.Get();
    return CTypedObject::IsA(pScript, CScriptComponent::GetStaticType()) ? static_cast<CScriptComponent*>(pScript)
                                                                         : nullptr;
}

CTriggerComponent* CTriggerComponent::GetParentTrigger() const { return GetTriggerComponentOf(m_wpParent.Get()); }

// Membership is kept by entity name, so entities that share a name also share one entry.
bool CTriggerComponent::IsInside(const CEntity& entity) const { return m_Inside.Find(entity.GetName()) != nullptr; }

// Counts only children that are still alive. Expired links stay in m_Children, so this can be 0
// while the list itself is not empty, and Update looks at the list.
int32_t CTriggerComponent::GetChildCount() const {
    int32_t iCount = 0;
    for (const auto& wpChild : m_Children) iCount += wpChild.Get() != nullptr ? 1 : 0;
    return iCount;
}

// A missing script component is no failure: the reference is left empty and the result is still
// true.
bool CTriggerComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CComponent* pScript = m_pOwner->GetComponent<CScriptComponent>(CRntString("SCRIPT"));
    m_wpScript.Assign(pScript != nullptr ? pScript->GetWeakRefTarget() : nullptr);
    return true;
}

// The offset is added in world axes, so turning the owner does not move the box around it.
CVector3D CTriggerComponent::GetCentre() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    return m_pOwner->GetPosition() + m_vOffset;
}

// Builds the box from the centre passed in, which lets Update compute the centre once for all
// entities. Dimensions (4, 2, 6) around (10, 1, 0) give the corners (8, 0, -3) and (12, 2, 3).
// With a radius of 0.5, a point at x 12.4 still counts as inside, being 0.4 from the face. Water
// triggers replace the caller's radius with their own constant.
bool CTriggerComponent::ContainsPoint(const CVector3D& vCentre, const CTriggerComponent& trigger,
                                      const CVector3D& vPoint, float fRadius) {
    const float fLimit = trigger.IsWater() ? kWaterRadius : fRadius;
    const CVector3D vHalf = trigger.m_vDimensions * 0.5f;
    return CBox(vCentre - vHalf, vCentre + vHalf).IsWithinDistance(vPoint, fLimit);
}

bool CTriggerComponent::ContainsPoint(const CVector3D& vPoint, float fRadius) const {
    return ContainsPoint(GetCentre(), *this, vPoint, fRadius);
}

// The direction is the normalised step since the previous position: from (1, 0, 0) to (1, 0, 2)
// the step has length 2 and the result is (0, 0, 1). An entity that has not moved gets a default
// vector, which avoids a division by zero.
CVector3D CTriggerComponent::GetEntryDirection(const CEntity* pEntity) {
    const CMovementComponent* pMovement =
        pEntity != nullptr ? pEntity->GetCachedComponentAs<CMovementComponent>(E_CACHED_MOVEMENT) : nullptr;
    if (pMovement == nullptr) return CVector3D();  // the class may not give the entity this component
    const CVector3D vStep = pEntity->GetPosition() - pMovement->GetPreviousPosition();
    const float fLength = vStep.Length();
    return fLength > 0.0f ? vStep / fLength : CVector3D();
}

void CTriggerComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    PROJECT_ASSERT(m_pOwner != nullptr);
    // A group head leaves the tests to its children.
    if (!m_bTriggerEnabled || !m_Children.IsEmpty()) return;
    const CVector3D vCentre = GetCentre();
    if (m_bTestAll) {
        CScenario* pScenario = m_pOwner->GetScenario();
        // A trigger outside any scenario has nobody to test.
        if (pScenario == nullptr) return;
        for (CEntity* pEntity : pScenario->GetEntities()) {
            float fRadius = 0.0f;
            // The owner is skipped because it would otherwise test itself against its own box.
            if (pEntity == m_pOwner || !ReadClassRadius(*pEntity, fRadius)) continue;
            // A class radius of zero or less is replaced by half the entity's height, so a height
            // of 1.8 gives 0.9.
            if (fRadius <= 0.0f) fRadius = 0.5f * pEntity->GetDimensions().y;
            TestEntity(pEntity, vCentre, fRadius);
        }
        return;
    }
    CEntity* pPlayer = world::GetPlayer();
    if (pPlayer == nullptr) {
        // Without a player the stored position belongs to nobody, so it is marked invalid until
        // the next update that finds one.
        m_bPreviousPositionValid = false;
        return;
    }
    float fRadius = 0.0f;
    if (ReadClassRadius(*pPlayer, fRadius)) TestEntity(pPlayer, vCentre, fRadius);
    m_vPreviousPosition = pPlayer->GetPosition();
    m_bPreviousPositionValid = true;
}

// Called on every tested update, but acts only when the state changes. The name is inserted before
// OnEnter runs, so a script that causes another test during the event does not raise the enter
// twice.
void CTriggerComponent::TestEntity(CEntity* pEntity, const CVector3D& vCentre, float fRadius) {
    PROJECT_ASSERT(pEntity != nullptr);
    if (!ContainsPoint(vCentre, *this, BoxCentre(*pEntity), fRadius)) {
        HandleExit(pEntity);
        return;
    }
    if (IsInside(*pEntity)) return;
    m_Inside.Insert(pEntity->GetName(), 1);
    OnEnter(pEntity, CRntString());
}

// Does the same as TestEntity for a point chosen by the caller, in place of the middle of the
// entity's bounding box.
void CTriggerComponent::TestPoint(CEntity* pEntity, const CVector3D& vPoint, float fRadius) {
    PROJECT_ASSERT(pEntity != nullptr);
    if (!ContainsPoint(vPoint, fRadius)) {
        HandleExit(pEntity);
        return;
    }
    if (IsInside(*pEntity)) return;
    m_Inside.Insert(pEntity->GetName(), 1);
    OnEnter(pEntity, CRntString());
}

// Also reached for entities that were never inside. Remove fails for those, and that ends the call
// without an event. When the last name goes, OnExit comes first and OnAllExit follows, both with
// the entity that left last.
void CTriggerComponent::HandleExit(CEntity* pEntity) {
    PROJECT_ASSERT(pEntity != nullptr);
    if (!m_Inside.Remove(pEntity->GetName())) return;
    OnExit(pEntity, CRntString());
    if (m_Inside.GetCount() == 0) OnAllExit(pEntity, CRntString());
}

// sName is empty for the trigger's own test and holds the child's name when a child passes the
// event up. The parent is called before the own event, so in a group the topmost trigger reacts
// first. A parent's m_Inside is not touched by this path. A frozen owner drops the event for
// itself and its parents.
void CTriggerComponent::OnEnter(CEntity* pEntity, const CRntString& sName) {
    PROJECT_ASSERT(m_pOwner != nullptr && pEntity != nullptr);
    if (m_pOwner->IsFrozen()) return;
    // Taken before the parent and the scripts run, so the event and the conditions below get the
    // same direction even if one of those calls moves the entity.
    const CVector3D vDirection = GetEntryDirection(pEntity);
    if (CTriggerComponent* pParent = GetParentTrigger()) pParent->OnEnter(pEntity, m_pOwner->GetName());
    if (pEntity == world::GetPlayer()) {
        // A player built without its movement neither swims nor relaxes.
        if (CPlayerMovement* pMovement = pEntity->GetPlayerMovement()) {
            // Swim comes before the rest, and a dive trigger suppresses relaxing even when the
            // relax flag is set.
            if (m_bSwimTrigger) pMovement->EnterSwimWater(this);
            else if (!m_bDiveTrigger && m_bRelaxZone) pMovement->StopAndRelax();
        }
    }
    RaiseTriggerEvent(E_TRIGGER_ON_ENTER, pEntity, vDirection);
    RunActivationConditions(pEntity, vDirection, E_TRIGGER_ON_ENTER, sName);
    if (m_bCheckpoint) SaveCheckpoint(pEntity);
}

void CTriggerComponent::SaveCheckpoint(CEntity* pEntity) {
    CGameManager& game = CGameManager::Get();
    const int32_t iDifficulty = game.GetDifficulty();
    // The range check has to come before the array access, since the difficulty is used as an
    // index. A difficulty that is not ticked saves nothing.
    if (iDifficulty < 0 || iDifficulty >= kDifficultyCount || !m_abCheckpointDifficulties[iDifficulty]) return;
    const CLifeComponent* pLife = CLifeComponent::From(pEntity->GetCachedComponent(E_CACHED_LIFE));
    // An entity without a life component counts as state 0, so it is not taken for dead and the
    // checkpoint goes ahead.
    const int32_t iLifeState = pLife != nullptr ? pLife->GetLifeState() : 0;
    if (iLifeState == kLifeStateDead) return;
    CScenario* pScenario = m_pOwner->GetScenario();
    CRntString sProgress(pScenario != nullptr ? pScenario->GetScenarioID().CStr() : "");
    // Scenario ID and trigger name are joined without a separator: "L01" and "Gate" give
    // "L01Gate". Without a scenario the trigger name stands alone.
    sProgress += m_pOwner->GetName();
    // With a profile chosen the checkpoint writes the saved game; else it only prepares the save data.
    if (game.IsSaveAtCheckpoint()) {
        game.SaveGame(sProgress, m_sLandmark, false);
    } else {
        game.PrepareSaveData(sProgress, m_sLandmark, false);
    }
}

void CTriggerComponent::OnExit(CEntity* pEntity, const CRntString& sName) {
    PROJECT_ASSERT(m_pOwner != nullptr && pEntity != nullptr);
    if (m_pOwner->IsFrozen()) return;
    const CVector3D vDirection = GetEntryDirection(pEntity);
    if (m_bRelaxZone && pEntity == world::GetPlayer()) {
        // A player built without its movement does not relax.
        if (CPlayerMovement* pMovement = pEntity->GetPlayerMovement()) pMovement->ClearPrefixAndRelax();
    }
    if (CTriggerComponent* pParent = GetParentTrigger()) pParent->OnExit(pEntity, m_pOwner->GetName());
    RaiseTriggerEvent(E_TRIGGER_ON_EXIT, pEntity, vDirection);
    RunActivationConditions(pEntity, vDirection, E_TRIGGER_ON_EXIT, sName);
}

// Runs when m_Inside has become empty. A parent hears it from each child that empties, even if
// entities are still inside another child.
void CTriggerComponent::OnAllExit(CEntity* pEntity, const CRntString& sName) {
    PROJECT_ASSERT(m_pOwner != nullptr && pEntity != nullptr);
    if (m_pOwner->IsFrozen()) return;
    const CVector3D vDirection = GetEntryDirection(pEntity);
    if (CTriggerComponent* pParent = GetParentTrigger()) pParent->OnAllExit(pEntity, m_pOwner->GetName());
    RaiseTriggerEvent(E_TRIGGER_ON_ALL_EXIT, pEntity, vDirection);
    RunActivationConditions(pEntity, vDirection, E_TRIGGER_ON_ALL_EXIT, sName);
}

// iEvent must be a valid index into kEventNames, E_TRIGGER_ON_ENTER calls "TriggerOnEnter". The
// function gets the trigger's name, the entity's name and the direction.
void CTriggerComponent::RaiseTriggerEvent(int32_t iEvent, CEntity* pEntity, const CVector3D& vDirection) {
    if (!m_bCallEntityScript) return;
    CScriptComponent* pScript = GetScript();
    // The entity script is optional: without one only the level script hears the event.
    if (pScript == nullptr || pScript->GetLuaNamespace().IsEmpty()) return;
    char acFunction[64];
    std::snprintf(acFunction, sizeof(acFunction), "Trigger%s", kEventNames[iEvent]);
    // The call takes the vector by address, so it gets a local copy and not the caller's const
    // vector.
    CVector3D vCopy = vDirection;
    pScript->CallNamespaceFunction(acFunction, "ssv", m_pOwner->GetName().CStr(), pEntity->GetName().CStr(), &vCopy);
}

// Joins scenario ID and function into "L01.OpenGate". On false acName may be unset or cut short,
// so it must not be used.
bool CTriggerComponent::ComposeLevelFunction(const CRntString& sFunction, char (&acName)[kFunctionNameSize]) {
    if (sFunction.IsEmpty()) return false;
    // Between levels there is no scenario and no level script.
    CScenario* pScenario = world::GetScenario();
    if (pScenario == nullptr) return false;  // outside a scenario
    const int iLength =
        std::snprintf(acName, kFunctionNameSize, "%s.%s", pScenario->GetScenarioID().CStr(), sFunction.CStr());
    // snprintf returns the length without the terminator, so a name of exactly kFunctionNameSize
    // characters is already too long.
    if (iLength < 0 || uint32_t(iLength) >= kFunctionNameSize) {
        LOG_DEBUG("trigger", "function name too long (%d characters): %.40s...", iLength, acName);
        return false;
    }
    return true;
}

// Calls the entity script first, then the level function, each with the trigger's name. Unless the
// "always" flag is set, each direction runs only once.
void CTriggerComponent::RunSwitchCalls(bool bEnable) {
    bool& bDone = bEnable ? m_bOnEnableDone : m_bOnDisableDone;
    const bool bAlways = bEnable ? m_bOnEnableAlways : m_bOnDisableAlways;
    if (!bAlways && bDone) return;
    // Marked before any call, so a script that switches the trigger again from inside the call
    // does not repeat a once-only call. A switch without a live script component uses up that one
    // call as well.
    bDone = true;
    CScriptComponent* pScript = GetScript();
    // Without a live script component only the script calls are skipped.
    if (pScript == nullptr) return;
    const char* pszName = m_pOwner->GetName().CStr();
    if (m_bCallEntityScript && !pScript->GetLuaNamespace().IsEmpty())
        pScript->CallNamespaceFunction(bEnable ? "TriggerOnEnable" : "TriggerOnDisable", "s", pszName);
    char acName[kFunctionNameSize];
    if (ComposeLevelFunction(bEnable ? m_sOnEnableFunction : m_sOnDisableFunction, acName))
        CallLuaFunction(acName, "s", pszName);
}

void CTriggerComponent::OnEnable() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    RunSwitchCalls(true);
    if (m_bPersist) {
        if (CScenario* pScenario = world::GetScenario())
            world::GetGameBlackboard().SetBool(pScenario->GetScenarioID(), GetEnabledStateKey(), true);
    }
    // Children get OnEnable directly, not SetEnabled, so their script calls and stored state
    // follow while their own enabled flag is not changed here. The cast relies on AddChild being
    // given only triggers.
    for (const auto& wpChild : m_Children) {
        if (CTypedObject* pChild = wpChild.Get()) static_cast<CTriggerComponent*>(pChild)->OnEnable();
    }
}

void CTriggerComponent::OnDisable() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Forgets who is inside without raising exits. An entity still in the box when the trigger is
    // enabled again is therefore reported as entering anew.
    m_Inside.Clear();
    RunSwitchCalls(false);
    if (m_bPersist) {
        if (CScenario* pScenario = world::GetScenario())
            world::GetGameBlackboard().SetBool(pScenario->GetScenarioID(), GetEnabledStateKey(), false);
    }
    for (const auto& wpChild : m_Children) {
        if (CTypedObject* pChild = wpChild.Get()) static_cast<CTriggerComponent*>(pChild)->OnDisable();
    }
}

void CTriggerComponent::SetEnabled(bool bEnabled) {
    if (bEnabled == m_bTriggerEnabled) return;
    // The flag changes before the handlers run, so a script that asks for the same state again
    // returns at the check above.
    m_bTriggerEnabled = bEnabled;
    if (bEnabled) OnEnable();
    else OnDisable();
}

// Owner name, m_sKey and suffix are joined directly: "Gate" and "A" give "GateA__Enabled".
// OnEnable and OnDisable must build the same key to write the same entry.
CRntString CTriggerComponent::GetEnabledStateKey() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CRntString sKey(m_pOwner->GetName());
    sKey += m_sKey;
    sKey += "__Enabled";
    return sKey;
}

// A depth-first search that counts the trigger itself as reached. It has no visited marks and ends
// only because AddChild refuses cycles.
bool CTriggerComponent::ReachesByChildren(const CTriggerComponent* pTrigger) const {
    if (pTrigger == this) return true;
    for (const auto& wpChild : m_Children) {
        const CTypedObject* pChild = wpChild.Get();
        if (pChild != nullptr && static_cast<const CTriggerComponent*>(pChild)->ReachesByChildren(pTrigger))
            return true;
    }
    return false;
}

bool CTriggerComponent::ReachesByParents(const CTriggerComponent* pTrigger) const {
    // Parent links are refused when they close a cycle, so the walk ends.
    for (const CTriggerComponent* p = this; p != nullptr; p = p->GetParentTrigger()) {
        if (p == pTrigger) return true;
    }
    return false;
}

// Parent and child links are stored separately, so both directions are searched. If A already has
// B as parent, giving B the parent A finds B on A's parent chain and is refused. An entity without
// a trigger component is accepted as parent. This sets only the upward link and does not add the
// trigger to the parent's children; on refusal the earlier parent stays.
bool CTriggerComponent::AssignParent(CEntity* pParent) {
    PROJECT_ASSERT(pParent != nullptr);
    const CTriggerComponent* pParentTrigger = GetTriggerComponentOf(pParent);
    if (pParent == m_pOwner ||
        (pParentTrigger != nullptr && (pParentTrigger->ReachesByParents(this) || ReachesByChildren(pParentTrigger)))) {
        LOG_WARN("trigger", "%s: group parent \"%s\" would make the group a cycle; the trigger stays on its own",
                 m_pOwner != nullptr ? m_pOwner->GetName().CStr() : "?", pParent->GetName().CStr());
        return false;
    }
    m_wpParent.Assign(pParent->GetWeakRefTarget());
    return true;
}

bool CTriggerComponent::AddChild(CTriggerComponent* pChild) {
    PROJECT_ASSERT(pChild != nullptr);
    for (const auto& wpChild : m_Children) {
        // A child that is already linked counts as success and is not added again, so OnEnable and
        // OnDisable reach it once.
        if (wpChild.Get() == pChild) return true;
    }
    // The first test also catches a trigger added to itself, because ReachesByChildren starts with
    // its own trigger.
    if (pChild->ReachesByChildren(this) || ReachesByParents(pChild)) {
        const CEntity* pChildOwner = pChild->GetOwner();
        LOG_WARN("trigger", "%s: child trigger \"%s\" would make the group a cycle; refused",
                 m_pOwner != nullptr ? m_pOwner->GetName().CStr() : "?",
                 pChildOwner != nullptr ? pChildOwner->GetName().CStr() : "?");
        return false;
    }
    m_Children.PushBack(base::global::CWeakPtr<CTypedObject>(pChild->GetWeakRefTarget()));
    return true;
}

void CTriggerComponent::OnEnterScenario(CScenario* pScenario) {
    PROJECT_ASSERT(m_pOwner != nullptr && pScenario != nullptr);
    AddOnce(pScenario->GetTriggers(), m_pOwner);
    if (m_bCheckpoint) AddOnce(pScenario->GetCheckpointTriggers(), m_pOwner);
    if (IsWater()) AddOnce(pScenario->GetWaterTriggers(), m_pOwner);
}

// All three lists are searched whatever the flags say now, since a flag may have changed after the
// trigger joined.
void CTriggerComponent::OnLeaveScenario(CScenario* pScenario) {
    PROJECT_ASSERT(m_pOwner != nullptr && pScenario != nullptr);
    RemoveFrom(pScenario->GetTriggers(), m_pOwner);
    RemoveFrom(pScenario->GetCheckpointTriggers(), m_pOwner);
    RemoveFrom(pScenario->GetWaterTriggers(), m_pOwner);
}

// Keeps the scenario's water list in step with the flags while the trigger is in a scenario.
// Repeated calls do no harm, as adding and removing both tolerate an entry that is already there
// or already gone.
void CTriggerComponent::UpdateWaterList() {
    if (IsWater()) m_fUpdatePeriod = 0.0f;
    CScenario* pScenario = m_pOwner != nullptr ? m_pOwner->GetScenario() : nullptr;
    // Before the entity joins a scenario the list is filled when it joins.
    if (pScenario == nullptr) return;
    if (IsWater()) AddOnce(pScenario->GetWaterTriggers(), m_pOwner);
    else RemoveFrom(pScenario->GetWaterTriggers(), m_pOwner);
}

void CTriggerComponent::SetSwimTrigger(bool bFlag) {
    // Stored before the list update, which asks IsWater again and must see the new state.
    m_bSwimTrigger = bFlag;
    UpdateWaterList();
}

void CTriggerComponent::SetDiveTrigger(bool bFlag) {
    m_bDiveTrigger = bFlag;
    UpdateWaterList();
}

// iDifficulty must be from 0 to kDifficultyCount - 1. SaveCheckpoint reads the entry for the
// current difficulty when the trigger is entered.
void CTriggerComponent::SetCheckpointDifficulty(int32_t iDifficulty, bool bFlag) {
    PROJECT_ASSERT(iDifficulty >= 0 && iDifficulty < kDifficultyCount);
    m_abCheckpointDifficulties[iDifficulty] = bFlag;
}
