// CCallbacksComponent: the player values, game flow, script and spawning behaviours.
#include <cmath>
#include <cstdio>

#include "base/log/Assert.h"
#include "base/math/Random.h"
#include "engine/items/effects/RagdollEffect.h"
#include "game/components/ai/target/TargetComponent.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/life/PlayerLifeComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/animation/CallbackParams.h"
#include "game/components/movement/animation/CallbacksComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/movers/FakePhysicsMovement.h"
#include "game/components/movement/player/IlvaroMovement.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/core/expression/Condition.h"
#include "game/core/script/LuaLibraryManager.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/sound/ISoundService.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/flow/cutscene/Cutscene.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/flow/modes/IngameMode.h"
#include "game/flow/qte/QTE.h"
#include "game/flow/qte/QTEDisplay.h"
#include "game/flow/qte/QTEManager.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/fx/FXPoolManager.h"
#include "gui/widgets/Model3D.h"
#include "gui/widgets/ProgressBar.h"
#include "services/input/InputManager.h"

using base::global::CRntString;
using base::math::CVector3D;

using callbacks::ReadBool;
using callbacks::ReadFloat;
using callbacks::ReadInt;
using callbacks::ReadString;

namespace {

// Runs the behaviours that change the player's life, magic and ammo, steer the game flow and spawn
// pieces or thrown bones. RunGameBehaviour switches on the id and reads the arguments from the
// event's property block. Its result tells whether the id belongs to this group, not whether
// anything happened: a listed id returns true even when the manager or component it needs is
// absent. ExplodeZombie builds on SpawnPieces and adds blood and a sound only when that succeeds.
bool InCutscene() {
    const CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstancePtr();
    return pPlayer != nullptr && pPlayer->IsPlaying();
}

// The pad strengths of id 230's presets 0 to 2; other presets vibrate at 0.
constexpr float kVibrationStrengths[3] = {0.33f, 0.66f, 1.0f};
// The largest value of the project random source.
constexpr float kRandMax = 32767.0f;
// The blood of an exploding zombie, and its sound (%i is 1 or 2).
constexpr const char* kExplodeEffect = "system/fx/generic/blood_ragdoll.bcptl";
constexpr const char* kExplodeSound = "actors/casquery/zombie_explote_0%i.wav";

// The entity's script function of that name, without arguments, when it has a script.
void CallEntityScript(CEntity* pEntity, const char* szFunction) {
    // pEntity must not be null; the callers here pass the owner, which RunGameBehaviour asserts.
    auto* pScript = pEntity->GetComponent<CScriptComponent>(CRntString("SCRIPT"));
    // A script without a Lua namespace is skipped, since the function is looked up within it.
    if (pScript != nullptr && !pScript->GetLuaNamespace().IsEmpty()) pScript->CallNamespaceFunction(szFunction, "");
}

// The HUD bar of the path enabled and showing its value change (it blinks as the value
// falls); null when the HUD has no such bar.
GUI::CProgressBar* BeginHUDBarChange(const char* szPath) {
    GUI::CProgressBar* pBar = FindProgressBar(szPath);
    if (pBar == nullptr) return nullptr;  // no HUD bar (no GUI)
    // Call this before the value changes, so that the blink setting is already on when the bar
    // falls, and pair it with EndHUDBarChange.
    pBar->SetEnabled(true);
    pBar->SetBlinkWhenDecreases(true);
    return pBar;
}

// Accepts the null that BeginHUDBarChange gives without a HUD. The bar stays enabled; only the
// blinking is switched off.
void EndHUDBarChange(GUI::CProgressBar* pBar) {
    if (pBar != nullptr) pBar->SetBlinkWhenDecreases(false);
}

}  // namespace

