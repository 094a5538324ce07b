// CIlvaroAttackComponent: the bats, the clock and its time freeze, the disabled attacks.
#include "game/components/combat/attack/IlvaroAttackComponent.h"

#include "base/log/Assert.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/spatial/Color.h"
#include "game/components/combat/WeaponTuning.h"
#include "game/components/combat/attack/SecondaryWeaponSupport.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/captions/TauntComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelMaterialNames.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/objects/weapons/BatsMovement.h"
#include "game/components/objects/weapons/ClockMovement.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/scenario/Scenario.h"
#include "gui/core/DisplayObject.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/GUIManager.h"
#include "gui/widgets/Model3D.h"
#include "services/sound/ISoundSystem.h"
#include "services/sound/SoundManager.h"

using base::global::CRntString;
using base::math::CVector3D;
using namespace secondary_weapons;

// Runs a player's two secondary weapons, thrown bats and a thrown clock, and the slowing of world
// time that goes with the clock. Holding a weapon starts its init animation and releasing it plays
// the end one; the projectile itself is made when an event arrives in OnCallback, and the throw
// then uses up the charge. The freeze is a countdown run by Update, which also fades a full-screen
// model and ends the slowdown. While attacks are disabled, requests for an attack animation or a
// secondary weapon play a substitute animation instead. Props, screen and sibling components are
// held by weak reference and looked up again at each use.
DEFINE_TYPE(CIlvaroAttackComponent) {
    TYPE_VAR(m_fFreezeClockDuration, 'f', 4.0f);
    TYPE_VAR(m_fFreezeClockFactor, 'f', 0.25f);
    TYPE_VAR(m_fClockThrowSpeed, 'f', -3000.0f);
    TYPE_VAR(m_fSuperChargedFreezeClockDuration, 'f', 6.0f);
    TYPE_VAR(m_fSuperChargedFreezeClockFactor, 'f', 0.1f);
    TYPE_VAR(m_fBatsSpeed, 'f', 1200.0f);
    TYPE_VAR(m_fSuperChargedBatsSpeed, 'f', 1500.0f);
    TYPE_VAR(m_fBatsDamage, 'f', 50.0f);
    TYPE_VAR(m_fSuperChargedBatsDamage, 'f', 100.0f);
    TYPE_VAR(m_fWolfDamageMultiplier, 'f', 1.0f);
    TYPE_VAR(m_fWolfMagicConsume, 'f', 10.0f);
    TYPE_VAR(m_bAttacksDisabled, 'b', false);
    TYPE_VAR(m_sDisabledAttack, 's', "attack_try");
    TYPE_VAR(m_sDisabledAttackOnAir, 's', "attack_air_try");
}

namespace {

struct SWeapon {
    const char* m_szItem;
    const char* m_szPropName;
    const char* m_szThrownName;
    const char* m_szClass;
    const char* m_szShowTrack;
    const char* m_szInitAction;
    const char* m_szEndAction;
    const char* m_szBusy;
    const char* m_szNode;
};

// Rows are indexed by the weapon constants, so their order must follow the enumeration.
const SWeapon kWeapons[CIlvaroAttackComponent::E_WEAPON_COUNT] = {
    {"ITEM_WEAPON_BATS", "IlvaroBat", "bats", "bats", "Show Ilvaro Bat", "throwbatsinit", "throwbatsend", "throwbats",
     "Bip_Ilvaro_R_Hand"},
    {"ITEM_WEAPON_CLOCK", "IlvaroClock", "clock", "clock", "Show Ilvaro Clock", "throwclockinit", "throwclockend",
     "throwclock", "Bip_Ilvaro_L_Hand"},
};

// One ammunition item serves both weapons; owning a weapon is a separate item, the one named in
// its row.
const CRntString kAmmo("ITEM_SECONDARY_WEAPON_AMMUNITION");
constexpr const char* kScreenName = "fsclock";
constexpr const char* kScreenModel = "actors/weapons/clock/models/timescreen.bcmdl";
constexpr float kScreenModelDistance = 550.0f;
// The thrown clock's sideways speed along the facing, and its flight values.
constexpr float kClockSideSpeed = 400.0f;
// Mass and life time of a thrown clock.
constexpr float kClockMass = 50.0f;
constexpr float kClockLifeTime = 4.0f;

// Guards every use of an index that may not name a weapon, before it reaches kWeapons.
bool IsWeapon(int32_t iIndex) { return iIndex >= 0 && iIndex < CIlvaroAttackComponent::E_WEAPON_COUNT; }

sound::ISoundSystem* SoundSystem() {
    const sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr();
    return pSound != nullptr ? pSound->GetSoundSystem() : nullptr;
}

// Outside the sound manager's Init and Shutdown there is no sound to slow.
void SetInGamePitch(float fScale) {
    if (sound::ISoundSystem* pSound = SoundSystem()) pSound->SetPitchScale(fScale);
}

}  // namespace

