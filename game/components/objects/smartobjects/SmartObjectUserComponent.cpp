// The smart-object user: detection, feedback, requirements, help messages and the stages.
#include "game/components/objects/smartobjects/SmartObjectUserComponent.h"

#include <strings.h>
#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "base/math/Vector2D.h"
#include "base/mem/Memory.h"
#include "engine/items/effects/RagdollEffect.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/movers/ElevatorMovement.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/objects/smartobjects/SmartObjectComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/LuaFunctionCall.h"
#include "game/core/script/LuaProps.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/Props.h"
#include "game/flow/qte/QTEManager.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/fx/FXPoolManager.h"
#include "game/world/scenario/Scenario.h"
#include "gui/core/GUIManager.h"
#include "gui/core/MessageManager.h"

using base::global::CRntString;
using base::math::CMatrix4x4;
using base::math::CVector3D;

// Finds the smart object an entity can use, shows its selection effects and hint, and carries the
// entity through the stages of using it. While nothing is in use, Update runs Detect on a timer;
// Detect holds the scenario's choice through weak references. UseSmartObject checks the
// requirements, offers the use to the object's script and then enters the start stage. From there
// Update, animation events and input move the stage on through SetUseStage, until idle lets the
// object go. The current stage is stored in the object's component, so script calls may change or
// drop it midway, and the methods fetch the object again after them.
DEFINE_TYPE(CSmartObjectUserComponent) {}

namespace {

// Life changes of this size or smaller, in either direction, count as none in StageEffects.
constexpr float kMinChange = 1.1920929e-7f;

// Accepts null, so callers can pass GetHeldObject() straight in and test just the result.
CFXComponent* EffectsOf(const CEntity* pEntity) {
    return pEntity != nullptr ? pEntity->GetCachedComponentAs<CFXComponent>(E_CACHED_EFFECTS) : nullptr;
}

// "<prefix><NAME>" with the entity name in upper case.
CRntString NamedMessage(const char* szPrefix, const CEntity& entity) {
    // The prefix "#HELP_NOT_SELECTED_MAGIC_" and an entity named "hero" give
    // "#HELP_NOT_SELECTED_MAGIC_HERO". The text is cut at 511 characters.
    const CRntString sUpper = CRntString::ToUpper(entity.GetName().CStr());
    char acText[512];
    std::snprintf(acText, sizeof(acText), "%s%s", szPrefix, sUpper.CStr());
    return CRntString(acText);
}

// The classes whose use turns the user's magic power off for its length.
bool SuspendsMagic(const CEntity& object) {
    const CRntString* pClass = object.GetCharClassName();
    if (pClass == nullptr) return false;  // an entity may have no class
    const char* szClass = pClass->CStr();
    // These two names match in any letter case; the tests below are case-sensitive. "knight0" may
    // stand anywhere in the class name, so "knight01" matches too.
    if (strcasecmp(szClass, "life_source") == 0 || strcasecmp(szClass, "light_magic_source") == 0) return true;
    return std::strstr(szClass, "knight0") != nullptr || std::strcmp(szClass, "message_bearer") == 0 ||
           std::strcmp(szClass, "clue_giver") == 0;
}

// The current quick-time event, when one runs, is marked finished.
void MarkCurrentQTE() {
    // Without a manager, or with no event running, nothing happens, so callers need no test of
    // their own.
    if (CQTEManager* pQTEs = CQTEManager::GetInstancePtr()) {
        if (pQTEs->IsQTERunning()) pQTEs->FinishCurrentQTE();
    }
}

}  // namespace

CSmartObjectUserComponent::CSmartObjectUserComponent() = default;

CSmartObjectUserComponent::~CSmartObjectUserComponent() {
    m_wpObject.Reset();
    m_wpSmartObject.Reset();
}

CSmartObjectUserComponent* CSmartObjectUserComponent::Of(const CEntity* pEntity) {
    return pEntity != nullptr ? pEntity->GetComponent<CSmartObjectUserComponent>(CRntString("SMARTOBJECTUSER"))
                              : nullptr;
}

bool CSmartObjectUserComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // The component binds only to an entity with an animation component, since the waits between
    // stages are measured by the action being played.
    return m_pOwner->GetCachedComponent(E_CACHED_ANIMATION) != nullptr;
}

// ---- Held object

CEntity* CSmartObjectUserComponent::GetHeldObject() const { return m_wpObject.Get(); }

CSmartObjectComponent* CSmartObjectUserComponent::GetSmartObject() const {
    // The cast needs no type test because Hold fills this reference from CSmartObjectComponent::Of
    // alone. The entity is tested first, so the component is not returned once its entity is gone.
    return m_wpObject.Get() != nullptr ? static_cast<CSmartObjectComponent*>(m_wpSmartObject.Get()) : nullptr;
}

// Use is derived, not stored: a held object outside idle is in use. When the object disappears,
// the references yield null and the use is over without further bookkeeping.
bool CSmartObjectUserComponent::IsUsingSmartObject() const {
    const CSmartObjectComponent* pSmart = GetSmartObject();
    return pSmart != nullptr && pSmart->GetUseStage() != E_USE_STAGE_IDLE;
}

