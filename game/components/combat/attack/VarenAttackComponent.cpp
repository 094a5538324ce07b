// CVarenAttackComponent: the axe and the bottle of holy water.
#include "game/components/combat/attack/VarenAttackComponent.h"

#include <cmath>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "base/math/MathUtils.h"
#include "base/math/Matrix4x4.h"
#include "game/components/combat/WeaponTuning.h"
#include "game/components/combat/attack/SecondaryWeaponSupport.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/MeshGroupNames.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/objects/weapons/AxeMovement.h"
#include "game/components/objects/weapons/BottleMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "game/world/charclass/CharClass.h"

using base::global::CRntString;
using base::math::CVector3D;
using namespace secondary_weapons;

// Runs the hold, release and throw of two secondary weapons, an axe and a bottle, which share one
// ammunition item. Holding starts an init action and releasing plays the end action; the weapon
// leaves the hand only when an animation event reaches OnCallback, which creates a separate flying
// entity and launches it. Meanwhile Update shows or hides a hand prop according to the action's
// show track. The active weapon index selects the row of kWeapons, so it must be checked before
// use. A super charge changes the throw's values and is cleared by each throw, successful or not.
DEFINE_TYPE(CVarenAttackComponent) {
    TYPE_VAR(m_sAxeNode, 's', "Bip_Varen_Prop1");
    // The four axe angles are in radians, about 44 degrees by default. ThrowAxe picks one by air
    // or ground and by charge, and ComputeAxeVelocity clamps it.
    TYPE_VAR(m_fAxeAngle, 'f', 0.77f);
    TYPE_VAR(m_fAxeAngleAir, 'f', 0.77f);
    TYPE_VAR(m_fAxeAngleHold, 'f', 0.77f);
    TYPE_VAR(m_fAxeAngleAirHold, 'f', 0.77f);
    TYPE_VAR(m_fAxeTimeFactor, 'f', 1.5f);
    TYPE_VAR(m_fAxeTTL, 'f', 3.0f);
    // How far to the side of the owner the axe is aimed, not a limit on its flight: the launch
    // speed is worked out from this distance.
    TYPE_VAR(m_fAxeDistance, 'f', 600.0f);
    TYPE_VAR(m_fAxeDistanceHold, 'f', 1000.0f);
    TYPE_VAR(m_sBottleNode, 's', "Bip_Varen_Prop1");
    // Not used as an angle: this value is added to the y of the facing before the product with the
    // velocity. The air value is negative, so a bottle thrown in the air starts downwards.
    TYPE_VAR(m_fBottleAngle, 'f', 0.2f);
    TYPE_VAR(m_fBottleVelocity, 'f', 1000.0f);
    TYPE_VAR(m_fBottleAngleAir, 'f', -0.35f);
    TYPE_VAR(m_fBottleVelocityAir, 'f', 1000.0f);
    TYPE_VAR(m_fBottleTimeFactor, 'f', 1.3f);
    TYPE_VAR(m_fBottleTTL, 'f', 3.0f);
    // Radius and growth time of the fire, handed to the bottle's movement; the two "Hold" values
    // replace them for a charged throw.
    TYPE_VAR(m_fBottleRadius, 'f', 300.0f);
    TYPE_VAR(m_fBottleTime, 'f', 0.2f);
    TYPE_VAR(m_fBottleRadiusHold, 'f', 400.0f);
    TYPE_VAR(m_fBottleTimeHold, 'f', 0.3f);
}

