// STriggeredAction: reading the record and running its four steps.
#include "game/world/actions/TriggeredAction.h"

#include <cstring>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "base/math/Vector3D.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameModeBase.h"
#include "game/world/scenario/Scenario.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// True while unread bytes remain. Read calls it before each optional group, so a shorter record
// simply ends there.
bool HasData(CRntFile& stream) { return stream.GetCursor() < stream.GetSize(); }

// A text field of the record; an empty buffer when the stream ended before it.
struct STextField {
    char m_ac[CRntFile::kTextFieldSize] = {};
};

}  // namespace

// Each value goes through a local seeded from its member, so a number or flag that ReadFormat does
// not fill keeps what the record held before. Texts start empty instead.
void STriggeredAction::Read(CRntFile& stream) {
    uint8_t uScriptEvent = m_bScriptEvent, uEventFlag = m_bEventFlag, uCameraFlag = m_bCameraFlag;
    STextField target, function, camera, level, scenario, start;
    // The letters, the pointers and the order of fields in the data must stay in step: b fills one
    // byte, s a whole text buffer. Flags are read as bytes and compared with 0, so 2 counts as
    // true just as 1 does.
    stream.ReadFormat("bssbsbsss", &uScriptEvent, target.m_ac, function.m_ac, &uEventFlag, camera.m_ac, &uCameraFlag,
                      level.m_ac, scenario.m_ac, start.m_ac);
    m_bScriptEvent = uScriptEvent != 0;
    m_sTargetEntity = target.m_ac;
    m_sEventFunction = function.m_ac;
    m_bEventFlag = uEventFlag != 0;
    m_sLogicCamera = camera.m_ac;
    m_bCameraFlag = uCameraFlag != 0;
    m_sLevel = level.m_ac;
    m_sScenario = scenario.m_ac;
    m_sStartPoint = start.m_ac;

    // Both are derived from the intensity text, so they are reset before the first early return.
    // Otherwise a record read a second time from shorter data would keep its old reaction.
    m_iIntensity = E_INTENSITY_LOW;
    m_bNoReaction = false;
    // A fresh record that ends here deals no damage and does not kill, as its member defaults
    // stand.
    if (!HasData(stream)) return;
    float fDamage = m_fDamage;
    uint8_t uKill = m_bKill, uSpare = m_bSpareFlag;
    STextField intensity;
    stream.ReadFormat("fbbs", &fDamage, &uKill, &uSpare, intensity.m_ac);
    m_fDamage = fDamage;
    m_bKill = uKill != 0;
    m_bSpareFlag = uSpare != 0;
    // Case-sensitive: "medium" is no known intensity and stays low.
    if (std::strcmp(intensity.m_ac, "None") == 0) m_bNoReaction = true;
    else if (std::strcmp(intensity.m_ac, "Medium") == 0) m_iIntensity = E_INTENSITY_MEDIUM;
    else if (std::strcmp(intensity.m_ac, "Hard") == 0) m_iIntensity = E_INTENSITY_HARD;

    // The last two flags are tested one by one, since data may stop before either. Without them a
    // fresh record plays the kill animation and does not fall to the void.
    if (!HasData(stream)) return;
    uint8_t uKillAnimation = m_bKillAnimation;
    stream.ReadFormat("b", &uKillAnimation);
    m_bKillAnimation = uKillAnimation != 0;

    if (!HasData(stream)) return;
    uint8_t uFallToVoid = m_bFallToVoid;
    stream.ReadFormat("b", &uFallToVoid);
    m_bFallToVoid = uFallToVoid != 0;
}

// The script component is looked up once, here. A null owner leaves both references empty, and
// ChangeScenario then does nothing.
void STriggeredAction::ReadWithOwner(CEntity* pOwner, CRntFile& stream) {
    m_wpOwner.Assign(pOwner != nullptr ? pOwner->GetWeakRefTarget() : nullptr);
    CComponent* pScript = pOwner != nullptr ? pOwner->GetCachedComponent(E_CACHED_SCRIPT) : nullptr;
    m_wpOwnerScript.Assign(pScript != nullptr ? pScript->GetWeakRefTarget() : nullptr);
    Read(stream);
}

void STriggeredAction::Execute(CEntity* pActivator) {
    RaiseScriptEvent();
    ActivateLogicCamera();
    ChangeScenario();
    DamageOrKill(pActivator);
}

// Needs the flag as well as a function name. With the flag off, the same name serves
// CTriggeredActionsManager::Trigger, which calls it as a function of the level script instead.
void STriggeredAction::RaiseScriptEvent() const {
    if (m_sEventFunction.IsEmpty() || !m_bScriptEvent) return;
    // The trigger's data names the target: the level may lack it.
    CEntity* pTarget = CGameManager::Get().FindEntity(m_sTargetEntity);
    PROJECT_GUARD(pTarget != nullptr, "world");
    CComponent* pScript = pTarget->GetCachedComponent(E_CACHED_SCRIPT);
    // The cached slot is typed only as CComponent, so the type is checked before the cast.
    if (!CTypedObject::IsA(pScript, CScriptComponent::GetStaticType())) return;
    auto* pScriptComponent = static_cast<CScriptComponent*>(pScript);
    if (pScriptComponent->GetLuaNamespace().IsEmpty()) return;
    CEntity* pOwner = GetOwner();
    // The function receives the target's name, the owner's name and the event flag. An owner that
    // has died since the read is passed as an empty name.
    pScriptComponent->CallNamespaceFunctionUnchecked(
        m_sEventFunction.GetText(), nullptr, "ssb", m_sTargetEntity.GetText(),
        pOwner != nullptr ? pOwner->GetName().GetText() : "", int(m_bEventFlag));
}