CEntity* CSmartObjectUserComponent::GetUsedObject() const { return IsUsingSmartObject() ? GetHeldObject() : nullptr; }

int32_t CSmartObjectUserComponent::GetUseStage() const {
    const CSmartObjectComponent* pSmart = GetSmartObject();
    // kNoUseStage tells "no smart object held" apart from a held object that is idle.
    return pSmart != nullptr ? pSmart->GetUseStage() : kNoUseStage;
}

bool CSmartObjectUserComponent::IsDrawingProceduralChain() const {
    const CSmartObjectComponent* pSmart = GetSmartObject();
    if (pSmart == nullptr || !pSmart->UsesProceduralChain()) return false;
    const int32_t iStage = pSmart->GetUseStage();
    // This compares stage numbers, so it depends on the order of the constants: a new stage placed
    // between start and success would draw the chain too.
    return iStage >= E_USE_STAGE_START && iStage <= E_USE_STAGE_SUCCESS;
}

bool CSmartObjectUserComponent::ForbidsCameraTracks() const {
    // IsUsingSmartObject has already shown that the object is there, so the second call can be
    // dereferenced.
    return IsUsingSmartObject() && !GetSmartObject()->WantsCamera();
}

// Must run while the object is still held, because the effect is looked up on that entity. After
// Release the name would be cleared but the effect would stay on.
void CSmartObjectUserComponent::ReleaseDummy() {
    if (!m_sDummyName.IsEmpty()) {
        if (CFXComponent* pFX = EffectsOf(GetHeldObject())) pFX->SetEmittingByName(m_sDummyName.CStr(), false);
    }
    m_sDummyName = "";
}

// Null lets the current object go. An entity without a smart object component is held as an
// entity, but GetSmartObject then returns null.
void CSmartObjectUserComponent::Hold(CEntity* pEntity) {
    ReleaseDummy();
    CSmartObjectComponent* pSmart = CSmartObjectComponent::Of(pEntity);
    m_wpObject.Assign(pEntity != nullptr ? pEntity->GetWeakRefTarget() : nullptr);
    m_wpSmartObject.Assign(pSmart != nullptr ? pSmart->GetWeakRefTarget() : nullptr);
}

// Drops just the references. The dummy's name and effect are left as they are, so callers run
// ReleaseDummy first.
void CSmartObjectUserComponent::Release() {
    m_wpObject.Reset();
    m_wpSmartObject.Reset();
}

// ---- Messages

void CSmartObjectUserComponent::ShowHelpMessage(const CRntString& sText, float fTime) {
    // Comes first because it clears the text and time that are set below. It also keeps this user
    // to one message at a time.
    HideHelpMessage();
    m_sMessageText = sText;
    m_fMessageTime = fTime;
    m_iMessageId = -1;
    GUI::CMessageManager* pMessages = GUI::CGUIManager::FindMessageManager();
    if (pMessages == nullptr) return;  // no message manager (no GUI)
    // The user counts the message's time itself: the message stays until hidden. The message
    // owns its properties.
    CProps* pProps = base::mem::New<CProps>(base::mem::E_ALLOC_GUI);
    if (pProps != nullptr) pProps->SetFloat(CRntString("Time"), -1.0f);
    m_iMessageId = pMessages->ShowMessageWithPriority(kMessageStyle, sText.CStr(), kMessagePriority, pProps);
}

void CSmartObjectUserComponent::HideHelpMessage() {
    GUI::CMessageManager* pMessages = GUI::CGUIManager::FindMessageManager();
    // An id of -1 means that no message is shown. The fields below are reset even when the message
    // manager is gone, so no old id is used later.
    if (m_iMessageId != -1 && pMessages != nullptr) pMessages->HideMessage(m_iMessageId);
    m_iMessageId = -1;
    m_sMessageText = "";
    m_fMessageTime = -1.0f;
}

int32_t CSmartObjectUserComponent::OnMessage(SComponentMessage& message) {
    if (message.m_sName == "UseProgress" && message.m_uDirection == E_MESSAGE_QUERY) {
        const CSmartObjectComponent* pSmart = GetSmartObject();
        // The object pointer is read only while a use is running; otherwise the answer is 0, and
        // the query still counts as handled.
        const float fProgress = IsUsingSmartObject() ? pSmart->GetProgress() : 0.0f;
        message.m_Parameters.WriteFormat("f", fProgress);
        return E_MESSAGE_HANDLED;
    }
    return CComponent::OnMessage(message);
}

// ---- Update

bool CSmartObjectUserComponent::IsWaitOver() const {
    if (!IsUsingSmartObject()) return false;
    const CAnimationComponent* pAnimation = CAnimationComponent::Of(m_pOwner);
    // The wait lasts as long as the action stored by PlayUserAction is the current one. If
    // "pull_left" was stored, it ends as soon as any other action plays. A user without an
    // animation component has nothing to wait for.
    return pAnimation == nullptr || !(pAnimation->GetCurrentActionName() == m_sUseAction);
}

