// CPlayerLifeComponent: binding, messages, the life operations that keep the
// inventory in step, the magic damage rule, the update with the reload
// countdown, the trap hits and the reload of the inventory.
#include "game/components/life/PlayerLifeComponent.h"

#include <cstring>

#include "base/file/RntFile.h"
#include "base/global/GameTime.h"
#include "base/log/Assert.h"
#include "engine/items/effects/RagdollEffect.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/BreathComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/life/reactions/ReactionComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/objects/grab/GrabComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameManager.h"
#include "game/world/fader/ScreenFader.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/fx/FXPoolManager.h"
#include "services/scoreboards/BossRush.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

DEFINE_TYPE(CPlayerLifeComponent) {}

namespace {

// Handed to ShowOverlayModel for direct trap hits and for TrapDamage alike, so both show the
// overlay equally long.
constexpr float kOverlayTime = 0.15f;
constexpr const char* kBlockEffect = "system/fx/generic/block.bcptl";

bool Is(const SComponentMessage& message, const char* pName) { return std::strcmp(message.m_sName.CStr(), pName) == 0; }

// A reference that still lives is kept, so binding again costs little and picks up siblings added
// since. A dead one is looked up anew and becomes empty when the owner has no component under that
// key.
void Rebind(base::global::CWeakPtr<CTypedObject>& ref, const CEntity& owner, const char* pKey) {
    if (ref.Get() != nullptr) return;
    CComponent* pFound = owner.GetComponentByName(pKey);
    ref.Assign(pFound != nullptr ? pFound->GetWeakRefTarget() : nullptr);
}

// Gives an empty text for no entity, because the result is passed as an "s" argument to script
// calls.
const char* NameOf(const CEntity* pEntity) { return pEntity != nullptr ? pEntity->GetName().CStr() : ""; }

// Two things can be missing, the entity or its class name; both give an empty text.
const char* ClassOf(const CEntity* pEntity) {
    const CRntString* pName = pEntity != nullptr ? pEntity->GetCharClassName() : nullptr;
    return pName != nullptr ? pName->CStr() : "";
}

}  // namespace

CPlayerLifeComponent* CPlayerLifeComponent::From(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CPlayerLifeComponent*>(pComponent) : nullptr;
}

CPlayerLifeComponent* CPlayerLifeComponent::Of(const CEntity* pEntity) {
    return pEntity != nullptr ? From(pEntity->GetCachedComponent(E_CACHED_LIFE)) : nullptr;
}

bool CPlayerLifeComponent::BindSiblings() {
    // The base binds its own siblings first; if it fails, none of the player's are bound.
    const bool bResult = CCharacterLifeComponent::BindSiblings();
    if (!bResult) return false;
    Rebind(m_Breath, *m_pOwner, "BREATH");
    Rebind(m_PlayerAttack, *m_pOwner, "ATTACK");
    Rebind(m_PlayerMovement, *m_pOwner, "MOVEMENT");
    Rebind(m_Grab, *m_pOwner, "GRAB");
    Rebind(m_SmartObjectUser, *m_pOwner, "SMARTOBJECTUSER");
    return true;
}

CBreathComponent* CPlayerLifeComponent::GetBreath() const {
    // The key alone does not prove the class, so the type is tested before the cast and a
    // component of another class gives null.
    CTypedObject* p = m_Breath.Get();
    return CTypedObject::IsA(p, CBreathComponent::GetStaticType()) ? static_cast<CBreathComponent*>(p) : nullptr;
}

CPlayerMovement* CPlayerLifeComponent::GetPlayerMovement() const {
    // The weak reference holds a general typed object. Rebind fills it from components only, which
    // makes the first cast valid, and From then tests for the player's movement.
    return CPlayerMovement::From(static_cast<CComponent*>(m_PlayerMovement.Get()));
}

CReactionComponent* CPlayerLifeComponent::GetReactionComponent() const {
    CComponent* pReaction = GetReaction();
    return CTypedObject::IsA(pReaction, CReactionComponent::GetStaticType())
               ? static_cast<CReactionComponent*>(pReaction)
               : nullptr;
}

