// The thrower trap: its records, messages, cycle and the effects of its weapon.
#include "game/components/objects/traps/ThrowerTrapComponent.h"

#include <string>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "engine/items/effects/IEffect.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/objects/collision/ScenarioCollisionComponent.h"
#include "game/components/objects/traps/ThrowerTrapGroupComponent.h"
#include "game/components/objects/traps/ThrowerTrapProjectile.h"
#include "game/components/objects/traps/ThrowerTrapStream.h"
#include "game/components/objects/traps/ThrowerTrapWeapon.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/sound/ISoundService.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/services/WorldServices.h"
#include "services/sound/ISoundActor.h"
#include "services/sound/ISoundSystem.h"
#include "services/sound/SoundManager.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

// Runs an entity's weapon on a timer. SetParams and SetScenarioParams fill in times, names and
// burst values, "SetWeapon" in OnMessage makes the weapon, and PreBeginPlay starts the countdown
// from those values. From then on Update either passes time to a firing weapon or hands it to
// CountDown, which fires through ActivateWeapon. These steps share m_pWeapon, m_fCountdown and
// m_iRoundsLeft. The weapon has to exist before SetScenarioParams runs, or the level's damage,
// duration and length have nowhere to go.
DEFINE_TYPE(CThrowerTrapComponent) {
    // Each entry repeats the initializer its field has in the header, so a changed default has to
    // be edited in both places.
    TYPE_VAR(m_fActivationWaitTime, 'f', 0.0f);
    TYPE_VAR(m_iBurstNumRounds, 'i', -1);
    TYPE_VAR(m_fBurstTimeBetweenRounds, 'f', -1.0f);
    TYPE_VAR(m_bActivatedSoundEnabled, 'b', true);
    TYPE_VAR(m_fActivatedSoundVolume, 'f', 1.0f);
    TYPE_VAR(m_fActivatedSoundAttMinDistance, 'f', 500.0f);
    TYPE_VAR(m_fActivatedSoundAttMaxDistance, 'f', 5000.0f);
    TYPE_VAR(m_fActivatedSoundFadeInTime, 'f', 0.1f);
    TYPE_VAR(m_fActivatedSoundFadeOutTime, 'f', 0.1f);
    TYPE_VAR(m_fTimeFactor, 'f', 1.0f);
}

namespace {

// Guards the optional fields at the end of a record: a shorter record stops here and leaves the
// later values at their defaults.
bool HasData(CRntFile& file) { return file.GetCursor() < file.GetSize(); }

// One "s" field as a text (empty when the data ends first).
CRntString ReadText(CRntFile& params) {
    char acText[CRntFile::kTextFieldSize] = {};
    params.ReadFormat("s", acText);
    // A text that fills the whole buffer would otherwise have no end mark for the string built
    // from it.
    acText[CRntFile::kTextFieldSize - 1] = '\0';
    return CRntString(acText);
}

bool ReadFlag(CRntFile& params) {
    // Starts at zero so that a flag the data does not hold reads as false.
    uint8_t u = 0;
    params.ReadFormat("b", &u);
    return u != 0;
}

// Null both when there is no sound manager and when the manager has no system, so callers need one
// test.
sound::ISoundSystem* SoundSystem() {
    const sound::CSoundManager* pManager = sound::CSoundManager::GetInstancePtr();
    return pManager != nullptr ? pManager->GetSoundSystem() : nullptr;
}

}  // namespace

CThrowerTrapComponent::CThrowerTrapComponent()
    : m_sDefaultEffectName(""), m_sCurrentEffectName(""), m_sActivationSoundName(""), m_sModelName("") {}

CThrowerTrapComponent::~CThrowerTrapComponent() {
    if (m_pWeapon != nullptr) base::mem::Destroy(m_pWeapon, true);
    m_pWeapon = nullptr;
}

// The cached slot holds a plain component; From checks its type before the cast.
CThrowerTrapComponent* CThrowerTrapComponent::Of(const CEntity* pEntity) {
    return pEntity != nullptr ? From(pEntity->GetCachedComponent(E_CACHED_THROWER_TRAP)) : nullptr;
}