namespace {

// What tells the two weapons apart.
struct SWeapon {
    // Owning at least some of this item is what makes the weapon usable; ammunition is counted
    // separately.
    const char* m_szItem;
    const char* m_szName;   // prop and thrown entity
    const char* m_szClass;  // their character class
    const char* m_szShowTrack;
    // Init and end names are written without "air", because the hold and end helpers put it in
    // front when needed.
    const char* m_szInitAction;
    const char* m_szEndAction;
    // Must be a part of both action names above, since the helpers recognise a running throw by
    // finding this text in the current action's name.
    const char* m_szBusy;
    int32_t m_iFaceInput;
};

// Rows are indexed by the weapon enum, so their order must follow it, and a new weapon needs a row
// here as well as its enum value.
const SWeapon kWeapons[CVarenAttackComponent::E_WEAPON_COUNT] = {
    {"ITEM_WEAPON_AXE", "VarenAxe", "axe", "Show Axe", "throwaxeinit", "throwaxeend", "throwaxe", 1},
    {"ITEM_WEAPON_BOTTLE", "VarenBottle", "bottle", "Show Bottle", "throwbottleinit", "throwbottleend", "throwbottle",
     4},
};

// One supply for both weapons: an axe thrown leaves less for the bottle.
const CRntString kAmmo("ITEM_SECONDARY_WEAPON_AMMUNITION");
const CRntString kChainItem("ITEM_VAREN_CHAIN");
// The thrown axe's first direction angles, before it turns to the owner's yaw.
const CVector3D kThrowAngles(0.0f, 0.79f, 0.0f);
// Above the axe node and the bottle node: where the weapon leaves the hand.
const CVector3D kAxeNodeOffset(0.0f, 40.0f, 0.0f);
// Both offsets are in the node's own space. TransformPoint turns them with the hand, so the 15
// units here run along the node's y axis, which need not be the world's up.
const CVector3D kBottleNodeOffset(0.0f, 15.0f, 0.0f);
// The flight values the throws give the movements: mass, the axe's spin about z, its bounces.
constexpr float kThrowMass = 50.0f;
constexpr float kAxeSpin = 13.0f;
constexpr float kAxeRestitution = 0.5f;
constexpr int32_t kAxeFloorBounces = 5;
constexpr float kBottleLifeTime = 7.0f;

// The direction must match too, so a message of the same name that isn't a query goes on to the
// base class.
bool IsQuery(const SComponentMessage& message, const char* szName) {
    return message.m_uDirection == E_MESSAGE_QUERY && std::strcmp(message.m_sName.CStr(), szName) == 0;
}

// Guards the accesses to kWeapons; a negative index, such as one for no weapon, fails here.
bool IsWeapon(int32_t iIndex) { return iIndex >= 0 && iIndex < CVarenAttackComponent::E_WEAPON_COUNT; }

}  // namespace

CVarenAttackComponent::CVarenAttackComponent() : m_sAxeNode("Bip_Varen_Prop1"), m_sBottleNode("Bip_Varen_Prop1") {}

CVarenAttackComponent::~CVarenAttackComponent() = default;

// ---- Weapons

bool CVarenAttackComponent::CanUseSecondary(int32_t iIndex) const {
    const CInventoryComponent* pInventory = GetInventory();
    // The index is checked first because the item name is read from the table. Ammunition plays no
    // part: a weapon can be selected with none left.
    return IsWeapon(iIndex) && pInventory != nullptr &&
           pInventory->GetItemAmount(CRntString(kWeapons[iIndex].m_szItem)) > 0.0f;
}

bool CVarenAttackComponent::IsArmed(int32_t iWeapon) const {
    // CanUseSecondary is true only with an inventory and a valid index, so GetInventory() can be
    // used without another test. Callers likewise rely on a true result before they index
    // kWeapons.
    return CanUseSecondary(iWeapon) && GetInventory()->GetItemAmount(kAmmo) > 0.0f;
}

void CVarenAttackComponent::StartSecondaryWeapon(int32_t iIndex) {
    CPlayerAttackComponent::StartSecondaryWeapon(iIndex);
    // A weapon the character doesn't own is not made active by this step.
    if (CanUseSecondary(iIndex)) SetActiveSecondaryWeapon(iIndex);
}

CRntString CVarenAttackComponent::GetSecondaryWeaponNode(int32_t iIndex) const {
    if (iIndex == E_WEAPON_AXE) return m_sAxeNode;
    if (iIndex == E_WEAPON_BOTTLE) return m_sBottleNode;
    return CRntString();
}

void CVarenAttackComponent::InitSecondaryWeapon() {
    CPlayerAttackComponent::InitSecondaryWeapon();
    m_fHoldTime = 0.0f;
}

void CVarenAttackComponent::HideSecondaryWeaponProps() {
    HideProp(E_WEAPON_AXE);
    HideProp(E_WEAPON_BOTTLE);
}

// The script function is chosen by the active weapon; with neither active, nothing is called.
void CVarenAttackComponent::OnSuperCharged() {
    if (m_iActiveSecondary == E_WEAPON_AXE) CallLuaFunction("Axe.OnSuperCharged", "");
    if (m_iActiveSecondary == E_WEAPON_BOTTLE) CallLuaFunction("Bottle.OnSuperCharged", "");
}

