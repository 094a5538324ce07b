// The smart object: parameters, messages, persistence, scoring, stages and use dummies.
#include "game/components/objects/smartobjects/SmartObjectComponent.h"

#include <strings.h>

#include <cmath>
#include <cstdio>

#include "base/file/RntFile.h"
#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/objects/collision/ScenarioCollisionComponent.h"
#include "game/components/objects/smartobjects/SmartObjectUserComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/expression/Condition.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/sound/ISoundService.h"
#include "game/flow/GameManager.h"
#include "game/world/actions/TriggeredAction.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/scenario/SPolySegment.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::global::CStrId;
using base::math::CMatrix4x4;
using base::math::CVector3D;

// Lets one entity be used by another: it decides who may use the object, runs what happens at each
// use stage and keeps the enabled state per scenario on the game blackboard. SetParams gives the
// basic values, SetScenarioParams lays its non-empty ones over them, and messages fill in stages
// and flags. Score and CanUse share the same tests. EnterStage, ResetUse, SetEnabled and Update
// work together through the user name and the pending-disable flag: a pending disable waits until
// no user name is set.
DEFINE_TYPE(CSmartObjectComponent) {
    TYPE_VAR(m_sUseAnim, 's', "");
    TYPE_VAR(m_sRestoreAnim, 's', "");
    TYPE_VAR(m_bPersistentState, 'b', false);
}

namespace {

constexpr float kPi = 3.14159265358979f;

bool HasData(CRntFile& file) { return file.GetCursor() < file.GetSize(); }

// Reads a text field at the cursor; false (nothing read) at the end of the data.
bool ReadText(CRntFile& file, CRntString& sOut) {
    if (!HasData(file)) return false;
    char acText[CRntFile::kTextFieldSize] = {};
    if (file.ReadFormat("s", acText) == 0) return false;
    // The last byte is forced to zero so that the assignment below ends inside the buffer even for
    // a text that fills it.
    acText[CRntFile::kTextFieldSize - 1] = '\0';
    sOut = acText;
    return true;
}

// Like the other two readers, it writes the output only on success, so a caller can pass a member
// directly and keep its earlier value when the data ends.
bool ReadFlag(CRntFile& file, bool& bOut) {
    if (!HasData(file)) return false;
    uint8_t u = 0;
    if (file.ReadFormat("b", &u) == 0) return false;
    bOut = u != 0;
    return true;
}

bool ReadFloat(CRntFile& file, float& fOut) {
    if (!HasData(file)) return false;
    float f = 0.0f;
    if (file.ReadFormat("f", &f) == 0) return false;
    fOut = f;
    return true;
}

// The power names of the parameters: "any", "none", "light", "dark"; anything else none.
int32_t ParsePowerName(const char* szName) {
    if (strcasecmp(szName, "any") == 0) return E_MAGIC_POWER_ANY;
    if (strcasecmp(szName, "light") == 0) return E_MAGIC_POWER_LIGHT;
    if (strcasecmp(szName, "dark") == 0) return E_MAGIC_POWER_DARK;
    return E_MAGIC_POWER_NONE;
}

// The point halfway up the entity, above its feet.
CVector3D MidHeight(const CEntity& entity) {
    const CVector3D vFeet = entity.GetFeetPosition();
    return CVector3D(vFeet.x, vFeet.y + entity.GetHeight(), vFeet.z);
}

// Callers compare the result with a squared limit, which saves the square root: a limit of 200 is
// tested as 40000.
float DistanceSquared(const CVector3D& a, const CVector3D& b) { return (a - b).SquaredLength(); }

}  // namespace

CSmartObjectComponent::CSmartObjectComponent() = default;

CSmartObjectComponent::~CSmartObjectComponent() = default;

CSmartObjectComponent* CSmartObjectComponent::Of(const CEntity* pEntity) {
    return pEntity != nullptr ? pEntity->GetComponent<CSmartObjectComponent>(CRntString("SMARTOBJECT")) : nullptr;
}

// False when the entity has no script component. No pointer is kept here; GetScript fetches the
// component anew at each call.
bool CSmartObjectComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    return m_pOwner->GetCachedComponent(E_CACHED_SCRIPT) != nullptr;
}

// Null also for a script component without a Lua namespace, so a caller that gets a pointer can
// make namespace calls without a further check.
CScriptComponent* CSmartObjectComponent::GetScript() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    auto* pScript = m_pOwner->GetCachedComponentAs<CScriptComponent>(E_CACHED_SCRIPT);
    return pScript != nullptr && !pScript->GetLuaNamespace().IsEmpty() ? pScript : nullptr;
}