// The weak reference stores a general typed object. The first cast holds because BindSiblings puts
// nothing but components in it; the type test then covers a slot filled by another kind of
// component.
CFactionComponent* CThrowerTrapComponent::GetFaction() const {
    CComponent* p = static_cast<CComponent*>(m_Faction.Get());
    return CTypedObject::IsA(p, CFactionComponent::GetStaticType()) ? static_cast<CFactionComponent*>(p) : nullptr;
}

CFXComponent* CThrowerTrapComponent::GetEffects() const {
    CComponent* p = static_cast<CComponent*>(m_Effects.Get());
    return CTypedObject::IsA(p, CFXComponent::GetStaticType()) ? static_cast<CFXComponent*>(p) : nullptr;
}

// ---- Component operations

bool CThrowerTrapComponent::Initialize() {
    // The armed flag, the countdown and the model name are not touched here: Reset arms the trap,
    // RestartCountdown sets the countdown and SetScenarioParams sets the name.
    m_fPreActivationTime = 0.0f;
    m_fPreDeactivationTime = 0.0f;
    m_fActivationWaitTime = 0.0f;
    m_fInitialDelay = 0.0f;
    m_iBurstNumRounds = -1;
    m_fBurstTimeBetweenRounds = -1.0f;
    m_sDefaultEffectName = "";
    m_sCurrentEffectName = "";
    m_sActivationSoundName = "";
    m_bActivationSoundLoop = false;
    m_bActivatedSoundEnabled = true;
    // A weapon made before is not kept, and not leaked either.
    if (m_pWeapon != nullptr) base::mem::Destroy(m_pWeapon, true);
    m_pWeapon = nullptr;
    return true;
}

// Looks a sibling up only while its reference is empty, so a repeated call keeps live references
// and fills in those that were missing or have died. A missing sibling is no failure; the users of
// GetFaction and GetEffects must expect null.
bool CThrowerTrapComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_Faction.Get() == nullptr) {
        CComponent* pFaction = m_pOwner->GetCachedComponent(E_CACHED_FACTION);
        m_Faction.Assign(pFaction != nullptr ? pFaction->GetWeakRefTarget() : nullptr);
    }
    if (m_Effects.Get() == nullptr) {
        CComponent* pEffects = m_pOwner->GetCachedComponent(E_CACHED_EFFECTS);
        m_Effects.Assign(pEffects != nullptr ? pEffects->GetWeakRefTarget() : nullptr);
    }
    return true;
}

void CThrowerTrapComponent::SetParams(CRntFile& params) {
    params.Seek(0, 0);
    params.ReadFormat("ff", &m_fActivationWaitTime, &m_fInitialDelay);
    if (HasData(params)) {
        m_sDefaultEffectName = ReadText(params);
        // The effect shown starts as the default one; SetCurrentEffect later changes the current
        // name and leaves the default as it was.
        m_sCurrentEffectName = m_sDefaultEffectName;
    }
    // Cleared first because the record may end before this field. With 0 CountDown raises no
    // pre-activation event, since reaching 0 fires the weapon instead.
    m_fPreActivationTime = 0.0f;
    if (HasData(params)) params.ReadFormat("f", &m_fPreActivationTime);
    m_fPreDeactivationTime = 0.0f;
    if (HasData(params)) params.ReadFormat("f", &m_fPreDeactivationTime);
}

