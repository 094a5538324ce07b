// CDorwinAttackComponent: the boomerang, the electric bomb and the chain's magic.
#include "game/components/combat/attack/DorwinAttackComponent.h"

#include "base/log/Assert.h"
#include "game/components/combat/WeaponTuning.h"
#include "game/components/combat/attack/SecondaryWeaponSupport.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/MeshGroupNames.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/objects/weapons/BoomerangMovement.h"
#include "game/components/objects/weapons/ElectricBombMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/EntityPoolManager.h"
#include "game/world/scenario/Scenario.h"

using base::global::CRntString;
using base::math::CVector3D;
using namespace secondary_weapons;

// Runs two thrown weapons off one table of item, prop and action names, indexed by weapon number.
// Holding plays a start action and releasing plays an end action, but the weapon is created only
// when an entity event reaches OnCallback. Meanwhile Update follows the animation's show track to
// show or hide the prop in the hand, and m_abPropShown remembers which state was last applied. The
// charge is read while a throw is set up and cleared on each way out of it, so it serves one throw
// at most.
DEFINE_TYPE(CDorwinAttackComponent) {
    // The defaults here repeat the member initialisers in the header, so a changed value has to be
    // entered in both places to stay in step.
    TYPE_VAR(m_fElectricBombRadius, 'f', 450.0f);
    TYPE_VAR(m_fElectricBombSuperChargedRadius, 'f', 600.0f);
    TYPE_VAR(m_fElectricBombTimeActive, 'f', 5.0f);
    TYPE_VAR(m_fElectricBombDamage, 'f', 10.0f);
    TYPE_VAR(m_fElectricBombSuperChargedDamage, 'f', 20.0f);
    TYPE_VAR(m_fElectricBombInitialSpeed, 'f', 1000.0f);
    TYPE_VAR(m_fElectricBombAirInitialSpeed, 'f', 1000.0f);
    TYPE_VAR(m_fElectricBombAngle, 'f', 0.25f);
    TYPE_VAR(m_fElectricBombAngleAir, 'f', -0.6f);
    TYPE_VAR(m_fElectricBombTimeFactor, 'f', 1.3f);
}

namespace {

// One row holds all that differs between the weapons up to the throw, which lets the hold, release
// and prop code run without a branch for most steps.
struct SWeapon {
    const char* m_szItem;
    const char* m_szName;   // prop and thrown entity
    const char* m_szClass;  // their character class and pool
    const char* m_szShowTrack;
    const char* m_szInitAction;
    const char* m_szEndAction;
    const char* m_szBusy;
    // The two modes are written by SetPropMovement into the state of the weapon's own movement
    // class, so a number has meaning only within its row.
    int32_t m_iShownMode;
    int32_t m_iHiddenMode;
};

// Rows are found by EWeapon value, so their order must follow the enum: the boomerang at 0, the
// bomb at 1.
const SWeapon kWeapons[CDorwinAttackComponent::E_WEAPON_COUNT] = {
    {"ITEM_WEAPON_BOOMERANG", "DorwinBoomerang", "boomerang", "Show Boomerang", "throwboomeranginit",
     "throwboomerangend", "throwboomerang", CBoomerangMovement::E_BOOMERANG_HELD, CBoomerangMovement::E_BOOMERANG_IDLE},
    {"ITEM_WEAPON_ELECTRICBOMB", "DorwinElectricBomb", "electricbomb", "Show Electric Bomb", "throwbombinit",
     "throwbombend", "throwbomb", 0, 2},
};

// Both weapons draw on this one item, so throwing one leaves less for the other.
const CRntString kAmmo("ITEM_SECONDARY_WEAPON_AMMUNITION");
constexpr const char* kHandNode = "Bip_Dorwin_R_Hand";
// Orientation given to both thrown entities at the start. It does not steer them: the direction of
// flight is taken from FacingOf.
const CVector3D kThrowAngles(0.0f, 1.57f, 0.0f);
// The boomerang's hit and flight.
constexpr float kBoomerangDamage = 60.0f;
constexpr float kBoomerangChargedDamage = 120.0f;
constexpr int32_t kBoomerangStrength = 2;
constexpr float kBoomerangSpeed = 1500.0f;
// A recycled bomb discharges this soon.
constexpr float kRecycledBombActiveTime = 0.35f;
// Mass and life time of a thrown bomb.
constexpr float kBombMass = 50.0f;
constexpr float kBombLifeTime = 7.0f;
// The radius and height of a thrown bomb.
constexpr float kBombSize = 20.0f;

// Guards reads of kWeapons by an index that may not name a weapon: 0 and 1 pass, -1 and 2 fail.
// ShowProp, HideProp and SetPropMovement do not repeat the test, so their callers must pass a
// valid index.
bool IsWeapon(int32_t iIndex) { return iIndex >= 0 && iIndex < CDorwinAttackComponent::E_WEAPON_COUNT; }

}  // namespace