bool CVarenAttackComponent::HasChainUpgrade() const {
    const CInventoryComponent* pInventory = GetInventory();
    // A character without an inventory counts as having the upgrade; with one, the item must be
    // there.
    return pInventory == nullptr || pInventory->GetItemAmount(kChainItem) > 0.0f;
}

// Called on every way out of both throws, so a charge never carries over to the next throw, even
// when the weapon couldn't be created.
void CVarenAttackComponent::ClearCharge() {
    m_bSuperCharged = false;
    m_fHoldTime = 0.0f;
}

// ---- Hold and release

void CVarenAttackComponent::HoldSecondaryWeapon() {
    if (!IsArmed(m_iActiveSecondary)) return;
    PROJECT_ASSERT(m_pOwner != nullptr);
    const SWeapon& weapon = kWeapons[m_iActiveSecondary];
    // Set anew on each armed hold, before the action is tried, so it describes this hold even if
    // the action doesn't start.
    m_bAirThrow = false;
    const bool bAir = secondary_weapons::IsAirThrow(*m_pOwner, GetMovement());
    if (bAir) m_bAirThrow = true;
    // Turning to threats depends on the action having started; a call made while the throw is
    // already playing doesn't turn the character again.
    if (secondary_weapons::StartHoldAction(GetAnimation(), bAir, weapon.m_szBusy, weapon.m_szInitAction,
                                           IsSecondaryThrowForced()))
        FaceThreats(weapon.m_iFaceInput);
}

void CVarenAttackComponent::EndSecondaryWeapon() {
    CPlayerAttackComponent::EndSecondaryWeapon();
    // Without ammunition no end action is played, though the base class has already ended its
    // part.
    if (!IsArmed(m_iActiveSecondary)) return;
    const SWeapon& weapon = kWeapons[m_iActiveSecondary];
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Only the animation changes here. The weapon is created later, when the throw event arrives
    // in OnCallback.
    secondary_weapons::PlayEndAction(*m_pOwner, GetAnimation(), GetMovement(), GetPlayerMovement(), weapon.m_szBusy,
                                     weapon.m_szEndAction, true);
}

// ---- Per frame, messages and events

void CVarenAttackComponent::Update(float fElapsed) {
    CPlayerAttackComponent::Update(fElapsed);
    CAnimationComponent* pAnim = GetAnimation();
    // The index test must come before the table is read: outside the two weapons there is no show
    // track to look up.
    if (pAnim == nullptr || !IsWeapon(m_iActiveSecondary)) return;
    PROJECT_ASSERT(m_pOwner != nullptr);
    const bool bShow = secondary_weapons::IsShowTrackOn(*m_pOwner, *pAnim, kWeapons[m_iActiveSecondary].m_szShowTrack);
    if (bShow) {
        ShowProp(m_iActiveSecondary);
    } else {
        // Reached on each frame without a key; HideProp returns at once when the prop isn't shown,
        // so the repeated call changes nothing.
        HideProp(m_iActiveSecondary);
    }
}

int32_t CVarenAttackComponent::OnMessage(SComponentMessage& message) {
    // Despite its name the query is answered with the active weapon's index, not with yes or no.
    // The parameters are rewound first so that the answer is written from their start.
    if (IsQuery(message, "HaveVampireKiller")) {
        message.m_Parameters.Seek(0, 0);
        message.m_Parameters.WriteFormat("i", m_iActiveSecondary);
        return E_MESSAGE_HANDLED;
    }
    return CPlayerAttackComponent::OnMessage(message);
}

void CVarenAttackComponent::OnCallback(int32_t iCallbackId, CProps& params) {
    CPlayerAttackComponent::OnCallback(iCallbackId, params);
    // The throw comes before the hiding, so the prop is still in the hand when ThrowBottle may
    // take its position and direction. The prop is hidden even when the throw gave up.
    if (iCallbackId == kEventThrowAxe) {
        ThrowAxe(params);
        HideProp(E_WEAPON_AXE);
    } else if (iCallbackId == kEventThrowBottle) {
        ThrowBottle(params);
        HideProp(E_WEAPON_BOTTLE);
    }
}

// ---- Props