bool CCallbacksComponent::RunGameBehaviour(int32_t iId, CProps& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CGameManager* pManager = CGameManager::GetInstancePtr();
    // Null without a game manager, so cases that use pManager directly have to check it or first
    // prove that there is a player.
    CEntity* pPlayer = pManager != nullptr ? pManager->GetPlayer() : nullptr;
    switch (iId) {
        // ---- Player values
        case 73: {
            if (!PlayerValuesAllowed(pPlayer, params)) return true;
            CLifeComponent* pLife = CLifeComponent::Of(pPlayer);
            if (pLife == nullptr) return true;  // the class may not give the entity this component
            // The sign picks the action: positive heals, negative damages, and 0 changes no life
            // but still enables the bar.
            float fAmount = ReadFloat(params, "Ammount", 0.0f);
            const bool bDeathAnimation = ReadBool(params, "Death animation if dies", true);
            GUI::CProgressBar* pBar = BeginHUDBarChange("HUD.Character.LifeBar");
            if (fAmount > 0.0f) {
                pLife->TryHeal(fAmount);
            } else if (fAmount < 0.0f) {
                // pManager is not null here, because the life component was found on a player
                // obtained from it.
                const float fMultiplier = pManager->GetDamageToPlayerMultiplier();
                // An amount of -20 with a multiplier of 1.5 becomes -30. A multiplier of 0 cancels
                // the damage, and a negative one leaves the amount unscaled.
                if (fMultiplier >= 0.0f) fAmount *= fMultiplier;
                // Damage goes through the player's own kind of life component, which handles the
                // death; with another kind no life is taken.
                if (CPlayerLifeComponent* pPlayerLife = CPlayerLifeComponent::From(pLife))
                    pPlayerLife->AddLifeAndCheckDeath(fAmount, bDeathAnimation);
            }
            EndHUDBarChange(pBar);
            return true;
        }
        case 156: {
            CLifeComponent* pLife = CLifeComponent::Of(pPlayer);
            if (pLife == nullptr) return true;  // the class may not give the entity this component
            // The amount is added to the maximum, and life is then filled to it: a maximum of 100
            // and an amount of 25 give 125 for both. Unlike id 73, this does not ask
            // PlayerValuesAllowed.
            const float fMax = pLife->GetMaxLife() + ReadFloat(params, "Ammount", 0.0f);
            // The maximum is raised before the life, so life is not set above the maximum in
            // force.
            pLife->SetMaxLife(fMax);
            pLife->SetLife(fMax, true);
            // The inventory holds the maximum as an item amount, so it has to follow each change
            // made here.
            if (CInventoryComponent* pInventory = CInventoryComponent::Of(pPlayer))
                pInventory->SetItemAmount(CRntString("ITEM_MAX_LIFE"), fMax, true);
            // The script called is that of the entity that played the event, not the player's.
            CallEntityScript(m_pOwner, "OnIncrementPlayerLife");
            return true;
        }
        case 146: {
            if (!PlayerValuesAllowed(pPlayer, params)) return true;
            CMagicComponent* pMagic = CMagicComponent::Of(pPlayer);
            if (pMagic == nullptr) return true;  // the class may not give the entity this component
            const float fAmount = ReadFloat(params, "Ammount", 0.0f);
            GUI::CProgressBar* pBar = BeginHUDBarChange("HUD.PlayerHUD.MagicBar");
            if (fAmount > 0.0f) {
                pMagic->AddEnergy(fAmount);
            } else if (fAmount < 0.0f) {
                // ConsumeEnergy is given a positive amount, so -15 in the data is passed as 15.
                pMagic->ConsumeEnergy(-fAmount, true);
            }
            EndHUDBarChange(pBar);
            return true;
        }
        case 157: {
            CMagicComponent* pMagic = CMagicComponent::Of(pPlayer);
            if (pMagic == nullptr) return true;  // the class may not give the entity this component
            // Same scheme as id 156: the maximum grows by the amount, the energy is filled to it
            // and the inventory item follows.
            const float fMax = pMagic->GetMaxEnergy() + ReadFloat(params, "Ammount", 0.0f);
            pMagic->SetMaxEnergy(fMax);
            pMagic->SetEnergy(fMax, true);
            if (CInventoryComponent* pInventory = CInventoryComponent::Of(pPlayer))
                pInventory->SetItemAmount(CRntString("ITEM_MAX_MAGIC"), fMax, true);
            CallEntityScript(m_pOwner, "OnIncrementPlayerMagic");
            return true;
        }
        case 158: {
            CPlayerAttackComponent* pAttack = CPlayerAttackComponent::Of(pPlayer);
            if (pAttack == nullptr) return true;  // the class may not give the entity this component
            // Ammo is whole while the amount is a float, so the sum is rounded with halves away
            // from zero: 30 plus 2.5 gives 33.
            const int32_t iMax = static_cast<int32_t>(
                std::lround(static_cast<float>(pAttack->GetMaxAmmo()) + ReadFloat(params, "Ammount", 0.0f)));
            pAttack->SetSecondaryMaxAmmo(iMax);
            // Filled to the new maximum, so the event also acts as a full reload of the secondary
            // ammo.
            pAttack->SetSecondaryAmmo(iMax);
            CallEntityScript(m_pOwner, "OnIncrementPlayerAmmo");
            return true;
        }
        case 189:
        case 190: {
            // These two ids act on the magic of the owner, not on that of the player as ids 146
            // and 157 do.
            CMagicComponent* pMagic = CMagicComponent::Of(m_pOwner);
            if (pMagic == nullptr) return true;  // the class may not give the entity this component
            if (iId == 190) {
                pMagic->ApplyPendingToggle();
                return true;
            }
            // Must come before DeactivatePower, while there is still an active power to remember.
            // It is remembered even when "Deactivate Magic" is false.
            pMagic->RememberActivePower();
            if (ReadBool(params, "Deactivate Magic", true)) pMagic->DeactivatePower();
            return true;
        }

        // ---- Game flow and scripts
        case 26:
        case 36:
        case 65:
        case 97:
        case 133:
        case 200:
        case 201:
        case 202:
        case 226:
        case 229: {
            // The attack is flagged to be kept while the QTE starts, in the same way OnCallback
            // brackets a grab.
            CComponent* pAttack = GetSibling(E_REF_ATTACK);
            if (CAttackComponent* pAttacking = CAttackComponent::From(pAttack)) pAttacking->SetKeepAttack(true);
            CQTEManager::GetInstance()->StartQTE(iId, m_pOwner, &params);
            // Fetched again because starting the QTE may destroy the attack component; the weak
            // reference then gives null and there is nothing to reset.
            pAttack = GetSibling(E_REF_ATTACK);
            if (CAttackComponent* pAttacking = CAttackComponent::From(pAttack)) pAttacking->SetKeepAttack(false);
            return true;
        }
        case 39:
        case 41:
        case 46:
        case 47:
        case 134:
        // Starts the QTE as the group above does, but without touching the attack's keep flag.
        case 168: CQTEManager::GetInstance()->StartQTE(iId, m_pOwner, &params); return true;
        case 139: {
            CQTEManager* pQTEs = CQTEManager::GetInstancePtr();
            // With no manager or no QTE running, the event has nothing to finish and is ignored.
            if (pQTEs != nullptr && pQTEs->GetCurrent() != nullptr) pQTEs->GetCurrent()->SetFinished(true);
            return true;
        }
        case 96:
        case 112:
            // One call serves both ids: 96 switches the AI on and 112 switches it off.
            if (pManager != nullptr) pManager->SetAIEnabled(iId == 96);
            return true;
        case 153: {
            const CRntString sPreset = ReadString(params, "Preset");
            if (sPreset.IsEmpty() || pManager == nullptr) return true;  // no preset, or no game manager (tools, tests)
            pManager->PlayLogicFXPreset(sPreset,
                                        CVector3D(ReadFloat(params, "DirX", 0.0f), ReadFloat(params, "DirY", 0.0f),
                                                  ReadFloat(params, "DirZ", 0.0f)));
            return true;
        }
        case 167:
            if (pManager != nullptr) pManager->StopLogicFXPreset();
            return true;
        case 230: {
            // Checked first, so an animation played within a cutscene does not shake the pad.
            if (InCutscene()) return true;
            const int32_t iPreset = ReadInt(params, "Preset", 0);
            // The range check guards the array index. Preset 1 gives 0.66, while -1 or 3 gives 0,
            // and Vibrate is still called with that strength.
            const float fStrength = iPreset >= 0 && iPreset < 3 ? kVibrationStrengths[iPreset] : 0.0f;
            if (input::CInputManager* pInput = input::CInputManager::GetInstancePtr())
                pInput->Vibrate(ReadFloat(params, "Time", 1.0f), fStrength, fStrength);
            return true;
        }
        case 79: {
            // A dotted name from the class data, not from user files.
            const CRntString sFunction = ReadString(params, "LUA Function");
            if (!sFunction.IsEmpty()) CallLuaFunction(sFunction.CStr(), "");
            return true;
        }
        case 170: {
            // The file device refuses names leaving its root.
            const CRntString sPath = ReadString(params, "LUA File Path");
            const CRntString sLibrary = ReadString(params, "Library Name");
            const bool bMain = ReadBool(params, "Exec 'main' Function", true);
            // An empty path is ignored; an empty library name is passed on as it is.
            if (!sPath.IsEmpty()) CLuaLibraryManager::GetInstance()->DoFile(sPath, sLibrary, true, bMain);
            return true;
        }
        case 191: {
            if (pManager == nullptr) return true;  // no game manager (tools, tests)
            const CRntString sDescription = ReadString(params, "Description");
            // Mode 0, which is also the default, passes "[MANTAIN]"; any other mode passes an
            // empty string.
            const CRntString sStartPoint(ReadInt(params, "Start Point Mode", 0) == 0 ? "[MANTAIN]" : "");
            const bool bHard = ReadBool(params, "Hard Save", true);
            // The game's test switch ("Game.Test01") saves as a hard save would.
            if (bHard || pManager->IsTestSwitchOn()) {
                // bHard is passed unchanged, so a save that came here through the test switch
                // still carries false.
                pManager->SaveGame(sDescription, sStartPoint, bHard);
            } else {
                pManager->PrepareSaveData(sDescription, sStartPoint, bHard);
            }
            return true;
        }
        case 80:
        case 81:
        case 215: {
            const CCutscenePlayer* pCutscenes = CCutscenePlayer::GetInstancePtr();
            // Ids 80 and 81 need a cutscene that is current, whereas 215 needs just the cutscene
            // player.
            CCutscene* pCutscene = pCutscenes != nullptr ? pCutscenes->GetCurrent() : nullptr;
            const CRntString sLike = ReadString(params, "Actor Name Like");
            if (iId == 215) {
                if (pCutscenes != nullptr) CCutscenePlayer::GetInstance()->SwitchOffActorModel(sLike);
            } else if (pCutscene != nullptr) {
                // Id 80 shows the matching actors and 81 hides them.
                pCutscene->SetActorVisible(sLike, iId == 80);
            }
            return true;
        }

        // ---- Spawning and special movement
        case 161: ExplodeZombie(params); return true;
        // The result is not needed here: unlike id 161, nothing follows the pieces.
        case 193: SpawnPieces(params, CRntString("casquerywood")); return true;
        case 149: ThrowBone(params); return true;
        case 169: SetModelViewerRotation(params); return true;
        case 227: {
            auto* pMovement = m_pOwner->GetComponent<CIlvaroMovement>(CRntString("MOVEMENT"));
            if (pMovement != nullptr) pMovement->HangFromEdgeAsWolf();
            return true;
        }
        // Tells the caller that the id is not one of this group.
        default: return false;
    }
}