CIlvaroAttackComponent::CIlvaroAttackComponent()
    : m_sDisabledAttack("attack_try"), m_sDisabledAttackOnAir("attack_air_try") {
    // Tools and tests without a GUI have no screen; the freeze runs without it.
    GUI::CGUIManager* pGui = GUI::CGUIManager::GetInstancePtr();
    if (pGui == nullptr || pGui->GetRoot() == nullptr) return;  // no GUI (tools, tests)
    CProps props;
    props.SetString(CRntString("StageID"), "Up");
    props.SetFloat(CRntString("Depth"), 0.0f);
    props.SetFloat(CRntString("CurrentModelDistance"), kScreenModelDistance);
    props.SetFloat(CRntString("DefaultCenterToFloorDist"), 0.0f);
    props.SetString(CRntString("InlineDefModelPath"), kScreenModel);
    auto* pScreen = base::mem::New<GUI::CModel3D>(base::mem::E_ALLOC_GUI);
    pScreen->Init(CRntString(kScreenName), &props);
    // A screen the root did not take has no parent to destroy it, so it is destroyed here.
    // m_ClockScreen then stays empty and the freeze runs as it does without a GUI.
    if (!pGui->GetRoot()->AddChild(pScreen)) {
        GUI::CGUIManager::DestroyDisplayObject(pScreen);
        return;
    }
    // Only a weak reference is kept, as the screen now belongs to the GUI tree and may go before
    // this component does.
    m_ClockScreen.Assign(pScreen->GetWeakRefTarget());
    SetScreen(0.0f, false);
}

// Each weak reference yields null once its target is gone, so a screen or prop destroyed elsewhere
// is not destroyed twice.
CIlvaroAttackComponent::~CIlvaroAttackComponent() {
    if (GUI::CDisplayObject* pScreen = GetClockScreen()) GUI::CGUIManager::DestroyDisplayObject(pScreen);
    if (CEntity* pClock = m_ClockProp.Get()) pClock->Destroy();
    if (CEntity* pBat = m_BatProp.Get()) pBat->Destroy();
}

CIlvaroAttackComponent* CIlvaroAttackComponent::Of(const CEntity* pEntity) {
    CComponent* pAttack = pEntity != nullptr ? pEntity->GetCachedComponent(E_CACHED_ATTACK) : nullptr;
    return CTypedObject::IsA(pAttack, GetStaticType()) ? static_cast<CIlvaroAttackComponent*>(pAttack) : nullptr;
}

GUI::CDisplayObject* CIlvaroAttackComponent::GetClockScreen() const {
    // The cast needs no type check because the constructor assigns nothing but the model view to
    // this reference.
    return static_cast<GUI::CDisplayObject*>(m_ClockScreen.Get());
}

CMagicComponent* CIlvaroAttackComponent::GetMagic() const {
    CTypedObject* p = m_Magic.Get();
    return CTypedObject::IsA(p, CMagicComponent::GetStaticType()) ? static_cast<CMagicComponent*>(p) : nullptr;
}