// Reads the fields strictly by position, so those that will not be used are still read; skipping
// one would shift all that follow. The override flag governs the times, damage, stream and burst
// values, while the prop model, the group and the light group apply without it.
void CThrowerTrapComponent::SetScenarioParams(CRntFile& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    params.Seek(0, 0);
    uint8_t uOverride = 0;
    float fWaitTime = 0.0f;
    float fInitialDelay = 0.0f;
    float fDamage = 0.0f;
    float fDuration = 0.0f;
    params.ReadFormat("bffff", &uOverride, &fWaitTime, &fInitialDelay, &fDamage, &fDuration);
    const bool bOverride = uOverride != 0;
    // Starting at the keep mark means a record without a length leaves the stream's own length in
    // place.
    float fLength = kKeepValue;
    if (HasData(params)) params.ReadFormat("f", &fLength);
    m_sModelName = "";
    if (HasData(params)) m_sModelName = ReadText(params);
    if (HasData(params)) {
        const CRntString sGroup = ReadText(params);
        // A group the level lacks, or an entity that is no group, leaves the trap on its own.
        CEntity* pGroupEntity = sGroup.IsEmpty() ? nullptr : world::FindEntity(sGroup);
        auto* pGroup = pGroupEntity != nullptr
                           ? pGroupEntity->GetComponent<CThrowerTrapGroupComponent>(CRntString(kGroupKey))
                           : nullptr;
        // AddTrap refuses a trap it already lists, and m_Group then stays as it was. Joining also
        // switches the trap's components to match whether the player is inside the group's box at
        // that moment.
        if (pGroup != nullptr && pGroup->AddTrap(m_pOwner)) m_Group.Assign(pGroupEntity->GetWeakRefTarget());
    }
    auto* pStream = CThrowerTrapStream::From(m_pWeapon);
    if (bOverride) {
        // The delay has no keep mark: with the override flag set, whatever was read replaces it.
        m_fInitialDelay = fInitialDelay;
        // The mark is -2, so -2 keeps the present wait time while -1 replaces it. A negative wait
        // time makes CountDown return at once, so -1 turns the timer off.
        if (fWaitTime > kKeepValue) m_fActivationWaitTime = fWaitTime;
        if (m_pWeapon != nullptr && fDamage > kKeepValue) m_pWeapon->m_DamageInfo.m_fDamage = fDamage;
        if (pStream != nullptr) {
            if (fDuration > kKeepValue) {
                pStream->m_fDuration = fDuration;
                // The remaining time follows the new duration, so the two do not disagree before
                // the stream is next started.
                pStream->m_fRemainingTime = fDuration;
            }
            if (fLength > kKeepValue) pStream->m_vLocalDimensions.z = fLength;
            if (fDamage > kKeepValue) pStream->m_fHackedFirstHitDamage = fDamage;
        }
    }
    int32_t iModelIndex = -1;
    if (HasData(params)) params.ReadFormat("i", &iModelIndex);
    // Negative means no light group is given; 0 is a valid index.
    if (iModelIndex >= 0) {
        if (CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(m_pOwner)) pModel->SetLightGroup(iModelIndex);
    }
    int32_t iRounds = -1;
    float fBetween = -1.0f;
    if (HasData(params)) params.ReadFormat("if", &iRounds, &fBetween);
    if (bOverride) {
        // The same keep mark serves the whole number, hence the cast: -2 keeps the burst count,
        // and -1 sets a trap that fires without bursts.
        if (static_cast<float>(iRounds) > kKeepValue) m_iBurstNumRounds = iRounds;
        if (fBetween > kKeepValue) m_fBurstTimeBetweenRounds = fBetween;
    }
    if (HasData(params)) {
        const bool bSwept = ReadFlag(params);
        if (bOverride && pStream != nullptr) pStream->m_bSweptTest = bSwept;
    }
}

void CThrowerTrapComponent::PreBeginPlay() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Has to come after the parameters are read, because the countdown is computed from the delay
    // and wait time they set.
    RestartCountdown();
    if (!m_sModelName.IsEmpty()) LoadProp();
    HideCurrentEffect();
    if (m_pWeapon != nullptr) m_pWeapon->PreBeginPlay();
}

