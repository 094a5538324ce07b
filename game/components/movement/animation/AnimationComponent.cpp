// CAnimationComponent: its data, lifecycle and the request side (creating and
// finding actions, SetAction, StartAction, default loops, removal).
#include "game/components/movement/animation/AnimationComponent.h"

#include "base/global/RntList.h"
#include "base/log/Assert.h"
#include "base/math/FloatToInt.h"
#include "base/mem/Memory.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/items/models/SkeletalModelAnimation.h"
#include "engine/render/model/IRenderAnimationSkeletal.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/CallbacksComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/objects/sound/PositionalSoundComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/types/Props.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassAnim.h"
#include "game/world/charclass/EntityPoolManager.h"

using base::global::CRntList;
using base::global::CRntString;

namespace {

// Keys and class names of the seven siblings, in field order.
struct SSiblingKey {
    const char* m_pKey;
    const char* m_pClass;
};
// BindSiblings uses one index for this table and for m_Siblings, so the rows must stand in the
// order of ESibling. A new sibling needs its enum value and its row at the same position; a
// missing row would leave null texts at the end.
constexpr SSiblingKey kSiblingKeys[CAnimationComponent::E_SIBLING_COUNT] = {
    {"CALLBACKS", "CCallbacksComponent"},
    {"MOVEMENT", "CMovementComponent"},
    {"ATTACK", "CAttackComponent"},
    {"LIFE", "CLifeComponent"},
    {"SMARTOBJECTUSER", "CSmartObjectUserComponent"},
    {"PUSH", "CPushComponent"},
    {"INPUT", "CInputComponent"},
};

const CRntString kIgnoreActionChange("Ignore Action Change");
const CRntString kIgnoreDefaultLoop("Ignore Default Loop");
const CRntString kTweakPriority("Tweak Animation Priority");
const CRntString kPriority("Priority");
const CRntString kDefaultLoopName("relax");

// Case-insensitive equality of two texts.
bool EqualsIgnoringCase(const char* a, const char* b) { return CRntString::ToLower(a) == CRntString::ToLower(b); }

// The comma-separated tokens of a text.
void SplitTokens(const char* pText, CRntList<CRntString>& out) { CRntString::Split(pText, ",", out); }

}  // namespace

DEFINE_TYPE(CAnimationComponent) { TYPE_VAR(m_sDefaultSpawnAction, 's', "relax"); }

CAnimationComponent::CAnimationComponent()
    : m_sPrefix(""),
      m_sSavedDefaultLoop("relax"),
      m_sInitialAction(""),
      m_sInitialDefaultLoop(""),
      m_sDefaultSpawnAction("relax"),
      m_sPreviousActionName(""),
      m_Actions(37, false, base::mem::E_ALLOC_RNTHASH),
      m_sDefaultLoop("relax") {}

// The hit lists are cleared while the actions still exist. The three action pointers only borrow
// from m_Actions, so they are nulled before the actions behind them are deleted.
CAnimationComponent::~CAnimationComponent() {
    // Through the weak reference: while the entity dies, siblings deleted before this one
    // are still in its tables.
    if (CPlayerAttackComponent* pAttack = CPlayerAttackComponent::From(GetSibling(E_SIBLING_ATTACK)))
        pAttack->ClearHitLists();
    m_pCurrentAction = nullptr;
    m_pNextAction = nullptr;
    m_pActionBeingStarted = nullptr;
    for (uint32_t i = 0; i < m_Actions.GetElements().GetCount(); ++i)
        base::mem::Delete(m_Actions.GetElementAt(i)->GetValue());
    // The hash holds plain pointers, so the loop above has to delete the actions before the table
    // drops its entries.
    m_Actions.Clear();
}

// Can run repeatedly: a reference that is still live is skipped, and one whose target has died is
// looked up again. A sibling the entity lacks leaves a null reference, so users of GetSibling have
// to test for null.
bool CAnimationComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    for (int32_t i = 0; i < E_SIBLING_COUNT; ++i) {
        if (m_Siblings[i].Get() != nullptr) continue;
        CComponent* pSibling =
            i == E_SIBLING_CALLBACKS
                ? m_pOwner->GetComponent<CCallbacksComponent>(CRntString(kSiblingKeys[i].m_pKey))
                : m_pOwner->GetComponentOfClass(CRntString(kSiblingKeys[i].m_pKey), kSiblingKeys[i].m_pClass);
        m_Siblings[i].Assign(pSibling != nullptr ? pSibling->GetWeakRefTarget() : nullptr);
    }
    return true;
}