SSmartObjectStage& CSmartObjectComponent::GetStage(int32_t iStage) {
    PROJECT_ASSERT(iStage >= 0 && iStage < E_USE_STAGE_COUNT);
    return m_aStages[iStage];
}

const SSmartObjectStage& CSmartObjectComponent::GetStage(int32_t iStage) const {
    PROJECT_ASSERT(iStage >= 0 && iStage < E_USE_STAGE_COUNT);
    return m_aStages[iStage];
}

// ---- Parameters

void CSmartObjectComponent::SetParams(CRntFile& params) {
    params.Seek(0, 0);
    float fApproach = 0.0f, fRadius = 0.0f;
    char acClasses[CRntFile::kTextFieldSize] = {};
    char acCondition[CRntFile::kTextFieldSize] = {};
    char acPower[CRntFile::kTextFieldSize] = {};
    // The first five values are required. They go to locals, so a short record returns here with
    // no member changed.
    if (params.ReadFormat("ffsss", &fApproach, &fRadius, acClasses, acCondition, acPower) < 5) return;
    acClasses[CRntFile::kTextFieldSize - 1] = acCondition[CRntFile::kTextFieldSize - 1] =
        acPower[CRntFile::kTextFieldSize - 1] = '\0';
    m_fApproachDistance = fApproach;
    m_fUseRadius = fRadius;
    // Cleared first so that a second call replaces the classes instead of adding to them. An empty
    // text leaves the list empty, which IsClassAllowed takes as open to every class.
    m_UserClasses.Clear();
    if (acClasses[0] != '\0') CRntString::Split(acClasses, ",", m_UserClasses);
    m_sUseCondition = acCondition;
    m_iRequiredPower = ParsePowerName(acPower);
    // From here on the values are optional but positional: once the data ends, the remaining reads
    // leave their members as they were.
    ReadFlag(params, m_bSelectionEffects);
    ReadFlag(params, m_bHasUseStage);
    ReadFlag(params, m_bSelectedEffectToggling);
    ReadFloat(params, m_fMaxHeightDifference);
    ReadFlag(params, m_bPowerMustBeActive);
    ReadFlag(params, m_bAnimControlledUse);
}

void CSmartObjectComponent::SetScenarioParams(CRntFile& params) {
    params.Seek(0, 0);
    uint8_t uEnabled = 1;
    char acTexts[5][CRntFile::kTextFieldSize] = {};
    float fApproach = 0.0f;
    char acActions[3][CRntFile::kTextFieldSize] = {};
    // All ten leading values must be there, or the call changes nothing, the enabled state
    // included.
    if (params.ReadFormat("bsssssfsss", &uEnabled, acTexts[0], acTexts[1], acTexts[2], acTexts[3], acTexts[4],
                          &fApproach, acActions[0], acActions[1], acActions[2]) < 10)
        return;
    for (auto& acText : acTexts) acText[CRntFile::kTextFieldSize - 1] = '\0';
    for (auto& acText : acActions) acText[CRntFile::kTextFieldSize - 1] = '\0';
    // Texts and actions 0 to 2 belong to start, success and failure in this order, so index 1
    // fills stage 3, not stage 1. An empty entry keeps what the stage already has.
    const int32_t aiFunctionStages[3] = {E_USE_STAGE_START, E_USE_STAGE_SUCCESS, E_USE_STAGE_FAILURE};
    for (int32_t i = 0; i < 3; ++i) {
        if (acTexts[i][0] != '\0') m_aStages[aiFunctionStages[i]].m_sLuaFunction = acTexts[i];
        if (acActions[i][0] != '\0') m_aStages[aiFunctionStages[i]].m_sUserAction = acActions[i];
    }
    // These classes join the ones already listed. If the list was empty, and so open to every
    // class, the first addition narrows it to the classes named here.
    if (acTexts[3][0] != '\0') {
        base::global::CRntList<CRntString> added;
        CRntString::Split(acTexts[3], ",", added);
        for (const CRntString& sClass : added) m_UserClasses.PushBack(sClass);
    }
    if (acTexts[4][0] != '\0') m_sUseCondition = acTexts[4];
    // Zero or less means no override, and the earlier approach distance stays.
    if (fApproach > 0.0f) m_fApproachDistance = fApproach;
    ReadFlag(params, m_bPersistentState);
    if (HasData(params)) {
        int32_t iLightGroup = -1;
        // A negative group number leaves the model's light group alone, as does an owner without a
        // model updater.
        if (params.ReadFormat("i", &iLightGroup) == 1 && iLightGroup >= 0 && m_pOwner != nullptr) {
            if (auto* pModel = m_pOwner->GetCachedComponentAs<CModelUpdaterComponent>(E_CACHED_MODEL_UPDATER))
                pModel->SetLightGroup(iLightGroup);
        }
    }
    // Done last because SetEnabled consults m_bPersistentState, which this same record may just
    // have set; a changed state is then stored.
    SetEnabled(uEnabled != 0);
}