CDorwinAttackComponent::CDorwinAttackComponent() = default;

CDorwinAttackComponent::~CDorwinAttackComponent() = default;

// The type is checked before the cast, and an object of another type gives nullptr. Callers have
// to cope with a character that has no magic.
CMagicComponent* CDorwinAttackComponent::GetMagic() const {
    CTypedObject* p = m_Magic.Get();
    return CTypedObject::IsA(p, CMagicComponent::GetStaticType()) ? static_cast<CMagicComponent*>(p) : nullptr;
}

// ---- Weapons

bool CDorwinAttackComponent::CanUseSecondary(int32_t iIndex) const {
    // A true result also proves that the index is in range and that an inventory exists.
    // HoldSecondaryWeapon relies on both when it reads the table and the inventory without further
    // tests.
    const CInventoryComponent* pInventory = GetInventory();
    return IsWeapon(iIndex) && pInventory != nullptr &&
           pInventory->GetItemAmount(CRntString(kWeapons[iIndex].m_szItem)) > 0.0f;
}

void CDorwinAttackComponent::StartSecondaryWeapon(int32_t iIndex) {
    CPlayerAttackComponent::StartSecondaryWeapon(iIndex);
    // A weapon that is not owned, or an index such as 2, is not made active by this step.
    if (CanUseSecondary(iIndex)) SetActiveSecondaryWeapon(iIndex);
}

CRntString CDorwinAttackComponent::GetSecondaryWeaponNode(int32_t iIndex) const {
    return IsWeapon(iIndex) ? CRntString(kHandNode) : CRntString();
}

void CDorwinAttackComponent::InitSecondaryWeapon() {
    CPlayerAttackComponent::InitSecondaryWeapon();
    m_fHoldTime = 0.0f;
}

void CDorwinAttackComponent::HideSecondaryWeaponProps() {
    HideProp(E_WEAPON_BOOMERANG);
    HideProp(E_WEAPON_BOMB);
}

void CDorwinAttackComponent::OnSuperCharged() {
    if (m_iActiveSecondary == E_WEAPON_BOOMERANG) CallLuaFunction("Boomerang.OnSuperCharged", "");
    if (m_iActiveSecondary == E_WEAPON_BOMB) CallLuaFunction("ElectricBomb.OnSuperCharged", "");
}

// Each exit of both throws comes through here, the failed ones included. Otherwise a charge built
// up for a throw that never happened would strengthen the next one.
void CDorwinAttackComponent::ClearCharge() {
    m_bSuperCharged = false;
    m_fHoldTime = 0.0f;
}

// ---- Hold and release

void CDorwinAttackComponent::HoldSecondaryWeapon() {
    // The ownership test must come first, since it is what makes the inventory pointer usable on
    // its right.
    if (!CanUseSecondary(m_iActiveSecondary) || GetInventory()->GetItemAmount(kAmmo) <= 0.0f) return;
    PROJECT_ASSERT(m_pOwner != nullptr);
    const SWeapon& weapon = kWeapons[m_iActiveSecondary];
    m_bAirThrow = false;
    const bool bAir = secondary_weapons::IsAirThrow(*m_pOwner, GetMovement());
    if (bAir) m_bAirThrow = true;
    // The start action can be refused, for which bStarted is false. The bomb's turn towards the
    // threats is then left out, so the player does not swing round without throwing.
    const bool bStarted = secondary_weapons::StartHoldAction(GetAnimation(), bAir, weapon.m_szBusy,
                                                             weapon.m_szInitAction, IsSecondaryThrowForced());
    if (bStarted && m_iActiveSecondary == E_WEAPON_BOMB) FaceThreats(1);
}

void CDorwinAttackComponent::EndSecondaryWeapon() {
    CPlayerAttackComponent::EndSecondaryWeapon();
    // Without ammunition no end action is played here. Nothing is consumed at this point either,
    // as the cost is charged when the throw event arrives.
    if (!IsWeapon(m_iActiveSecondary) || GetCurrentAmmo() < 1) return;
    const SWeapon& weapon = kWeapons[m_iActiveSecondary];
    PROJECT_ASSERT(m_pOwner != nullptr);
    secondary_weapons::PlayEndAction(*m_pOwner, GetAnimation(), GetMovement(), GetPlayerMovement(), weapon.m_szBusy,
                                     weapon.m_szEndAction, true);
}

