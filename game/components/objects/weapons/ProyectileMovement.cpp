// CProyectileMovement: the flight, the holding and the hit of the spirit's shot.
#include "game/components/objects/weapons/ProyectileMovement.h"

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Random.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/script/ScriptCall.h"
#include "services/input/InputManager.h"

using base::global::CRntString;
using base::math::CVector3D;

// Runs the shot by its state: Update flies it straight, pins it to a holder's node or leaves it
// still. This replaces the thrown weapon's step, so gravity, bounces, water and lifetime play no
// part; Bookkeep and SweepStep are what it takes from the base. SweepStep calls back into
// OnEntityImpact or, through OnScenarioHit, OnCollision, and either can destroy the entity. The
// faction and script they consult are bound by the base's BindSiblings, which has to run before
// the first flight step.
DEFINE_TYPE(CProyectileMovement) {}

CProyectileMovement::CProyectileMovement() {
    m_fMass = 5.0f;
    m_bOrientToFlight = false;
    m_bSpinBySpeed = true;
    m_vSpin = CVector3D(0.015f, 0.0f, 0.0f);
    m_fLifeTime = 0.0f;
}

CProyectileMovement::~CProyectileMovement() = default;

bool CProyectileMovement::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const auto bind = [this](base::global::CWeakPtr<CTypedObject>& ref, ECachedComponent eWhich) {
        CComponent* pSibling = m_pOwner->GetCachedComponent(eWhich);
        // A missing sibling clears the reference, so binding again never leaves an old component
        // behind.
        ref.Assign(pSibling != nullptr ? pSibling->GetWeakRefTarget() : nullptr);
    };
    bind(m_OwnModelUpdater, E_CACHED_MODEL_UPDATER);
    bind(m_OwnEffects, E_CACHED_EFFECTS);
    return CThrowingWeaponMovement::BindSiblings();
}

void CProyectileMovement::RaiseScript(const char* szFunction) {
    // Only a shot whose own script lives tells the scripts.
    if (GetOwnScript() == nullptr) return;
    CallLuaFunction(szFunction, "s", m_pOwner->GetName().CStr());
}

void CProyectileMovement::Update(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const float fScaled = m_fTimeScale * fStep;
    Bookkeep(fScaled);
    // A stopped shot is not placed at its holder either; the held state needs m_bFlying set as
    // well.
    if (!m_bFlying) return;
    switch (m_iProjectileState) {
        case E_PROJECTILE_FLYING: FlyStraight(fScaled); return;
        case E_PROJECTILE_HELD: PlaceAtHolder(); return;
        default: return;
    }
}

void CProyectileMovement::FlyStraight(float fScaled) {
    CEntity& entity = *m_pOwner;
    if (m_bStartPending) {
        m_vStart = entity.GetPosition();
        m_bStartPending = false;
    }
    m_vVelocity = GetFacingDirection() * GetSpeed();
    CVector3D vPoint, vNormal;
    // On a hit the impact has already been dealt with and may have destroyed the entity, so the
    // shot neither moves nor spins.
    if (SweepStep(fScaled, vPoint, vNormal)) return;
    entity.StorePosition(entity.GetPosition() + m_vVelocity * fScaled);
    Spin(fScaled);
}

void CProyectileMovement::Spin(float fScaled) {
    CEntity& entity = *m_pOwner;
    // At speed 400 the factor is 200, so a step of 0.02 with spin 0.015 turns x by 0.06. The sign
    // follows the flight along x, which makes the shot roll the other way when flying toward
    // negative x.
    const float k = m_bSpinBySpeed ? 0.5f * GetSpeed() : 1.0f;
    CVector3D a = entity.GetDirection();
    const float fX = fScaled * k * m_vSpin.x;
    a.x += m_vVelocity.x > 0.0f ? fX : -fX;
    a.y += fScaled * k * m_vSpin.y;
    a.z += fScaled * k * m_vSpin.z;
    entity.StoreTransform(entity.GetPosition(), base::math::WrapAngles(a));
}