void STriggeredAction::ActivateLogicCamera() const {
    if (m_sLogicCamera.IsEmpty()) return;
    // Between levels there is no scenario.
    CScenario* pScenario = CGameManager::Get().GetScenario();
    if (pScenario != nullptr) pScenario->ActivateLogicCamera(m_sLogicCamera, m_bCameraFlag);
}

void STriggeredAction::ChangeScenario() const {
    // Only an action owned by a script component changes the scenario.
    if (m_sScenario.IsEmpty() || GetOwnerScript() == nullptr) return;
    // Points at the constant or at the member's own text; both outlive the calls below.
    const char* szStart = m_sStartPoint.IsEmpty() ? kDefaultStartPoint : m_sStartPoint.GetText();
    // The in-game mode forbids its start button until the next level load.
    CGameModeBase* pMode = CGameManager::Get().GetGameMode(CRntString("INGAME"));
    if (pMode != nullptr) pMode->SetStartButtonForbidden(true);
    CallLuaFunctionByName("Scenario.FadeOutAndLoad", "sssfb", m_sLevel.GetText(), m_sScenario.GetText(), szStart,
                          kScenarioFadeTime, true);
    // The interface is told after the load was requested, and gets the level and scenario but no
    // start point.
    CallLuaFunction("guicallbacks.OnScenarioChangeTriggerActivated", "ss", m_sLevel.GetText(), m_sScenario.GetText());
}

void STriggeredAction::DamageOrKill(CEntity* pActivator) const {
    // Written as a negated "greater than" so that a NaN damage is refused too. A kill ignores the
    // amount: damage 0 with the kill flag goes on, damage 0 without it stops here.
    if (!m_bKill && !(m_fDamage > kMinDamage)) return;
    // No activator (a timed action), or one whose data gives no life: nothing to hurt.
    CLifeComponent* pLife = CLifeComponent::Of(pActivator);
    if (pLife == nullptr) return;

    if (!m_bKill) {
        // The two no-reaction flags: no reaction and no turn to the instigator.
        CLifeComponent::SDamageInfo info;
        info.m_fDamage = m_fDamage;
        // May be null when the owner is gone; the hit is still dealt.
        info.m_pAttacker = GetOwner();
        info.m_iStrength = m_iIntensity;
        info.m_bUnbreakable = true;
        info.m_bNoReaction = m_bNoReaction;
        info.m_bIgnoreRotateToInstigator = m_bNoReaction;
        pLife->ReceiveHit(info);
        return;
    }
    CEntity* pOwner = GetOwner();
    const CTriggerComponent* pTrigger = CTriggerComponent::GetTriggerComponentOf(pOwner);
    // Water is tested before the fall to the void, so a water trigger with both gives the dive
    // death.
    if (pTrigger != nullptr && pTrigger->IsWater()) {
        CComponent* pAnimation = pActivator->GetCachedComponent(E_CACHED_ANIMATION);
        if (CTypedObject::IsA(pAnimation, CAnimationComponent::GetStaticType()))
            static_cast<CAnimationComponent*>(pAnimation)->SetAction(CRntString(kDiveDeathAction), true, false, true);
        // The first argument is where the ordinary kill below passes m_bKillAnimation. False here
        // leaves the dive action requested above as the death's animation.
        pLife->Kill(false, false);
        return;
    }
    if (m_bFallToVoid) {
        CComponent* pComponent = pActivator->GetCachedComponent(E_CACHED_PLAYER_MOVEMENT);
        // The base movement type is enough to read and write the impulse. Starting the fall needs
        // the narrower CPlayerMovement, checked separately below.
        CMovementComponent* pMovement = CTypedObject::IsA(pComponent, CMovementComponent::GetStaticType())
                                            ? static_cast<CMovementComponent*>(pComponent)
                                            : nullptr;
        CVector3D vImpulse;
        // Taken before the fall and the kill, so that whatever they do to the impulse can be
        // undone afterwards.
        if (pMovement != nullptr) vImpulse = pMovement->GetImpulseVelocity();
        // Without an animation component or player movement the fall is not started, but the
        // activator dies all the same.
        if (pActivator->GetCachedComponent(E_CACHED_ANIMATION) != nullptr &&
            CTypedObject::IsA(pComponent, CPlayerMovement::GetStaticType())) {
            static_cast<CPlayerMovement*>(pComponent)->StartFallToVoid();
        }
        pLife->Kill(false, false);
        // Must stay after Kill: restored earlier, the impulse could be changed again by the death.
        if (pMovement != nullptr) pMovement->SetImpulseVelocity(vImpulse);
        return;
    }
    pLife->Kill(m_bKillAnimation, false);
}