// Strength, probability and condition are tested in that order, and the first that fails returns
// false with nothing spawned and the owner unchanged. True means that the tests passed, even if no
// piece could be created.
bool CCallbacksComponent::SpawnPieces(CProps& params, const CRntString& sKind) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const float fMinStrength = ReadFloat(params, "Min Strength To Launch", 1.0f);
    CLifeComponent* pLife = CLifeComponent::Of(m_pOwner);
    // The last hit must reach the minimum less one: 3 in the data accepts a strength of 2 and
    // refuses 1. A minimum of 0 or less, or an owner without life, skips the test.
    if (fMinStrength > 0.0f && pLife != nullptr &&
        static_cast<float>(pLife->GetLastHitStrength()) < fMinStrength - 1.0f)
        return false;
    // The draw is scaled to 0 to 1 and refused when above the probability. With the default 0.8, a
    // draw of 20000 gives about 0.61 and passes, while 30000 gives about 0.92 and fails. A
    // probability of 1 lets every draw pass.
    if (static_cast<float>(base::math::Rand()) / kRandMax > ReadFloat(params, "Probability", 0.8f)) return false;
    const CRntString sCondition = ReadString(params, "Condition");
    if (!sCondition.IsEmpty() && !EvaluateCondition(sCondition.CStr(), m_pOwner)) return false;

    // The loop makes double this number, so the default 5 yields 10 pieces; zero or a negative
    // count yields none.
    const int32_t iPieces = ReadInt(params, "Num Pieces", 5);
    // vMin and vMax are opposite corners of a velocity box, from which each piece draws its three
    // components independently.
    const CVector3D vMin(ReadFloat(params, "MinX", -1200.0f), ReadFloat(params, "MinY", -100.0f),
                         ReadFloat(params, "MinZ", -100.0f));
    const CVector3D vMax(ReadFloat(params, "MaxX", 1200.0f), ReadFloat(params, "MaxY", 1200.0f),
                         ReadFloat(params, "MaxZ", 3000.0f));
    const bool bForceDead = ReadBool(params, "Force Dead", true);

    CCharClassManager* pClasses = CCharClassManager::GetInstance();
    // An unknown class only keeps the loop from running; the "Force Dead" part below still
    // applies.
    CCharClass* pClass = pClasses->FindCharClass(sKind);
    CGameManager* pManager = CGameManager::GetInstancePtr();
    const float fRadius = m_pOwner->GetRadius();
    // Twice the count, as the data expects.
    // Pieces are the game manager's entities: none without it.
    for (int32_t i = 0; i < 2 * iPieces && pClass != nullptr && pManager != nullptr; ++i) {
        CEntity* pPiece = pClasses->CreateEntityFromClass(true, sKind, pClass, true, true, false);
        // A refused creation ends the whole loop, while a piece without the physics movement below
        // is merely left without its launch settings.
        if (pPiece == nullptr) break;
        if (pManager->GetScenario() != nullptr) pPiece->SetScenario(pManager->GetScenario());
        // One draw serves all three axes, so the pieces start along a diagonal through the owner.
        // With a radius of 50, a draw of 20 places a piece at (20, 20, 20) from its position.
        const float j = base::math::RandomRange(-fRadius, fRadius);
        pPiece->SetPosition(false, m_pOwner->GetPosition() + CVector3D(j, j, j));
        auto* pPhysics = pPiece->GetComponent<CFakePhysicsMovement>(CRntString("MOVEMENT"));
        if (pPhysics == nullptr) continue;
        pPhysics->SetLinearVelocity(CVector3D(base::math::RandomRange(vMin.x, vMax.x),
                                              base::math::RandomRange(vMin.y, vMax.y),
                                              base::math::RandomRange(vMin.z, vMax.z)));
        pPhysics->m_bRebound = true;
        pPhysics->m_iMaxGroundBounces = 1;
        // The limited lifetime keeps pieces from piling up after repeated events.
        pPhysics->SetMaxLifetime(2.0f);
        pPhysics->SetRestitution(0.6f);
        pPhysics->SetSpinRate(CVector3D(5.0f, 5.0f, 0.0f));
        // An even draw turns collision on, so about half of the pieces collide and the rest do
        // not.
        pPhysics->m_bCollide = base::math::Rand() % 2 == 0;
    }

    // Comes after the loop, which still reads the owner's position and radius. The default is
    // true, so a block without the key also hides and kills the owner.
    if (bForceDead) {
        m_pOwner->SetComponentsVisible(false);
        // An owner without a life component is hidden but not killed.
        if (pLife != nullptr) pLife->Kill(true, ReadBool(params, "Set Player As Instigator", false));
    }
    return true;
}