// ---- Play

CRntString CSmartObjectComponent::GetPersistenceKey() const {
    // An owner "Door" with the component key "SMARTOBJECT" gives "Door_SMARTOBJECT_Enabled".
    // Longer results are cut at 511 characters. Writing and reading both use this key, so a change
    // of format would orphan states already stored.
    char acKey[512];
    std::snprintf(acKey, sizeof(acKey), "%s_%s_Enabled", m_pOwner != nullptr ? m_pOwner->GetName().CStr() : "",
                  m_sKey.CStr());
    return CRntString(acKey);
}

void CSmartObjectComponent::WritePersistentState(bool bEnabled) const {
    CGameManager* pGame = CGameManager::GetInstancePtr();
    // Between levels there is no scenario section.
    CScenario* pScenario = pGame != nullptr ? pGame->GetScenario() : nullptr;
    if (pScenario == nullptr) return;  // outside a scenario
    // The scenario's ID names the section, so objects with the same name in different scenarios
    // keep separate states.
    pGame->GetGameBlackboard().SetBool(pScenario->GetScenarioID(), GetPersistenceKey(), bEnabled);
}

void CSmartObjectComponent::PreBeginPlay() {
    CComponent::PreBeginPlay();
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_bPersistentState) {
        CGameManager* pGame = CGameManager::GetInstancePtr();
        CScenario* pScenario = pGame != nullptr ? pGame->GetScenario() : nullptr;
        CBlackboard::CSection* pSection =
            pScenario != nullptr ? pGame->GetGameBlackboard().GetSection(pScenario->GetScenarioID()) : nullptr;
        bool bEnabled = true;
        // Without a section or a stored value the object has no remembered state, and both its
        // enabled flag and its pose stay as they are.
        if (pSection != nullptr && pSection->GetBool(GetPersistenceKey(), bEnabled)) {
            SetEnabled(bEnabled);
            // A stored "disabled" is shown as already used, with the use animation; a stored
            // "enabled" gets the restore animation. An empty name leaves the pose alone.
            const CRntString& sPose = bEnabled ? m_sRestoreAnim : m_sUseAnim;
            CAnimationComponent* pAnimation = CAnimationComponent::Of(m_pOwner);
            if (pAnimation != nullptr && !sPose.IsEmpty()) {
                pAnimation->SetAction(sPose, false, false, false);
                // The time is set only if the wanted action is really the current one; otherwise
                // some other action would be moved to a wrong time.
                if (pAnimation->GetCurrentAction() != nullptr && pAnimation->GetCurrentActionName() == sPose) {
                    const int32_t iLast = GetActionLastFrame(pAnimation->GetCurrentAction());
                    // Jumps straight to the final pose instead of playing up to it. Frames count
                    // at 30 per second, so a last frame of 45 gives 1.5 seconds.
                    pAnimation->SetActionTime(float(iLast) / 30.0f, false);
                }
            }
        }
    }
    // Called after the restore, so the script's init function meets the object in its remembered
    // state.
    if (CScriptComponent* pScript = GetScript())
        pScript->CallNamespaceFunction("OnSmartObjectInit", "s", m_pOwner->GetName().CStr());
    if (m_bSelectionEffects) HideSelection(false);
}

void CSmartObjectComponent::OnEnterScenario(CScenario* pScenario) {
    PROJECT_ASSERT(m_pOwner != nullptr && pScenario != nullptr);
    // The check keeps the owner from being listed twice, which matters because OnLeaveScenario
    // removes just the first match.
    if (!pScenario->GetSmartObjects().Contains(m_pOwner)) pScenario->GetSmartObjects().PushBack(m_pOwner);
}