CTauntComponent* CIlvaroAttackComponent::GetTaunt() const {
    CTypedObject* p = m_Taunt.Get();
    return CTypedObject::IsA(p, CTauntComponent::GetStaticType()) ? static_cast<CTauntComponent*>(p) : nullptr;
}

bool CIlvaroAttackComponent::BindSiblings() {
    const bool bResult = CPlayerAttackComponent::BindSiblings();
    // The lookup by name is repeated only while the reference is empty or its target has gone, so
    // binding again is cheap and picks up a replaced component.
    if (m_Taunt.Get() == nullptr) {
        CComponent* pTaunt = m_pOwner->GetComponentByName(CTauntComponent::kKey);
        m_Taunt.Assign(pTaunt != nullptr ? pTaunt->GetWeakRefTarget() : nullptr);
    }
    return bResult;
}

// ---- The freeze

void CIlvaroAttackComponent::SetScreen(float fAlpha, bool bVisible) {
    // The colour is stored before the screen is looked up, so it records the last requested alpha
    // even where nothing can be drawn.
    m_ScreenColour = engine::spatial::CColor(1.0f, 1.0f, 1.0f, fAlpha);
    auto* pScreen = static_cast<GUI::CModel3D*>(GetClockScreen());
    // Without the screen (no GUI) its colour and visibility stay as they are.
    if (pScreen == nullptr) return;
    // The view builds its model lazily; until then only the showing changes.
    CEntity* pModelEntity = pScreen->GetMainEntity();
    if (engine::items::model::CSkeletalModel* pModel =
            pModelEntity != nullptr
                ? CModelUpdaterComponent::GetModelOf(pModelEntity->GetComponentByName("MODELUPDATER"))
                : nullptr) {
        pModel->SetColorOverride(ModelMaterialNames.color, m_ScreenColour);
    }
    static const CRntString s_visible("Visible");
    pScreen->SetBoolProperty(s_visible, bVisible);
}

void CIlvaroAttackComponent::RaiseScriptEvent(const char* szEvent, float fDuration, float fFactor,
                                              bool bWithArguments) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CComponent* pScript = m_pOwner->GetCachedComponent(E_CACHED_SCRIPT);
    // Without a script component the freeze still runs; only its events are skipped.
    if (!CTypedObject::IsA(pScript, CScriptComponent::GetStaticType())) return;
    // The format "ff" must match the two floats passed. Without arguments the duration and factor
    // are ignored.
    if (bWithArguments) {
        static_cast<CScriptComponent*>(pScript)->CallNamespaceFunction(szEvent, "ff", fDuration, fFactor);
    } else {
        static_cast<CScriptComponent*>(pScript)->CallNamespaceFunction(szEvent, "");
    }
}

// A new start replaces a running freeze and does not add to it: with 1.5 seconds left, a start of
// 4 seconds leaves 4, at the new factor. The screen is not touched here; the next Update shows it.
void CIlvaroAttackComponent::StartFreezeClock(float fDuration, float fFactor) {
    m_fFreezeTimeLeft = fDuration;
    CGameManager::SetWorldTimeScale(fFactor);
    // The pitch is the same for every freeze, whatever the time factor.
    SetInGamePitch(kFreezePitchScale);
    RaiseScriptEvent("OnStartFreezeClock", fDuration, fFactor, true);
}

// With the default values a normal clock gives 4 seconds at a quarter of world speed, a
// supercharged one 6 seconds at a tenth.
void CIlvaroAttackComponent::StartFreezeClockFromThrow(bool bSuperCharged) {
    if (bSuperCharged) {
        StartFreezeClock(m_fSuperChargedFreezeClockDuration, m_fSuperChargedFreezeClockFactor);
    } else {
        StartFreezeClock(m_fFreezeClockDuration, m_fFreezeClockFactor);
    }
}