void CVarenAttackComponent::ShowProp(int32_t iWeapon) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const SWeapon& weapon = kWeapons[iWeapon];
    base::global::CWeakPtr<CEntity>& prop = iWeapon == E_WEAPON_AXE ? m_AxeProp : m_BottleProp;
    // Must be read before EnsureProp, which fills the pointer; afterwards a new prop couldn't be
    // told from an old one.
    const bool bMade = prop.Get() == nullptr;
    CEntity* pProp = EnsureProp(prop, weapon.m_szClass, weapon.m_szName, *m_pOwner);
    if (pProp == nullptr) return;  // no class of the weapon: no prop
    CThrowingWeaponMovement* pMovement = CThrowingWeaponMovement::Of(pProp);
    if (bMade && pMovement != nullptr) pMovement->SetInstigator(m_pOwner);
    CRntString sNode;
    // A key without a "Node" text gives no place to hold the prop, so it isn't made visible.
    if (!ShowTrackNode(*GetAnimation(), CRntString(weapon.m_szShowTrack), sNode)) return;
    // The flag limits the switch to the first frame of a showing. The owner's whip mesh group goes
    // off as the prop comes on, so the hand doesn't show both.
    if (!m_abPropShown[iWeapon]) {
        m_abPropShown[iWeapon] = true;
        SetComponentsVisible(*pProp, true);
        SetOwnerMeshGroupVisible(*m_pOwner, MeshGroupNames.varenWhip, false);
    }
    // The name is written on each shown frame, so a later key of the track can move the prop to
    // another node. Only the movement matching the weapon takes it.
    if (CAxeMovement* pAxe = CAxeMovement::From(pMovement)) pAxe->m_sNodeName = sNode;
    if (CBottleMovement* pBottle = CBottleMovement::From(pMovement)) pBottle->m_sNodeName = sNode;
}

void CVarenAttackComponent::HideProp(int32_t iWeapon) {
    CEntity* pProp = (iWeapon == E_WEAPON_AXE ? m_AxeProp : m_BottleProp).Get();
    // The flag also protects the whip: hiding a prop that isn't shown must not switch the mesh
    // group, which the other weapon's prop may have turned off.
    if (pProp == nullptr || !m_abPropShown[iWeapon]) return;
    // Disabled as well as hidden; EnsureProp enables the components again at the next showing.
    SetComponentsEnabled(*pProp, false);
    SetComponentsVisible(*pProp, false);
    m_abPropShown[iWeapon] = false;
    PROJECT_ASSERT(m_pOwner != nullptr);
    SetOwnerMeshGroupVisible(*m_pOwner, MeshGroupNames.varenWhip, true);
    CThrowingWeaponMovement* pMovement = CThrowingWeaponMovement::Of(pProp);
    // The node name is dropped so that the stored prop no longer refers to a node of the hand.
    if (CAxeMovement* pAxe = CAxeMovement::From(pMovement)) pAxe->m_sNodeName = CRntString();
    if (CBottleMovement* pBottle = CBottleMovement::From(pMovement)) pBottle->m_sNodeName = CRntString();
}

// ---- The axe

float CVarenAttackComponent::ClampAxeAngle(float fAngle) {
    if (fAngle < kMinAxeAngle) return kMinAxeAngle;
    return fAngle > kMaxAxeAngle ? kMaxAxeAngle : fAngle;
}

