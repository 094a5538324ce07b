// SLifeSeams: what the game asks of the life components (life, damage, death and reactions), which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"

class CComponent;
class CEntity;

struct SLifeSeams {
    // Enemy life component: resolves the entity's pending finish with the flag;
    // false when it has no enemy life component. Empty: false.
    bool (*ResolvePendingFinish)(CEntity* pEnemy, bool bFlag) = nullptr;
    // Player life component: the current life; false without one. Empty: false.
    bool (*GetPlayerLife)(CEntity* pPlayer, float& fLife) = nullptr;
    // CPlayerLifeComponent::AddLifeAndCheckDeath. Empty: nothing.
    void (*AddEntityLifeAndCheckDeath)(CEntity* pPlayer, float fAmount, bool bFlag) = nullptr;
    // Life component: current and maximum life; false without one (the reload reads the
    // stored values; the answer tells whether the player has one). Empty: false.
    bool (*GetLife)(CEntity* pEntity, float& fLife, float& fMaxLife) = nullptr;
    // Player life component: its death countdown stopped (-1). Empty: nothing.
    void (*StopDeathCountdown)(CEntity* pEntity) = nullptr;
    // Effects and orbs: what the effect component and the droppable orbs ask of the life,
    // magic, attack and movement components and of the game manager's orb pools.
    // Life: the life state of the component (4 dead). Empty: 0.
    int32_t (*GetLifeComponentState)(CComponent* pLife) = nullptr;
    // Life component: its life state; false without one. Empty: false.
    bool (*GetEntityLifeState)(CEntity* pEntity, int32_t& iState) = nullptr;
    // Life component: ReceiveHit with a damage record of the amount, the attacker, the reaction
    // intensity, its first flag set and both no-reaction flags as given.
    void (*ReceiveHit)(CComponent* pLife, float fDamage, CEntity* pAttacker, int32_t iIntensity,
                       bool bNoReaction) = nullptr;
    // Life component: Kill (with the death animation, second flag).
    void (*Kill)(CComponent* pLife, bool bAnimation, bool bFlag) = nullptr;
    // Life component: its life state (4 dead, 2 finishing). Empty: 0 (alive).
    int32_t (*GetLifeState)(CComponent* pLife) = nullptr;
    // Player life component: its linked-state test (waiting for linked entities). Empty: false.
    bool (*IsWaitingForLinkedEntities)(CComponent* pPlayerLife) = nullptr;
    // Life component: the recover operation that ends life state 2. Empty: nothing.
    void (*RecoverLife)(CComponent* pLife, bool bFirst, bool bSecond) = nullptr;
    // Life component: its current life. Empty: 0.
    float (*GetCurrentLife)(CComponent* pLife) = nullptr;
    // Life component: its protection flag, which suspends fall damage and the panic fall. Empty: false.
    bool (*IsLifeProtected)(CComponent* pLife) = nullptr;
    // Player life component: AddLifeAndCheckDeath (a negative amount is a loss). Empty: nothing.
    void (*AddLifeAndCheckDeath)(CComponent* pLife, float fAmount, bool bFlag) = nullptr;
    // Life component: its hit operation with a damaging floor's record (amount, reaction kind,
    // first flag, attacker or null); 1 when the damage was applied. Empty: 0.
    int32_t (*HitLife)(CComponent* pLife, float fAmount, int32_t iReactionKind, bool bFirst,
                       CEntity* pAttacker) = nullptr;
    // Life component: kills the character. Empty: nothing.
    void (*KillLife)(CComponent* pLife) = nullptr;
    // Reaction component: restores, respectively clears, its air flag. Empty: nothing.
    void (*RestoreReactionAirFlag)(CComponent* pReaction) = nullptr;
    void (*ClearReactionAirFlag)(CComponent* pReaction) = nullptr;
    // Reaction component: true while it reacts to a hit in the air, with its reaction time. Empty: false.
    bool (*GetAirReactionTime)(CComponent* pReaction, float* pfTime) = nullptr;
    // Reaction component: ends its air reaction. Empty: nothing.
    void (*EndAirReaction)(CComponent* pReaction) = nullptr;
    // Life component ("LIFE"): the setter of the current life (clamped to 0 and the
    // maximum, reviving a dead entity given life above 0); the life ratio
    // (current over maximum, 0 when the maximum is not above 1.1920929e-7);
    // the invulnerable flag and its setter.
    void (*SetCurrentLife)(CComponent* pLife, float fLife) = nullptr;
    float (*GetLifeRatio)(CComponent* pLife) = nullptr;
    bool (*IsInvulnerable)(CComponent* pLife) = nullptr;
    void (*SetInvulnerable)(CComponent* pLife, bool bInvulnerable) = nullptr;
    // Life: whether the entity has a life component whose life state is not dead. Empty: false.
    bool (*IsAlive)(const CEntity* pEntity) = nullptr;
    // Breath component ("BREATH") of the entity: its oxygen level; false without one. Empty: false.
    bool (*GetBreathOxygen)(CEntity* pEntity, float* pfOxygen) = nullptr;
};

// Every entry starts empty.
extern SLifeSeams g_LifeSeams;