bool CPlayerLifeComponent::IsGrabbing() const {
    CComponent* pGrab = static_cast<CComponent*>(m_Grab.Get());
    // The type test comes first and also guards the call: IsEnabled is reached only with a grab
    // component present.
    return CGrabComponent::From(pGrab) != nullptr && pGrab->IsEnabled();
}

// ---- Messages

bool CPlayerLifeComponent::CheckLinkedState() const {
    const CEntity* pWaited = m_WaitedEntity.Get();
    if (pWaited == nullptr) return false;  // nobody to wait for
    const CComponent* pMovement = pWaited->GetCachedComponent(E_CACHED_MOVEMENT);
    // The entity's movement answers when it has one, by being halted; an entity without movement
    // answers by its frozen flag.
    return CTypedObject::IsA(pMovement, CMovementComponent::GetStaticType())
               ? static_cast<const CMovementComponent*>(pMovement)->IsHalted()
               : pWaited->IsFrozen();
}

// Answers the player's own messages and hands every other one to the character life. The block
// messages are not tested for direction, the two questions are.
int32_t CPlayerLifeComponent::OnMessage(SComponentMessage& message) {
    CRntFile& params = message.m_Parameters;
    if (Is(message, "SetSynchronizedBlockParams")) {
        // The defaults are set before reading, so a short message does not keep values of an
        // earlier one: a single 0.5 gives a window of 0.5, a time of -1 and a value of 1.
        m_fSyncBlockWindow = -1.0f;
        m_fSyncBlockTime = -1.0f;
        m_fSyncBlockValue = 1.0f;
        params.Seek(0, 0);
        float* apTargets[] = {&m_fSyncBlockWindow, &m_fSyncBlockTime, &m_fSyncBlockValue};
        for (float* pTarget : apTargets) {
            if (params.GetCursor() >= params.GetSize()) break;
            params.ReadFormat("f", pTarget);
        }
        return E_MESSAGE_HANDLED;
    }
    if (Is(message, "HaveToWaitForEntity") && message.m_uDirection == E_MESSAGE_QUERY) {
        params.Seek(0, 0);
        params.WriteFormat("b", CheckLinkedState() ? 1 : 0);
        return E_MESSAGE_HANDLED;
    }
    if (Is(message, "IsOnImpact") && message.m_uDirection == E_MESSAGE_QUERY) {
        params.Seek(0, 0);
        params.WriteFormat("b", IsInImpactAnimation() ? 1 : 0);
        return E_MESSAGE_HANDLED;
    }
    if (Is(message, "SetSyncBlockNode") || Is(message, "SetBlockNode")) {
        // Starts out empty, so a message without a text clears the node instead of keeping the old
        // one.
        char acText[CRntFile::kTextFieldSize] = {};
        params.Seek(0, 0);
        if (params.GetCursor() < params.GetSize()) params.ReadString(acText);
        (Is(message, "SetBlockNode") ? m_sBlockNode : m_sSyncBlockNode) = acText;
        return E_MESSAGE_HANDLED;
    }
    return CCharacterLifeComponent::OnMessage(message);
}

// ---- Life operations

void CPlayerLifeComponent::SetLife(float fValue, bool bNotify) {
    // Must run first: it clamps the value, and the inventory below has to store the resulting
    // life, not the one asked for. With a maximum of 100, asking for 130 stores 100.
    CCharacterLifeComponent::SetLife(fValue, bNotify);
    if (CInventoryComponent* pInventory = GetInventory())
        pInventory->SetItemAmount(CRntString("ITEM_CURRENT_LIFE"), m_fCurrentLife, true);
    CPlayerAttackComponent* pAttack = CPlayerAttackComponent::From(static_cast<CComponent*>(m_PlayerAttack.Get()));
    // Combat mode belongs to the notify flag; a change made without it still reaches the inventory
    // but leaves the attack component alone.
    if (bNotify && pAttack != nullptr) pAttack->EnterCombatMode();
}

