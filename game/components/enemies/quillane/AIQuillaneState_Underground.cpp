// CAIQuillaneState_Underground: the wait, the following, the choice of the
// next attack and the placing beside the target.
#include "game/components/enemies/quillane/AIQuillaneState_Underground.h"

#include <algorithm>

#include "base/log/Assert.h"
#include "base/math/Random.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/attacks/presets/AttackPreset_Quillane.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/enemies/quillane/QuillaneStateSupport.h"
#include "game/core/entity/Entity.h"
#include "game/core/state/StateMachine.h"
#include "game/flow/GameManager.h"
#include "game/world/presets/LogicFXPreset.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;
using base::math::CVector3D;

// Counts down the wait under the floor, picks the next attack and hands over to its substate.
// Enter loads the countdown, Update runs it and calls ChooseAttack at zero, and CheckTransitions
// switches state once the short emerge delay is over. The selected attack pointer is the shared
// switch: while it is null she follows the target and may choose, once it is set both stop and the
// handover may happen. The attack count lives in the state machine's variables; the last stage and
// the grab run live in members that Enter leaves alone, so the attack pattern carries on from one
// visit to the next.
DEFINE_TYPE(CAIQuillaneState_Underground) {}

namespace {

// Whether the way along x from the point to the x meets a wall of the current scenario.
bool WallBetween(const CVector3D& vFrom, float fToX) {
    const CScenario* pScenario = world::GetScenario();
    if (pScenario == nullptr) return false;  // outside a scenario
    CVector3D vHit;
    // Both ends share y and z, so only the stretch along x is tested. The hit point is not used;
    // only whether a wall was found counts.
    return pScenario->SegmentTestWallAny(vFrom, CVector3D(fToX, vFrom.y, vFrom.z), quillane::kWallThreshold, &vHit,
                                         nullptr) != nullptr;
}

}  // namespace

CAIQuillaneState_Underground::CAIQuillaneState_Underground() = default;

CAIQuillaneState_Underground::~CAIQuillaneState_Underground() = default;

void CAIQuillaneState_Underground::SetDefaultName() { m_sName = "QUILLANE_UNDERGROUND"; }

// CheckTransitions picks one of these three by the name of the selected attack, so they have to be
// set before the first handover.
void CAIQuillaneState_Underground::SetAttackStates(CBaseState* pStab, CBaseState* pCharge, CBaseState* pGrab) {
    m_StabState = MakePtr(pStab);
    m_ChargeState = MakePtr(pCharge);
    m_GrabState = MakePtr(pGrab);
}

void CAIQuillaneState_Underground::Enter(CBaseState* pPrevious) {
    CAISubstate::Enter(pPrevious);
    // Read again on each entry, so a value changed between two visits counts from the next one.
    m_fTimeToAttack = quillane::GetFloat(*GetMachine(), quillane::kTimeToAttack);
    CGameManager& manager = CGameManager::Get();
    // Both durations have to be written before the preset is applied. A wait of 3 s gives 2.8 s of
    // shaking and vibration.
    if (CLogicFXPreset* pPreset = manager.FindLogicFXPreset(CRntString(quillane::kUndergroundEnterPreset))) {
        // The rumble lasts until the wait is announced.
        pPreset->m_fShakeTime = m_fTimeToAttack - kAnnounceTime;
        pPreset->m_fPadVibrationTime = m_fTimeToAttack - kAnnounceTime;
        manager.ApplyLogicFXPreset(pPreset, CVector3D(0.0f, 0.0f, 0.0f));
    }
    // Reopens the following and the choice. An emerge delay left from the last visit does no harm:
    // CheckTransitions stops at the null selection, and ChooseAttack starts the delay anew.
    m_pSelectedAttack = nullptr;
}

void CAIQuillaneState_Underground::Update(float fElapsed) {
    CAISubstate::Update(fElapsed);
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Runs before the choice below, so a delay started in this update is first shortened in the
    // next one.
    if (m_fEmergeDelay > 0.0f) m_fEmergeDelay -= fElapsed;
    // Following has to end with the selection, or the next update would pull her back under the
    // target and undo PlaceForAttack.
    if (m_pSelectedAttack == nullptr && quillane::ActionContains(GetAnimation(), quillane::kUnderground)) {
        if (const CEntity* pTarget = GetTarget()) {
            const CVector3D& vOwn = m_pOwner->GetPosition();
            m_pOwner->SetPosition(false, CVector3D(pTarget->GetPosition().x, vOwn.y, vOwn.z));
        }
    }
    // The value from before the step shows the crossing, so the preset is applied in one update
    // only: with 0.21 before and 0.19 after it fires, with 0.19 before it does not. A wait that
    // starts at 0.2 s or less passes without it.
    const float fBefore = m_fTimeToAttack;
    m_fTimeToAttack -= fElapsed;
    if (fBefore > kAnnounceTime && m_fTimeToAttack <= kAnnounceTime)
        quillane::ApplyLogicPreset(quillane::kUndergroundUpdatePreset);
    // When nothing fits, the selection stays null and the timer stays at or below zero, so the
    // choice is tried again in each update.
    if (m_pSelectedAttack == nullptr && m_fTimeToAttack <= 0.0f) ChooseAttack();
}