CVector3D CVarenAttackComponent::ComputeAxeVelocity(float fAngle, const CVector3D& vStart, float fGravity,
                                                    const CVector3D& vAim, const CVector3D& vOwner) {
    // Clamped before any use, because the level formula divides by sin(2a), which is zero at 0 and
    // at a quarter turn.
    const float a = ClampAxeAngle(fAngle);
    const CVector3D vToAim = vAim - vStart;
    const float d = vToAim.Length();
    // Negative when the aim lies below the hand, which is usual for a throw from shoulder height
    // to the height of the owner's position.
    const float h = vAim.y - vStart.y;
    const float fCos = std::cos(a);
    // Without a real answer of the aimed formula (a zero denominator or a radicand not above 0)
    // the level one is used, so no infinite or NaN speed reaches the movement.
    const float fLevel = -fGravity * d / std::sin(2.0f * a);
    float fRadicand = fLevel;
    if (h != 0.0f) {
        // The arc through a point d away and h higher needs speed squared = g * d * d / (2 *
        // cos(a)^2 * (d * tan(a) - h)). With gravity -1000, a 0.77, d 600 and h -100 that is about
        // 512,000, a speed near 716; at h 0 the level formula gives about 775. A denominator below
        // zero means the point lies above the line of the throw, and the level speed is used.
        const float fDenominator = 2.0f * fCos * fCos * (d * std::tan(a) - h);
        const float fAimed = fDenominator != 0.0f ? -fGravity * d * d / fDenominator : 0.0f;
        if (fDenominator != 0.0f && fAimed > 0.0f) fRadicand = fAimed;
    }
    // With no positive radicand, as with zero gravity or zero distance, the speed is 0 and the axe
    // merely drops or stays.
    const float fSpeed = fRadicand > 0.0f ? std::sqrt(fRadicand) : 0.0f;
    // The side comes from the owner and not from the hand, so a hand reaching past the aim can't
    // reverse the throw. Equal x counts as left.
    const float fSide = (vAim - vOwner).x > 0.0f ? 1.0f : -1.0f;
    const float fDepth = d > 0.0f ? vToAim.z / d : 0.0f;
    CVector3D vDirection(fSide * fCos, std::sin(a), fDepth);
    const float fLength = vDirection.Length();
    // The sideways and upward parts alone have length 1 and depth only adds to it, so fLength
    // can't be zero. Dividing by it keeps the speed as computed.
    return vDirection * (fSpeed / fLength);
}

void CVarenAttackComponent::ThrowAxe(CProps& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (GetInventory() == nullptr || GetCurrentAmmo() == 0) {
        ClearCharge();
        return;
    }
    // The start is refined in steps: the owner's position, then the axe node if the model has it,
    // then the node sampled from the end action if the event gives a frame. Each failed step
    // leaves the one before.
    CVector3D vStart = m_pOwner->GetPosition();
    if (!m_sAxeNode.IsEmpty()) {
        const CModelUpdaterComponent* pModel = GetModelUpdater();
        base::math::CMatrix4x4 mNode;
        if (pModel != nullptr && pModel->GetNodeMatrix(base::global::CStrId(m_sAxeNode.CStr()), mNode))
            vStart = mNode.TransformPoint(kAxeNodeOffset);
    }
    int32_t iFrame = 0;
    if (params.GetInt(CRntString("Frame Number"), iFrame, false)) {
        // Frames are turned into seconds at 30 a second, so frame 12 asks for the node at 0.4 s.
        // This ties the start to the event's frame and not to the moment the event is handled.
        if (CAnimationComponent* pAnim = GetAnimation())
            pAnim->QueryActionNode(CRntString("throwaxeend"), base::global::CStrId(m_sAxeNode.CStr()),
                                   float(iFrame) / 30.0f, vStart, true, true);
    }
    // A new entity, not the prop in the hand; the prop is only hidden afterwards and is kept for
    // the next throw.
    CEntity* pAxe = CreateWeaponEntity(kWeapons[E_WEAPON_AXE].m_szClass, kWeapons[E_WEAPON_AXE].m_szName);
    if (pAxe == nullptr) {
        ClearCharge();
        return;
    }
    pAxe->SetPosition(false, vStart);
    pAxe->SetDirection(kThrowAngles);
    pAxe->SetDirection(CVector3D(0.0f, m_pOwner->GetDirection().y, 0.0f));
    CAxeMovement* pMovement = CAxeMovement::From(MovementOf(*pAxe));
    if (pMovement == nullptr) {
        // An entity that can't fly as an axe is destroyed, or it would stay standing at the hand.
        pAxe->Destroy();
        ClearCharge();
        return;
    }
    // Taken only after the last early return, so a throw that fails costs no ammunition.
    ConsumeAmmo(g_WeaponTuning.m_iAxeConsume);

    SDamageInfo info;
    FillDamageInfo(info, false, ParseDamageParams(params));
    SDamageInfo::ParseDamageType(PropString(params, "DamageType", "").CStr(), info.m_iDamageType);
    // The charged values replace those filled in above, and their defaults are 0 and false: an
    // event without "[HOLDx1] Damage" gives a charged hit of 0, not the normal damage. Fire also
    // overrides the type read from the event.
    if (m_bSuperCharged) {
        info.m_fDamage = PropFloat(params, "[HOLDx1] Damage", 0.0f);
        info.m_iStrength = PropInt(params, "[HOLDx1] Strength", 0);
        info.m_bUnbreakable = PropBool(params, "[HOLDx1] Unbreakable", false);
        info.m_bDodgeableOnAir = PropBool(params, "[HOLDx1] Dodgeable On Air", false);
        info.m_bDodgeableOnFloor = PropBool(params, "[HOLDx1] Dodgeable On Floor", false);
        info.m_iDamageType = SDamageInfo::E_DAMAGE_FIRE;
        StartEffect(*pAxe, "fire");
    }
    pMovement->m_bCharged = m_bSuperCharged;
    // The record is copied, so changes to info after this line wouldn't reach the axe.
    pMovement->m_DamageInfo = info;
    pMovement->m_bContinuousHits = true;
    pMovement->SetOwner(m_pOwner);

    // Tested at the moment of the throw and not taken from m_bAirThrow, since the character may
    // have jumped or landed since the hold.
    const bool bAir = secondary_weapons::IsAirThrow(*m_pOwner, GetMovement());
    float fAngle = bAir ? m_fAxeAngleAir : m_fAxeAngle;
    if (m_bSuperCharged) fAngle = bAir ? m_fAxeAngleAirHold : m_fAxeAngleHold;
    const float fDistance = m_bSuperCharged ? m_fAxeDistanceHold : m_fAxeDistance;
    const CVector3D& vOwner = m_pOwner->GetPosition();
    const float fFacing = FacingOf(GetMovement()).x;
    // The aim is at the owner's own height and depth. An owner at x 200 facing right aims at x
    // 800, or 1200 when charged; facing left, or with no facing at all, at -400 or -800.
    const CVector3D vAim(vOwner.x + (fFacing > 0.0f ? fDistance : -fDistance), vOwner.y, vOwner.z);
    const CVector3D vVelocity = ComputeAxeVelocity(fAngle, vStart, pMovement->m_vGravity.y, vAim, vOwner);
    pMovement->m_vArcStart = vStart;

    if (CEntity* pTarget = pMovement->ChooseArcTarget()) {
        // Only the character turns towards a target behind it, by yaw of about a quarter turn to
        // either side. The velocity was computed before this and keeps its direction.
        const float fToTarget = pTarget->GetPosition().x - vOwner.x;
        if ((fToTarget > 0.0f) != (fFacing > 0.0f))
            m_pOwner->SetDirection(CVector3D(0.0f, fToTarget > 0.0f ? 1.57f : -1.57f, 0.0f));
    }
    pMovement->m_fMass = kThrowMass;
    pMovement->m_vSpin = CVector3D(0.0f, 0.0f, kAxeSpin);
    pMovement->m_bBounce = true;
    pMovement->m_fRestitution = kAxeRestitution;
    pMovement->m_iMaxFloorBounces = kAxeFloorBounces;
    pMovement->m_fLifeTime = m_fAxeTTL;
    pMovement->m_fTimeScale = m_fAxeTimeFactor;
    pMovement->m_vVelocity = vVelocity;
    pMovement->SetInstigator(m_pOwner);
    // Launched last, when velocity, bounces, lifetime and damage are all in place.
    pMovement->Launch("Axe");
    ClearCharge();
}