void CSmartObjectComponent::OnLeaveScenario(CScenario* pScenario) {
    PROJECT_ASSERT(m_pOwner != nullptr && pScenario != nullptr);
    CScenario::TEntityList& objects = pScenario->GetSmartObjects();
    for (auto* pNode = objects.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (pNode->m_value == m_pOwner) {
            objects.RemoveNode(pNode);
            // Leaves at once: the loop must not step on from a node that has been removed.
            return;
        }
    }
}

void CSmartObjectComponent::HideSelection(bool bDummyEffectToo) const {
    auto* pFX = m_pOwner != nullptr ? m_pOwner->GetCachedComponentAs<CFXComponent>(E_CACHED_EFFECTS) : nullptr;
    if (pFX == nullptr) return;  // an object without effects shows no selection
    pFX->HideOverlayModel();
    // Only SetEnabled asks for this part; the calls in PreBeginPlay and Update hide just the
    // overlay model.
    if (bDummyEffectToo) pFX->SetEmittingByName("DC_Use", false);
}

void CSmartObjectComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    // Carries out a disable requested by Disable or by a stage's m_bDisableAfter, but not while a
    // user is still named.
    if (m_bDisablePending && m_sUserName.IsEmpty()) {
        SetEnabled(false);
        // SetEnabled clears the flag only on a change of state. For an object already disabled it
        // would stay set, and this branch would run every frame.
        m_bDisablePending = false;
        HideSelection(false);
    }
}

void CSmartObjectComponent::SetEnabled(bool bEnabled) {
    // The work is done on a real change only, so a repeated call neither disturbs the user nor
    // writes the blackboard again.
    if (bEnabled != m_bEnabled) {
        // The base call comes first because the write further down stores m_bEnabled, which must
        // hold the new value by then.
        CComponent::SetEnabled(bEnabled);
        m_bDisablePending = false;
        if (!bEnabled) {
            if (!m_sUserName.IsEmpty()) {
                CEntity* pUser = IEntityRegistry::Get().FindEntity(m_sUserName);
                // Sends the current user back to idle, so that it does not stay in a stage of an
                // object that is now off.
                if (CSmartObjectUserComponent* pUserComponent = CSmartObjectUserComponent::Of(pUser))
                    pUserComponent->SetUseStage(E_USE_STAGE_IDLE);
            }
            if (m_bSelectionEffects) HideSelection(true);
        }
        if (m_bPersistentState) WritePersistentState(m_bEnabled);
    }
    // Enabling an object that is already enabled skips the block above but still cancels a pending
    // disable.
    if (bEnabled) m_bDisablePending = false;
}

void CSmartObjectComponent::Disable() {
    m_bDisablePending = true;
    // Stored at once, though the object itself stays enabled until Update or ResetUse acts. If the
    // scenario is left in between, the object still comes back disabled.
    if (m_bPersistentState) WritePersistentState(false);
}

// ---- Messages

void CSmartObjectComponent::AddTriggeredAction(CRntFile& params) {
    char acName[CRntFile::kTextFieldSize] = {};
    int32_t iStage = 0;
    if (params.ReadFormatFromStart("si", acName, &iStage) < 2) return;
    // Counted from 1 (idle) to 5 (failure).
    if (iStage < 1 || iStage > E_USE_STAGE_COUNT) return;
    // Created only after the stage number has been checked, because the stage's list is what owns
    // and later deletes the action. An early return after this point would leak it.
    auto* pAction = base::mem::New<STriggeredAction>(base::mem::E_ALLOC_LOGIC);
    pAction->ReadWithOwner(m_pOwner, params);
    // The data counts from 1 and the array from 0: stage 3 in the data lands at index 2, the use
    // stage.
    m_aStages[iStage - 1].m_TriggeredActions.PushBack(pAction);
}

void CSmartObjectComponent::SetUseStageParams(CRntFile& params) {
    params.Seek(0, 0);
    CRntString sStage;
    if (!ReadText(params, sStage)) return;
    const int32_t iStage = ParseUseStage(sStage.CStr());
    if (iStage < 0) return;
    // The fields are read straight into the stage in a fixed order. At the first missing one the
    // reading stops: those before it keep their new values, those after it their old ones.
    SSmartObjectStage& stage = m_aStages[iStage];
    if (!ReadText(params, stage.m_sUserAction)) return;
    if (!ReadText(params, stage.m_sObjectAction)) return;
    if (!ReadFlag(params, stage.m_bDisableAfter)) return;
    if (!ReadFloat(params, stage.m_fMagicChange)) return;
    if (!ReadFloat(params, stage.m_fLifeChange)) return;
    if (!ReadText(params, stage.m_sLuaFunction)) return;
    if (!ReadText(params, stage.m_sSound)) return;
    if (!ReadFlag(params, stage.m_bWaitForUserAction)) return;
    if (!ReadFlag(params, stage.m_bCompletesOnInput)) return;
    ReadFloat(params, stage.m_fProgressIncrement);
}

