// CMorvanePastAIComponent: the modes, the saved stage, the forced attacks, the queries and the
// script methods.
#include "game/components/enemies/morvanepast/MorvanePastAIComponent.h"

#include <cstring>

#include "base/file/RntFile.h"
#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "engine/items/effects/IEffect.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/services/WorldServices.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::global::CStrId;
using engine::items::effect::IEffect;

// Keeps the boss's magic mode, matches his look to it and decides when a magic change or an
// explosion is due. Update counts recent attacks in the history and leaves a name in
// m_sForcedAttack; the enemy definition's CollectAttacks turns that name into the next attack.
// Scripts change the mode and throw the hazards through CallScriptMethod, and read the state there
// or through OnMessage queries. Sibling components and thrown entities are held weakly, so they
// are looked up anew at each use and may be null.
DEFINE_TYPE(CMorvanePastAIComponent) {}

namespace {

// Started: rewound and emitting.
void StartEffect(IEffect* pEffect) {
    if (pEffect == nullptr) return;  // the model may lack the effect
    // Rewinding first makes a smoke or gauntlet effect begin from its start each time its mode is
    // entered, not from where it last stopped.
    pEffect->Restart();
    pEffect->SetEmitting(true);
}

void StopEffect(IEffect* pEffect) {
    if (pEffect != nullptr) pEffect->SetEmitting(false);
}

// A light or other effect switched on or off (its visibility).
void SwitchEffect(IEffect* pEffect, bool bOn) {
    if (pEffect != nullptr) pEffect->SetVisible(bOn);
}

// An entry without an attack matches no name, so Update counts it as a plain attack.
bool IsAttack(const SAttackInfo& entry, const char* pName) {
    return entry.m_pAttack != nullptr && entry.m_pAttack->m_sName == CRntString(pName);
}

}  // namespace

CMorvanePastAIComponent::CMorvanePastAIComponent() = default;

CMorvanePastAIComponent::~CMorvanePastAIComponent() = default;

// Checks the real type before casting, so the enemy definition can call it for an entity whose AI
// may be of another class and simply test for null.
CMorvanePastAIComponent* CMorvanePastAIComponent::Of(const CEntity* pEntity) {
    CAIComponent* pAI = CAIComponent::Of(pEntity);
    return CTypedObject::IsA(pAI, GetStaticType()) ? static_cast<CMorvanePastAIComponent*>(pAI) : nullptr;
}

bool CMorvanePastAIComponent::BindSiblings() {
    const bool bBound = CAIComponent::BindSiblings();
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Looked up again whenever the weak reference is empty, which covers both the first binding
    // and a component that has since gone. A component of the wrong type is stored as null, and
    // GetFX relies on that for its unchecked cast.
    if (m_FX.Get() == nullptr) {
        CComponent* pFX = m_pOwner->GetComponentByName("FX");
        m_FX.Assign(CTypedObject::IsA(pFX, CFXComponent::GetStaticType()) ? pFX->GetWeakRefTarget() : nullptr);
    }
    if (m_Interpolation.Get() == nullptr) {
        CInterpolationComponent* pFound = CInterpolationComponent::From(m_pOwner->GetComponentByName("INTERPOLATION"));
        m_Interpolation.Assign(pFound != nullptr ? pFound->GetWeakRefTarget() : nullptr);
    }
    // The base's answer alone is returned: a missing FX or INTERPOLATION component does not make
    // the binding fail.
    return bBound;
}

CFXComponent* CMorvanePastAIComponent::GetFX() const { return static_cast<CFXComponent*>(m_FX.Get()); }

CInterpolationComponent* CMorvanePastAIComponent::GetInterpolation() const {
    return static_cast<CInterpolationComponent*>(m_Interpolation.Get());
}

void CMorvanePastAIComponent::PreBeginPlay() {
    CAIComponent::PreBeginPlay();
    // Moves the mode from 0 to void before play begins, so the mode comparisons in Update and the
    // queries start from a real mode.
    ActivateVoid();
}