CComponent* CAnimationComponent::GetSibling(ESibling eWhich) const {
    // The weak references are typed for CTypedObject, but BindSiblings stores only components in
    // them, which is what makes this downcast valid.
    return static_cast<CComponent*>(m_Siblings[eWhich].Get());
}

CCharClass* CAnimationComponent::GetCharClass() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    return m_pOwner->GetCharClass<CCharClass>();
}

CCharClassAnim* CAnimationComponent::CurrentDefinition() const {
    // Nothing plays yet, or the entity has no class to define it.
    if (m_pCurrentAction == nullptr || GetCharClass() == nullptr) return nullptr;
    return m_pCurrentAction->m_pDefinition;
}

// Clearing the time ends a loop set by SetDefaultLoopForTime, so the saved loop does not later
// replace the one installed here. When the names are equal nothing is touched, the running time
// included.
void CAnimationComponent::InstallInitialDefaultLoop() {
    if (!m_sInitialDefaultLoop.IsEmpty() && !(m_sInitialDefaultLoop == m_sDefaultLoop)) {
        m_sDefaultLoop = m_sInitialDefaultLoop;
        m_fDefaultLoopTime = 0.0f;
    }
}

// The cached slot only promises a CComponent, so the type is tested before the cast.
CAnimationComponent* CAnimationComponent::Of(const CEntity* pEntity) {
    CComponent* pComponent = pEntity != nullptr ? pEntity->GetCachedComponent(E_CACHED_ANIMATION) : nullptr;
    return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CAnimationComponent*>(pComponent) : nullptr;
}

void CAnimationComponent::PreBeginPlay() {
    if (!m_sInitialAction.IsEmpty()) SetAction(m_sInitialAction, true, false, true);
    InstallInitialDefaultLoop();
}

// The state is cleared before the request on purpose: SetAction refuses even a forced request
// while m_bActionLocked is set, and a leftover prefix would select another variant of the action.
// The loop is installed first because the request may fall back on it and StartAction takes the
// next action from it.
void CAnimationComponent::Reset() {
    m_fFreezeTime = 0.0f;
    m_bFrozen = false;
    m_bActionLocked = false;
    m_bBackwards = false;
    m_sPrefix = "";
    // If the requested action is already playing, SetAction refuses it and StartAction does not
    // run. Rewinding here makes that action begin again at time 0 with its events unfired.
    m_fTime = 0.0f;
    m_iLastFiredEventIndex = -1;
    m_bChangingAction = false;
    m_pActionBeingStarted = nullptr;
    InstallInitialDefaultLoop();
    SetAction(m_sInitialAction.IsEmpty() ? m_sDefaultLoop : m_sInitialAction, true, true, true);
}

void CAnimationComponent::SetEnabled(bool bEnabled) {
    m_bEnabled = bEnabled;
    if (!bEnabled) StopActionSounds();
}

CAction* CAnimationComponent::CreateAction(const CRntString& sName, const char* pAnimationPath, bool bLoop,
                                           int32_t iPriority) {
    // An existing action is returned unchanged: the path, loop and priority passed in are then
    // ignored.
    if (CAction* pExisting = GetAction(sName)) return pExisting;
    auto* pAction = base::mem::New<CAction>(base::mem::E_ALLOC_LOGIC, sName, pAnimationPath, bLoop, iPriority);
    // Out of memory: the allocator reports it.
    if (pAction == nullptr) return nullptr;
    // The table did not take the action, so it is still owned here and has to be deleted.
    if (m_Actions.Insert(sName, pAction) == nullptr) {
        base::mem::Delete(pAction);
        return nullptr;
    }
    // Without a model item (no model updater yet) the action stays unattached.
    PROJECT_ASSERT(m_pOwner != nullptr);
    CComponent* pModelUpdater = m_pOwner->GetCachedComponent(E_CACHED_MODEL_UPDATER);
    engine::items::IPlaceableItem* pItem = CModelUpdaterComponent::GetModelOf(pModelUpdater);
    if (pItem != nullptr && pItem->GetKind() == engine::items::model::CSkeletalModel::kKind)
        pAction->AttachToModel(static_cast<engine::items::model::CSkeletalModel*>(pItem));
    return pAction;
}