bool CProyectileMovement::PlaceAtHolder() {
    IEntityRegistry& registry = IEntityRegistry::Get();
    CEntity* pPlayer = registry.GetPlayer();
    // An empty holder name stands for the player.
    CEntity* pHolder = m_sHolderName.IsEmpty() ? pPlayer : registry.FindEntity(m_sHolderName);
    const CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(pHolder);
    base::math::CMatrix4x4 m;
    // A missing holder, model or node leaves the shot where it is.
    if (pModel == nullptr || !pModel->GetNodeMatrix(base::global::CStrId(m_sNodeName.CStr()), m)) return false;
    // The transformed zero vector is the node's origin, so the shot sits on the node without an
    // offset.
    m_pOwner->StoreTransform(m.TransformPoint(CVector3D()), m.GetEulerAngles());
    return true;
}

void CProyectileMovement::OnCollision(const CVector3D& vPoint, const CVector3D& vNormal, bool bRaiseEvent) {
    (void)vPoint;
    (void)vNormal;
    if (bRaiseEvent) RaiseScript("Proyectile.OnCollision");
    // Comes after the script call, which reads the entity's name.
    m_pOwner->Destroy();
}

void CProyectileMovement::OnEntityImpact(CLifeComponent* pLife, CVector3D& vOutPoint, CVector3D& vOutNormal) {
    (void)vOutPoint;
    (void)vOutNormal;
    CEntity& entity = *m_pOwner;
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    // The hit is dealt through the player's components, so without a living player the shot just
    // ends.
    if (!CLifeComponent::IsEntityAlive(pPlayer)) {
        entity.Destroy();
        return;
    }
    CEntity* pTarget = pLife != nullptr ? pLife->GetOwner() : nullptr;
    // MarkHit comes last because it records the target: a dead one is turned away before it gets
    // into the list.
    if (pTarget == nullptr || pLife->IsDead() || !MarkHit(pTarget)) return;
    const CFactionComponent* pOwn = CFactionComponent::From(GetOwnFaction());
    const CFactionComponent* pTheirs = CFactionComponent::Of(pTarget);
    // The factions are bits. With a hostile mask of 6, a target of faction 2 passes (2 & 6 = 2),
    // while one of faction 1 gives 0 and ends the shot unharmed. A shot without a faction, or with
    // the empty one, skips the test.
    if (pOwn != nullptr && pOwn->GetFactionValue() != CFactionComponent::E_FACTION_NONE &&
        (pTheirs == nullptr || (pTheirs->GetFactionValue() & CFactionComponent::GetHostileFactionMask(pOwn)) == 0)) {
        entity.Destroy();
        return;
    }
    CPlayerAttackComponent* pAttack = CPlayerAttackComponent::From(pPlayer->GetCachedComponent(E_CACHED_ATTACK));
    if (pAttack != nullptr) {
        CLifeComponent::SDamageInfo info;
        // The hit works on a copy, so the enemy's multiplier and the fields set below do not build
        // up in m_DamageInfo.
        info.Assign(m_DamageInfo);
        const CAIComponent* pAI = CAIComponent::From(pTarget->GetCachedComponent(E_CACHED_AI));
        if (const CEnemyDefinition* pDefinition = pAI != nullptr ? pAI->GetEnemyDefinition() : nullptr)
            info.m_fDamage *= pDefinition->m_fOfensiveSpiritDamageMult;
        if (input::CInputManager* pInput = input::CInputManager::GetInstancePtr()) pInput->Vibrate(0.25f, 0.75f, 0.75f);
        const float fX = base::math::RandomRange(-kHitSpread, kHitSpread);
        const float fY = base::math::RandomRange(-kHitSpread, kHitSpread);
        // The x and y offsets are drawn from -50 to 50, while z is a fixed 50 from the target's
        // position.
        info.m_vHitPoint = pTarget->GetPosition() + CVector3D(fX, fY, kHitSpread);
        info.m_vHitDirection = (pTarget->GetPosition() - GetPreviousPosition()).GetNormalized();
        info.m_pAttacker = pPlayer;
        info.m_iDamageType = CLifeComponent::SDamageInfo::E_DAMAGE_OFENSIVE_SPIRIT;
        CAttackComponent::SActiveDamageEvent state;
        pAttack->ApplyDamageTo(pTarget, info, state);
        RaiseScript("Proyectile.OnExplosion");
        if (CMagicComponent* pMagic = CMagicComponent::Of(pPlayer)) pMagic->ConsumeEnergy(m_fEnergyOnHit, false);
    }
    entity.Destroy();
}