// Puts pitch and world time back to 1 outright, not to whatever they were before the freeze. A
// caller passing false keeps the screen as it last stood.
void CIlvaroAttackComponent::EndFreezeClock(bool bHideScreen) {
    SetInGamePitch(1.0f);
    // Zeroing the time keeps Update from running the countdown on and raising the end event a
    // second time.
    m_fFreezeTimeLeft = 0.0f;
    CGameManager::SetWorldTimeScale(1.0f);
    if (bHideScreen) SetScreen(0.0f, false);
    RaiseScriptEvent("OnEndFreezeClock", 0.0f, 0.0f, false);
}

// The alpha becomes 0 in both cases; while a freeze runs, the next Update sets alpha and
// visibility again from the time left.
void CIlvaroAttackComponent::SetClockScreenVisible(bool bVisible) { SetScreen(0.0f, bVisible); }

// The world's time scale decides whether there is anything to save. At exactly 1 the pair becomes
// 0 seconds and factor 1, which RestoreFreezeState takes as no freeze. With 2.5 seconds left at
// 0.25, those two numbers are kept.
void CIlvaroAttackComponent::SaveFreezeState() {
    const float fScale = CGameManager::GetWorldTimeScale();
    if (fScale == 1.0f) {
        m_fSavedFreezeTime = 0.0f;
        m_fSavedFreezeFactor = 1.0f;
        return;
    }
    m_fSavedFreezeTime = m_fFreezeTimeLeft;
    m_fSavedFreezeFactor = fScale;
}

void CIlvaroAttackComponent::RestoreFreezeState() {
    // Both tests are needed: a world scale other than 1 can be saved with no freeze time left, and
    // that must not start a freeze. A restored freeze goes through the normal start, so the script
    // gets its start event again.
    if (m_fSavedFreezeTime > 0.0f && m_fSavedFreezeFactor != 1.0f)
        StartFreezeClock(m_fSavedFreezeTime, m_fSavedFreezeFactor);
}

// ---- Disabled attacks

bool CIlvaroAttackComponent::PlayAttackAnimation(const CRntString& sName, bool bForce, bool bKeepAttack) {
    // The requested name is dropped while attacks are disabled; only the force and keep flags
    // carry over to the substitute.
    if (m_bAttacksDisabled) return PlayDisabledAttack(bForce, bKeepAttack);
    return CPlayerAttackComponent::PlayAttackAnimation(sName, bForce, bKeepAttack);
}

bool CIlvaroAttackComponent::PlayDisabledAttack(bool bForce, bool bKeepAttack) {
    const CMovementComponent* pMovement = GetMovement();
    const bool bAir = pMovement != nullptr && pMovement->IsAirborne();
    // The base class is named explicitly because a plain call would reach the override above,
    // which would come straight back here while the flag is set.
    const bool bStarted = CPlayerAttackComponent::PlayAttackAnimation(bAir ? m_sDisabledAttackOnAir : m_sDisabledAttack,
                                                                      bForce, bKeepAttack);
    if (bStarted) {
        // The taunt depends on the animation having started, so repeated requests that are refused
        // stay silent.
        if (CTauntComponent* pTaunt = GetTaunt()) pTaunt->PlayLeastUsedTaunt();
    }
    return bStarted;
}

// ---- Weapons

bool CIlvaroAttackComponent::CanUseSecondary(int32_t iIndex) const {
    const CInventoryComponent* pInventory = GetInventory();
    // The index is checked before it selects a row, and a missing inventory counts as not owning
    // the weapon. Ammunition is not part of this test; callers check it themselves.
    return IsWeapon(iIndex) && pInventory != nullptr &&
           pInventory->GetItemAmount(CRntString(kWeapons[iIndex].m_szItem)) > 0.0f;
}

void CIlvaroAttackComponent::StartSecondaryWeapon(int32_t iIndex) {
    CPlayerAttackComponent::StartSecondaryWeapon(iIndex);
    // A weapon the player does not own leaves the active one unchanged, although the base class
    // has already handled the request.
    if (CanUseSecondary(iIndex)) SetActiveSecondaryWeapon(iIndex);
}