// Both texts are comma-separated lists and one common token is enough: the pattern "A,B" takes an
// animation of the groups "b,C". For a name that already has an action, the definition, next
// action, groups, blend time and flags are written anew, while its loop, priority and playback
// stay as first created.
void CAnimationComponent::PopulateActions(const char* pPattern) {
    // An entity without a class has no animations to take.
    CCharClass* pClass = GetCharClass();
    PROJECT_ASSERT(pPattern != nullptr);
    if (pClass == nullptr) return;  // an entity may have no class
    CRntList<CRntString> patternTokens;
    SplitTokens(pPattern, patternTokens);
    const auto& animations = pClass->GetAnimations();
    for (uint32_t i = 0; i < animations.GetCount(); ++i) {
        CCharClassAnim* pDef = animations[i];
        if (pDef == nullptr) continue;
        CRntList<CRntString> groups;
        SplitTokens(pDef->m_sGroup.CStr(), groups);
        bool bMatch = false;
        for (const CRntString& sGroup : groups) {
            for (const CRntString& sToken : patternTokens) {
                // Length and folded hash rule out most pairs cheaply; the full comparison, which
                // builds two lower-case strings, confirms the rest, since different texts can
                // share a hash.
                if (sGroup.GetLength() == sToken.GetLength() && sGroup.GetFoldedHash() == sToken.GetFoldedHash() &&
                    EqualsIgnoringCase(sGroup.CStr(), sToken.CStr())) {
                    bMatch = true;
                    break;
                }
            }
            if (bMatch) break;
        }
        if (!bMatch) continue;
        CAction* pAction =
            CreateAction(pDef->m_sName, pDef->m_sResource.CStr(), pDef->m_uActionFlag != 0, pDef->m_iPriority);
        if (pAction == nullptr) continue;
        pAction->m_pDefinition = pDef;
        pAction->m_sNextAction = pDef->m_sNextAction;
        pAction->m_sGroups = pDef->m_sGroup;
        pAction->m_bRootControlled = pDef->m_uOptionA != 0;
        pAction->m_fBlendTime = pDef->m_fBlendTime;
        pAction->m_bExtraFlag = pDef->m_uOptionB != 0;
        pAction->m_bNoBlendOut = pDef->m_uOptionC != 0;
        pAction->m_bModelUpdate = pDef->m_uOptionD != 0;
        if (pAction->m_pPlayback != nullptr) {
            if (auto* pSkeletal = pAction->m_pPlayback->GetSkeletalAnimation())
                pSkeletal->SetDuration(pDef->m_fDuration);
            pAction->m_pPlayback->SetBlendValue(pDef->m_fBlendTime);
        }
    }
}