void CMorvanePastAIComponent::BeginPlay() {
    CAIComponent::BeginPlay();
    CBlackboard::CSection* pSection = world::GetGameBlackboard().GetSection(CRntString(kStageSection));
    // Stays 0 when there is no saved section. Any value other than 1, 2 or 3 applies no preset
    // here and leaves the fight at its normal start.
    int32_t iStage = 0;
    if (pSection != nullptr) pSection->GetInt(CRntString(kStageKey), iStage);
    if (iStage == 3) {
        ApplyBehaviorPreset(3, false);
        return;
    }
    if (iStage != 1 && iStage != 2) return;
    ApplyBehaviorPreset(iStage, false);
    if (CCameraComponent* pCamera = CCameraComponent::Of(world::GetCamera()))
        pCamera->ActivateCtrlByName(CRntString("COMBAT"), false);
}

void CMorvanePastAIComponent::Reset() {
    CAIComponent::Reset();
    // Emptying the lists drops the weak references without destroying the entities;
    // DestroyThrowedWeapons is the call that does both.
    m_Cutters.clear();
    m_Earthquakes.clear();
    ClearForcedAttack();
}

void CMorvanePastAIComponent::OnAttackFinished(bool bInterrupted) {
    CAIComponent::OnAttackFinished(bInterrupted);
    // Clears the name for interrupted attacks as well. If the counts still call for a forced
    // attack, the next Update in the forcing stage sets it again.
    ClearForcedAttack();
}

int32_t CMorvanePastAIComponent::GetTargetMagicMode() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CMagicComponent* pMagic = CMagicComponent::Of(m_pOwner->GetCurrentTarget());
    // The 0 returned without a magic component equals neither void (1) nor chaos (2), so once he
    // has a mode Update treats such a target as having different magic.
    return pMagic != nullptr ? pMagic->GetActivePower() : kModeNone;
}

// Recomputes both flags from the whole history on each call, so there are no counters to keep in
// step. Outside the forcing stage it stops after the base update, and the flags and forced name
// are left as they were.
void CMorvanePastAIComponent::Update(float fElapsed) {
    CAIComponent::Update(fElapsed);
    if (GetBehaviorPresetIndex() != kForcingPreset) return;
    bool bExplosion = GetTargetMagicMode() != m_iMagicMode;
    // Plain attacks (neither forced one), newest first, before the first change and explosion.
    int32_t iSinceChange = 0;
    int32_t iSinceExplosion = 0;
    bool bChangeSeen = false;
    bool bExplosionSeen = false;
    for (const SAttackInfo& entry : GetAttackHistory()) {
        const bool bChange = IsAttack(entry, kMagicChange);
        const bool bBlast = IsAttack(entry, kExplosion);
        bChangeSeen = bChangeSeen || bChange;
        bExplosionSeen = bExplosionSeen || bBlast;
        // Forced attacks are not counted themselves, and each ends its own count only. Newest
        // first, four plain attacks, a change, one more plain attack and an explosion give 4 since
        // the change and 5 since the explosion.
        if (bChange || bBlast) continue;
        if (!bChangeSeen) ++iSinceChange;
        if (!bExplosionSeen) ++iSinceExplosion;
    }
    // Strictly greater, so the change is due at 4 plain attacks and the explosion at 5. If the
    // history holds no change or explosion yet, all its plain attacks count.
    m_bCanDoMagicChange = iSinceChange > kChangeAfter;
    m_bCanDoExplosion = bExplosion && iSinceExplosion > kExplosionAfter;
    if (GetAttackOrder() != nullptr) {
        // A pending attack order takes precedence over forcing. The flags above are already up to
        // date, so the queries still answer correctly meanwhile.
        ClearForcedAttack();
        return;
    }
    if (m_bCanDoExplosion) m_sForcedAttack = kExplosion;
    // Written last so that the change wins when both are due. With 6 plain attacks since either,
    // the change goes first; once it is the newest entry its count is 0 while the other is still
    // 6, so the explosion follows if the magic still differs. A false flag does not erase a name
    // set earlier.
    if (m_bCanDoMagicChange) m_sForcedAttack = kMagicChange;
}

// ---- Modes