// Target, model and arguments are settled before the bone entity is created, so the early returns
// above that point leave nothing behind in the world.
void CCallbacksComponent::ThrowBone(CProps& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CGameManager* pManager = CGameManager::GetInstancePtr();
    const CTargetComponent* pTargets = CTargetComponent::Of(m_pOwner);
    CEntity* pTarget = pTargets != nullptr ? pTargets->GetTarget() : nullptr;
    // Without a target of its own the owner aims at the player. If the owner is the player there
    // is nobody to aim at, and nothing is thrown.
    if (pTarget == nullptr) {
        CEntity* pPlayer = pManager != nullptr ? pManager->GetPlayer() : nullptr;
        if (pPlayer == m_pOwner) return;
        pTarget = pPlayer;
    }
    // The unchecked cast relies on this reference being bound by the class name
    // "CModelUpdaterComponent" in BindSiblingComponents.
    auto* pModel = static_cast<CModelUpdaterComponent*>(GetSibling(E_REF_MODEL_UPDATER));
    if (pTarget == nullptr || pModel == nullptr) return;  // no target, or no model

    CRntString sBone = ReadString(params, "Bone");
    if (sBone.IsEmpty()) sBone = CRntString("DC_Root");
    // Speeds default to 0 on each axis, so a block without them gives the bone no starting
    // velocity. Equal minimum and maximum values fix the speed instead of drawing it.
    const CVector3D vMin(ReadFloat(params, "MinSpeedX", 0.0f), ReadFloat(params, "MinSpeedY", 0.0f),
                         ReadFloat(params, "MinSpeedZ", 0.0f));
    const CVector3D vMax(ReadFloat(params, "MaxSpeedX", 0.0f), ReadFloat(params, "MaxSpeedY", 0.0f),
                         ReadFloat(params, "MaxSpeedZ", 0.0f));
    const CRntString sMesh = ReadString(params, "Mesh To Show");
    const bool bInverted = ReadBool(params, "Throw Inverted To Entity Angle", false);
    const bool bDamagePlayer = ReadBool(params, "Damage Player", false);
    const bool bIgnoreScenario = ReadBool(params, "Ignore Collision With Scenario", true);

    // Starts as the owner's position, so that is where the bone appears if the node lookup leaves
    // the vector unchanged.
    CVector3D vFrom = m_pOwner->GetPosition();
    pModel->GetNodePosition(vFrom, base::global::CStrId(sBone.CStr()));
    CEntity* pBone = CCharClassManager::GetInstance()->CreateEntity(CRntString("bone"), CRntString("bones"), true, true,
                                                                    true, false);
    // A level without the class throws nothing.
    if (pBone == nullptr) return;
    if (pManager != nullptr && pManager->GetScenario() != nullptr) pBone->SetScenario(pManager->GetScenario());
    pBone->SetPosition(false, vFrom);
    pBone->SetDirection(CVector3D());
    // With no mesh named, the bone keeps the visibility its class gave it.
    if (!sMesh.IsEmpty()) {
        if (CModelUpdaterComponent* pBoneModel = CModelUpdaterComponent::Of(pBone))
            pBoneModel->SetMeshVisible(base::global::CStrId(sMesh.CStr()), true);
    }
    auto* pFlight = pBone->GetComponent<CThrowingWeaponMovement>(CRntString("MOVEMENT"));
    if (pFlight == nullptr) return;  // creation refused
    // The sign of the direction's y picks the side, and exactly 0 counts as negative. It scales
    // only the x speed: a draw of 300 becomes -300 when y is 0 or less, and 300 again when
    // inverted.
    float fSide = m_pOwner->GetDirection().y > 0.0f ? 1.0f : -1.0f;
    if (bInverted) fSide = -fSide;
    pFlight->m_vVelocity = CVector3D(base::math::RandomRange(vMin.x, vMax.x) * fSide,
                                     base::math::RandomRange(vMin.y, vMax.y), base::math::RandomRange(vMin.z, vMax.z));
    // The data says "ignore" and the field says "hit", hence the negation; by default the bone
    // ignores the scenario.
    pFlight->m_bHitScenario = !bIgnoreScenario;
    // Clears only the players' bit and leaves the other target factions as the class set them. As
    // "Damage Player" defaults to false, a block must ask for the player to be hurt.
    if (!bDamagePlayer) pFlight->m_uTargetFactions &= ~uint32_t(CFactionComponent::E_FACTION_PLAYERS);
    pFlight->SetOwner(m_pOwner);
    pFlight->SetInstigator(m_pOwner);
    pFlight->SetTarget(pTarget);
    // The damage is fixed here and not read from the block, and the owner is recorded as the
    // attacker.
    CLifeComponent::SDamageInfo damage;
    damage.m_fDamage = 10.0f;
    damage.m_iDamageType = 2;
    damage.m_pAttacker = m_pOwner;
    pFlight->m_DamageInfo = damage;
    // Enabled last, once velocity, factions, owner, target and damage are in place.
    pFlight->SetEnabled(true);
}