bool CSmartObjectUserComponent::IsStageWaiting(int32_t iStage) const {
    const CSmartObjectComponent* pSmart = GetSmartObject();
    const CAnimationComponent* pAnimation = CAnimationComponent::Of(m_pOwner);
    // Unlike IsWaitOver, this honours the stage's own flag: without m_bWaitForUserAction the stage
    // does not hold Update back, even while its action is still playing.
    return pSmart != nullptr && pSmart->GetStage(iStage).m_bWaitForUserAction && pAnimation != nullptr &&
           pAnimation->GetCurrentActionName() == m_sUseAction;
}

void CSmartObjectUserComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (IsUsingSmartObject()) {
        CSmartObjectComponent* pSmart = GetSmartObject();
        const CAnimationComponent* pAnimation = CAnimationComponent::Of(m_pOwner);
        bool bEnded = false;
        if (pSmart->IsAnimControlledUse() && pAnimation != nullptr) {
            // Starts as true, so a frame without the event keeps the use going. Only an event that
            // reads false ends it.
            bool bUsing = true;
            if (pAnimation->GetEventBool(CRntString("Anim Control"), CRntString("Is Using SmartObject"),
                                         pAnimation->GetCurrentFrame(), bUsing) &&
                !bUsing) {
                // Going idle lets the object go, so bEnded keeps the switch below from working on
                // a use that has just ended.
                ChangeStage(E_USE_STAGE_IDLE);
                bEnded = true;
            }
        }
        if (!bEnded) {
            switch (pSmart->GetUseStage()) {
                case E_USE_STAGE_START:
                    if (!IsStageWaiting(E_USE_STAGE_START)) {
                        // Cleared before moving on, because StageEffects reports a wait whenever
                        // this name is set. A leftover start action would keep the success stage
                        // from ending at once.
                        m_sUseAction = "";
                        SetUseStage(pSmart->HasUseStage() ? E_USE_STAGE_USE : E_USE_STAGE_SUCCESS);
                    }
                    break;
                case E_USE_STAGE_USE: {
                    const CRntString sCurrent = pAnimation != nullptr ? pAnimation->GetCurrentActionName() : "";
                    // Two conditions end the use stage: the progress is full, and the user's
                    // action no longer has the same name as the object's current action. At
                    // progress 1.0 with both named "turn", the stage stays until the user's action
                    // changes.
                    if (pSmart->GetProgress() >= CSmartObjectComponent::kProgressDone &&
                        !(sCurrent == pSmart->GetCurrentObjectAction()))
                        SetUseStage(E_USE_STAGE_SUCCESS);
                    break;
                }
                case E_USE_STAGE_SUCCESS:
                case E_USE_STAGE_FAILURE:
                    // Success and failure end the same way: once their action is no longer waited
                    // for, idle resets the object and releases it.
                    if (!IsStageWaiting(pSmart->GetUseStage())) SetUseStage(E_USE_STAGE_IDLE);
                    break;
                default: break;
            }
        }
    } else {
        // Detection is suspended during a use, so the held object is not exchanged midway. The
        // timer restarts from zero and drops any excess: with a period of 0.1 and steps of 0.04,
        // the third step (0.12) detects.
        m_fDetectionTimer += fElapsed;
        if (m_fDetectionTimer > m_fDetectionPeriod) {
            m_fDetectionTimer = 0.0f;
            Detect();
        }
    }
    // Only messages with a positive time are counted down. The usable hint is shown with time 0
    // and stays until it is hidden explicitly.
    if (m_iMessageId != -1 && m_fMessageTime > 0.0f) {
        m_fMessageTime -= fElapsed;
        if (m_fMessageTime <= 0.0f) HideHelpMessage();
    }
}