// ---- Per frame and events

void CDorwinAttackComponent::Update(float fElapsed) {
    CPlayerAttackComponent::Update(fElapsed);
    CAnimationComponent* pAnim = GetAnimation();
    // ShowProp uses the animation and the table row unchecked, so both are made sure of here
    // before it is called.
    if (pAnim == nullptr || !IsWeapon(m_iActiveSecondary)) return;
    PROJECT_ASSERT(m_pOwner != nullptr);
    const bool bShow = secondary_weapons::IsShowTrackOn(*m_pOwner, *pAnim, kWeapons[m_iActiveSecondary].m_szShowTrack);
    if (bShow) {
        ShowProp(m_iActiveSecondary);
    } else {
        HideProp(m_iActiveSecondary);
    }
}

void CDorwinAttackComponent::OnCallback(int32_t iCallbackId, CProps& params) {
    CPlayerAttackComponent::OnCallback(iCallbackId, params);
    // The event number alone picks the weapon, not m_iActiveSecondary, so the animation that plays
    // decides what is thrown.
    if (iCallbackId == kEventThrowBoomerang) ThrowBoomerang(params);
    if (iCallbackId == kEventThrowBomb) ThrowBomb(params);
}

int32_t CDorwinAttackComponent::ApplyDamageTo(CEntity* pTarget, SDamageInfo& info, SActiveDamageEvent& state) {
    CMagicComponent* pMagic = GetMagic();
    // The cost has to be on the record before the base class call, which receives that same
    // record. The magic hears of the hit afterwards, and only for a result of 1.
    FillMagicCost(pMagic, FindCurrentDamageEventProps(), info, 1.0f);
    const int32_t iResult = CPlayerAttackComponent::ApplyDamageTo(pTarget, info, state);
    if (iResult == 1 && pMagic != nullptr) pMagic->OnHitLanded(pTarget, info);
    return iResult;
}

// ---- Props

void CDorwinAttackComponent::SetPropMovement(int32_t iWeapon, CEntity& prop, const CRntString& sNode, bool bShown) {
    const SWeapon& weapon = kWeapons[iWeapon];
    const int32_t iMode = bShown ? weapon.m_iShownMode : weapon.m_iHiddenMode;
    // The node and mode live in the movement component. A prop whose movement is not of the
    // weapon's class is left untouched.
    CComponent* pMovement = MovementOf(prop);
    if (iWeapon == E_WEAPON_BOOMERANG) {
        if (CBoomerangMovement* pBoomerang = CBoomerangMovement::From(pMovement)) {
            pBoomerang->m_sNodeName = sNode;
            pBoomerang->m_iBoomerangState = iMode;
        }
        return;
    }
    if (CElectricBombMovement* pBomb = CElectricBombMovement::From(pMovement)) {
        pBomb->m_sNodeName = sNode;
        pBomb->m_iBombState = iMode;
    }
}

void CDorwinAttackComponent::ShowProp(int32_t iWeapon) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const SWeapon& weapon = kWeapons[iWeapon];
    base::global::CWeakPtr<CEntity>& prop = iWeapon == E_WEAPON_BOOMERANG ? m_BoomerangProp : m_BombProp;
    // Noted before EnsureProp, because afterwards a prop just made can no longer be told from one
    // that existed already.
    const bool bMade = prop.Get() == nullptr;
    CEntity* pProp = EnsureProp(prop, weapon.m_szClass, weapon.m_szName, *m_pOwner);
    if (pProp == nullptr) return;  // no class of the weapon: no prop
    if (bMade) {
        // A new prop stays invisible until the show track has given its node. If the lookup below
        // fails, it does not appear somewhere away from the hand.
        if (CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(pProp)) pModel->SetVisible(false);
    }
    CRntString sNode;
    if (!ShowTrackNode(*GetAnimation(), CRntString(weapon.m_szShowTrack), sNode)) return;
    // Update comes here on each frame of the show track. Visibility and the cross are switched on
    // the first frame only, while the node is passed on every time so that the prop follows a
    // change of node.
    if (!m_abPropShown[iWeapon]) {
        m_abPropShown[iWeapon] = true;
        SetComponentsVisible(*pProp, true);
        SetOwnerMeshGroupVisible(*m_pOwner, MeshGroupNames.dorwinCross, false);
    }
    SetPropMovement(iWeapon, *pProp, sNode, true);
}