CAction* CAnimationComponent::GetAction(const CRntString& sName) const {
    auto* pElement = m_Actions.Find(sName);
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

// Unlike SetAction, there is no fallback to the plain name. With the prefix "hurt_" and only "run"
// in the table, this answers false for "run", yet SetAction("run") would find it.
bool CAnimationComponent::HasAction(const CRntString& sName) const {
    if (m_sPrefix.IsEmpty()) return GetAction(sName) != nullptr;
    return GetAction(m_sPrefix + sName) != nullptr;
}

// Resolves the name, tests the refusals in a fixed order and hands over to StartAction. bForce
// skips only the priority rule: the action lock, both "Ignore" tracks and the test for the same
// action still refuse. Null therefore also means that the action is already playing, which callers
// such as StartHandBackAction must tell apart.
CAction* CAnimationComponent::SetAction(const CRntString& sName, bool bForce, bool bSkipRest, bool bBlend) {
    // An entity without a class plays nothing; a name its class lacks is refused.
    if (sName.IsEmpty() || GetCharClass() == nullptr) return nullptr;
    CAction* pCandidate = nullptr;
    if (!m_sPrefix.IsEmpty()) pCandidate = GetAction(m_sPrefix + sName);
    if (pCandidate == nullptr) pCandidate = GetAction(sName);
    if (pCandidate == nullptr) return nullptr;  // the class may lack the action
    // With nothing playing there is no lock, track or priority to respect, so the candidate starts
    // at once. RemoveActionsIf relies on this after the current action is deleted.
    if (m_pCurrentAction == nullptr) {
        StartAction(pCandidate, bSkipRest, bBlend);
        return m_pCurrentAction;
    }
    const int32_t iFrame = GetCurrentFrame();
    CCharClassAnim* pDef = CurrentDefinition();
    // Without a pool manager no entity is pooled.
    CEntityPoolManager* pPools = CEntityPoolManager::GetInstancePtr();
    // An entity in the pool is exempt from the lock and from "Ignore Action Change", but not from
    // the tests that follow.
    const bool bInPool = pPools != nullptr && pPools->IsInPool(m_pOwner);
    if (!bInPool && (m_bActionLocked || (pDef != nullptr && pDef->IsFrameInTrack(kIgnoreActionChange, iFrame))))
        return nullptr;
    // Compares the requested name as given, without the prefix, so a prefixed variant of the
    // default loop is held back as well.
    if (EqualsIgnoringCase(sName.CStr(), m_sDefaultLoop.CStr()) && pDef != nullptr &&
        pDef->IsFrameInTrack(kIgnoreDefaultLoop, iFrame))
        return nullptr;
    int32_t iPriority = m_pCurrentAction->m_iPriority;
    if (pDef != nullptr) {
        // The track can replace the current action's priority for a range of frames. An action of
        // priority 5 normally refuses a candidate of 3; in a range with "Priority" 2 the same
        // candidate passes, as 2 > 3 is false.
        CProps* pTweak = pDef->GetTrackRangeValue(kTweakPriority, iFrame);
        int32_t iTweaked = 0;
        if (pTweak != nullptr && pTweak->GetInt(kPriority, iTweaked, false)) iPriority = iTweaked;
    }
    // Equal priorities do not refuse: only a strictly higher current priority holds the candidate
    // back.
    if (!bForce && iPriority > pCandidate->m_iPriority) return nullptr;
    if (pCandidate == m_pCurrentAction) return nullptr;
    StartAction(pCandidate, bSkipRest, bBlend);
    // Reads the member again instead of returning the candidate, so if an event sent during the
    // start has changed the action, the caller sees the one that really plays.
    return m_pCurrentAction;
}

// The order matters: the old action's remaining events and end events go out while it is still
// current, then the pointers and the clock switch, and only then do the start events go out,
// because FireStartEvents reads the current action. Lock and priority are not tested here;
// SetAction does that.
void CAnimationComponent::StartAction(CAction* pAction, bool bSkipRest, bool bBlend) {
    PROJECT_ASSERT(pAction != nullptr && m_pOwner != nullptr);
    if (m_bPendingDirection) {
        // The flag is cleared before the direction is applied, so a further action start during
        // that call does not apply it a second time.
        m_bPendingDirection = false;
        ApplyDirection(m_vPendingDirection, m_bPendingDirectionThroughEntity);
        m_bPendingDirectionThroughEntity = false;
    }
    if (m_bResetSpeedFactorAtStart) m_fSpeedFactor = 1.0f;
    CAction* pOld = m_pCurrentAction;
    if (pOld != nullptr && !bSkipRest) {
        m_sPreviousActionName = pOld->m_sName;
        // An interrupted action still owes its non-discardable events. Stopped at 0.5 s with last
        // frame 29, it sends those of frames 15 to 29. The loop ends early if one of them makes
        // another action current.
        for (int32_t iFrame = std::max(base::math::TruncToInt32(m_fTime * CCharClassAnim::kFramesPerSecond), 0);
             iFrame <= m_iLastFrame && m_pCurrentAction == pOld; ++iFrame)
            FireFrameEvents(iFrame);
    }
    // Comes after the remaining events, so sounds they started that are marked to stop with the
    // action are stopped too.
    StopActionSounds();
    // A quiet start suppresses the end and start events only; the non-discardable frame events
    // above are sent regardless.
    const bool bActor = m_pOwner->IsQuietStart();
    // Set only while the end events run: m_pCurrentAction still names the old action then, so a
    // handler can learn from this pointer which one is coming.
    m_pActionBeingStarted = pAction;
    m_bChangingAction = true;
    if (!bActor && pOld != nullptr) FireEndEvents(pOld);
    m_bChangingAction = false;
    m_pActionBeingStarted = nullptr;
    // The player's time since placement joins with the player movement.
    const bool bNoBlend = (pOld != nullptr && pOld->m_bNoBlendOut) || !bBlend;
    // The blend is set on the incoming item, but the outgoing action can veto it: with
    // m_bNoBlendOut on the old action the new one gets 0 even if bBlend is true.
    if (pAction->m_pPlayback != nullptr) pAction->m_pPlayback->SetBlendValue(bNoBlend ? 0.0f : pAction->m_fBlendTime);
    m_pCurrentAction = pAction;
    // Looked up by the exact name, without the prefix; null if no such action exists. The choice
    // is made now, so a later SetDefaultLoop does not change the next action of the one playing.
    m_pNextAction = GetAction(pAction->m_sNextAction.IsEmpty() ? m_sDefaultLoop : pAction->m_sNextAction);
    m_fTime = 0.0f;
    m_fPreviousTime = 0.0f;
    // Index -1 stands for no event fired yet; it has to be reset with the time, or the new
    // action's first events would count as already sent.
    m_iLastFiredEventIndex = -1;
    m_iLastFrame = GetActionLastFrame(pAction);
    if (!bActor) FireStartEvents();
    pAction->SetTime(0.0f);
}

// The full name goes through SetAction, which tries prefix + name first: while "run" plays and the
// prefix is "hurt_", "hurt_run" starts if it exists. Otherwise the lookup ends at the current
// action, the request is refused and the action plays on without a rewind.
void CAnimationComponent::RestartCurrentAction() {
    if (m_pCurrentAction != nullptr) SetAction(m_pCurrentAction->m_sName, true, false, true);
}

// Returns a reference, hence the static empty string for the case without an action. The reference
// belongs to the action and ends with it, so copy the name before removing actions.
const CRntString& CAnimationComponent::GetCurrentActionName() const {
    static const CRntString kEmpty("");
    return m_pCurrentAction != nullptr ? m_pCurrentAction->m_sName : kEmpty;
}

bool CAnimationComponent::IsCurrentActionName(const char* pText) const {
    return EqualsIgnoringCase(GetCurrentActionName().CStr(), pText != nullptr ? pText : "");
}

bool CAnimationComponent::IsCurrentAction(const CRntString& sName) const {
    // Nothing plays yet.
    if (m_pCurrentAction == nullptr) return false;
    if (m_sPrefix.IsEmpty()) return m_pCurrentAction->m_sName == sName;
    // With a prefix set only the prefixed variant counts. If SetAction fell back to the plain
    // "run", this answers false for "run" until the prefix is cleared.
    return m_pCurrentAction->m_sName == m_sPrefix + sName;
}

bool CAnimationComponent::CurrentActionNameContains(const char* pText) const {
    PROJECT_ASSERT(pText != nullptr);
    return CRntString(pText).IsContainedIn(GetCurrentActionName());
}

void CAnimationComponent::SetDefaultLoop(const CRntString& sName) {
    if (sName == m_sDefaultLoop) return;
    m_sDefaultLoop = sName;
    m_fDefaultLoopTime = 0.0f;
}

// Naming the loop that is already set only renews the time. The saved loop is left alone, so
// extending a temporary loop does not overwrite the one to return to.
void CAnimationComponent::SetDefaultLoopForTime(const CRntString& sName, float fSeconds) {
    if (!(sName == m_sDefaultLoop)) {
        m_sSavedDefaultLoop = m_sDefaultLoop;
        m_sDefaultLoop = sName;
    }
    m_fDefaultLoopTime = fSeconds;
}

template <class TTest>
void CAnimationComponent::RemoveActionsIf(TTest test) {
    bool bCurrentGone = false;
    // Walks backwards so that removing an element does not disturb the indices still to be
    // visited.
    for (uint32_t i = m_Actions.GetElements().GetCount(); i-- > 0;) {
        auto* pElement = m_Actions.GetElementAt(i);
        CAction* pAction = pElement->GetValue();
        if (!test(*pAction)) continue;
        if (pAction == m_pCurrentAction) bCurrentGone = true;
        if (pAction == m_pNextAction) m_pNextAction = nullptr;
        // Taken out of the table before the delete, so the table holds no pointer to a dead
        // action.
        m_Actions.RemoveElement(pElement);
        base::mem::Delete(pAction);
    }
    if (!bCurrentGone) return;
    // Must be null before SetAction, which would otherwise read the priority and definition of the
    // deleted action. The prefix is emptied so that the plain default loop is found; if that loop
    // was removed as well, nothing plays afterwards.
    m_pCurrentAction = nullptr;
    m_sPrefix = "";
    SetAction(m_sDefaultLoop, true, false, true);
}

// Compares the whole group text, unlike the token match in PopulateActions: "A" does not remove an
// action of the groups "A,B". Null counts as the empty text and picks the actions without a group.
void CAnimationComponent::RemoveActionsOfGroup(const char* pGroup) {
    const char* pText = pGroup != nullptr ? pGroup : "";
    RemoveActionsIf([pText](const CAction& action) { return EqualsIgnoringCase(action.m_sGroups.CStr(), pText); });
}

void CAnimationComponent::RemoveNonDefaultActions() {
    RemoveActionsIf([](const CAction& action) { return !(action.m_sGroups == kDefaultGroup); });
}

// Clearing the current action also lifts the refusals: the next SetAction with a known name starts
// at once, whatever its priority. The actions themselves stay in the table.
void CAnimationComponent::StopAllActions() {
    m_pCurrentAction = nullptr;
    for (uint32_t i = 0; i < m_Actions.GetElements().GetCount(); ++i) {
        CAction* pAction = m_Actions.GetElementAt(i)->GetValue();
        if (pAction->m_pPlayback != nullptr) pAction->m_pPlayback->Halt();
    }
}

// Works in two passes, choosing and then stopping. The sound component is fetched again in the
// second pass, and a missing one or a negative fade time leads to a stop with fade 0.
void CAnimationComponent::StopActionSounds() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Gather first: stopping a child takes its node out of the list being walked.
    const IEntityRegistry& registry = IEntityRegistry::Get();
    CRntList<CEntity*> stopped;
    for (const stPosSound_Node& node : m_pOwner->GetPositionalSounds()) {
        CEntity* pChild = registry.FindEntity(node.m_sChildName);
        const CPositionalSoundComponent* pSound = CPositionalSoundComponent::GetOf(pChild);
        if (pSound != nullptr && pSound->IsStoppedWithAction()) stopped.PushBack(pChild);
    }
    for (CEntity* pChild : stopped) {
        const CPositionalSoundComponent* pSound = CPositionalSoundComponent::GetOf(pChild);
        const float fFade = pSound != nullptr ? pSound->GetStopFadeTime() : 0.0f;
        m_pOwner->StopPositionalSound(pChild, fFade > 0.0f ? fFade : 0.0f);
    }
}