void CAIQuillaneState_Underground::ChooseAttack() {
    CStateMachine& machine = *GetMachine();
    const int32_t iStage = quillane::GetStage(*this);
    // Entering a higher stage sets the count to 4, which passes both thresholds below: stage 1
    // restarts its cycle at 0, stage 2 opens with a grab. The last stage only rises, so this
    // happens once for each new stage.
    if (m_iLastStage < iStage) {
        m_iLastStage = iStage;
        quillane::SetInt(machine, quillane::kNumAttacks, kNumAttacksOnNewStage);
    }
    int32_t iNumAttacks = quillane::GetInt(machine, quillane::kNumAttacks);
    // The grab is looked up by name, without the query, the attack history or the zone limit that
    // SelectByQuery applies.
    if (iStage > 1 && iNumAttacks >= 3) {
        const CAIComponent* pAI = GetAI();
        const CEnemyDefinition* pDefinition = pAI != nullptr ? pAI->GetEnemyDefinition() : nullptr;
        m_pSelectedAttack = pDefinition != nullptr ? pDefinition->FindAttack(CRntString(quillane::kGrab)) : nullptr;
    } else {
        if (iStage == 1 && iNumAttacks >= 4) {
            // The machine's value and the local copy are both reset: CheckTransitions adds 1 to
            // the first, SelectByQuery works with the second.
            quillane::SetInt(machine, quillane::kNumAttacks, 0);
            iNumAttacks = 0;
        }
        m_pSelectedAttack = SelectByQuery(iStage, iNumAttacks);
    }
    PlaceForAttack();
    m_fEmergeDelay = kEmergeDelay;
}

CAttackDefinition* CAIQuillaneState_Underground::SelectByQuery(int32_t iStage, int32_t iNumAttacks) {
    CAIComponent* pAI = GetAI();
    CEnemyDefinition* pDefinition = pAI != nullptr ? pAI->GetEnemyDefinition() : nullptr;
    if (pDefinition == nullptr) return nullptr;  // the data may name none
    SAttackQuery query(&pAI->GetAttackHistory(), m_pOwner);
    if (!pDefinition->CollectAttacks(query, iStage)) return nullptr;
    // Called for the order it leaves in the candidates; the loop then takes the first that also
    // passes the family rule and the zone limit.
    pDefinition->ChooseAttack(query, iStage, false);
    CTeamManager& team = *CTeamManager::GetInstance();
    for (CAttackDefinition* pAttack : query.m_Candidates) {
        if (FitsStage(*pAttack, iStage, iNumAttacks) && team.IsBelowZoneLimit(pAttack->m_iRangeClass)) return pAttack;
    }
    return nullptr;
}

bool CAIQuillaneState_Underground::FitsStage(const CAttackDefinition& attack, int32_t iStage,
                                             int32_t iNumAttacks) const {
    const char* pFamily = nullptr;
    if (iStage == 1) {
        // Counts 0, 1 and 2 ask for a charge and 3 for a stab. ChooseAttack turns 4 into 0
        // beforehand, so the cycle is three charges and one stab.
        pFamily = iNumAttacks >= 3 ? quillane::kStab : quillane::kCharge;
    } else if (iStage == 2) {
        if (iNumAttacks == 0) pFamily = quillane::kCharge;
        if (iNumAttacks == 1) pFamily = quillane::kStab;
        // The third attack depends on the coming grab run: stored lengths 0 and 2 (runs of one and
        // three grabs) give a charge, length 1 (two grabs) a stab.
        if (iNumAttacks == 2) pFamily = m_iGrabRunLength % 2 == 0 ? quillane::kCharge : quillane::kStab;
        // Another count (a script's) takes no attack.
        if (pFamily == nullptr) return false;
    } else {
        // Stage 0 and stages above 2 have no family rule, so each candidate fits.
        return true;
    }
    return quillane::Contains(attack.m_sName, pFamily);
}