void CDorwinAttackComponent::HideProp(int32_t iWeapon) {
    CEntity* pProp = (iWeapon == E_WEAPON_BOOMERANG ? m_BoomerangProp : m_BombProp).Get();
    // Update also calls this on each frame outside the show track, so a prop already hidden must
    // end here. Without the flag the cross would be switched on again every frame, even while
    // something else wanted it hidden.
    if (pProp == nullptr || !m_abPropShown[iWeapon]) return;
    SetComponentsVisible(*pProp, false);
    m_abPropShown[iWeapon] = false;
    PROJECT_ASSERT(m_pOwner != nullptr);
    SetOwnerMeshGroupVisible(*m_pOwner, MeshGroupNames.dorwinCross, true);
    SetPropMovement(iWeapon, *pProp, CRntString(), false);
}

// ---- Throws

int32_t CDorwinAttackComponent::CountFreeInPool(const char* szPool) {
    // A pool that does not exist counts as 0 free entries, which is below both limits and so leads
    // a throw into its recycling branch.
    const CEntityPoolManager::TPool* pPool = CEntityPoolManager::GetInstance()->FindPool(CRntString(szPool));
    int32_t iFree = 0;
    if (pPool != nullptr) {
        for (const CEntityPoolManager::SPooledEntity& entry : *pPool) iFree += entry.m_bFree ? 1 : 0;
    }
    return iFree;
}

CVector3D CDorwinAttackComponent::LaunchPoint(CProps& params) const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // The owner's position is the starting value, so an event that names no bone still gets a
    // usable launch point.
    CVector3D vPoint = m_pOwner->GetPosition();
    const CRntString sBone = PropString(params, "Bone", "");
    if (!sBone.IsEmpty()) NodePosition(*m_pOwner, sBone, vPoint);
    return vPoint;
}

void CDorwinAttackComponent::ThrowBoomerang(CProps& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (GetInventory() == nullptr || GetCurrentAmmo() < 1) {
        ClearCharge();
        return;
    }
    const CVector3D vStart = LaunchPoint(params);
    const int32_t iCost = g_WeaponTuning.m_iGlaiveConsume;
    const SWeapon& weapon = kWeapons[E_WEAPON_BOOMERANG];
    bool bRaised = false;
    // With a limit of 3, two free entries start recycling and three do not. The hand prop is
    // passed to the search because it shares the class with the boomerangs in flight and must not
    // be taken for one of them.
    if (CountFreeInPool(weapon.m_szClass) < kBoomerangPoolLimit) {
        // That boomerang will not come back to give its cost back.
        if (CEntity* pOldest = CEntityPoolManager::GetInstance()->FindOldestTakenEntity(CRntString(weapon.m_szClass),
                                                                                        m_BoomerangProp.Get())) {
            pOldest->Destroy();
            // With a cost of 2 and 5 rounds left, 7 are set here before the new throw takes its
            // own 2. bRaised remembers the refund so that it can be withdrawn if no new boomerang
            // can be created.
            SetSecondaryAmmo(GetCurrentAmmo() + iCost);
            bRaised = true;
        }
    }
    CEntity* pBoomerang = CreateWeaponEntity(weapon.m_szClass, weapon.m_szName);
    if (pBoomerang == nullptr) {
        if (bRaised) ConsumeAmmo(iCost);
        ClearCharge();
        return;
    }
    if (CScenario* pScenario = m_pOwner->GetScenario()) pScenario->AddEntity(pBoomerang);
    pBoomerang->SetPosition(false, vStart);
    pBoomerang->SetDirection(kThrowAngles);
    CBoomerangMovement* pMovement = CBoomerangMovement::From(MovementOf(*pBoomerang));
    if (pMovement == nullptr) {
        ClearCharge();
        return;
    }
    // Charged only once the entity and its movement are both there, so a boomerang that cannot fly
    // does not cost its throw.
    ConsumeAmmo(iCost);
    // The charge is copied to the movement and used for the damage, 120 instead of 60, before
    // ClearCharge resets it at the end. Damage, speed and owner are all set before Launch.
    pMovement->m_bCharged = m_bSuperCharged;
    m_fHoldTime = 0.0f;
    SDamageInfo info;
    info.m_fDamage = m_bSuperCharged ? kBoomerangChargedDamage : kBoomerangDamage;
    info.m_iStrength = kBoomerangStrength;
    info.m_bUnbreakable = true;
    pMovement->m_DamageInfo = info;
    pMovement->m_bContinuousHits = false;
    pMovement->SetFacingDirection(FacingOf(GetMovement()));
    pMovement->SetSpeed(kBoomerangSpeed);
    pMovement->SetOwner(m_pOwner);
    pMovement->Launch("Boomerang");
    ClearCharge();
}

