// CSuccubusRay: the rays' start, sweep and hurt.
#include "game/components/objects/hazards/SuccubusRay.h"

#include <cstring>

#include "base/global/GameTime.h"
#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/math/Box.h"
#include "engine/items/effects/IEffect.h"
#include "game/components/combat/enemy/AISuccubusAttack.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/animation/NodeNames.h"
#include "game/components/objects/hazards/HazardSupport.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;
using base::math::CVector3D;

// Slides two damage boxes apart along x and hurts the player they reach. BeginPlay fetches the
// effects and the succubus and zeroes the clocks; the first Update that finds both the succubus
// and a player places the boxes, and later ones move them. An elapsed time of exactly 0 is the
// sole mark of that first step. After either branch the effects follow the boxes, the player is
// tested through IsInRay and Hurt, and the end of the sweep is checked last, because its callback
// takes the ray entity away.
DEFINE_TYPE(CSuccubusRay) { TYPE_VAR(m_fSpeed, 'f', 800.0f); }

// The hit box holds full edge lengths, which IsInRay halves, so each ray reaches 100 units either
// way from its centre.
CSuccubusRay::CSuccubusRay() : m_vHitBox(200.0f, 200.0f, 200.0f) {
    m_DamageInfo.m_fDamage = 10.0f;
    m_DamageInfo.m_iStrength = 2;
    m_DamageInfo.m_iBlockedStrength = 2;
    m_DamageInfo.m_bUnbreakable = true;
    m_DamageInfo.m_bNoDamage = true;
}

CSuccubusRay::~CSuccubusRay() { m_Succubus.Reset(); }

int32_t CSuccubusRay::OnMessage(SComponentMessage& message) {
    const char* pName = message.m_sName.CStr();
    // The name may be null, and strcmp must not be given a null pointer, so the test comes first.
    if (pName != nullptr && std::strcmp(pName, "SetDamageParams") == 0) {
        // The values go straight into the record that Hurt copies at each hit, so a message during
        // the sweep counts from the next hit on.
        ReadHazardDamageParams(message.m_Parameters, m_DamageInfo);
        return E_MESSAGE_HANDLED;
    }
    return CComponent::OnMessage(message);
}

void CSuccubusRay::BeginPlay() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CComponent::BeginPlay();
    // Without an FX component, or without one of the two effects, the pointer stays null; the
    // sweep and the hurt work all the same, unseen.
    CFXComponent* pEffects = m_pOwner->GetCachedComponentAs<CFXComponent>(E_CACHED_EFFECTS);
    m_pEffectA = pEffects != nullptr ? pEffects->FindEffect("left") : nullptr;
    m_pEffectB = pEffects != nullptr ? pEffects->FindEffect("right") : nullptr;
    for (engine::items::effect::IEffect* pEffect : {m_pEffectA, m_pEffectB}) {
        if (pEffect == nullptr) continue;
        pEffect->Restart();
        pEffect->SetVisible(false);
    }
    m_fElapsed = 0.0f;
    CGameManager& manager = CGameManager::Get();
    CEntity* pSuccubus = manager.GetFirstInstanceOfCharClass(CRntString("succubus"));
    // The second class name is tried when no instance of the first exists. With neither, the
    // reference stays empty and Update does nothing.
    if (pSuccubus == nullptr) pSuccubus = manager.GetFirstInstanceOfCharClass(CRntString("succubus_br_"));
    m_Succubus.Assign(pSuccubus != nullptr ? pSuccubus->GetWeakRefTarget() : nullptr);
    m_fLastDamageTime = 0.0f;
}

// Takes the best point at hand in three stages: the entity's position, replaced by the hand node
// if the animation knows it, replaced by the floor below if the segment test finds one. Without a
// floor the hand's own height is kept.
CVector3D CSuccubusRay::HandOnFloor(CEntity& succubus, const base::global::CStrId& node) const {
    CVector3D vHand = succubus.GetPosition();
    if (const CAnimationComponent* pAnimation = CAnimationComponent::Of(&succubus)) {
        CVector3D vNode;
        if (pAnimation->QueryCurrentNode(node, vNode)) vHand = vNode;
    }
    const CScenario* pScenario = m_pOwner->GetScenario();
    if (pScenario == nullptr) pScenario = world::GetScenario();
    CVector3D vFloor;
    if (pScenario != nullptr &&
        pScenario->SegmentTestFloor(vHand, vHand - CVector3D(0.0f, kFloorSearch, 0.0f), m_pOwner->GetScenarioMask(),
                                    CEntity::kFloorNormalThreshold, &vFloor, nullptr) != nullptr)
        return vFloor;
    return vHand;
}