// Model and collision are checked separately, and what the entity already has is left alone, so
// the level's prop name fills gaps and replaces nothing. The name "spike" gives
// "actors/props/spike/models/spike.bcmdl".
void CThrowerTrapComponent::LoadProp() {
    const std::string sName = m_sModelName.CStr();
    CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(m_pOwner);
    if (pModel != nullptr && pModel->GetModel() == nullptr) {
        const std::string sPath = "actors/props/" + sName + "/models/" + sName + ".bcmdl";
        pModel->LoadModel(CRntString(sPath.c_str()), CRntString(""));
    }
    CScenarioCollisionComponent* pCollision = CScenarioCollisionComponent::GetOf(m_pOwner);
    if (pCollision != nullptr && pCollision->GetPolygons().GetCount() == 0) {
        // The prop folders keep "collisions" and the name joined.
        const std::string sPath = "actors/props/" + sName + "/collisions" + sName + ".bqvcd";
        pCollision->LoadCollision(CRntString(sPath.c_str()));
    }
}

void CThrowerTrapComponent::Reset() {
    CComponent::Reset();
    m_bActivated = true;
}

// Restarts the countdown whichever way the flag goes, even when it does not change, so a caller
// that repeats this every frame would keep the trap from ever reaching its shot.
void CThrowerTrapComponent::SetEnabled(bool bEnabled) {
    CComponent::SetEnabled(bEnabled);
    if (!bEnabled) HideCurrentEffect();
    RestartCountdown();
    DeactivateWeapon();
}

void CThrowerTrapComponent::DebugDraw() {
    if (m_pWeapon != nullptr) m_pWeapon->DebugDraw();
}

// ---- The cycle

void CThrowerTrapComponent::RestartCountdown() {
    // A restart includes the initial delay again, whereas the waits between shots in CountDown do
    // not. With a delay of 1 and a wait of 2 the first shot comes after 3 seconds, later ones 2
    // seconds after the weapon has stopped.
    m_fCountdown = m_fInitialDelay + m_fActivationWaitTime;
    m_iRoundsLeft = m_iBurstNumRounds;
}

void CThrowerTrapComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (!m_bActivated) return;
    // The factor scales the weapon and the countdown alike, while the base class gets the real
    // time. At 0.5 a frame of 0.1 seconds counts as 0.05.
    const float fStep = fElapsed * m_fTimeFactor;
    // The countdown stands still while the weapon fires, so the wait is measured from the end of
    // one firing to the start of the next.
    if (m_pWeapon != nullptr && m_pWeapon->IsActive()) {
        KeepActivationSoundAlive();
        m_pWeapon->Update(fStep);
        return;
    }
    CountDown(fStep);
}

void CThrowerTrapComponent::CountDown(float fStep) {
    // A negative value means off, for the wait time as well as for the countdown itself.
    if (m_fActivationWaitTime < 0.0f || m_fCountdown < 0.0f) return;
    const float fPrevious = m_fCountdown;
    m_fCountdown -= fStep;
    if (m_fCountdown <= 0.0f) {
        ActivateWeapon();
        // With 3 rounds, 0.5 between rounds and a wait of 2, the first shot leaves 2 rounds and
        // waits 0.5, the second leaves 1 and waits 0.5, and the third leaves 0, so the count
        // returns to 3 and the wait is 2. A count of -1 drops to -2, returns to -1 and uses the
        // full wait after each shot.
        --m_iRoundsLeft;
        float fInterval = m_fActivationWaitTime;
        if (m_iRoundsLeft > 0) {
            if (m_fBurstTimeBetweenRounds > 0.0f) fInterval = m_fBurstTimeBetweenRounds;
        } else {
            m_iRoundsLeft = m_iBurstNumRounds;
        }
        // The overshoot is carried over to keep the rhythm: a countdown at -0.1 with an interval
        // of 0.5 restarts at 0.4. The floor of 0 matters because a negative countdown would stop
        // the trap for good; at 0 it fires on the next count.
        const float fNext = m_fCountdown + fInterval;
        m_fCountdown = fNext > 0.0f ? fNext : 0.0f;
        return;
    }
    // True on the one step that crosses the mark: with a mark of 0.5, going from 0.6 to 0.45
    // raises the event and going on to 0.3 does not. An interval that starts at or below the mark
    // raises nothing.
    if (m_fPreActivationTime < fPrevious && m_fCountdown <= m_fPreActivationTime) RaiseEvent("OnWeaponPreActivated");
}