int32_t CSmartObjectComponent::OnMessage(SComponentMessage& message) {
    CRntFile& params = message.m_Parameters;
    const CRntString& sName = message.m_sName;
    struct SFlagMessage {
        const char* m_pName;
        bool CSmartObjectComponent::*m_pFlag;
    };
    // Each entry ties a message name to a flag through a member pointer, so another on/off message
    // needs only another entry here. Names are matched exactly.
    static const SFlagMessage kFlags[] = {
        {"GrabsDCUseFromAnimation", &CSmartObjectComponent::m_bDummyFromAnimation},
        {"WantsCamera", &CSmartObjectComponent::m_bWantsCamera},
        {"CheckLineOfSight", &CSmartObjectComponent::m_bCheckLineOfSight},
        {"CheckDCUseNavigability", &CSmartObjectComponent::m_bCheckDummyNavigability},
        {"UserMustBeOnGround", &CSmartObjectComponent::m_bUserMustBeOnGround},
        {"AllowsToShowUseMessage", &CSmartObjectComponent::m_bAllowsUseMessage},
        {"LinksToDCUse", &CSmartObjectComponent::m_bLinksToUseDummy},
        {"UsesProceduralChain", &CSmartObjectComponent::m_bUsesProceduralChain},
        {"CheckSameSideFX", &CSmartObjectComponent::m_bCheckSameSide},
        {"NeedsFaceToFace", &CSmartObjectComponent::m_bNeedsFaceToFace},
    };
    for (const SFlagMessage& flag : kFlags) {
        if (sName == flag.m_pName) {
            params.Seek(0, 0);
            // A message without data leaves the flag as it was and still counts as handled, so it
            // does not reach the base.
            ReadFlag(params, this->*flag.m_pFlag);
            return E_MESSAGE_HANDLED;
        }
    }
    if (sName == "SetUseStageParams") {
        SetUseStageParams(params);
        return E_MESSAGE_HANDLED;
    }
    if (sName == "SnapDCUseToRail") {
        SnapDummyToFloor();
        return E_MESSAGE_HANDLED;
    }
    if (sName == "AddTriggeredAction") {
        AddTriggeredAction(params);
        return E_MESSAGE_HANDLED;
    }
    if (sName == "SetRequiredInventoryItem") {
        params.Seek(0, 0);
        ReadText(params, m_sRequiredItem);
        return E_MESSAGE_HANDLED;
    }
    return CComponent::OnMessage(message);
}

// ---- Who may use it

bool CSmartObjectComponent::IsClassAllowed(CEntity* pUser) const {
    const CRntString* pClass = pUser != nullptr ? pUser->GetCharClassName() : nullptr;
    if (pClass == nullptr) return false;  // an entity may have no class
    // An empty list admits every entity that has a class; one without a class has already been
    // refused above.
    if (m_UserClasses.GetCount() == 0) return true;
    for (const CRntString& sClass : m_UserClasses) {
        if (sClass.GetLength() == pClass->GetLength() && strcasecmp(sClass.CStr(), pClass->CStr()) == 0) return true;
    }
    return false;
}

bool CSmartObjectComponent::ConditionHolds(CEntity* pUser) const {
    // An empty condition holds for everyone; otherwise the expression is evaluated with the user
    // as its entity.
    return m_sUseCondition.IsEmpty() || EvaluateCondition(m_sUseCondition.CStr(), pUser);
}

bool CSmartObjectComponent::LineOfSight(CEntity* pUser) const {
    PROJECT_ASSERT(m_pOwner != nullptr && pUser != nullptr);
    if (!m_bCheckLineOfSight) return true;
    CScenario* pScenario = m_pOwner->GetScenario();
    if (pScenario == nullptr) return true;  // outside a scenario nothing stands between them
    CScenarioPoly* pHit =
        pScenario->SegmentTest(MidHeight(*pUser), MidHeight(*m_pOwner), kLineOfSightMask, true, nullptr, nullptr);
    if (pHit == nullptr) return true;  // nothing in the way
    const CScenarioCollisionComponent* pOwn = CScenarioCollisionComponent::GetOf(m_pOwner);
    // A hit on the object's own collision does not block the view of it. Without a collision
    // component any hit counts as an obstacle.
    return pOwn != nullptr && pOwn->OwnsPolygon(pHit);
}

