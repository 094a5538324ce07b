// CDefensiveSpiritComponent: fade, glow and blocks of the defensive spirit.
#include "game/components/combat/magic/DefensiveSpiritComponent.h"

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "engine/items/effects/ParticleSystemEffect.h"
#include "engine/items/effects/RagdollEffect.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelMaterialNames.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/objects/traps/ThrowerTrapComponent.h"
#include "game/components/objects/traps/ThrowerTrapWeapon.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/world/fx/FXComponent.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;

// Turns the player's active magic power into one fade value that drives the spirit's alpha,
// visibility and glow. Update picks the state from the power and hands over to UpdateFade, which
// moves the fade, may change the state again and writes the alpha to both materials. BlockHit
// enters from outside that loop: it forces the flashing state at full fade and starts an impact
// animation, and later updates let the fade sink back to rest. Siblings are resolved through weak
// references at use, so BindSiblings has to run before the model, animation and glow can react.
DEFINE_TYPE(CDefensiveSpiritComponent) {}

namespace {

// Upward hits: a direction whose height is above this.
constexpr float kUpwardHit = 0.3f;
constexpr const char* kGlowEffects[] = {"glow1L", "glow1R", "glow2L", "glow2R"};

// A key without a component clears the reference, so binding again does not keep a sibling from an
// earlier setup.
void Rebind(base::global::CWeakPtr<CTypedObject>& ref, const CEntity& owner, const char* pKey) {
    CComponent* pFound = owner.GetComponentByName(pKey);
    ref.Assign(pFound != nullptr ? pFound->GetWeakRefTarget() : nullptr);
}

float Clamp01(float f) { return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f); }

bool IsStreamTrap(const CEntity* pAttacker) {
    const CThrowerTrapComponent* pTrap = pAttacker != nullptr ? CThrowerTrapComponent::Of(pAttacker) : nullptr;
    // The order of the tests matters: the trap and then its weapon are checked for null before the
    // kind is read.
    return pTrap != nullptr && pTrap->GetWeapon() != nullptr &&
           pTrap->GetWeapon()->GetKind() == CThrowerTrapWeapon::E_KIND_STREAM;
}

}  // namespace

CDefensiveSpiritComponent::CDefensiveSpiritComponent()
    : m_BodyColor(1.0f, 1.0f, 1.0f, 1.0f), m_GhostColor(1.0f, 1.0f, 1.0f, 1.0f) {}

CDefensiveSpiritComponent::~CDefensiveSpiritComponent() = default;

CDefensiveSpiritComponent* CDefensiveSpiritComponent::From(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CDefensiveSpiritComponent*>(pComponent)
                                                          : nullptr;
}

bool CDefensiveSpiritComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    Rebind(m_ModelUpdater, *m_pOwner, "MODELUPDATER");
    Rebind(m_Animation, *m_pOwner, "ANIMATION");
    Rebind(m_Movement, *m_pOwner, "MOVEMENT");
    Rebind(m_Effects, *m_pOwner, "FX");
    // A missing sibling does not fail the binding; the code that uses it copes with its absence
    // instead.
    return true;
}

CModelUpdaterComponent* CDefensiveSpiritComponent::GetModelUpdater() const {
    CTypedObject* p = m_ModelUpdater.Get();
    return CTypedObject::IsA(p, CModelUpdaterComponent::GetStaticType()) ? static_cast<CModelUpdaterComponent*>(p)
                                                                         : nullptr;
}

CAnimationComponent* CDefensiveSpiritComponent::GetAnimation() const {
    CTypedObject* p = m_Animation.Get();
    return CTypedObject::IsA(p, CAnimationComponent::GetStaticType()) ? static_cast<CAnimationComponent*>(p) : nullptr;
}

void CDefensiveSpiritComponent::WriteAlpha(float fAlpha) {
    // The colours change before the model test, so GetBodyColor reports the current alpha even
    // when there is no model to write to.
    m_BodyColor.a = fAlpha;
    m_GhostColor.a = fAlpha;
    CModelUpdaterComponent* pModel = GetModelUpdater();
    // A spirit class without a model has nothing to fade.
    if (pModel == nullptr || pModel->GetModel() == nullptr) return;
    const SModelMaterialNames& names = ModelMaterialNames;
    pModel->GetModel()->SetMaterialProperty(names.defensiveSpiritBody, names.color, m_BodyColor);
    pModel->GetModel()->SetMaterialProperty(names.defensiveSpiritGhost, names.color, m_GhostColor);
}

void CDefensiveSpiritComponent::ShowComponents(bool bVisible) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    for (CComponent* pComponent : m_pOwner->GetComponents()) {
        // Hiding reaches every component of the owner, while showing skips those enabled manually,
        // which stay hidden until something else shows them.
        if (!bVisible || !pComponent->IsEnabledManually()) pComponent->SetVisible(bVisible);
    }
}

void CDefensiveSpiritComponent::PreBeginPlay() {
    CComponent::PreBeginPlay();
    WriteAlpha(0.0f);
}

void CDefensiveSpiritComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    const CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    // Between levels there is no player.
    if (pPlayer == nullptr) return;
    if (m_fImpactTimer > 0.0f) m_fImpactTimer -= fElapsed;
    // This runs on every update with the timer at zero, not just when it expires, so an "impactup"
    // that begins late is still ended.
    if (m_fImpactTimer <= 0.0f) {
        m_fImpactTimer = 0.0f;
        CAnimationComponent* pAnimation = GetAnimation();
        if (pAnimation != nullptr && pAnimation->IsCurrentActionName("impactup"))
            pAnimation->SetAction(CRntString("impactupend"), true, false, true);
    }
    if (const CMagicComponent* pMagic = CMagicComponent::Of(pPlayer)) {
        // Losing light overrides every state, a flash included. A hidden spirit at fade 0 passes
        // through DISAPPEARING as well, and UpdateFade returns it to HIDDEN in the same update. If
        // light comes back during a fade-out, the spirit first sinks to zero and starts to
        // reappear on the next update.
        if (pMagic->GetActivePower() != E_MAGIC_POWER_LIGHT) m_iState = E_STATE_DISAPPEARING;
        else if (m_iState == E_STATE_HIDDEN) m_iState = E_STATE_PRESENT;
    }
    UpdateFade(fElapsed);
}

// The fade moves by elapsed seconds and doubles as the alpha, so the rise from 0 to 0.25 takes
// 0.25 s.
void CDefensiveSpiritComponent::UpdateFade(float fElapsed) {
    switch (m_iState) {
        case E_STATE_HIDDEN:
            m_fFade = 0.0f;
            ShowComponents(false);
            SetGlow(false);
            break;
        case E_STATE_PRESENT:
            m_fFade += fElapsed;
            ShowComponents(true);
            if (m_fFade >= kRestFade) {
                m_fFade = kRestFade;
                SetGlow(true);
            }
            break;
        case E_STATE_DISAPPEARING:
            m_fFade -= fElapsed;
            if (m_fFade <= 0.0f) {
                m_fFade = 0.0f;
                ShowComponents(false);
                SetGlow(false);
                m_iState = E_STATE_HIDDEN;
            }
            break;
        case E_STATE_FLASHING:
            m_fFade -= fElapsed;
            SetGlow(true);
            // The last step may land below the rest value: 0.26 less 0.02 gives 0.24, then the
            // PRESENT case adds 0.02 and caps 0.26 at 0.25.
            if (m_fFade <= kRestFade) m_iState = E_STATE_PRESENT;
            break;
        default: break;
    }
    // A long frame can push a flash below zero: 1 less 1.2 s leaves -0.2, which is written as
    // alpha 0.
    WriteAlpha(Clamp01(m_fFade));
}

void CDefensiveSpiritComponent::SetGlow(bool bOn) {
    // UpdateFade calls this on every frame of some states, so an unchanged flag returns before the
    // effects are looked up by name.
    if (bOn == m_bGlowOn) return;
    m_bGlowOn = bOn;
    CTypedObject* pEffects = m_Effects.Get();
    if (!CTypedObject::IsA(pEffects, CFXComponent::GetStaticType())) return;
    for (const char* pName : kGlowEffects) {
        engine::items::effect::IEffect* pEffect = static_cast<CFXComponent*>(pEffects)->FindEffect(pName);
        if (pEffect == nullptr) continue;
        const int iKind = pEffect->GetKind();
        if (iKind != engine::items::effect::CParticleSystemEffect::kKind &&
            iKind != engine::items::effect::CRagdollEffect::kKind)
            continue;
        // The systems' restart flag: a glowing spirit keeps emitting.
        pEffect->SetEmitting(bOn);
    }
}

bool CDefensiveSpiritComponent::BlockHit(const CVector3D& vToward, CLifeComponent::SDamageInfo& info) {
    CAnimationComponent* pAnimation = GetAnimation();
    // Tested before anything changes, so a false return leaves state, fade and animation as they
    // were.
    if (GetModelUpdater() == nullptr || pAnimation == nullptr)
        return false;  // the class may not give the entity this component
    m_iState = E_STATE_FLASHING;
    m_fFade = 1.0f;
    WriteAlpha(1.0f);
    // For a unit vector, 0.3 is about 17 degrees above the horizontal. A hit toward (0.8, 0.6)
    // counts as upward and, outside a stream, plays "impactleftup"; an x of exactly 0 falls to the
    // right side.
    const bool bUp = vToward.y > kUpwardHit;
    if (IsStreamTrap(info.m_pAttacker)) {
        if (bUp) {
            pAnimation->SetAction(CRntString("impactupinit"), false, false, true);
            // Each further upward stream hit sets the full time again, so Update does not end the
            // impact until the hits have stopped for 0.3 s.
            m_fImpactTimer = kImpactTime;
        } else {
            pAnimation->SetAction(pAnimation->GetDefaultLoop(), true, false, true);
            pAnimation->SetAction(CRntString(vToward.x > 0.0f ? "impactleft" : "impactright"), false, false, true);
        }
        return true;
    }
    pAnimation->SetAction(pAnimation->GetDefaultLoop(), true, false, true);
    const char* pAction =
        vToward.x > 0.0f ? (bUp ? "impactleftup" : "impactleft") : (bUp ? "impactrightup" : "impactright");
    pAnimation->SetAction(CRntString(pAction), false, false, true);
    return true;
}