void CSmartObjectUserComponent::Detect() {
    CEntity& owner = *m_pOwner;
    const CLifeComponent* pLife = CLifeComponent::Of(&owner);
    const CPlayerMovement* pPlayer = owner.GetPlayerMovement();
    const CComponent* pGrab = owner.GetCachedComponent(E_CACHED_GRAB);
    const CAnimationComponent* pAnimation = CAnimationComponent::Of(&owner);
    // Any one of these stops detection: being dead, hanging, an enabled grab component, the
    // detection switch, or an event on the current animation frame.
    const bool bBlocked = (pLife != nullptr && pLife->GetLifeState() == CLifeComponent::E_LIFE_DEAD) ||
                          (pPlayer != nullptr && pPlayer->IsAnimHanging()) ||
                          (pGrab != nullptr && pGrab->IsEnabled()) || m_bDetectionOff ||
                          (pAnimation != nullptr && pAnimation->HasEventAt(CRntString("Ignore Smart Object Detection"),
                                                                           pAnimation->GetCurrentFrame()));
    if (bBlocked) {
        // The effects are switched off before the object is let go, because ClearFeedback reaches
        // them through the held object.
        ClearFeedback();
        Hold(nullptr);
        return;
    }
    CScenario* pScenario = owner.GetScenario();
    // Without a scenario there is no candidate, and an object held so far is let go below.
    CEntity* pBest = pScenario != nullptr ? pScenario->FindSmartObjectFor(&owner) : nullptr;
    // The order matters on a change: the old object's effects and hint go while it is still held,
    // then the new one takes its place. Holding the same object again would needlessly clear its
    // dummy.
    if (pBest != GetHeldObject()) {
        ClearFeedback();
        // The hint belongs to the object let go.
        if (m_iMessageId != -1 && m_sMessageText == kUsableMessage) HideHelpMessage();
        Hold(pBest);
    }
    CSmartObjectComponent* pSmart = GetSmartObject();
    if (pSmart == nullptr) return;  // the class may not give the entity this component
    CMatrix4x4 mDummy;
    CRntString sDummy;
    // As the user walks around the object, another dummy may become the nearest. The old dummy's
    // effect is then turned off, and UpdateFeedback handles the new one.
    if (pSmart->FindNearestDummy(owner.GetPosition(), mDummy, sDummy) && !(sDummy == m_sDummyName)) {
        ReleaseDummy();
        m_sDummyName = sDummy;
    }
    UpdateFeedback();
}

void CSmartObjectUserComponent::UpdateFeedback() {
    CSmartObjectComponent* pSmart = GetSmartObject();
    if (pSmart == nullptr) return;  // the class may not give the entity this component
    const bool bUsable = pSmart->CanUse(m_pOwner);
    const bool bUsing = IsUsingSmartObject();
    CFXComponent* pFX = EffectsOf(GetHeldObject());
    if (pSmart->HasSelectionEffects() && pFX != nullptr) {
        // The highlight follows sight and side alone, so an object can be highlighted before it is
        // usable. The dummy effect and the hint also require CanUse.
        if (pSmart->TogglesSelectedEffect())
            pFX->SetSelectedFXEnabled(pSmart->LineOfSight(m_pOwner) && pSmart->SameSide(m_pOwner));
        // The effect is looked up first, since a dummy may have no effect of its own name.
        if (!m_sDummyName.IsEmpty() && pFX->FindEffect(m_sDummyName.CStr()) != nullptr)
            pFX->SetEmittingByName(m_sDummyName.CStr(), bUsable && !bUsing);
    }
    if (pSmart->AllowsUseMessage()) {
        // The text is compared so that just the usable hint is withdrawn. A message about a
        // requirement that was not met runs out its own time.
        if ((bUsing || !bUsable) && m_iMessageId != -1 && m_sMessageText == kUsableMessage) HideHelpMessage();
        // Appears only when no other message is showing, so a requirement message is not replaced.
        // Once that one expires, the next detection can bring the hint back.
        if (bUsable && !bUsing && m_iMessageId == -1) ShowHelpMessage(CRntString(kUsableMessage), 0.0f);
    }
}

// Switches the effects off but keeps the dummy's name, unlike ReleaseDummy, so later feedback can
// turn the same dummy on again.
void CSmartObjectUserComponent::ClearFeedback() {
    const CSmartObjectComponent* pSmart = GetSmartObject();
    CFXComponent* pFX = EffectsOf(GetHeldObject());
    if (pSmart == nullptr || pFX == nullptr) return;  // the class may not give the entity this component
    if (pSmart->TogglesSelectedEffect()) pFX->SetSelectedFXEnabled(false);
    if (!m_sDummyName.IsEmpty()) pFX->SetEmittingByName(m_sDummyName.CStr(), false);
}

void CSmartObjectUserComponent::SetEnabled(bool bEnabled) {
    // Compared before the base call, which is handed the new state. The cleanup below runs only on
    // a real change to disabled.
    const bool bChanged = bEnabled != m_bEnabled;
    CComponent::SetEnabled(bEnabled);
    if (!bChanged || bEnabled) return;
    // A running use ends through the idle stage, so that suspended magic comes back and the object
    // is reset for other users.
    if (IsUsingSmartObject()) ChangeStage(E_USE_STAGE_IDLE);
    // Idle has already released an object that was in use, so this covers one that was held
    // without being used.
    if (GetHeldObject() != nullptr) {
        HideHelpMessage();
        ClearFeedback();
        ReleaseDummy();
        Release();
    }
}

// ---- Use