// ---- The bottle

void CVarenAttackComponent::ThrowBottle(CProps& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (GetInventory() == nullptr || GetCurrentAmmo() == 0) {
        ClearCharge();
        return;
    }
    CVector3D vStart = m_pOwner->GetPosition();
    CVector3D vAngles = kThrowAngles;
    // A named node takes priority and the prop serves only when no name is set. If the name is set
    // but the node isn't found, the owner's position and kThrowAngles stay.
    if (!m_sBottleNode.IsEmpty()) {
        const CModelUpdaterComponent* pModel = GetModelUpdater();
        base::math::CMatrix4x4 mNode;
        if (pModel != nullptr && pModel->GetNodeMatrix(base::global::CStrId(m_sBottleNode.CStr()), mNode)) {
            vStart = mNode.TransformPoint(kBottleNodeOffset);
            vAngles = mNode.GetEulerAngles();
            // Half a turn about x is added to the node's angles, and WrapAngle brings the sum back
            // into the usual range.
            vAngles.x = base::math::WrapAngle(vAngles.x + base::math::kPi);
        }
    } else if (CEntity* pProp = m_BottleProp.Get()) {
        vStart = pProp->GetPosition();
        vAngles = pProp->GetDirection();
    }
    int32_t iFrame = 0;
    if (params.GetInt(CRntString("Frame Number"), iFrame, false)) {
        // Samples one frame later than the axe does: event frame 14 asks for 15 / 30 = 0.5 s. Only
        // the position is refreshed; the angles remain those found above.
        if (CAnimationComponent* pAnim = GetAnimation())
            pAnim->QueryActionNode(CRntString("throwbottleend"), base::global::CStrId(m_sBottleNode.CStr()),
                                   float(iFrame + 1) / 30.0f, vStart, true, true);
    }
    CEntity* pBottle = CreateWeaponEntity(kWeapons[E_WEAPON_BOTTLE].m_szClass, kWeapons[E_WEAPON_BOTTLE].m_szName);
    if (pBottle == nullptr) {
        ClearCharge();
        return;
    }
    pBottle->SetPosition(false, vStart);
    pBottle->SetDirection(vAngles);
    CBottleMovement* pMovement = CBottleMovement::From(MovementOf(*pBottle));
    if (pMovement == nullptr) {
        pBottle->Destroy();
        ClearCharge();
        return;
    }
    // As with the axe, ammunition is spent only once the bottle exists and has its movement.
    ConsumeAmmo(g_WeaponTuning.m_iOilConsume);

    const bool bAir = secondary_weapons::IsAirThrow(*m_pOwner, GetMovement());
    const float fRise = bAir ? m_fBottleAngleAir : m_fBottleAngle;
    const float fSpeed = bAir ? m_fBottleVelocityAir : m_fBottleVelocity;
    const CVector3D f = FacingOf(GetMovement());
    pMovement->SetOwner(m_pOwner);
    pMovement->m_fMass = kThrowMass;
    pMovement->m_fLifeTime = kBottleLifeTime;
    // Facing (1, 0, 0) on the ground gives (1000, 200, 0) with the defaults, and (1000, -350, 0)
    // in the air. The sum isn't normalised, so the real speed is a little above the set one.
    // Without an owner's movement the facing is zero and the bottle goes straight up at 200.
    pMovement->m_vVelocity = CVector3D(f.x, f.y + fRise, f.z) * fSpeed;
    pMovement->m_bContinuousHits = false;
    pMovement->m_fTimeScale = m_fBottleTimeFactor;

    SDamageInfo info;
    FillDamageInfo(info, false, ParseDamageParams(params));
    if (m_bSuperCharged) {
        // Read before the copy to m_fDotTickDamage below, so a "Damage (HOLD)" of 40 becomes 40
        // for the damage over time. A missing value counts as 0.
        info.m_fDamage = PropFloat(params, "Damage (HOLD)", 0.0f);
        info.m_bUnbreakable = PropBool(params, "Unbreakable (HOLD)", false);
        info.m_iStrength = PropInt(params, "Strength (HOLD)", 0);
        pMovement->m_fFireRadius = m_fBottleRadiusHold;
        pMovement->m_bCharged = true;
        pMovement->m_fFireGrowTime = m_fBottleTimeHold;
        // Here the default is the value FillDamageInfo left, so an event without these entries
        // keeps the ordinary duration and ticks.
        info.m_fDotDuration = PropFloat(params, "PoisonTime (HOLD)", info.m_fDotDuration);
        info.m_iDotTicks = PropInt(params, "PoisonNumDamages (HOLD)", info.m_iDotTicks);
    } else {
        info.m_iDamageType = SDamageInfo::E_DAMAGE_FIRE;
        pMovement->m_fFireRadius = m_fBottleRadius;
        pMovement->m_bCharged = false;
        pMovement->m_fFireGrowTime = m_fBottleTime;
        info.m_fDotDuration = PropFloat(params, "PoisonTime", info.m_fDotDuration);
        info.m_iDotTicks = PropInt(params, "PoisonNumDamages", info.m_iDotTicks);
    }
    // The bottle's own hit carries no damage: its fire and the damage over time do.
    info.m_fDotTickDamage = info.m_fDamage;
    info.m_bGroundbreaker = true;
    // Set after m_fDamage has been passed on to the ticks; the amount itself stays in the record.
    info.m_bNoDamage = true;
    info.m_bIgnoreRotateToInstigator = true;
    // Must follow the changes above, since the movement gets a copy of the record, and must
    // precede Launch.
    pMovement->m_DamageInfo = info;
    pMovement->SetInstigator(m_pOwner);
    pMovement->Launch("Bottle");
    ClearCharge();
}
