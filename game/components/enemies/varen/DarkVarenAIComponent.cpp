// CDarkVarenAIComponent: the preset timer, the type history and its quotas, the script methods.
#include "game/components/enemies/varen/DarkVarenAIComponent.h"

#include <cmath>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "base/log/Assert.h"
#include "base/math/Random.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/enemies/varen/DarkVarenAttackComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/world/charfx/DarkVarenFXComponent.h"

using base::global::CRntString;

// Keeps one attack type drawn ahead and a short history that steers the draws. When an attack
// finishes, the pending type moves into m_TypeHistory and ChooseNextAttackType draws its
// successor. CEnemyDef_DarkVaren reads the pending type when it collects attacks and may overwrite
// it, while TryToAttackOnAir turns it into an air animation. The preset timer is restarted by the
// script method, whereas the history is emptied by the activation of a preset.
DEFINE_TYPE(CDarkVarenAIComponent) {}

namespace {

// A script's preset index truncated toward zero; a value outside the integers (or not a number)
// gives -1, a level the effects refuse.
int32_t TruncatedLevel(float fValue) {
    // The negated test also catches NaN, for which the comparison is false; a plain "too large"
    // test would let it reach the cast, which is undefined for it. 1.9 gives 1 and -0.5 gives 0.
    if (!(std::fabs(fValue) < 2.0e9f)) return -1;
    return static_cast<int32_t>(fValue);
}

float Draw() { return base::math::RandomRange(0.0f, 1.0f); }

}  // namespace

CDarkVarenAIComponent::CDarkVarenAIComponent() = default;

CDarkVarenAIComponent::~CDarkVarenAIComponent() = default;

CDarkVarenAIComponent* CDarkVarenAIComponent::Of(const CEntity* pEntity) {
    CAIComponent* pAI = CAIComponent::Of(pEntity);
    return CTypedObject::IsA(pAI, GetStaticType()) ? static_cast<CDarkVarenAIComponent*>(pAI) : nullptr;
}

bool CDarkVarenAIComponent::BindSiblings() {
    CAIComponent::BindSiblings();
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_DarkAttack.Get() == nullptr) {
        CComponent* pAttack = m_pOwner->GetComponentByName("ATTACK");
        if (CTypedObject::IsA(pAttack, CDarkVarenAttackComponent::GetStaticType()))
            m_DarkAttack.Assign(pAttack->GetWeakRefTarget());
    }
    return true;
}

CDarkVarenAttackComponent* CDarkVarenAIComponent::GetDarkVarenAttack() const {
    return static_cast<CDarkVarenAttackComponent*>(m_DarkAttack.Get());
}

void CDarkVarenAIComponent::Reset() {
    CAIComponent::Reset();
    m_fPresetTimer = 0.0f;
}

void CDarkVarenAIComponent::Update(float fElapsed) {
    CAIComponent::Update(fElapsed);
    m_fPresetTimer += fElapsed;
}

// Types counted under one preset would distort the quotas of the next. The type already drawn
// stays pending.
void CDarkVarenAIComponent::OnBehaviorPresetActivated(CEnemyPreset* /*pPreset*/) { m_TypeHistory.Clear(); }

void CDarkVarenAIComponent::OnAttackFinished(bool bInterrupted) {
    CAIComponent::OnAttackFinished(bInterrupted);
    while (m_TypeHistory.GetCount() >= kHistorySize) m_TypeHistory.RemoveNode(m_TypeHistory.GetTail());
    // Trimming to three first makes room, so the list holds at most four afterwards. The push must
    // precede the draw, which has to count the attack just finished.
    m_TypeHistory.PushFront(m_iNextAttackType);
    m_iNextAttackType = ChooseNextAttackType();
}