bool CSmartObjectUserComponent::CheckRequirements(CSmartObjectComponent& object) {
    CEntity& owner = *m_pOwner;
    // Refusals caused by the user's state, here and in the movement tests below, are silent. Those
    // for magic and items tell the player why.
    if (IsUsingSmartObject()) return false;
    const CMovementComponent* pMovement = CMovementComponent::From(owner.GetCachedComponent(E_CACHED_MOVEMENT));
    if (pMovement != nullptr && pMovement->IsGrabActive()) return false;
    if (CPlayerMovement* pPlayer = owner.GetPlayerMovement()) {
        if (pPlayer->IsAnimSwinging() || pPlayer->IsAnimHanging()) return false;
    }
    // A user without a movement component passes this test.
    if (object.UserMustBeOnGround() && pMovement != nullptr && pMovement->IsAirborne()) return false;
    const int32_t iPower = object.GetRequiredPower();
    if (iPower != E_MAGIC_POWER_NONE) {
        const CMagicComponent* pMagic = CMagicComponent::Of(&owner);
        const char* szRequired = iPower == E_MAGIC_POWER_LIGHT  ? "#HELP_NOT_REQUIRED_LIGHT_MAGIC_"
                                 : iPower == E_MAGIC_POWER_DARK ? "#HELP_NOT_REQUIRED_DARK_MAGIC_"
                                                                : "#HELP_NOT_REQUIRED_MAGIC_";
        const char* szSelected = iPower == E_MAGIC_POWER_LIGHT  ? "#HELP_NOT_SELECTED_LIGHT_MAGIC_"
                                 : iPower == E_MAGIC_POWER_DARK ? "#HELP_NOT_SELECTED_DARK_MAGIC_"
                                                                : "#HELP_NOT_SELECTED_MAGIC_";
        // A user without magic has obtained no power.
        if (pMagic == nullptr || !pMagic->IsPowerObtained(iPower)) {
            ShowHelpMessage(NamedMessage(szRequired, owner), kHelpMessageTime);
            return false;
        }
        if (object.PowerMustBeActive()) {
            const bool bSelected =
                iPower == E_MAGIC_POWER_ANY ? pMagic->IsPowerActive() : pMagic->GetActivePower() == iPower;
            if (!bSelected) {
                ShowHelpMessage(NamedMessage(szSelected, owner), kHelpMessageTime);
                return false;
            }
        }
        // A cost is a negative change. With energy 30, a change of -40 gives -10 and is refused,
        // while -30 gives 0 and passes. The test applies only to objects that require a power.
        if (pMagic->GetEnergy() + object.GetStage(E_USE_STAGE_START).m_fMagicChange < 0.0f) {
            ShowHelpMessage(CRntString("#HELP_NOT_REQUIRED_MAGIC_ENERGY"), kHelpMessageTime);
            return false;
        }
    }
    if (!object.GetRequiredItem().IsEmpty()) {
        const CInventoryComponent* pInventory = CInventoryComponent::Of(&owner);
        if (pInventory != nullptr && !(pInventory->GetItemAmount(object.GetRequiredItem()) > 0.0f)) {
            ShowHelpMessage(CRntString("#HELP_NOT_REQUIRED_DARK_MAGIC_ILVARO"), kHelpMessageTime);
            return false;
        }
    }
    return object.ConditionHolds(&owner);
}

bool CSmartObjectUserComponent::RunBeforeUse(CEntity& object) {
    auto* pScript = object.GetCachedComponentAs<CScriptComponent>(E_CACHED_SCRIPT);
    lua_State* pState = g_pScriptState;
    // Without a script, a Lua state or a namespace there is no hook to call, and false lets the
    // normal use go on.
    if (pScript == nullptr || pState == nullptr || pScript->GetLuaNamespace().IsEmpty()) return false;
    char acName[CScriptComponent::kMaxFunctionNameLength + 1];
    const int iLength =
        std::snprintf(acName, sizeof(acName), "%s.OnSmartObjectBeforeUse", pScript->GetLuaNamespace().CStr());
    // snprintf returns the length it needed, so a name that did not fit is rejected here instead
    // of being called in its cut form.
    if (iLength < 0 || size_t(iLength) >= sizeof(acName)) return false;
    CProps props;
    // Each exit after the table is pushed restores this height, so neither the table, a result nor
    // an error message stays on the shared stack.
    const int iTop = lua_gettop(pState);
    // The table is kept below the call, so that what the script writes into it is read back.
    LuaPushProps(pState, &props);
    if (!LuaPushDottedFunction(pState, acName)) {
        lua_settop(pState, iTop);
        return false;
    }
    lua_pushstring(pState, object.GetName().CStr());
    lua_pushstring(pState, m_pOwner->GetName().CStr());
    // Pushes a second reference to the table as the third argument. The call consumes that one,
    // and the table at iTop + 1 remains to be read.
    lua_pushvalue(pState, iTop + 1);
    // A script error leaves the use to the normal path, just as an absent function does.
    if (lua_pcall(pState, 3, 1, 0) != 0) {
        lua_settop(pState, iTop);
        return false;
    }
    // The script can answer in two ways: by writing into the table it was given, read first, or
    // through its return value, read next.
    LuaTableToProps(pState, &props, iTop + 1);
    LuaTableToProps(pState, &props, -1);
    lua_settop(pState, iTop);
    bool bManaged = false;
    // True means the script has taken the use over: UseSmartObject then reports success without
    // entering a stage.
    return props.GetBool(CRntString("ScriptManaged"), bManaged, false) && bManaged;
}

