/*
 * Runs a timed blast on the plasma ray's shared ending, with its own clock in the "SONIC_BLAST"
 * section. The owner's script hears of the start after the clock is reset, and of the end in
 * OnFinished. An owner without an AI or a script still runs the blast, just without these calls.
 */
#include "game/components/ai/attacks/kinds/AttackDef_SonicBlast.h"

#include "game/components/ai/attacks/AttackContext.h"
#include "game/components/ai/attacks/kinds/AttackDef_PlasmaRay.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"

using base::global::CRntString;

DEFINE_TYPE(CAttackDef_SonicBlast) {}

namespace {

constexpr const char* kSection = "SONIC_BLAST";

// The namespace function of the owner's script with the owner's name.
void TellScript(CEntity* pOwner, const char* szFunction) {
    CAIComponent* pAI = attack_context::AIOf(pOwner);
    if (CScriptComponent* pScript = pAI != nullptr ? pAI->GetScript() : nullptr)
        pScript->CallNamespaceFunction(szFunction, "s", pOwner->GetName().CStr());
}

}  // namespace

void CAttackDef_SonicBlast::OnLaunched(CEntity* pOwner) {
    CAttackDefinition::OnLaunched(pOwner);
    attack_context::WriteFloat(pOwner, kSection, "ElapsedTime", 0.0f);
    TellScript(pOwner, "OnSonicBlastStart");
}

void CAttackDef_SonicBlast::Update(float fElapsed, CEntity* pOwner) {
    // Both limits are the same, so the short-ray flag has no effect on a blast.
    CAttackDef_PlasmaRay::UpdateTimedRay(*this, pOwner, fElapsed, kSection, kBlastTime, kBlastTime, m_sEndAnimation);
}

void CAttackDef_SonicBlast::OnFinished(CEntity* pOwner) {
    if (pOwner == nullptr) return;  // no owner (tools, tests)
    const CRntString sAction = attack_context::CurrentAction(pOwner);
    // The end animation is requested when the start or loop still plays. If it is already playing
    // it is not restarted, and an unrelated action is not disturbed.
    if (!sAction.IsEmpty() && MatchesAnimation(sAction) && !(sAction == m_sEndAnimation))
        attack_context::RequestAction(pOwner, m_sEndAnimation, false);
    // Sent whether or not the end animation was requested, so the script gets its end call in both
    // cases.
    TellScript(pOwner, "OnSonicBlastEnd");
}

bool CAttackDef_SonicBlast::MatchesAnimation(const CRntString& sName) const {
    return MatchesOwnAnimations(sName) || IsNamed(sName, m_sLoopAnimation) || IsNamed(sName, m_sEndAnimation);
}