// The test for a firing weapon keeps its effect, event and sound from being started a second time
// in the middle of a firing.
void CThrowerTrapComponent::ActivateWeapon() {
    // A trap without a weapon counts on and fires nothing.
    if (m_pWeapon == nullptr || m_pWeapon->IsActive()) return;
    OnWeaponActivated();
    m_pWeapon->Activate();
}

void CThrowerTrapComponent::DeactivateWeapon() {
    if (m_pWeapon != nullptr && m_pWeapon->IsActive()) m_pWeapon->Deactivate();
}

// Update does nothing for a disarmed trap, so a firing weapon has to be stopped here; it would get
// no more time to finish. Arming again starts from the full initial delay.
void CThrowerTrapComponent::SetActivated(bool bActivated) {
    m_bActivated = bActivated;
    RestartCountdown();
    DeactivateWeapon();
}

// ---- Effects, events and sound

void CThrowerTrapComponent::RaiseEvent(const char* pEvent) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CComponent* p = m_pOwner->GetCachedComponent(E_CACHED_SCRIPT);
    // A trap without a script raises nothing.
    if (!CTypedObject::IsA(p, CScriptComponent::GetStaticType())) return;
    static_cast<CScriptComponent*>(p)->CallNamespaceFunction(pEvent, "s", m_pOwner->GetName().CStr());
}

void CThrowerTrapComponent::ShowCurrentEffect() {
    CFXComponent* pEffects = GetEffects();
    // A trap without effects, or without this one, shows nothing.
    if (pEffects == nullptr || m_sCurrentEffectName.IsEmpty()) return;
    if (engine::items::effect::IEffect* pEffect = pEffects->FindEffect(m_sCurrentEffectName.CStr())) {
        // Restarted before it is shown, so that each activation plays the effect from its
        // beginning.
        pEffect->Restart();
        pEffect->SetVisible(true);
    }
}

void CThrowerTrapComponent::HideCurrentEffect() {
    CFXComponent* pEffects = GetEffects();
    if (pEffects == nullptr || m_sCurrentEffectName.IsEmpty()) return;
    if (engine::items::effect::IEffect* pEffect = pEffects->FindEffect(m_sCurrentEffectName.CStr()))
        pEffect->SetVisible(false);
}

// Setting the name already in use does nothing, so a running effect is not restarted. A disabled
// trap just stores the name for its next activation.
void CThrowerTrapComponent::SetCurrentEffect(const CRntString& sEffect) {
    if (sEffect == m_sCurrentEffectName) return;
    if (!m_bEnabled) {
        m_sCurrentEffectName = sEffect;
        return;
    }
    // HideCurrentEffect finds the effect by the current name, so it must run before the name is
    // replaced, or the old effect would stay visible.
    HideCurrentEffect();
    m_sCurrentEffectName = sEffect;
    ShowCurrentEffect();
}

void CThrowerTrapComponent::OnWeaponActivated() {
    ShowCurrentEffect();
    RaiseEvent("OnWeaponActivated");
    PlayActivationSound();
}

void CThrowerTrapComponent::PlayActivationSound() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (!m_bActivatedSoundEnabled || m_sActivationSoundName.IsEmpty()) {
        // Dropping the reference keeps a later OnWeaponDeactivated from fading a sound that does
        // not belong to this activation.
        m_ActivationSound.Reset();
        return;
    }
    SEntitySoundRequest request;
    // The request points at the member itself, so the service can hand back the sound there;
    // KeepActivationSoundAlive and OnWeaponDeactivated rely on it.
    request.pOut = &m_ActivationSound;
    request.iCategory = 0;
    request.szName = m_sActivationSoundName.CStr();
    request.pEntity = m_pOwner;
    request.fVolume = kSoundStartVolume;
    request.fMinDistance = m_fActivatedSoundAttMinDistance;
    request.fMaxDistance = m_fActivatedSoundAttMaxDistance;
    request.fPitch = 1.0f;
    request.bLoop = m_bActivationSoundLoop;
    request.fFadeIn = m_fActivatedSoundFadeInTime;
    GetSoundService().PlayEntitySound(request);
}