bool CSmartObjectUserComponent::UseSmartObject(bool bForce, bool bSkipStart) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity* pObject = GetHeldObject();
    CSmartObjectComponent* pSmart = GetSmartObject();
    if (pObject == nullptr || pSmart == nullptr) return false;  // no object, or not a smart object
    // bForce skips the object's and the user's tests, but not the script hook below.
    if (!bForce && !(pSmart->CanUse(m_pOwner) && CheckRequirements(*pSmart))) return false;
    if (RunBeforeUse(*pObject)) return true;
    // The script may have dropped the object.
    pSmart = GetSmartObject();
    if (pSmart == nullptr) return false;  // the class may not give the entity this component
    // The name marks the object as taken, since IsInUse tests just that; ResetUse clears it on
    // idle. A name already set is kept.
    if (pSmart->GetUserName().IsEmpty()) pSmart->SetUserName(m_pOwner->GetName());
    if (CMagicComponent* pMagic = CMagicComponent::Of(m_pOwner)) {
        m_bMagicSuspended = false;
        // Done before the start stage, because a use with no actions to wait for can run through
        // to idle inside ChangeStage, and the power is restored there.
        if (SuspendsMagic(*pObject)) {
            m_bMagicSuspended = true;
            const int32_t iActive = pMagic->GetActivePower();
            // Read before the power is turned off, since it could not be told afterwards. Anything
            // but light or dark is kept as 0, and nothing is switched back on.
            m_iKeptPower = iActive == E_MAGIC_POWER_LIGHT || iActive == E_MAGIC_POWER_DARK ? iActive : 0;
            pMagic->DeactivatePower();
        }
    }
    // The start stage may chain onwards within this call, even to idle, which lets the object go.
    // That is why the code below fetches it again.
    ChangeStage(E_USE_STAGE_START);
    // The start stage has still been entered with its effects; what is skipped is the playing time
    // of its action.
    if (bSkipStart && GetSmartObject() != nullptr) {
        const CRntString sAction = GetSmartObject()->GetStage(E_USE_STAGE_START).m_sUserAction;
        CAnimationComponent* pAnimation = CAnimationComponent::Of(m_pOwner);
        if (!sAction.IsEmpty() && pAnimation != nullptr) {
            PlayUserAction(sAction);
            if (pAnimation->GetCurrentAction() != nullptr)
                pAnimation->SetActionTime(float(pAnimation->GetLastFrame()) / 30.0f, false);
        }
        if (CSmartObjectComponent* pNow = GetSmartObject()) {
            // Written directly, without SetUseStage and its same-stage test, so the use stage is
            // entered here even if the start stage has already moved on to it.
            pNow->SetUseStageValue(E_USE_STAGE_USE);
            pNow->EnterStage(E_USE_STAGE_USE);
            StageEffects(E_USE_STAGE_USE);
        }
    }
    return true;
}

// For changes asked for from outside the normal flow: starting, completing or breaking off a use.
// The automatic steps in Update call SetUseStage directly and leave a running quick-time event
// alone.
void CSmartObjectUserComponent::ChangeStage(int32_t iStage) {
    MarkCurrentQTE();
    SetUseStage(iStage);
}

// May call itself: a stage without a user action to wait for goes straight on to the next. With no
// use stage and no actions, one call runs start, success and idle.
void CSmartObjectUserComponent::SetUseStage(int32_t iStage) {
    CSmartObjectComponent* pSmart = GetSmartObject();
    if (pSmart == nullptr) return;  // the class may not give the entity this component
    const int32_t iPrevious = pSmart->GetUseStage();
    if (iStage == iPrevious) return;
    // Stored before EnterStage, so that whatever the stage triggers sees the new stage, and a
    // repeated request for it returns above.
    pSmart->SetUseStageValue(iStage);
    pSmart->EnterStage(iStage);
    // The stage's scripts may have removed the object.
    pSmart = GetSmartObject();
    // The stage is read again instead of using iStage, as the scripts may have changed it. The
    // reset must come before Release below, which drops the object.
    if (pSmart != nullptr && pSmart->GetUseStage() == E_USE_STAGE_IDLE) pSmart->ResetUse();
    switch (iStage) {
        case E_USE_STAGE_IDLE:
            // Gives back the power that UseSmartObject turned off. The flag is cleared so that it
            // happens once per use.
            if (m_bMagicSuspended) {
                if (CMagicComponent* pMagic = CMagicComponent::Of(m_pOwner)) {
                    if (m_iKeptPower == E_MAGIC_POWER_LIGHT) pMagic->ToggleLightPower();
                    if (m_iKeptPower == E_MAGIC_POWER_DARK) pMagic->ToggleDarkPower();
                }
                m_bMagicSuspended = false;
            }
            m_iKeptPower = 0;
            // The dummy goes first, since its effect can be reached only while the object is held.
            ReleaseDummy();
            Release();
            break;
        case E_USE_STAGE_START:
            ClearFeedback();
            HideHelpMessage();
            m_sUseAction = "";
            // True means there is no action to wait for, so the next stage follows at once.
            // Otherwise the user is placed at the object, and Update moves on later.
            if (StageEffects(E_USE_STAGE_START)) {
                if (CSmartObjectComponent* pNow = GetSmartObject())
                    SetUseStage(pNow->HasUseStage() ? E_USE_STAGE_USE : E_USE_STAGE_SUCCESS);
            } else {
                PlaceAtObject();
            }
            break;
        case E_USE_STAGE_USE: StageEffects(E_USE_STAGE_USE); break;
        case E_USE_STAGE_SUCCESS:
            // Coming straight from start, the use stage was never entered. Its magic and life
            // changes, script event and action are applied here so that they are not lost.
            if (iPrevious == E_USE_STAGE_START) StageEffects(E_USE_STAGE_USE);
            // With an action still stored, the stage stays on success and Update ends it.
            if (StageEffects(E_USE_STAGE_SUCCESS)) SetUseStage(E_USE_STAGE_IDLE);
            break;
        case E_USE_STAGE_FAILURE:
            if (StageEffects(E_USE_STAGE_FAILURE)) SetUseStage(E_USE_STAGE_IDLE);
            break;
        default: break;
    }
}