void CCallbacksComponent::SetModelViewerRotation(CProps& params) {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    // A missing INGAME mode or one of another class both end as null, because dynamic_cast also
    // accepts a null pointer.
    auto* pIngame =
        pManager != nullptr ? dynamic_cast<CIngameMode*>(pManager->GetGameMode(CRntString("INGAME"))) : nullptr;
    GUI::CModel3D* pViewer = pIngame != nullptr ? pIngame->GetTravelBookModelViewer() : nullptr;
    if (pViewer == nullptr) return;  // no model viewer shown
    // The viewer turns its model about the vertical axis only; it keeps no tilt and no raw mark.
    pViewer->SetAngle(ReadFloat(params, "Y", 0.0f));
    // Must follow SetAngle, so that the redrawn picture shows the new angle.
    pViewer->Redraw();
}

void CCallbacksComponent::ExplodeZombie(CProps& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // SpawnPieces runs first and regardless of the screen test, so an owner out of view still
    // bursts and may die; only the blood and the sound are left out.
    if (!SpawnPieces(params, CRntString("casquery")) || !IsPointOnScreen(*m_pOwner)) return;
    // An entity without effects shows no blood.
    CComponent* pCached = m_pOwner->GetCachedComponent(E_CACHED_EFFECTS);
    // The cached slot is typed as a plain component, so its class is checked before the cast; a
    // different class is treated like a missing one.
    auto* pEffects =
        CTypedObject::IsA(pCached, CFXComponent::GetStaticType()) ? static_cast<CFXComponent*>(pCached) : nullptr;
    if (pEffects != nullptr) {
        engine::items::effect::IEffect* pBlood =
            CFXComponent::LoadRagdollEffect(CFXPoolManager::GetInstance(), kExplodeEffect, false);
        // An effect that fails to load costs only the blood; the sound below is still played.
        if (pBlood != nullptr) {
            pEffects->AttachEffect("", 0, pBlood, CFXComponent::E_LINK_MODEL, CVector3D(), CVector3D(), "");
            pEffects->DestroyEffect(pBlood);
        }
    }
    // The finished name has 37 characters plus the terminator. A longer path put in kExplodeSound
    // has to stay below 64, or snprintf cuts it off.
    char acSound[64];
    // An even draw picks zombie_explote_01.wav and an odd one zombie_explote_02.wav.
    std::snprintf(acSound, sizeof(acSound), kExplodeSound, base::math::Rand() % 2 == 0 ? 1 : 2);
    SEntitySoundRequest request;
    request.szName = acSound;
    request.pEntity = m_pOwner;
    GetSoundService().PlayEntitySound(request);
}