bool CSmartObjectComponent::PassesApproachTest(CEntity* pUser) const {
    PROJECT_ASSERT(m_pOwner != nullptr && pUser != nullptr);
    // The simple distance and height comparisons come before the scenario queries, so a distant
    // user costs little. The limit itself is outside: at exactly the approach distance the test
    // fails.
    if (!(DistanceSquared(pUser->GetPosition(), m_pOwner->GetPosition()) < m_fApproachDistance * m_fApproachDistance))
        return false;
    // A negative limit switches the height test off. Zero does not: no difference is below it, so
    // every user would be refused.
    if (m_fMaxHeightDifference >= 0.0f &&
        !(std::fabs(m_pOwner->GetFeetPosition().y - pUser->GetFeetPosition().y) < m_fMaxHeightDifference))
        return false;
    if (!LineOfSight(pUser)) return false;
    if (m_bCheckDummyNavigability) {
        CMatrix4x4 mDummy;
        CRntString sDummy;
        // The search writes only the dummy direction, which the next search rewrites the same way.
        auto* pThis = const_cast<CSmartObjectComponent*>(this);
        if (!pThis->FindNearestDummy(pUser->GetPosition(), mDummy, sDummy)) return false;
        // The path is tested to the nearest use dummy, not to the object's origin, because the
        // dummy is the place the user has to reach. An object without a dummy has already failed
        // above.
        if (!IsScenarioPathClear(pUser->GetPosition(), mDummy.GetTranslation(), *pUser, nullptr)) return false;
    }
    return true;
}

int32_t CSmartObjectComponent::Score(CEntity* pUser) const {
    PROJECT_ASSERT(m_pOwner != nullptr && pUser != nullptr);
    // A disabled or occupied object scores 0 whoever asks, before any of the costlier tests.
    if (!m_bEnabled || IsInUse()) return 0;
    // 2 means the user could use the object right now; these are the tests of CanUse, and the two
    // must stay in step.
    if (IsClassAllowed(pUser) && PassesApproachTest(pUser) && ConditionHolds(pUser)) return 2;
    // 1 means merely near: an entity with a movement component inside the use radius, even if its
    // class, the approach test or the condition refused it.
    if (pUser->GetCachedComponent(E_CACHED_MOVEMENT) != nullptr &&
        DistanceSquared(pUser->GetPosition(), m_pOwner->GetPosition()) < m_fUseRadius * m_fUseRadius)
        return 1;
    return 0;
}

bool CSmartObjectComponent::CanUse(CEntity* pUser) const {
    PROJECT_ASSERT(pUser != nullptr);
    return m_bEnabled && !IsInUse() && IsClassAllowed(pUser) && PassesApproachTest(pUser) && ConditionHolds(pUser);
}

bool CSmartObjectComponent::SameSide(CEntity* pUser) const {
    PROJECT_ASSERT(m_pOwner != nullptr && pUser != nullptr);
    if (!m_bCheckSameSide) return true;
    const float fToObject = m_pOwner->GetPosition().x - pUser->GetPosition().x;
    // Compares signs along x only. With the user at 100, the object at 300 and the dummy at 250,
    // fToObject is 200 and the dummy direction points to negative x, so both are on the same side.
    // Equal x positions, or a dummy direction without an x part, give false.
    return (fToObject > 0.0f && m_vDummyDirection.x < 0.0f) || (fToObject < 0.0f && m_vDummyDirection.x > 0.0f);
}

// ---- Stages

float CSmartObjectComponent::AddUseProgress(float fIncrement) {
    // Zero, negative and NaN increments all end here, so a stage without progress neither touches
    // the recorded action nor calls the script.
    if (!(fIncrement > kMinProgressIncrement)) return m_fProgress;
    m_fProgress += fIncrement;
    const CAnimationComponent* pAnimation = CAnimationComponent::Of(m_pOwner);
    m_sCurrentObjectAction = pAnimation != nullptr ? pAnimation->GetCurrentActionName() : CRntString("");
    if (CScriptComponent* pScript = GetScript()) {
        pScript->CallNamespaceFunction("OnSmartObjectUseProgressChanged", "ssff", m_pOwner->GetName().CStr(),
                                       m_sUserName.CStr(), fIncrement, m_fProgress);
    }
    return m_fProgress;
}

