// CSuccubusLife: hits handed to the shield of the succubus attack.
#include "game/components/life/SuccubusLife.h"

#include "game/components/combat/enemy/AISuccubusAttack.h"

DEFINE_TYPE(CSuccubusLife) {}

int32_t CSuccubusLife::ReceiveHit(SDamageInfo& info) {
    CAISuccubusAttack* pAttack = CAISuccubusAttack::From(GetAIAttack());
    if (pAttack != nullptr && pAttack->IsShieldActive()) {
        pAttack->OnShieldHit(info.m_fDamage);
        return E_HIT_REFUSED;
    }
    return CEnemyLifeComponent::ReceiveHit(info);
}