void CSmartObjectUserComponent::PlaceAtObject() {
    CEntity* pObject = GetHeldObject();
    CSmartObjectComponent* pSmart = GetSmartObject();
    if (pObject == nullptr || pSmart == nullptr) return;  // no object, or not a smart object
    CEntity& owner = *m_pOwner;
    CMatrix4x4 mDummy;
    CRntString sDummy;
    CVector3D vFrom = owner.GetPosition();
    // The user is moved only if the object has a dummy and links to it; otherwise it turns on the
    // spot.
    if (pSmart->FindNearestDummy(owner.GetPosition(), mDummy, sDummy) && pSmart->LinksToUseDummy()) {
        vFrom = mDummy.GetTranslation();
        owner.SetPosition(false, vFrom);
    }
    // Height is left out, so the user turns without tilting. From (2, 0, 0) towards an object at
    // (5, 1, 0) this gives (3, 0, 0), normalized to (1, 0, 0).
    CVector3D vToward(pObject->GetPosition().x - vFrom.x, 0.0f, pObject->GetPosition().z - vFrom.z);
    // A user standing on the object keeps its direction.
    if (vToward.SquaredLength() > 0.0f) owner.SetDirection(base::math::DirectionToEulerAngles(vToward.GetNormalized()));
}

bool CSmartObjectUserComponent::CompleteUse(bool bSuccess, bool bForce) {
    // bForce ends the use even while the user's action is still playing. An object must be held in
    // either case.
    if (!bForce && !IsWaitOver()) return false;
    if (GetSmartObject() == nullptr) return false;  // no object in use
    // An unsuccessful end goes straight to idle, so the failure stage and its effects are not
    // entered.
    ChangeStage(bSuccess ? E_USE_STAGE_SUCCESS : E_USE_STAGE_IDLE);
    return true;
}

bool CSmartObjectUserComponent::CompleteOnInput() {
    const CSmartObjectComponent* pSmart = GetSmartObject();
    // Input is ignored while a mover of the object stands at neither end, so the use cannot be
    // completed halfway.
    if (!IsUsingSmartObject() || pSmart->IsMoverBusy()) return false;
    // The current stage must allow completion by input, and the user's action must have ended.
    if (!pSmart->GetStage(pSmart->GetUseStage()).m_bCompletesOnInput || !IsWaitOver()) return false;
    ChangeStage(E_USE_STAGE_SUCCESS);
    return true;
}

void CSmartObjectUserComponent::ForwardElevatorInput(float fX, float fY, float fElapsed) {
    // Takes the object in use, not merely held, so a nearby lift does not react to the stick.
    CEntity* pObject = GetUsedObject();
    if (pObject == nullptr) return;  // no object in use
    if (CElevatorMovement* pLift = CElevatorMovement::From(pObject->GetCachedComponent(E_CACHED_MOVEMENT)))
        pLift->ProcessStickInput(base::math::CVector2D(fX, fY), fElapsed);
}

// ---- Stage effects

void CSmartObjectUserComponent::PlayRechargeEffect(const char* szPath) {
    CFXComponent* pFX = EffectsOf(m_pOwner);
    if (pFX == nullptr) return;  // a user without effects shows none
    engine::items::effect::IEffect* pEffect =
        CFXComponent::LoadRagdollEffect(CFXPoolManager::GetInstance(), szPath, false);
    if (pEffect == nullptr) return;  // reported by the pools
    // The loaded effect is attached to the model and passed to DestroyEffect in the same call, so
    // no pointer to it is kept here.
    pFX->AttachEffect("", 0, pEffect, CFXComponent::E_LINK_MODEL, CVector3D(), CVector3D(), "");
    pFX->DestroyEffect(pEffect);
}

