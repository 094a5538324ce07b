// The thrower trap's projectile weapon: its parameters and the shot.
#include "game/components/objects/traps/ThrowerTrapProjectile.h"

#include <cstdio>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "base/math/Matrix4x4.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/objects/traps/ThrowerTrapComponent.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/Scenario.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

// Turns one activation of the trap into one launched entity. SetParams fills the launch values;
// Activate aims along the trap's facing, creates an entity of the stored class and hands it to
// Launch, which adds it to the scenario and gives it place, faction and flight. Activate ends the
// activation in the same call, so the weapon itself has no work over time. The spawn counter is
// the state that one shot passes to the next.
DEFINE_TYPE(CThrowerTrapProjectile) {}

namespace {

// Optional fields are positional: a record may end early, but it cannot leave out a middle field
// and still give a later one.
bool HasData(CRntFile& file) { return file.GetCursor() < file.GetSize(); }

}  // namespace

CThrowerTrapProjectile::CThrowerTrapProjectile() : CThrowerTrapWeapon(E_KIND_PROJECTILE), m_sProjectileClass("") {}

void CThrowerTrapProjectile::SetParams(CRntFile& params) {
    // Must run first, because it reads the leading damage fields and leaves the cursor at the
    // class name.
    CThrowerTrapWeapon::SetParams(params);
    char acClass[CRntFile::kTextFieldSize] = {};
    params.ReadFormat("sfff", acClass, &m_fInitialSpeed, &m_fTimeToLive, &m_fMass);
    m_sProjectileClass = acClass;
    uint8_t uFlag = 0;
    if (HasData(params)) {
        params.ReadFormat("b", &uFlag);
        m_bApplyGravity = uFlag != 0;
    }
    // Replaces only the vertical part; a record that ends before this keeps the value already
    // there, -2000 by default.
    if (HasData(params)) params.ReadFormat("f", &m_vGravity.y);
    if (HasData(params)) {
        params.ReadFormat("b", &uFlag);
        m_DamageInfo.m_bNoReaction = uFlag != 0;
    }
}

// Writes the same flag as the last optional field of SetParams, so whichever runs later decides
// what Launch hands to the next shot.
void CThrowerTrapProjectile::SetIgnoreReaction(bool bIgnore) { m_DamageInfo.m_bNoReaction = bIgnore; }

void CThrowerTrapProjectile::Update(float /*fStep*/) {}

CRntString CThrowerTrapProjectile::NextProjectileName() const {
    CEntity* pTrap = GetTrap().GetOwner();
    PROJECT_ASSERT(pTrap != nullptr);
    char acName[CRntFile::kTextFieldSize * 2] = {};
    // Reads the counter without advancing it, so asking for the name twice gives the same answer.
    // With counter 0 and a trap named Trap01 the result is Projectile_Trap01_1.
    std::snprintf(acName, sizeof(acName), "Projectile_%s_%d", pTrap->GetName().CStr(), m_iSpawnCounter + 1);
    return CRntString(acName);
}

void CThrowerTrapProjectile::Activate() {
    CThrowerTrapComponent& trap = GetTrap();
    CEntity* pTrap = trap.GetOwner();
    PROJECT_ASSERT(pTrap != nullptr);
    m_bActive = true;
    base::math::CMatrix4x4 rotation;
    rotation.MakeRotation(pTrap->GetDirection());
    // The matrix holds rotation only, so transforming the local z axis gives a pure direction of
    // length 1, and the speed below keeps its size.
    const CVector3D vDirection = rotation.TransformPoint(CVector3D(0.0f, 0.0f, 1.0f));
    const CVector3D vVelocity = vDirection * m_fInitialSpeed;
    // An unrotated trap at (100, 0, 0) spawns its shot at (100, 0, 50).
    const CVector3D vSpawn = pTrap->GetPosition() + vDirection * kSpawnDistance;
    const CRntString sName = NextProjectileName();
    // Comes after the name is taken: counter 0 names shot 1, then counter 2 names shot 3. It also
    // advances when no entity gets created, so numbers can be skipped.
    m_iSpawnCounter += 2;

    CCharClassManager* pClasses = CCharClassManager::GetInstance();
    CCharClass* pClass = pClasses->FindCharClass(m_sProjectileClass);
    // A class the level has not loaded fires nothing.
    CEntity* pShot =
        pClass != nullptr ? pClasses->CreateEntityFromClass(true, sName, pClass, true, true, false) : nullptr;
    if (pShot != nullptr) Launch(*pShot, vSpawn, vVelocity);
    // Runs with or without a shot, so a missing class still ends the activation.
    Deactivate();
}

void CThrowerTrapProjectile::Launch(CEntity& shot, const CVector3D& vSpawn, const CVector3D& vVelocity) {
    CThrowerTrapComponent& trap = GetTrap();
    CEntity* pTrap = trap.GetOwner();
    if (CScenario* pScenario = IEntityRegistry::Get().GetScenario()) pScenario->AddEntity(&shot);
    shot.SetPosition(false, vSpawn);
    shot.SetDirection(pTrap->GetDirection());
    // A trap without a faction leaves the projectile's own.
    if (const CFactionComponent* pFaction = trap.GetFaction()) {
        SComponentMessage message(CRntString("FACTION"), CRntString("SetParams"), E_MESSAGE_SET);
        message.m_Parameters.WriteFormat("s", pFaction->GetFactionName().CStr());
        // Writing left the cursor behind the text; it goes back to the start so that the receiver
        // reads the faction name from there.
        message.m_Parameters.Seek(0, 0);
        shot.SendMessage(message);
    }
    CThrowingWeaponMovement* pMovement = CThrowingWeaponMovement::Of(&shot);
    if (pMovement == nullptr) {
        // Without this movement nothing below could make the shot fly, so it is removed rather
        // than left at the spawn point.
        IEntityRegistry::Get().DestroyEntity(&shot);
        return;
    }
    pMovement->SetOwner(pTrap);
    pMovement->m_fMass = m_fMass;
    pMovement->m_fLifeTime = m_fTimeToLive;
    pMovement->m_vVelocity = vVelocity;
    pMovement->m_bApplyGravity = m_bApplyGravity;
    // Passed on even when gravity is off; the flag above travels separately.
    pMovement->m_vGravity = m_vGravity;
    pMovement->m_vSpin = CVector3D(0.0f, 0.0f, kSpin);
    pMovement->m_DamageInfo.Assign(m_DamageInfo);
    pMovement->m_bBoxCollision = false;
}