int32_t CDarkVarenAIComponent::ChooseNextAttackType() {
    int32_t aiCount[3] = {0, 0, 0};
    for (const int32_t iType : m_TypeHistory) {
        if (iType >= E_TYPE_ATTACK_D && iType <= E_TYPE_BOTTLE) ++aiCount[iType];
    }
    // Multiples of 0.25 are exact in float, so the comparisons with 0.25, 0.5 and 0.75 below hit
    // the quotas precisely.
    const float fAttackD = static_cast<float>(aiCount[E_TYPE_ATTACK_D]) * kShare;
    const float fAxe = static_cast<float>(aiCount[E_TYPE_AXE]) * kShare;
    const float fBottle = static_cast<float>(aiCount[E_TYPE_BOTTLE]) * kShare;
    const int32_t iPreset = GetBehaviorPresetIndex();
    if (iPreset == 1) {
        // One axe and three sword attacks in four.
        const bool bMet = fAxe >= 0.25f && fAttackD >= 0.75f;
        if ((fAxe < 0.25f && fAttackD < 0.75f) || bMet) {
            if (bMet) m_TypeHistory.Clear();
            return Draw() < 0.25f ? E_TYPE_AXE : E_TYPE_ATTACK_D;
        }
        // Exactly one quota is still open here. Three sword attacks and no axe give 0.75 and 0, so
        // the axe follows without a draw.
        return fAxe < 0.25f ? E_TYPE_AXE : E_TYPE_ATTACK_D;
    }
    if (iPreset == 2) {
        // One axe, two sword attacks and one bottle in four.
        const bool bAxe = fAxe >= 0.25f;
        const bool bAttackD = fAttackD >= 0.5f;
        const bool bBottle = fBottle >= 0.25f;
        const bool bAll = bAxe && bAttackD && bBottle;
        if (bAll || (!bAxe && !bAttackD && !bBottle)) {
            if (bAll) m_TypeHistory.Clear();
            const float fDraw = Draw();
            return fDraw < 0.25f ? E_TYPE_BOTTLE : (fDraw < 0.5f ? E_TYPE_AXE : E_TYPE_ATTACK_D);
        }
        if (bBottle) {
            // The bottle is done and the other two are open: the axe gets about one in three, as
            // one axe and two sword attacks make up the rest of the mix.
            if (!bAttackD && !bAxe) return Draw() < kOneInThree ? E_TYPE_AXE : E_TYPE_ATTACK_D;
            return !bAxe ? E_TYPE_AXE : E_TYPE_ATTACK_D;
        }
        // The sword quota must be met here, or the free draw above would have returned. After two
        // sword attacks, axe and bottle are equally likely.
        if (!bAxe) return Draw() >= 0.5f ? E_TYPE_AXE : E_TYPE_BOTTLE;
        if (!bAttackD) return Draw() >= kOneInThree ? E_TYPE_ATTACK_D : E_TYPE_BOTTLE;
        return E_TYPE_BOTTLE;
    }
    return E_TYPE_ATTACK_D;
}

void CDarkVarenAIComponent::TryToAttackOnAir() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (const CEntity* pTarget = m_pOwner->GetCurrentTarget()) {
        const CMovementComponent* pMovement = GetMovement();
        const float fFacing = pMovement != nullptr ? pMovement->GetFacingDirection().x : 0.0f;
        const float fYaw = m_pOwner->GetDirection().y;
        const float fDx = pTarget->GetPosition().x - m_pOwner->GetPosition().x;
        // Movement facing, yaw and the side of the target must share one sign, so a clone whose
        // facing and yaw disagree plays nothing. With the clone at 500 and the target at 300 the
        // offset is -200 and only the left test can pass. A zero fails both, which covers an
        // absent movement component.
        const bool bRight = fFacing > 0.0f && fYaw > 0.0f && fDx > 0.0f;
        const bool bLeft = fFacing < 0.0f && fYaw < 0.0f && fDx < 0.0f;
        if (!bRight && !bLeft) return;
    }
    const char* pAction = nullptr;
    switch (m_iNextAttackType) {
        case E_TYPE_ATTACK_D: pAction = "attack_air_d"; break;
        case E_TYPE_AXE: pAction = "airthrowaxeinit"; break;
        case E_TYPE_BOTTLE: pAction = "airthrowbottleinit"; break;
        default: return;
    }
    if (CAttackComponent* pAttack = CAttackComponent::From(GetAttack()))
        pAttack->PlayAttackAnimation(CRntString(pAction), true, true);
}

bool CDarkVarenAIComponent::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs,
                                             CScriptMethodResults& results) {
    if (CAIComponent::CallScriptMethod(sName, pArgs, results)) return true;
    // Matches the name and, when a record is given, its argument letters too, so a call with other
    // arguments falls through to false.
    const auto is = [&](const char* pName, const char* pLetters) {
        if (std::strcmp(sName.CStr(), pName) != 0) return false;
        return pArgs == nullptr || std::strncmp(pArgs->m_szLetters, pLetters, SScriptCallArgs::kLetterSize) == 0;
    };
    // Without a record only the name counts.
    const bool bProbe = pArgs == nullptr;
    if (is("OnBehaviorPresetChange", "f")) {
        // A probe learns only that the method exists; it must change nothing.
        if (bProbe) return true;
        float fIndex = 0.0f;
        pArgs->m_values.ReadFormatFromStart("f", &fIndex);
        CComponent* pFX = m_pOwner->GetComponentByName("FX");
        if (CTypedObject::IsA(pFX, CDarkVarenFXComponent::GetStaticType()))
            static_cast<CDarkVarenFXComponent*>(pFX)->SetLevel(TruncatedLevel(fIndex));
        m_fPresetTimer = 0.0f;
        return true;
    }
    if (is("TryToAttackOnAir", "")) {
        if (!bProbe) TryToAttackOnAir();
        return true;
    }
    return false;
}