void CMorvanePastAIComponent::ApplyModeLook(bool bVoid) {
    CModelUpdaterComponent* pUpdater = GetModelUpdater();
    if (pUpdater != nullptr && pUpdater->GetModel() != nullptr) {
        pUpdater->SetMeshVisible(CStrId(kSword), bVoid);
        pUpdater->SetMeshVisible(CStrId(kClawsFire), !bVoid);
        // Hidden in both modes, unlike the other mesh groups, which follow bVoid.
        pUpdater->SetMeshVisible(CStrId(kClawsDark), false);
        pUpdater->SetMeshVisible(CStrId(kHand), bVoid);
        pUpdater->SetMeshVisible(CStrId(kHandDark), bVoid);
        // The effects follow the model: an entity without one shows none.
        if (const CFXComponent* pFX = GetFX()) {
            for (const char* pName : {kVoidSmoke, kVoidSword}) {
                IEffect* pEffect = pFX->FindEffect(pName);
                bVoid ? StartEffect(pEffect) : StopEffect(pEffect);
            }
            for (const char* pName : {kGauntletLeft, kGauntletRight}) {
                IEffect* pEffect = pFX->FindEffect(pName);
                bVoid ? StopEffect(pEffect) : StartEffect(pEffect);
            }
            // Lights are switched by visibility, while the smoke, sword and gauntlet effects above
            // are started and stopped by emission.
            SwitchEffect(pFX->FindEffect(kVoidLight), bVoid);
            SwitchEffect(pFX->FindEffect(kChaosLightLeft), !bVoid);
            SwitchEffect(pFX->FindEffect(kChaosLightRight), !bVoid);
        }
    }
    CAnimationComponent* pAnimation = GetAnimation();
    const CRntString sIdle(bVoid ? kVoidIdle : kChaosIdle);
    // Done even without a model. The comparison keeps a repeated activation of the same mode from
    // rewinding an idle loop that is already set.
    if (pAnimation != nullptr && !(pAnimation->GetDefaultLoop() == sIdle)) {
        pAnimation->SetDefaultLoop(sIdle);
        pAnimation->m_fDefaultLoopTime = 0.0f;
    }
}

void CMorvanePastAIComponent::ActivateVoid() {
    m_iMagicMode = kModeVoid;
    ApplyModeLook(true);
}

void CMorvanePastAIComponent::ActivateChaos() {
    m_iMagicMode = kModeChaos;
    ApplyModeLook(false);
}

void CMorvanePastAIComponent::ToggleMagicMode() {
    if (m_iMagicMode == kModeVoid) {
        ActivateChaos();
    } else {
        ActivateVoid();
    }
}

void CMorvanePastAIComponent::DestroyThrowedWeapons() {
    for (TEntityList* pList : {&m_Cutters, &m_Earthquakes}) {
        for (const auto& weapon : *pList) {
            // Entities that have already gone resolve to null and are skipped. Explosions are in
            // neither list, so this leaves them alone.
            if (CEntity* pEntity = weapon.Get()) pEntity->Destroy();
        }
        pList->clear();
    }
}

// ---- Messages and script methods

int32_t CMorvanePastAIComponent::OnMessage(SComponentMessage& message) {
    // Only queries are answered here; messages of any other direction, and queries with other
    // names, go to the base unchanged.
    if (message.m_uDirection != E_MESSAGE_QUERY) return CAIComponent::OnMessage(message);
    const CRntString& sName = message.m_sName;
    bool bAnswer = false;
    if (sName == "SameMagicAsTarget") {
        bAnswer = GetTargetMagicMode() == m_iMagicMode;
    } else if (sName == "CanDoMagicChange") {
        bAnswer = m_bCanDoMagicChange;
    } else if (sName == "CanDoExplosion") {
        bAnswer = m_bCanDoExplosion;
    } else if (sName == "IsInVoid") {
        bAnswer = m_iMagicMode == kModeVoid;
    } else if (sName == "IsInChaos") {
        bAnswer = m_iMagicMode == kModeChaos;
    } else {
        return CAIComponent::OnMessage(message);
    }
    message.m_Parameters.WriteFormat("b", bAnswer ? 1 : 0);
    return E_MESSAGE_HANDLED;
}