CRntString CIlvaroAttackComponent::GetSecondaryWeaponNode(int32_t iIndex) const {
    return IsWeapon(iIndex) ? CRntString(kWeapons[iIndex].m_szNode) : CRntString();
}

void CIlvaroAttackComponent::InitSecondaryWeapon() {
    if (m_bAttacksDisabled) {
        // The substitute is forced, and the return skips the base class so that no hold begins.
        PlayDisabledAttack(true, false);
        return;
    }
    CPlayerAttackComponent::InitSecondaryWeapon();
    m_fHoldTime = 0.0f;
}

// Only the clock has a prop to hide here; the bats' prop is left alone.
void CIlvaroAttackComponent::HideSecondaryWeaponProps() { HideClockProp(); }

void CIlvaroAttackComponent::OnSuperCharged() {
    if (m_iActiveSecondary == E_WEAPON_BATS) CallLuaFunction("Bats.OnSuperCharged", "");
    if (m_iActiveSecondary == E_WEAPON_CLOCK) CallLuaFunction("Clock.OnSuperCharged", "");
}

// Called at the end of a throw, after the charged values were read. Clearing earlier would give a
// supercharged throw its normal speed and damage.
void CIlvaroAttackComponent::ClearCharge() {
    m_bSuperCharged = false;
    m_fHoldTime = 0.0f;
}

// ---- Hold and release

void CIlvaroAttackComponent::HoldSecondaryWeapon() {
    // The order of these tests matters: CanUseSecondary is false without an inventory, which is
    // what allows the second test to dereference it. It also proves the index valid for the row
    // lookup below.
    if (!CanUseSecondary(m_iActiveSecondary) || GetInventory()->GetItemAmount(kAmmo) <= 0.0f) return;
    PROJECT_ASSERT(m_pOwner != nullptr);
    const SWeapon& weapon = kWeapons[m_iActiveSecondary];
    // Reset on every hold, so that a ground throw does not inherit the flag from an earlier throw
    // in the air.
    m_bAirThrow = false;
    const bool bAir = secondary_weapons::IsAirThrow(*m_pOwner, GetMovement());
    if (bAir) m_bAirThrow = true;
    const bool bStarted = secondary_weapons::StartHoldAction(GetAnimation(), bAir, weapon.m_szBusy,
                                                             weapon.m_szInitAction, IsSecondaryThrowForced());
    // Turning towards threats belongs to the bats alone, and only once their init action has
    // really started.
    if (bStarted && m_iActiveSecondary == E_WEAPON_BATS) FaceThreats(0);
}

void CIlvaroAttackComponent::EndSecondaryWeapon() {
    CPlayerAttackComponent::EndSecondaryWeapon();
    // The base class ends its own state first, even when there is no valid weapon or no
    // ammunition; only the end animation depends on those.
    if (!IsWeapon(m_iActiveSecondary) || GetCurrentAmmo() < 1) return;
    const SWeapon& weapon = kWeapons[m_iActiveSecondary];
    PROJECT_ASSERT(m_pOwner != nullptr);
    secondary_weapons::PlayEndAction(*m_pOwner, GetAnimation(), GetMovement(), GetPlayerMovement(), weapon.m_szBusy,
                                     weapon.m_szEndAction, false);
}

// ---- Per frame and events