void CThrowerTrapComponent::KeepActivationSoundAlive() {
    // A sound that does not loop is meant to end during the firing and must not be started again.
    if (!m_bActivatedSoundEnabled || !m_bActivationSoundLoop || m_sActivationSoundName.IsEmpty()) return;
    if (m_ActivationSound.Get() != nullptr) return;
    const sound::ISoundSystem* pSystem = SoundSystem();
    // Without sound there is no listener to be near.
    if (pSystem == nullptr) return;
    CVector3D vListener;
    CVector3D vTarget;
    CVector3D vUp;
    pSystem->GetListener(vListener, vTarget, vUp);
    const CVector3D vTo = m_pOwner->GetPosition() - vListener;
    // Compares squares, which avoids a square root: a range of 5000 is tested as 25000000.
    if (vTo.Dot(vTo) < m_fActivatedSoundAttMaxDistance * m_fActivatedSoundAttMaxDistance) PlayActivationSound();
}

void CThrowerTrapComponent::OnWeaponDeactivated() {
    HideCurrentEffect();
    sound::ISoundActor* pSound = m_ActivationSound.Get();
    sound::ISoundSystem* pSystem = SoundSystem();
    if (pSound != nullptr && pSystem != nullptr && pSystem->IsActorPlaying(pSound))
        GetSoundService().FadeOutActor(pSound, m_fActivatedSoundFadeOutTime);
    // The reference is cleared even when nothing was playing, so the next activation starts
    // without an old sound.
    m_ActivationSound.Reset();
    RaiseEvent("OnWeaponDeactivated");
}

// ---- Messages

CThrowerTrapWeapon* CThrowerTrapComponent::WeaponOfKind(int32_t iKind) const {
    // Checking the kind here is what makes the casts to projectile and stream in OnMessage valid.
    return m_pWeapon != nullptr && m_pWeapon->GetKind() == iKind ? m_pWeapon : nullptr;
}

