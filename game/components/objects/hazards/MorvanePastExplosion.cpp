// CMorvanePastExplosion: the blast's start, growth and single hit.
#include "game/components/objects/hazards/MorvanePastExplosion.h"

#include <cstring>

#include "base/log/Assert.h"
#include "engine/items/effects/ModelEffect.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/movement/model/ModelMaterialNames.h"
#include "game/components/objects/hazards/HazardSupport.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/services/WorldServices.h"

using base::math::CVector3D;

// Grows a sphere around the owner and tests once whether its front hurts the player. Growth hangs
// on Update alone and begins from the state Reset leaves; Start only sets the magic mode and the
// effect's colour, so it has to run before the front arrives for the right mode to count.
// m_fElapsed doubles as the growth state, and m_bHit ends the test for good until the next Reset.
DEFINE_TYPE(CMorvanePastExplosion) {
    TYPE_VAR(m_fRadius, 'f', 2500.0f);
    TYPE_VAR(m_fSpeed, 'f', 1000.0f);
}

CMorvanePastExplosion::~CMorvanePastExplosion() = default;

void CMorvanePastExplosion::Reset() {
    CComponent::Reset();
    m_bHit = false;
    m_fElapsed = 0.0f;
    m_fCurrentRadius = 0.0f;
}

int32_t CMorvanePastExplosion::OnMessage(SComponentMessage& message) {
    const char* pName = message.m_sName.CStr();
    if (pName != nullptr && std::strcmp(pName, "SetDamageParams") == 0) {
        ReadHazardDamageParams(message.m_Parameters, m_DamageInfo);
        return E_MESSAGE_HANDLED;
    }
    return CComponent::OnMessage(message);
}

void CMorvanePastExplosion::Start(int32_t iMagicMode) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Stored before the early return below, so a blast without a model effect still has its mode
    // for the hit.
    m_iMagicMode = iMagicMode;
    CFXComponent* pEffects = m_pOwner->GetCachedComponentAs<CFXComponent>(E_CACHED_EFFECTS);
    engine::items::effect::IEffect* pEffect = pEffects != nullptr ? pEffects->FindEffect("explosion") : nullptr;
    // Only a model effect has a colour.
    if (pEffect == nullptr || pEffect->GetKind() != engine::items::effect::CModelEffect::kKind) return;
    // Every mode other than light gets the orange colour.
    const engine::spatial::CColor colour = iMagicMode == E_MAGIC_POWER_LIGHT
                                               ? engine::spatial::CColor(0.2f, 0.4f, 1.0f, 1.0f)
                                               : engine::spatial::CColor(1.0f, 0.4f, 0.2f, 1.0f);
    static_cast<engine::items::effect::CModelEffect*>(pEffect)->SetColorOverride(ModelMaterialNames.color.CStr(),
                                                                                 colour);
}

void CMorvanePastExplosion::Update(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CComponent::Update(fStep);
    // A negative time means fully grown. With the defaults that comes after 2500 / 1000 = 2.5
    // seconds; the -1 then keeps DestroyIn from being called again, while m_fCurrentRadius keeps
    // its last value and the hit test goes on.
    if (m_fElapsed >= 0.0f) {
        m_fElapsed += fStep;
        m_fCurrentRadius = m_fElapsed * m_fSpeed;
        if (m_fCurrentRadius >= m_fRadius) {
            m_pOwner->DestroyIn(0.5f);
            m_fElapsed = -1.0f;
        }
    }
    if (m_bHit) return;
    CEntity* pPlayer = world::GetPlayer();
    if (pPlayer == nullptr) return;  // no player (between levels, or not made yet)
    const float d = (pPlayer->GetPosition() - m_pOwner->GetPosition()).Length();
    // The front has to touch the player's edge, not his centre: at a distance of 1030 and a player
    // radius of 30 he is reached when the blast measures 1000.
    if (m_fCurrentRadius < d - pPlayer->GetRadius()) return;
    // Set before the mode and life checks, so a player protected by the matching power has used up
    // the blast and cannot be hurt by switching power afterwards.
    m_bHit = true;
    const CMagicComponent* pMagic = CMagicComponent::Of(pPlayer);
    if (pMagic != nullptr && pMagic->GetActivePower() == m_iMagicMode) return;
    CLifeComponent* pLife = CLifeComponent::Of(pPlayer);
    if (pLife == nullptr) return;  // the class may not give the entity this component
    CLifeComponent::SDamageInfo info;
    // Works on a copy, so m_DamageInfo keeps the values of the message without the attacker and
    // mode added here.
    info.Assign(m_DamageInfo);
    info.m_pAttacker = m_pOwner;
    info.m_iMagicKind = m_iMagicMode;
    pLife->ReceiveHit(info);
}