void CSmartObjectComponent::EnterStage(int32_t iStage) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (iStage < 0 || iStage >= E_USE_STAGE_COUNT) return;
    SSmartObjectStage& stage = m_aStages[iStage];
    CAnimationComponent* pAnimation = CAnimationComponent::Of(m_pOwner);
    // Started before AddUseProgress below, which records the name of the object's current action.
    if (!stage.m_sObjectAction.IsEmpty() && pAnimation != nullptr)
        pAnimation->SetAction(stage.m_sObjectAction, true, false, true);
    if (!stage.m_sSound.IsEmpty()) {
        SEntitySoundRequest request;
        request.szName = stage.m_sSound.CStr();
        request.pEntity = m_pOwner;
        request.fVolume = 1.0f;
        request.fMinDistance = 1000.0f;
        request.fMaxDistance = 10000.0f;
        request.fPitch = 1.0f;
        GetSoundService().PlayEntitySound(request);
    }
    // Comes before the stage event, so the progress passed to that event already includes this
    // stage's share. A stage with an increment therefore raises the progress event first.
    AddUseProgress(stage.m_fProgressIncrement);
    // The script may remove the object: keep what the last steps need.
    const CRntString sObject = m_pOwner->GetName();
    const CRntString sUser = m_sUserName;
    CScriptComponent* pScript = GetScript();
    if (pScript != nullptr)
        pScript->CallNamespaceFunction(UseStageEventName(iStage), "ssf", sObject.CStr(), sUser.CStr(), m_fProgress);
    // Looser than GetScript: the plain Lua functions below need a script component but no
    // namespace.
    const bool bHasScript = m_pOwner->GetCachedComponent(E_CACHED_SCRIPT) != nullptr;
    if (bHasScript && !stage.m_sLuaFunction.IsEmpty())
        CallLuaFunction(stage.m_sLuaFunction.CStr(), "ss", sObject.CStr(), sUser.CStr());
    // Looked up by the copied name after the script calls, so that no user pointer is held across
    // them.
    CEntity* pUser = sUser.IsEmpty() ? nullptr : IEntityRegistry::Get().FindEntity(sUser);
    for (STriggeredAction* pAction : stage.m_TriggeredActions) {
        // An action's own function runs just before the action does, and only if the action is not
        // marked m_bScriptEvent.
        if (bHasScript && !pAction->m_bScriptEvent && !pAction->m_sEventFunction.IsEmpty())
            CallLuaFunction(pAction->m_sEventFunction.CStr(), "ss", sObject.CStr(), sUser.CStr());
        pAction->Execute(pUser);
    }
    // Only marked here, because the user may still be busy with this stage; ResetUse or Update
    // does the disabling later.
    if (stage.m_bDisableAfter) m_bDisablePending = true;
}

void CSmartObjectComponent::ResetUse() {
    // Must be emptied before SetEnabled, which would otherwise look the user up and set it to idle
    // in the middle of its release.
    m_sUserName = "";
    if (m_bDisablePending) SetEnabled(false);
    m_fProgress = 0.0f;
    m_sCurrentObjectAction = "";
}

// ---- Use dummies

bool CSmartObjectComponent::SearchDummies(const CVector3D& vPoint, bool bFromAnimation, CMatrix4x4& mOut,
                                          CRntString& sName) const {
    const auto* pModel = m_pOwner->GetCachedComponentAs<CModelUpdaterComponent>(E_CACHED_MODEL_UPDATER);
    const CAnimationComponent* pAnimation = CAnimationComponent::Of(m_pOwner);
    if (bFromAnimation && (pAnimation == nullptr || pAnimation->GetCurrentAction() == nullptr))
        return false;                                        // no action playing
    if (!bFromAnimation && pModel == nullptr) return false;  // the class may name no model
    CMatrix4x4 mTurn;
    const bool bInverted = pModel != nullptr && pModel->IsModelRotationInverted();
    // Models with inverted rotation get a half turn, pi radians about the y axis, so that their
    // dummies end up on the side where the model shows them.
    if (bInverted) mTurn.MakeRotation(CVector3D(0.0f, kPi, 0.0f));
    const CMatrix4x4 mWorld = m_pOwner->GetWorldTransform();
    bool bFound = false;
    float fBest = 0.0f;
    // The names run "DC_Use", "DC_Use2", "DC_Use3" and so on, and the first one missing ends the
    // search. The numbering must have no gaps: with only "DC_Use" and "DC_Use3" present, the
    // second is not found.
    for (int32_t i = 1; i <= kLastDummy; ++i) {
        char acNode[32];
        if (i == 1) {
            std::snprintf(acNode, sizeof(acNode), "DC_Use");
        } else {
            std::snprintf(acNode, sizeof(acNode), "%s%1d", "DC_Use", int(i));
        }
        CMatrix4x4 mNode;
        if (bFromAnimation) {
            CVector3D vIgnored;
            // Takes the node at the current time of the playing action, so the dummy moves with
            // the animation; the rest matrix used otherwise does not.
            if (!pAnimation->GetActionNodeTransform(pAnimation->GetCurrentActionName(), CStrId(acNode),
                                                    pAnimation->GetTime(), mNode, vIgnored))
                break;
        } else if (!pModel->GetNodeRestMatrix(CStrId(acNode), mNode)) {
            break;
        }
        CMatrix4x4 m;
        // The half turn is applied to the node first and the owner's world transform after it. The
        // order matters, since matrix products cannot be swapped.
        CMatrix4x4::Multiply(m, mTurn, mNode);
        CMatrix4x4::Multiply(m, mWorld, m);
        const float fDistance = DistanceSquared(m.GetTranslation(), vPoint);
        // fBest means nothing until a first dummy is found, hence the flag. The strict comparison
        // keeps the lower-numbered dummy when two are equally far.
        if (!bFound || fDistance < fBest) {
            bFound = true;
            fBest = fDistance;
            mOut = m;
            sName = acNode;
        }
    }
    return bFound;
}