// Messages for one kind of weapon are reported as handled even when the trap holds another kind or
// none; their values are then dropped. "SetHackedParams" differs and fails without a weapon.
int32_t CThrowerTrapComponent::OnMessage(SComponentMessage& message) {
    CRntFile& params = message.m_Parameters;
    const CRntString& sName = message.m_sName;
    auto* pProjectile = static_cast<CThrowerTrapProjectile*>(WeaponOfKind(CThrowerTrapWeapon::E_KIND_PROJECTILE));
    auto* pStream = static_cast<CThrowerTrapStream*>(WeaponOfKind(CThrowerTrapWeapon::E_KIND_STREAM));
    // Brings the cursor back to the first field, both for the reads below and for a message passed
    // on to the base.
    params.Seek(0, 0);

    if (sName == "SetWeapon") {
        int32_t iKind = -1;
        params.ReadFormat("i", &iKind);
        if (m_pWeapon != nullptr) base::mem::Destroy(m_pWeapon, true);
        m_pWeapon = CThrowerTrapWeapon::CreateOfKind(iKind, *this);
        // The weapon reads on from the cursor, just behind the kind. After this step pProjectile
        // and pStream still refer to the weapon that was destroyed, so the branch must return
        // without using them.
        if (m_pWeapon != nullptr) m_pWeapon->SetParams(params);
        return E_MESSAGE_HANDLED;
    }
    if (sName == "SetWeaponDamageType") {
        const CRntString sType = ReadText(params);
        if (m_pWeapon != nullptr)
            CLifeComponent::SDamageInfo::ParseDamageType(sType.CStr(), m_pWeapon->m_DamageInfo.m_iDamageType);
        return E_MESSAGE_HANDLED;
    }
    if (sName == "SetHackedParams") {
        if (m_pWeapon == nullptr) return E_MESSAGE_FAILED;  // no weapon made
        m_pWeapon->SetHackedParams(params);
        return E_MESSAGE_HANDLED;
    }
    if (sName == "SetProjectileTTL") {
        float f = 0.0f;
        params.ReadFormat("f", &f);
        if (pProjectile != nullptr) pProjectile->m_fTimeToLive = f;
        return E_MESSAGE_HANDLED;
    }
    if (sName == "GetActivationWaitTimeLeft") {
        // The answer is written over the start of the parameters; 4 is the size of the one float.
        return params.WriteFormat("f", m_fCountdown) == 4 ? E_MESSAGE_HANDLED : E_MESSAGE_FAILED;
    }
    if (sName == "AddTime") {
        float f = 0.0f;
        params.ReadFormat("f", &f);
        // Time goes to whichever is running: a firing stream is given it, while a weapon at rest
        // has its next shot put off. A projectile weapon that is firing gets neither.
        if (pStream != nullptr && pStream->IsActive()) pStream->AddTime(f);
        if (m_pWeapon != nullptr && !m_pWeapon->IsActive()) m_fCountdown += f;
        return E_MESSAGE_HANDLED;
    }
    if (sName == "SetProjectileInitSpeed") {
        float f = 0.0f;
        params.ReadFormat("f", &f);
        if (pProjectile != nullptr) pProjectile->m_fInitialSpeed = f;
        return E_MESSAGE_HANDLED;
    }
    if (sName == "SetProjectileIgnoreReaction") {
        const bool bIgnore = ReadFlag(params);
        if (pProjectile != nullptr) pProjectile->SetIgnoreReaction(bIgnore);
        return E_MESSAGE_HANDLED;
    }
    if (sName == "SetProjectileGravity") {
        CVector3D v;
        params.ReadFormat("fff", &v.x, &v.y, &v.z);
        if (pProjectile != nullptr) pProjectile->m_vGravity = v;
        return E_MESSAGE_HANDLED;
    }
    if (sName == "SetAlwaysActivated") {
        const bool bAlways = ReadFlag(params);
        if (m_pWeapon != nullptr) m_pWeapon->SetAlwaysActivated(bAlways);
        return E_MESSAGE_HANDLED;
    }
    if (sName == "SetModelNodeAtTrapLocation") {
        const CRntString sNode = ReadText(params);
        const CRntString sRole = ReadText(params);
        if (m_pWeapon != nullptr) m_pWeapon->SetModelNodeAtTrapLocation(sNode, sRole);
        return E_MESSAGE_HANDLED;
    }
    if (sName == "SetSoundParams") {
        m_sActivationSoundName = ReadText(params);
        m_bActivationSoundLoop = ReadFlag(params);
        // Distances and fade-in go into the next sound request; the fade-out time and the range
        // test for a lost loop use the new values at once.
        params.ReadFormat("fffff", &m_fActivatedSoundVolume, &m_fActivatedSoundAttMinDistance,
                          &m_fActivatedSoundAttMaxDistance, &m_fActivatedSoundFadeInTime,
                          &m_fActivatedSoundFadeOutTime);
        return E_MESSAGE_HANDLED;
    }
    if (sName == "SetStreamSoundParams") {
        const bool bDistance = ReadFlag(params);
        float fNear = 0.0f;
        float fFar = 0.0f;
        params.ReadFormat("ff", &fNear, &fFar);
        if (pStream != nullptr) {
            pStream->m_bDistanceVolume = bDistance;
            pStream->m_fNearDistance = fNear;
            pStream->m_fFarDistance = fFar;
        }
        return E_MESSAGE_HANDLED;
    }
    if (sName == "SetStreamWhileCollidingFX") {
        const CRntString sEffect = ReadText(params);
        if (pStream != nullptr) pStream->m_sCollidingEffectName = sEffect;
        return E_MESSAGE_HANDLED;
    }
    if (sName == "SetOnDamageIgnoreHangFor") {
        float f = 0.0f;
        params.ReadFormat("f", &f);
        if (m_pWeapon != nullptr) m_pWeapon->m_fHangIgnoreTime = f;
        return E_MESSAGE_HANDLED;
    }
    return CComponent::OnMessage(message);
}