bool CSuccubusRay::IsInRay(const CEntity& player, const CVector3D& vRay) const {
    const CVector3D vHalf = m_vHitBox * 0.5f;
    // The player counts as a sphere against the box. With a radius of 40 and the player level with
    // the box, he is touched up to 140 units from the ray's centre along x.
    return base::math::CBox(vRay - vHalf, vRay + vHalf).IsWithinDistance(player.GetPosition(), player.GetRadius());
}

void CSuccubusRay::Update(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CComponent::Update(fStep);
    CEntity* pSuccubus = m_Succubus.Get();
    CEntity* pPlayer = world::GetPlayer();
    // Leaving before the elapsed time grows keeps the placing step pending until both exist.
    if (pSuccubus == nullptr || pPlayer == nullptr) return;  // the succubus is gone, or no player
    if (m_fElapsed == 0.0f) {
        m_vRayA = HandOnFloor(*pSuccubus, NodeNames.succubusRightHand) + CVector3D(kHandOffset, 0.0f, 0.0f);
        m_vRayB = HandOnFloor(*pSuccubus, NodeNames.succubusLeftHand) - CVector3D(kHandOffset, 0.0f, 0.0f);
        // The depth is taken from the player once, here; the sweep changes x alone, so a player
        // who moves far enough in depth leaves the boxes' reach.
        m_vRayA.z = m_vRayB.z = pPlayer->GetPosition().z;
        for (engine::items::effect::IEffect* pEffect : {m_pEffectA, m_pEffectB}) {
            if (pEffect == nullptr) continue;
            pEffect->Restart();
            pEffect->SetVisible(true);
        }
    } else {
        // At 800 units a second a step of 0.02 moves each ray 16 units, and a ray starting at x =
        // 0 needs 2.25 seconds to reach the limit of 1800.
        m_vRayA.x -= fStep * m_fSpeed;
        m_vRayB.x += fStep * m_fSpeed;
    }
    if (m_pEffectA != nullptr) m_pEffectA->SetPosition(m_vRayA);
    if (m_pEffectB != nullptr) m_pEffectB->SetPosition(m_vRayB);
    m_fElapsed += fStep;
    const CAnimationComponent* pPlayerAnimation = CAnimationComponent::Of(pPlayer);
    // A player whose current action is "impact" is not tested, so he takes no further hit from the
    // rays while that action runs.
    if (pPlayerAnimation == nullptr || !pPlayerAnimation->IsCurrentActionName("impact")) {
        if (IsInRay(*pPlayer, m_vRayA) || IsInRay(*pPlayer, m_vRayB)) Hurt(*pPlayer);
    }
    // Both rays must be out, since the hands need not be centred and one ray can pass its limit
    // earlier.
    if (m_vRayB.x > kPlayLimit && m_vRayA.x < -kPlayLimit) {
        // The attack's ray-end event: the ray entity goes and the attack forgets it.
        if (CAISuccubusAttack* pAttack = CAISuccubusAttack::Of(pSuccubus)) {
            CProps params;
            pAttack->OnCallback(CAISuccubusAttack::kEventRayEnd, params);
        }
    }
}

void CSuccubusRay::Hurt(CEntity& player) {
    const float fNow = base::global::GetGameTime();
    // After a hurt at 12.0 the next one is let through from 13.0 on, whichever ray touches.
    if (fNow - m_fLastDamageTime < kDamagePeriod) return;
    m_fLastDamageTime = fNow;
    CLifeComponent* pLife = CLifeComponent::Of(&player);
    if (pLife == nullptr) return;  // the class may not give the entity this component
    CLifeComponent::SDamageInfo info;
    // The attacker is set on a copy, so the shared record stays as it was configured.
    info.Assign(m_DamageInfo);
    info.m_pAttacker = m_Succubus.Get();
    pLife->ReceiveHit(info);
}