void CPlayerLifeComponent::AddLifeAndCheckDeath(float fDelta, bool bPlayDeathAnimation) {
    SetLife(m_fCurrentLife + fDelta, true);
    // Tested after the clamped change: a life of 30 with a delta of -50 ends at 0 and kills. If
    // the player is already dead, Kill returns at once.
    if (m_fCurrentLife <= 0.0f) Kill(bPlayDeathAnimation, false);
}

void CPlayerLifeComponent::Kill(bool bPlayDeathAnimation, bool /*bCreditPlayer*/) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Keeps a second kill from running the death again.
    if (m_iLifeState == E_LIFE_DEAD) return;
    m_fCurrentLife = 0.0f;
    // The record carries just the animation choice, inverted for the flag. It is a local, so
    // nothing called from SetLifeState may keep its address.
    SDamageInfo info;
    info.m_bNoDeathAnimation = !bPlayDeathAnimation;
    SetLifeState(E_LIFE_DEAD, &info);
    if (CMovementComponent* pMovement = GetMovement()) {
        // Done after the state change, so that motion set while entering death is dropped too.
        pMovement->SetVelocity(CVector3D());
        pMovement->SetImpulseVelocity(CVector3D());
        pMovement->ResetState(false);
    }
    // Stays on after the death; Update turns it off when the revive protection started by
    // OnInventoryReloaded runs out.
    m_bHitsIgnored = true;
}

// In magic combat mode a hit of kind 1 is weakened by power 1 and one of kind 2 by power 2, to a
// tenth; power 0 weakens both, to a fifth. With damage 50 and a multiplier of 1, kind 1 costs 5
// under power 1, 10 under power 0 and the full 50 under power 2.
int32_t CPlayerLifeComponent::ApplyDamage(SDamageInfo& info, float fMultiplier) {
    const CMagicComponent* pMagic = CMagicComponent::From(GetMagic());
    if (pMagic != nullptr && pMagic->IsInCombatMode()) {
        const int32_t iMode = pMagic->GetActivePower();
        const bool bMatches = (info.m_iMagicKind == 1 && (iMode == 0 || iMode == 1)) ||
                              (info.m_iMagicKind == 2 && (iMode == 0 || iMode == 2));
        if (bMatches) {
            // Written into the sender's record, so code that reads the record after this call sees
            // strength 0 as well.
            info.m_iStrength = 0;
            fMultiplier *= iMode == 0 ? 0.2f : 0.1f;
        }
    }
    return CCharacterLifeComponent::ApplyDamage(info, fMultiplier);
}

// ---- Effects

void CPlayerLifeComponent::PlayPlayerHitEffects(int32_t iDamageType) {
    CFXComponent* pEffects = GetEffects();
    // A player without effects shows none.
    if (pEffects == nullptr) return;
    // Electric, fire and steam have an effect of their own; for the other types the name stays
    // null and just the overlay is shown.
    const char* pName = iDamageType == SDamageInfo::E_DAMAGE_ELECTRIC ? "system/fx/generic/electric_ragdoll.bcptl"
                        : iDamageType == SDamageInfo::E_DAMAGE_FIRE   ? "system/fx/generic/fire_ragdoll.bcptl"
                        : iDamageType == SDamageInfo::E_DAMAGE_STEAM  ? "system/fx/generic/steam_ragdoll.bcptl"
                                                                      : nullptr;
    if (pName != nullptr) {
        engine::items::effect::IEffect* pEffect =
            CFXComponent::LoadRagdollEffect(CFXPoolManager::GetInstance(), pName, false);
        if (pEffect != nullptr) {
            pEffects->AttachEffect("", 0, pEffect, CFXComponent::E_LINK_MODEL, CVector3D(), CVector3D(), "");
            pEffects->DestroyEffect(pEffect);
        }
    }
    pEffects->ShowOverlayModel(kOverlayTime);
}

bool CPlayerLifeComponent::PlayForced(const char* pAction) {
    CAnimationComponent* pAnimation = GetAnimation();
    // True only if an animation component exists and SetAction gave back an action.
    return pAnimation != nullptr && pAnimation->SetAction(CRntString(pAction), true, false, true) != nullptr;
}