bool CSmartObjectComponent::FindNearestDummy(const CVector3D& vPoint, CMatrix4x4& mOut, CRntString& sName) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    bool bFound = m_bDummyFromAnimation && SearchDummies(vPoint, true, mOut, sName);
    // The rest pose is the fallback for an object that takes its dummies from the animation but
    // has no action playing, or whose action lacks the node.
    if (!bFound) bFound = SearchDummies(vPoint, false, mOut, sName);
    if (!bFound) return false;
    // The direction outlives the call: SameSide reads it later, so its answer reflects the last
    // successful search.
    const CVector3D vToDummy = mOut.GetTranslation() - m_pOwner->GetPosition();
    // A dummy at the entity's origin gives no direction.
    m_vDummyDirection = vToDummy.SquaredLength() > 0.0f ? vToDummy.GetNormalized() : CVector3D();
    return true;
}

void CSmartObjectComponent::SnapDummyToFloor() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CScenario* pScenario = m_pOwner->GetScenario();
    const auto* pModel = m_pOwner->GetCachedComponentAs<CModelUpdaterComponent>(E_CACHED_MODEL_UPDATER);
    CVector3D vDummy;
    if (pScenario == nullptr || pModel == nullptr || !pModel->GetNodePosition(vDummy, CStrId("DC_Use"))) return;
    CVector3D vHit;
    const CScenarioPoly* pFloor =
        pScenario->SegmentTestFloorAny(vDummy, vDummy - CVector3D(0.0f, 1000.0f, 0.0f), 0.5f, &vHit, nullptr);
    if (pFloor == nullptr || pFloor->GetSegment() == nullptr) return;  // no floor below
    const SPolySegment& edge = *pFloor->GetSegment();
    // The nearest point of the edge to the dummy (its start for an edge of no length).
    float t = (vDummy - edge.m_vStart).Dot(edge.m_vDirection);
    // t is a distance along the edge, which relies on m_vDirection having unit length. Clamping
    // keeps the point on the edge: with a length of 300, a t of 340 becomes 300 and a t of -20
    // becomes 0.
    t = t < 0.0f ? 0.0f : (t > edge.m_fLength ? edge.m_fLength : t);
    CVector3D vNearest = edge.m_vStart + edge.m_vDirection * t;
    // Raises the target by the player model's vertical offset. Without a player or its model the
    // height of the edge is used as it is.
    if (const CEntity* pPlayer = IEntityRegistry::Get().GetPlayer()) {
        if (const auto* pPlayerModel = pPlayer->GetCachedComponentAs<CModelUpdaterComponent>(E_CACHED_MODEL_UPDATER))
            vNearest.y += pPlayerModel->GetVerticalModelOffset();
    }
    // The whole entity moves by the dummy's error, since the dummy moves with it: a dummy at y 120
    // over a target at y 100 lowers the entity by 20. The x position is left alone.
    m_pOwner->SetPosition(false,
                          m_pOwner->GetPosition() + CVector3D(0.0f, vNearest.y - vDummy.y, vNearest.z - vDummy.z));
}