void CIlvaroAttackComponent::Update(float fElapsed) {
    CPlayerAttackComponent::Update(fElapsed);
    if (m_fFreezeTimeLeft > 0.0f) {
        // The alpha is the time left, capped at 1, so the screen stays full and fades over the
        // last second: 3 seconds left gives 1, 0.4 seconds left gives 0.4.
        SetScreen(m_fFreezeTimeLeft < 1.0f ? m_fFreezeTimeLeft : 1.0f, true);
        // The player's own frame time: the freeze lasts its seconds of play at any world scale.
        m_fFreezeTimeLeft -= fElapsed;
        // A long frame may take the time below zero; EndFreezeClock sets it back to 0 and hides
        // the screen in the same frame.
        if (m_fFreezeTimeLeft <= 0.0f) EndFreezeClock(true);
    }
    CAnimationComponent* pAnim = GetAnimation();
    if (pAnim == nullptr || !IsWeapon(m_iActiveSecondary)) return;
    // The animation decides when the weapon is in the hand: its show track is looked up each
    // frame. When the track is absent the clock is hidden at once, while the bats' prop is not
    // changed.
    const bool bShow = pAnim->FindEventAt(-1, CRntString(kWeapons[m_iActiveSecondary].m_szShowTrack)) != nullptr;
    if (bShow) {
        ShowProp(m_iActiveSecondary);
    } else if (m_iActiveSecondary == E_WEAPON_CLOCK) {
        HideClockProp();
    }
}

void CIlvaroAttackComponent::OnCallback(int32_t iCallbackId, CProps& params) {
    CPlayerAttackComponent::OnCallback(iCallbackId, params);
    // The throw waits for this event and is not made by EndSecondaryWeapon, which here only plays
    // the end action. The base class sees every event first.
    if (iCallbackId == kEventThrowBats) ThrowBats(params);
    if (iCallbackId == kEventThrowClock) ThrowClock(params);
}

int32_t CIlvaroAttackComponent::ApplyDamageTo(CEntity* pTarget, SDamageInfo& info, SActiveDamageEvent& state) {
    CMagicComponent* pMagic = GetMagic();
    // The magic cost must be written into the damage info before the base class applies it, and
    // the same info then goes on to OnHitLanded. Any result other than 1 does not count as a
    // landed hit for the magic component.
    FillMagicCost(pMagic, FindCurrentDamageEventProps(), info, m_fWolfDamageMultiplier);
    const int32_t iResult = CPlayerAttackComponent::ApplyDamageTo(pTarget, info, state);
    if (iResult == 1 && pMagic != nullptr) pMagic->OnHitLanded(pTarget, info);
    return iResult;
}

// ---- Props

void CIlvaroAttackComponent::ShowProp(int32_t iWeapon) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const SWeapon& weapon = kWeapons[iWeapon];
    // A reference to the member, not a copy, so that the prop EnsureProp provides is remembered
    // for later frames.
    base::global::CWeakPtr<CEntity>& prop = iWeapon == E_WEAPON_CLOCK ? m_ClockProp : m_BatProp;
    // Must be read before EnsureProp, after which a new prop can no longer be told from an old
    // one.
    const bool bMade = prop.Get() == nullptr;
    CEntity* pProp = EnsureProp(prop, weapon.m_szClass, weapon.m_szPropName, *m_pOwner);
    if (pProp == nullptr) return;  // no class of the weapon: no prop
    CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(pProp);
    if (bMade && iWeapon == E_WEAPON_CLOCK && pModel != nullptr) pModel->SetVisible(false);
    CRntString sNode;
    ShowTrackNode(*GetAnimation(), CRntString(weapon.m_szShowTrack), sNode);
    CComponent* pMovement = MovementOf(*pProp);
    if (iWeapon == E_WEAPON_CLOCK) {
        if (pModel != nullptr) {
            pModel->SetVisible(true);
            pModel->SetModelItemVisible(true);
        }
        // The node name is passed on each frame, so the prop follows when another animation names
        // a different node.
        if (CClockMovement* pClock = CClockMovement::From(pMovement)) pClock->m_sNodeName = sNode;
        return;
    }
    if (CBatsMovement* pBats = CBatsMovement::From(pMovement)) pBats->m_sNodeName = sNode;
}

// The entity is kept for the next use; ShowProp turns both visibility flags on again.
void CIlvaroAttackComponent::HideClockProp() {
    CEntity* pProp = m_ClockProp.Get();
    if (pProp == nullptr) return;  // the model may lack the prop
    if (CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(pProp)) {
        pModel->SetModelItemVisible(false);
        pModel->SetVisible(false);
    }
}