void CAnimationComponent::SetAlwaysRefreshPose(bool bOn) {
    for (uint32_t i = 0; i < m_Actions.GetElements().GetCount(); ++i)
        m_Actions.GetElementAt(i)->GetValue()->m_bAlwaysRefreshPose = bOn;
}

// The refresh flag is stored on the action that plays now, so an action started later carries its
// own value; the driven-from-outside flag belongs to the component and outlasts the change.
void CAnimationComponent::SetPoseFlags(bool bOn) {
    if (m_pCurrentAction != nullptr) m_pCurrentAction->m_bAlwaysRefreshPose = bOn;
    m_bDrivenFromOutside = bOn;
}

// The time is placed after the request because StartAction resets it to 0. The previous time gets
// the same value, so the jump does not look like elapsed time.
bool CAnimationComponent::StartHandBackAction(const CRntString& sAction, float fTime) {
    // A null result is a failure only if the action is not playing either; IsCurrentAction makes
    // that test with the prefix included.
    if (SetAction(sAction, true, false, true) == nullptr && !IsCurrentAction(sAction)) return false;
    // The request may have been refused because the action already plays: it is placed all the same.
    if (m_pCurrentAction == nullptr) return false;
    m_iLastFiredEventIndex = -1;
    m_fTime = fTime;
    m_fPreviousTime = fTime;
    // Has to follow the start, since the refresh flag goes to whichever action is current at this
    // point.
    SetPoseFlags(true);
    m_pCurrentAction->SetTime(fTime);
    return true;
}