bool CMorvanePastAIComponent::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs,
                                               CScriptMethodResults& results) {
    // The base is asked first, so a method name it handles never reaches the ones below.
    if (CAIComponent::CallScriptMethod(sName, pArgs, results)) return true;
    const auto letters = [&](const char* pLetters) {
        // Compares the whole signature, terminator included, so "ss" does not match "ssf". It
        // reads pArgs, so callers must rule out null first.
        return std::strncmp(pArgs->m_szLetters, pLetters, SScriptCallArgs::kLetterSize) == 0;
    };
    const auto named = [&](const char* pName) { return std::strcmp(sName.CStr(), pName) == 0; };
    // A name with no record only asks whether the method exists.
    const auto is = [&](const char* pName, const char* pLetters) {
        // A known name with the wrong letters gives false here, passes all the later tests and
        // ends in the final return false.
        return named(pName) && (pArgs == nullptr || letters(pLetters));
    };

    // Tested by name alone because two signatures are accepted, which the helper above cannot
    // express.
    if (named("Teleport")) {
        // The distance may be left out.
        if (pArgs == nullptr) return true;
        const bool bWithDistance = letters("ssf");
        if (!bWithDistance && !letters("ss")) return false;
        char acFloor[CRntFile::kTextFieldSize] = {};
        char acAir[CRntFile::kTextFieldSize] = {};
        // Kept when the script passes just the two action names; the "ssf" form overwrites it.
        float fDistance = kTeleportDistance;
        if (bWithDistance) {
            pArgs->m_values.ReadFormatFromStart("ssf", acFloor, acAir, &fDistance);
        } else {
            pArgs->m_values.ReadFormatFromStart("ss", acFloor, acAir);
        }
        // The pushed value tells the script whether he moved, while the return value tells the
        // caller that the method was handled. A refused teleport is therefore false in the results
        // and true here.
        results.PushBool(Teleport(CRntString(acFloor), CRntString(acAir), fDistance));
        return true;
    }
    if (is("IsInVoid", "")) {
        if (pArgs != nullptr) results.PushBool(m_iMagicMode == kModeVoid);
        return true;
    }
    if (is("IsInChaos", "")) {
        if (pArgs != nullptr) results.PushBool(m_iMagicMode == kModeChaos);
        return true;
    }
    if (is("ToggleMagicMode", "")) {
        if (pArgs != nullptr) ToggleMagicMode();
        return true;
    }
    if (is("ActivateVoid", "")) {
        // Does nothing when he is already in void, so a script may repeat the call without
        // restarting the smoke and sword effects. ToggleMagicMode and PreBeginPlay call
        // ActivateVoid without this test.
        if (pArgs != nullptr && m_iMagicMode != kModeVoid) ActivateVoid();
        return true;
    }
    if (is("ActivateChaos", "")) {
        if (pArgs != nullptr && m_iMagicMode != kModeChaos) ActivateChaos();
        return true;
    }
    if (is("DestroyThrowedWeapons", "")) {
        if (pArgs != nullptr) DestroyThrowedWeapons();
        return true;
    }
    if (is("ResetEarthquake", "")) {
        // At 0 the definition's GetEntityBounds leaves the earthquake's span out of the box.
        if (pArgs != nullptr) m_iEarthquakeCount = 0;
        return true;
    }
    // The methods of one string.
    const bool bDown = named("ThrowCutterDown");
    const bool bUp = named("ThrowCutterUp");
    const bool bQuake = named("ThrowEarthquake");
    const bool bBlast = named("ThrowExplosion");
    // Catches unknown names as well as the earlier methods called with the wrong letters.
    if (!bDown && !bUp && !bQuake && !bBlast) return false;
    if (pArgs == nullptr) return true;  // a probe asks only whether the method exists
    if (!letters("s")) return false;
    char acText[CRntFile::kTextFieldSize] = {};
    pArgs->m_values.ReadFormatFromStart("s", acText);
    if (bQuake) {
        // The string is required by the signature check but not passed on, since ThrowEarthquake
        // takes no node.
        ThrowEarthquake();
    } else if (bBlast) {
        ThrowExplosion(CRntString(acText));
    } else {
        // Only the two cutter names can reach this branch, so a false bDown means ThrowCutterUp.
        ThrowCutter(CRntString(acText), bDown);
    }
    return true;
}
