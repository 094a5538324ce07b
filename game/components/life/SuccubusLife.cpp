// CSuccubusLife: hits handed to the shield of the succubus attack.
#include "game/components/life/SuccubusLife.h"

#include "game/components/combat/SAttackSeams.h"

DEFINE_TYPE(CSuccubusLife) {}

int32_t CSuccubusLife::ReceiveHit(SDamageInfo& info) {
    CComponent* pAttack = GetAIAttack();
    if (pAttack != nullptr && g_AttackSeams.IsShieldActive != nullptr && g_AttackSeams.IsShieldActive(pAttack)) {
        if (g_AttackSeams.OnShieldHit != nullptr) g_AttackSeams.OnShieldHit(pAttack, info.m_fDamage);
        return E_HIT_REFUSED;
    }
    return CEnemyLifeComponent::ReceiveHit(info);
}