void CAIQuillaneState_Underground::PlaceForAttack() {
    if (m_pSelectedAttack == nullptr) return;  // no attack selected
    const int32_t iStage = quillane::GetStage(*this);
    CAttackPreset* pPreset = m_pSelectedAttack->GetPreset(iStage);
    const CEntity* pTarget = GetTarget();
    // The type check has to come before the cast. With another preset type or no target she keeps
    // her position, but the camera is still eased below.
    if (CTypedObject::IsA(pPreset, CAttackPreset_Quillane::GetStaticType()) && pTarget != nullptr) {
        const float fDistance = static_cast<CAttackPreset_Quillane*>(pPreset)->m_fDistance;
        const CVector3D& vTarget = pTarget->GetPosition();
        const float fRadii = pTarget->GetRadius() + m_pOwner->GetRadius();
        const float fRandom = base::math::RandomRange(0.0f, 1.0f);
        float fX = vTarget.x;
        // Positive yaw counts as facing +x. A negative distance is raised to 0, which leaves the
        // two radii as the gap: target at 1000 facing +x, radii 120 together, gives 1120, or 880
        // when a wall is in between.
        if (quillane::Contains(m_pSelectedAttack->m_sName, quillane::kGrab)) {
            // In front of the target, or behind it when a wall is in the way.
            const float fSide = pTarget->GetDirection().y > 0.0f ? 1.0f : -1.0f;
            const float fReach = fRadii + std::max(fDistance, 0.0f);
            fX = vTarget.x + fSide * fReach;
            if (WallBetween(vTarget, fX)) fX = vTarget.x - fSide * fReach;
        } else {
            // The side is random here. With a distance of 250, radii of 120 together and the
            // target at 1000, a draw of 0.7 gives 630; a wall on that side moves her to 1370. The
            // other side is taken without a second test.
            const float fReach = fRadii + fDistance;
            const float fSide = fRandom > 0.5f ? -1.0f : 1.0f;
            fX = vTarget.x + fSide * fReach;
            if (WallBetween(vTarget, fX)) fX = vTarget.x - fSide * fReach;
        }
        // She takes the target's z but keeps her own y, so the placing does not lift her out of
        // the floor.
        m_pOwner->SetPosition(false, CVector3D(fX, m_pOwner->GetPosition().y, vTarget.z));
    }
    if (CEntity* pCameraEntity = world::GetCamera()) {
        if (CCameraComponent* pCamera = CCameraComponent::Of(pCameraEntity))
            pCamera->SetTemporaryInterp(kRiseInterp, kRiseInterpTime);
    }
}

// The stored length is one less than the grabs in the run. With length 1, the first grab raises
// the count to 1 and leaves the attack count alone, so ChooseAttack takes a grab again; the second
// raises it to 2, stores length 2 and clears the attack count. Length 2 gives three grabs and goes
// back to 0.
void CAIQuillaneState_Underground::CountGrab() {
    CStateMachine& machine = *GetMachine();
    if (m_iGrabRunLength >= m_iGrabRunCount) ++m_iGrabRunCount;
    if (m_iGrabRunLength < m_iGrabRunCount) {
        // The run is complete: the next one is one longer, after three it starts again.
        m_iGrabRunLength = m_iGrabRunCount >= kMaxGrabRun ? 0 : m_iGrabRunCount;
        m_iGrabRunCount = 0;
        quillane::SetInt(machine, quillane::kNumAttacks, 0);
    }
}

void CAIQuillaneState_Underground::CheckTransitions() {
    CAISubstate::CheckTransitions();
    if (m_pSelectedAttack == nullptr || m_fEmergeDelay > 0.0f) return;
    CStateMachine& machine = *GetMachine();
    const CRntString& sName = m_pSelectedAttack->m_sName;
    const bool bStab = quillane::Contains(sName, quillane::kStab);
    if (bStab || quillane::Contains(sName, quillane::kCharge)) {
        SetNextState(bStab ? m_StabState : m_ChargeState);
        quillane::SetString(machine, quillane::kInitialAnim, quillane::kAscension);
        // Counted at the handover and not at the choice, so a selection that never leads to an
        // attack does not advance the pattern.
        quillane::SetInt(machine, quillane::kNumAttacks, quillane::GetInt(machine, quillane::kNumAttacks) + 1);
        return;
    }
    if (!quillane::Contains(sName, quillane::kGrab)) return;
    SetNextState(m_GrabState);
    // Replaces the ascension that an earlier stab or charge left in the machine.
    quillane::SetString(machine, quillane::kInitialAnim, "");
    if (quillane::GetStage(*this) >= 2) {
        CountGrab();
    } else {
        quillane::SetInt(machine, quillane::kNumAttacks, 0);
    }
}

void CAIQuillaneState_Underground::Exit(CBaseState* pNext) {
    CAISubstate::Exit(pNext);
    // Leaving without a selection keeps the name written by an earlier visit.
    if (m_pSelectedAttack != nullptr)
        quillane::SetString(*GetMachine(), quillane::kSelectedAttack, m_pSelectedAttack->m_sName.CStr());
    quillane::FaceTarget(*this);
}

bool CAIQuillaneState_Underground::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs,
                                                    CScriptMethodResults& /*results*/) {
    CRntString sAction;
    return quillane::ReadAnimCall(sName, pArgs, sAction) != quillane::E_ANIM_CALL_OTHER;
}