void CDorwinAttackComponent::ThrowBomb(CProps& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (GetInventory() == nullptr || GetCurrentAmmo() < 1) {
        ClearCharge();
        return;
    }
    CVector3D vStart = LaunchPoint(params);
    const SWeapon& weapon = kWeapons[E_WEAPON_BOMB];
    if (CountFreeInPool(weapon.m_szClass) < kBombPoolLimit) {
        CEntity* pOldest =
            CEntityPoolManager::GetInstance()->FindOldestTakenEntity(CRntString(weapon.m_szClass), m_BombProp.Get());
        if (pOldest != nullptr) {
            // Unlike the boomerang, an old bomb is not destroyed and gives no ammunition back. Its
            // field time is cut to 0.35, so it still goes off but makes room soon. Only an entity
            // without the bomb's movement is destroyed at once.
            if (CElectricBombMovement* pOldBomb = CElectricBombMovement::From(MovementOf(*pOldest)))
                pOldBomb->m_fFieldTime = kRecycledBombActiveTime;
            else pOldest->Destroy();
        }
    }
    CEntity* pBomb = CreateWeaponEntity(weapon.m_szClass, weapon.m_szName);
    if (pBomb == nullptr) {
        ClearCharge();
        return;
    }
    // The hand may reach through a wall while the owner stands in front of it. When the way
    // between the two is blocked, the bomb starts at the owner, so it cannot appear on the far
    // side.
    if (!IsScenarioPathClearWithRadius(vStart, m_pOwner->GetPosition(), *pBomb, kBombPathRadius))
        vStart = m_pOwner->GetPosition();
    if (CScenario* pScenario = m_pOwner->GetScenario()) pScenario->AddEntity(pBomb);
    pBomb->SetPosition(false, vStart);
    pBomb->SetDirection(kThrowAngles);
    pBomb->SetRadius(kBombSize);
    pBomb->SetHeight(kBombSize);

    // Asked again at the moment of the throw rather than taken from m_bAirThrow, so a player who
    // has landed since the hold throws with the ground values.
    const bool bAir = secondary_weapons::IsAirThrow(*m_pOwner, GetMovement());
    const float fSpeed = bAir ? m_fElectricBombAirInitialSpeed : m_fElectricBombInitialSpeed;
    const float fRise = bAir ? m_fElectricBombAngleAir : m_fElectricBombAngle;
    CElectricBombMovement* pMovement = CElectricBombMovement::From(MovementOf(*pBomb));
    // A bomb class without the bomb's movement is not thrown and costs nothing.
    if (pMovement != nullptr) {
        const CVector3D f = FacingOf(GetMovement());
        ConsumeAmmo(g_WeaponTuning.m_iElectricBombConsume);
        pMovement->m_bCharged = m_bSuperCharged;
        pMovement->m_fTickDamage = m_bSuperCharged ? m_fElectricBombSuperChargedDamage : m_fElectricBombDamage;
        pMovement->m_fFieldRadius = m_bSuperCharged ? m_fElectricBombSuperChargedRadius : m_fElectricBombRadius;
        // The angle members are added to the facing's y before scaling and are not angles in
        // radians or degrees. Facing (1, 0, 0), the defaults give (1000, 250, 0) from the ground
        // and (1000, -600, 0) in the air. The sum is not normalised, so a larger value also makes
        // the bomb faster.
        pMovement->m_vVelocity = CVector3D(f.x, f.y + fRise, f.z) * fSpeed;
        pMovement->SetOwner(m_pOwner);
        pMovement->m_fMass = kBombMass;
        pMovement->m_fLifeTime = kBombLifeTime;
        // This is the same field that a later throw shortens when it recycles this bomb.
        pMovement->m_fFieldTime = m_fElectricBombTimeActive;
        pMovement->m_bContinuousHits = false;
        pMovement->m_fTimeScale = m_fElectricBombTimeFactor;
        pMovement->Launch("ElectricBomb");
    }
    ClearCharge();
}