// ---- Update and the reload countdown

void CPlayerLifeComponent::Update(float fElapsed) {
    // The flag is cleared only at the moment the time runs out. With no protection running it is
    // left alone, so an invulnerability set by a script is not ended here.
    if (m_fReviveProtection > 0.0f) {
        m_fReviveProtection -= fElapsed;
        if (m_fReviveProtection <= 0.0f) {
            m_fReviveProtection = 0.0f;
            m_bHitsIgnored = false;
        }
    }
    CCharacterLifeComponent::Update(fElapsed);
    // A negative countdown means that no reload is pending. The base update has to come before
    // this return, or it would be skipped in normal play.
    if (m_fReloadCountdown < 0.0f) return;
    const float fBefore = m_fReloadCountdown;
    m_fReloadCountdown -= fElapsed;
    CGameManager& manager = CGameManager::Get();
    if (m_fReloadCountdown <= m_fFadeTime) {
        CScreenFader* pFader = manager.GetScreenFader();
        // Without a fader the fade point is passed once.
        const bool bFading = pFader != nullptr ? pFader->IsFadedOut() : fBefore <= m_fFadeTime;
        if (!bFading) {
            // Normal speed is restored before the fade begins, so slow motion from the death does
            // not go on through it.
            manager.SetSlomo(1.0f, 0.0f);
            if (pFader != nullptr) pFader->FadeOut(CVector3D(), m_fFadeTime);
            CallLuaFunction("guicallbacks.OnScenarioReload", "s", m_pOwner->GetName().CStr());
        }
    }
    if (m_fReloadCountdown > 0.0f) return;
    // Back to idle before anything is started, so the reload or the end of the boss rush is
    // triggered once.
    m_fReloadCountdown = -1.0f;
    // A boss rush ends as failed in place of a reload, so neither the scenario reload nor the
    // revival runs for it.
    if (CBossRush::IsRunning()) {
        CBossRush::GetInstance()->End(CBossRush::E_STATUS_FAILED, false);
        return;
    }
    manager.ReloadCurrentScenario();
    Revive(0.0f, true);
}

// ---- Traps

void CPlayerLifeComponent::TrapHit(float fDamage, int32_t iDamageType, CEntity* pAttacker) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CPlayerMovement* pMovement = GetPlayerMovement();
    if (pMovement == nullptr) return;  // the class may not give the entity this component
    SDamageInfo info;
    info.m_fDamage = fDamage;
    info.m_bUnbreakable = true;
    info.m_pAttacker = pAttacker;
    info.m_iDamageType = iDamageType;
    CMagicComponent* pMagic = CMagicComponent::From(GetMagic());
    // Blocking needs an attacker, since the direction and the place of the block effect come from
    // its position.
    if (pAttacker != nullptr && pMagic != nullptr && pMagic->CanMagicBlockHit(info)) {
        CVector3D vToward = pAttacker->GetPosition() - m_pOwner->GetPosition();
        // When both stand on the same spot the vector stays zero, which avoids normalizing it and
        // puts the effect at the owner's position.
        if (vToward.Length() > 0.0f) vToward = vToward.GetNormalized();
        pMagic->MagicBlockHit(vToward, info);
        const CVector3D vAt = m_pOwner->GetPosition() + vToward * m_pOwner->GetRadius();
        CFXPoolManager::GetInstance()->SpawnEffect(kBlockEffect, vAt, CVector3D(), true);
        // A named local, because the "v" argument is passed by address and must live through the
        // call.
        const CVector3D vOwner = m_pOwner->GetPosition();
        CallLuaFunction("Sound.BlockSound", "v", &vOwner);
        if (auto* pAttack = CPlayerAttackComponent::From(static_cast<CComponent*>(m_PlayerAttack.Get())))
            pAttack->EnterCombatMode();
        return;
    }
    // The order counts: PlayStateImpact gets the first try, and the general impact follows only if
    // it played none and the player neither hangs nor swings.
    if (!PlayStateImpact(pAttacker) && !pMovement->IsHanging() && !pMovement->IsAnimSwinging())
        PlayForced(pMovement->IsAirborne() ? "airhit" : "impactlow");
    // A hit without damage still plays its impact, but causes no effects, no life loss and no
    // script notices.
    if (!(fDamage > 0.0f)) return;
    PlayPlayerHitEffects(iDamageType);
    // Comes before the notices, so scripts that ask for the life see what is left, which may
    // already be a death.
    AddLifeAndCheckDeath(-fDamage, true);
    if (CScriptComponent* pScript = GetScript())
        pScript->CallNamespaceFunction("OnHackedTrapInitialDamage", "ssif", m_pOwner->GetName().CStr(),
                                       NameOf(pAttacker), info.m_iStrength, fDamage);
    // The player is named by entity, the attacker by character class; the namespace call above
    // names both by entity.
    CallLuaFunction("guicallbacks.OnPlayerDamaged", "sifs", m_pOwner->GetName().CStr(), info.m_iStrength, fDamage,
                    ClassOf(pAttacker));
}