// Applies magic, life, script event and user action in that order. True tells the caller that
// there is nothing to wait for and the stage may move on.
bool CSmartObjectUserComponent::StageEffects(int32_t iStage) {
    if (!IsUsingSmartObject()) return true;
    const CSmartObjectComponent* pSmart = GetSmartObject();
    // Refers to data inside the object, so it is not used after the script call below, which may
    // end the use.
    const SSmartObjectStage& stage = pSmart->GetStage(iStage);
    CEntity& owner = *m_pOwner;
    if (CMagicComponent* pMagic = CMagicComponent::Of(&owner)) {
        // The sign decides: 25 adds energy and plays the recharge effect, -25 consumes 25, and 0
        // does nothing.
        if (stage.m_fMagicChange > 0.0f) {
            pMagic->AddEnergy(stage.m_fMagicChange);
            PlayRechargeEffect(kLightRechargeEffect);
        } else if (stage.m_fMagicChange < 0.0f) {
            pMagic->ConsumeEnergy(-stage.m_fMagicChange, true);
        }
    }
    CLifeComponent* pLife = CLifeComponent::Of(&owner);
    // The dead gain or lose nothing here. A loss is applied without an effect; a gain shows one.
    if (pLife != nullptr && pLife->GetLifeState() != CLifeComponent::E_LIFE_DEAD &&
        std::fabs(stage.m_fLifeChange) > kMinChange) {
        pLife->AddLife(stage.m_fLifeChange);
        if (stage.m_fLifeChange > 0.0f) PlayRechargeEffect(kLifeRechargeEffect);
    }
    if (auto* pScript = owner.GetCachedComponentAs<CScriptComponent>(E_CACHED_SCRIPT)) {
        const CEntity* pObject = GetHeldObject();
        const CRntString* pClass = pObject != nullptr ? pObject->GetCharClassName() : nullptr;
        pScript->CallNamespaceFunction(UseStageEventName(iStage), "sss", owner.GetName().CStr(),
                                       pObject != nullptr ? pObject->GetName().CStr() : "",
                                       pClass != nullptr ? pClass->CStr() : "");
    }
    if (CAnimationComponent::Of(&owner) == nullptr) return true;  // the class may give no animation component
    // The script may have ended the use.
    if (const CSmartObjectComponent* pNow = GetSmartObject()) {
        const CRntString sAction = pNow->GetStage(iStage).m_sUserAction;
        if (!sAction.IsEmpty()) PlayUserAction(sAction);
    }
    // The name may come from an earlier stage if this one has no action. After a use action, a
    // success stage without its own thus returns false and is ended by Update.
    return m_sUseAction.IsEmpty();
}

void CSmartObjectUserComponent::PlayUserAction(const CRntString& sName) {
    CAnimationComponent* pAnimation = CAnimationComponent::Of(m_pOwner);
    const CMovementComponent* pMovement = CMovementComponent::From(m_pOwner->GetCachedComponent(E_CACHED_MOVEMENT));
    CRntString sChosen;
    if (pMovement != nullptr && pAnimation != nullptr) {
        char acSided[300];
        std::snprintf(acSided, sizeof(acSided), "%s%s", sName.CStr(),
                      pMovement->GetFacingDirection().x > 0.0f ? "right" : "left");
        if (pAnimation->HasAction(CRntString(acSided))) {
            sChosen = acSided;
        } else if (pAnimation->HasAction(sName)) {
            sChosen = sName;
        }
    }
    // Stores the name really played, side included, because the waits compare it with the current
    // action. If neither version exists it becomes empty, and the stage does not wait.
    m_sUseAction = sChosen.IsEmpty() ? CRntString("") : sChosen;
    // A chosen name implies an animation component, as the search above runs only with one.
    if (!sChosen.IsEmpty()) pAnimation->SetAction(sChosen, true, false, true);
}

// ---- Events

void CSmartObjectUserComponent::OnCallback(int32_t iCallbackId, CProps& params) {
    switch (iCallbackId) {
        case kEventUse: {
            if (!IsUsingSmartObject()) return;
            const CSmartObjectComponent* pSmart = GetSmartObject();
            // The animation event starts the use stage, or completes an object that has none.
            // SetUseStage ignores a repeat of the current stage.
            if (pSmart->HasUseStage()) {
                SetUseStage(E_USE_STAGE_USE);
            } else if (pSmart->GetUseStage() != E_USE_STAGE_SUCCESS) {
                SetUseStage(E_USE_STAGE_SUCCESS);
            }
            return;
        }
        case kEventProgress: {
            float fIncrement = 0.0f;
            CSmartObjectComponent* pSmart = GetSmartObject();
            // Only adds to the progress; Update notices when it is full and moves on to success.
            if (pSmart != nullptr && params.GetFloat(CRntString("ProgressInc"), fIncrement))
                pSmart->AddUseProgress(fIncrement);
            return;
        }
        case kEventFinish: {
            // An event without "Success" counts as unsuccessful and leads to idle; without "Force"
            // it must wait for the user's action.
            bool bSuccess = false, bForce = false;
            params.GetBool(CRntString("Success"), bSuccess);
            params.GetBool(CRntString("Force"), bForce, false);
            CompleteUse(bSuccess, bForce);
            return;
        }
        default: CComponent::OnCallback(iCallbackId, params); return;
    }
}