// ---- Throws

CVector3D CIlvaroAttackComponent::LaunchPoint(CProps& params) const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // The owner's position is the starting value, so the point is usable even if the node lookup
    // leaves it unchanged.
    CVector3D vPoint = m_pOwner->GetPosition();
    NodePosition(*m_pOwner, PropString(params, "Node", "DC_Root"), vPoint);
    return vPoint;
}

void CIlvaroAttackComponent::ThrowBats(CProps& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CVector3D vStart = LaunchPoint(params);
    // Ammunition is checked again at the moment of the throw, as it was last checked when the hold
    // or release began. A refused throw returns before ClearCharge and so keeps its charge.
    if (GetInventory() == nullptr || GetCurrentAmmo() < 1) return;
    const SWeapon& weapon = kWeapons[E_WEAPON_BATS];
    CEntity* pBats = CreateWeaponEntity(weapon.m_szClass, weapon.m_szThrownName);
    if (pBats != nullptr) {
        if (CScenario* pScenario = m_pOwner->GetScenario()) pScenario->AddEntity(pBats);
        // Launched, then placed. Bats of a class without their movement stay where they were made.
        if (CBatsMovement* pMovement = CBatsMovement::From(MovementOf(*pBats))) {
            pMovement->SetOwner(m_pOwner);
            pMovement->Launch("Bats");
            pBats->SetPosition(false, vStart);
            pMovement->SetFacingDirection(FacingOf(GetMovement()));
            // With the default values a supercharged throw flies at 1500 instead of 1200 and does
            // 100 damage instead of 50.
            pMovement->SetSpeed(m_bSuperCharged ? m_fSuperChargedBatsSpeed : m_fBatsSpeed);
            pMovement->m_bCharged = m_bSuperCharged;
            pMovement->m_fDamage = m_bSuperCharged ? m_fSuperChargedBatsDamage : m_fBatsDamage;
        }
        StartEffect(*pBats, m_bSuperCharged ? "charged" : "normal");
    }
    // The charge is spent here, after the movement values and the effect name have been chosen
    // from it.
    ClearCharge();
    // Taken with or without a bats movement.
    ConsumeAmmo(g_WeaponTuning.m_iBatsConsume);
}

void CIlvaroAttackComponent::ThrowClock(CProps& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CVector3D vStart = LaunchPoint(params);
    if (GetInventory() == nullptr || GetCurrentAmmo() < 1) return;
    const SWeapon& weapon = kWeapons[E_WEAPON_CLOCK];
    if (CEntity* pClock = CreateWeaponEntity(weapon.m_szClass, weapon.m_szThrownName)) {
        if (CScenario* pScenario = m_pOwner->GetScenario()) pScenario->AddEntity(pClock);
        pClock->SetPosition(false, vStart);
        pClock->SetDirection(CVector3D());
        // A clock class without the clock's movement is not thrown and costs nothing.
        if (CClockMovement* pMovement = CClockMovement::From(MovementOf(*pClock))) {
            // Ammunition is taken inside this branch, unlike in ThrowBats, so it is paid only for
            // a clock that really gets its movement.
            ConsumeAmmo(g_WeaponTuning.m_iClockConsume);
            pMovement->SetInstigator(m_pOwner);
            // Only the sideways part depends on the facing. With the default throw speed, a facing
            // x of 1 gives (400, -3000, 0) and a facing x of -1 gives (-400, -3000, 0).
            pMovement->m_vVelocity = CVector3D(kClockSideSpeed * FacingOf(GetMovement()).x, m_fClockThrowSpeed, 0.0f);
            pMovement->m_fMass = kClockMass;
            pMovement->m_fLifeTime = kClockLifeTime;
            pMovement->m_bContinuousHits = false;
            pMovement->m_bCharged = m_bSuperCharged;
        }
    }
    // Reached whether or not a clock was made, so the charge goes even when no ammunition was
    // taken.
    ClearCharge();
}