void CPlayerLifeComponent::TrapDamage(float fAmount, CEntity* pTrap) {
    SDamageInfo info;
    CMagicComponent* pMagic = CMagicComponent::From(GetMagic());
    // An empty record is enough for the question. When the block holds, the whole damage is
    // dropped, without the block effect and sound of TrapHit; damage without a trap entity is not
    // blocked.
    if (pTrap != nullptr && pMagic != nullptr && pMagic->CanMagicBlockHit(info)) return;
    if (CFXComponent* pEffects = GetEffects()) pEffects->ShowOverlayModel(kOverlayTime);
    AddLifeAndCheckDeath(-fAmount, true);
}

// ---- Reload

void CPlayerLifeComponent::OnInventoryReloaded() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Starts the time after which Update lets hits through again.
    m_fReviveProtection = kReviveProtection;
    InitFromInventory();
    // Needs the maximum that InitFromInventory has just loaded. With a ratio of 0.5 and a maximum
    // of 200, a stored life of 40 is raised to 100, while one of 150 is kept.
    const float fMinimum = MinLifeRatio() * m_fMaxLife;
    if (m_fCurrentLife < fMinimum) SetLife(fMinimum, true);
    if (CMagicComponent* pMagic = CMagicComponent::From(GetMagic())) {
        pMagic->CancelPowers();
        // Has to come before the maximum is read, or the ratio below would use the old one.
        pMagic->RefreshMaxEnergy();
        const float fMaxEnergy = pMagic->GetMaxEnergy();
        const float fFactor = pMagic->GetDifficultyEnergyFactor();
        // The first test also prevents a division by zero. With a factor of 0.5 and a maximum of
        // 100, an energy of 20 is raised to 50.
        if (fMaxEnergy > 0.0f && pMagic->GetEnergy() / fMaxEnergy < fFactor)
            pMagic->SetEnergy(fFactor * fMaxEnergy, true);
    }
    if (auto* pAttack = CPlayerAttackComponent::From(static_cast<CComponent*>(m_PlayerAttack.Get())))
        pAttack->UpdateNextProgressionItem();
    if (CMovementComponent* pMovement = GetMovement()) {
        pMovement->ResetState(false);
        pMovement->PlaceAt(m_pOwner->GetPosition(), nullptr);
    }
    if (CInputComponent* pInput = CInputComponent::Of(m_pOwner)) pInput->ResetInputState();
    if (CBreathComponent* pBreath = GetBreath()) pBreath->SetOxygen(pBreath->GetMaxOxygen());
    if (CAnimationComponent* pAnimation = GetAnimation())
        pAnimation->SetAction(pAnimation->GetDefaultLoop(), true, false, true);
    // Moves the player last, after the movement reset above has placed him where he stood. Without
    // a revive point he stays there; the point is cleared after use, so the next reload does not
    // return to it.
    if (CEntity* pPoint = GetRevivePoint()) {
        m_pOwner->SetPosition(true, pPoint->GetPosition());
        m_pOwner->SetDirection(pPoint->GetDirection());
        m_RevivePoint.Reset();
    }
}
