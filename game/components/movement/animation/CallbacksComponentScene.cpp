// CCallbacksComponent: the camera, screen, scene, music and component behaviours.
#include "base/log/Assert.h"
#include "engine/facade/Engine.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/spatial/Color.h"
#include "game/components/camera/CallbackShakes.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/combat/chain/ChainComponent.h"
#include "game/components/movement/animation/CallbackParams.h"
#include "game/components/movement/animation/CallbacksComponent.h"
#include "game/components/movement/model/ModelMaterialNames.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/expression/Condition.h"
#include "game/core/sound/IMusicService.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/world/fader/ScreenFader.h"
#include "game/world/scenario/Scenario.h"

#include "services/music/MusicManager.h"

using base::global::CRntString;
using base::math::CVector3D;

using callbacks::ReadBool;
using callbacks::ReadFloat;
using callbacks::ReadInt;
using callbacks::ReadString;

namespace {

// Runs the callbacks that act on the camera, screen, scene, music and the owner's components. A
// behaviour number picks the case, and the parameter block supplies the values, most of them read
// with a default beside the key. The helpers look up the camera, the cutscene state and the
// block's condition afresh at each call, so nothing is remembered here between two callbacks. What
// has to last, such as a saved camera plane, is kept by the object that is called. Missing
// managers are expected, and the behaviour then does nothing.
bool InCutscene() {
    const CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstancePtr();
    return pPlayer != nullptr && pPlayer->IsPlaying();
}

// The block's "Condition" holds for the entity (an empty one holds).
bool ConditionHolds(CProps& params, CEntity* pEntity) {
    const CRntString sCondition = ReadString(params, "Condition");
    // The emptiness test comes first, so a block without a condition never reaches the evaluator.
    return sCondition.IsEmpty() || EvaluateCondition(sCondition.CStr(), pEntity);
}

// The camera entity's camera component, or null (no camera in this level yet).
CCameraComponent* CurrentCamera() {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    return pManager != nullptr ? CCameraComponent::Of(pManager->GetCamera()) : nullptr;
}

}  // namespace

// Returns true for each number listed in the switch, even when the behaviour found nothing to act
// on, and false only from the default branch. RunOwnBehaviour relies on this: a false answer sends
// the number on to RunGameBehaviour, so a new case that returned false would be offered there as
// well.
bool CCallbacksComponent::RunSceneBehaviour(int32_t iId, CProps& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CGameManager* pManager = CGameManager::GetInstancePtr();
    switch (iId) {
        // A shake asked for during a cutscene is dropped, not postponed: it counts as handled and
        // nothing is queued.
        case 19:
        case 43: {
            // No game manager: no camera to shake.
            if (InCutscene() || pManager == nullptr) return true;
            const float fTime = ReadFloat(params, "Time", 0.5f);
            const float fDistance = ReadFloat(params, "Distance", 25.0f);
            const bool bHorizontal = ReadBool(params, "Horizontal", false);
            if (iId == 19) {
                PlayCallbackMotionShake(fTime, fDistance, bHorizontal);
            } else {
                // "Roll" and "Step" matter to the random shake alone, so they are read only on
                // this branch.
                PlayCallbackRandShake(fTime, fDistance, bHorizontal, ReadFloat(params, "Roll", 0.0f),
                                      ReadFloat(params, "Step", 0.0f));
            }
            return true;
        }
        case 69:
        case 70: {
            CCameraComponent* pCamera = CurrentCamera();
            CEntity* pTarget = iId == 69 ? m_pOwner : (pManager != nullptr ? pManager->GetPlayer() : nullptr);
            // The camera is given a name and not the entity itself, so two entities sharing a name
            // could not be told apart by this call.
            if (pCamera != nullptr && pTarget != nullptr) pCamera->SetTargetEntityByName(pTarget->GetName());
            return true;
        }
        case 117:
        case 165:
            // Only 165 is conditional; 117 goes straight to the camera.
            if (iId == 165 && !ConditionHolds(params, m_pOwner)) return true;
            if (CCameraComponent* pCamera = CurrentCamera()) pCamera->PlayCameraAnimation(params, m_pOwner);
            return true;
        case 151:
            if (CCameraComponent* pCamera = CurrentCamera()) pCamera->StopCameraAnimation();
            return true;
        case 185:
        case 187:
            if (CCameraComponent* pCamera = CurrentCamera()) {
                if (iId == 185) {
                    // Save first, then overwrite: 186 later returns to the saved value, and in the
                    // opposite order the save could pick up the new one. The near plane follows
                    // the same order for 188.
                    pCamera->SaveFarPlane();
                    pCamera->m_fDefaultFar = ReadFloat(params, "Value", 0.0f);
                } else {
                    pCamera->SaveNearPlane();
                    pCamera->m_fDefaultNear = ReadFloat(params, "Value", 0.0f);
                }
            }
            return true;
        case 186:
        case 188:
            // Each number restores just its own plane, so a far override can end while a near
            // override stays in force.
            if (CCameraComponent* pCamera = CurrentCamera()) {
                if (iId == 186) {
                    pCamera->m_fDefaultFar = pCamera->GetSavedFar();
                } else {
                    pCamera->m_fDefaultNear = pCamera->GetSavedNear();
                }
            }
            return true;
        case 56:
        case 57: {
            CScreenFader* pFader = pManager != nullptr ? pManager->GetScreenFader() : nullptr;
            if (pFader == nullptr) return true;  // no fader (tools, tests)
            // Both fades share these values. A block that sets none of them gives the colour 0, 0,
            // 0 and a time of 0.
            const float fTime = ReadFloat(params, "Time", 0.0f);
            const CVector3D vColour(ReadFloat(params, "R", 0.0f), ReadFloat(params, "G", 0.0f),
                                    ReadFloat(params, "B", 0.0f));
            if (iId == 56) {
                pFader->FadeOut(vColour, fTime);
            } else {
                pFader->FadeIn(vColour, 0.1f, fTime);
            }
            return true;
        }
        case 71:
        case 72: {
            CScenario* pScenario = pManager != nullptr ? pManager->GetScenario() : nullptr;
            if (pScenario == nullptr) return true;  // outside a scenario
            if (iId == 71) {
                pScenario->HideScenarioScene();
            } else {
                pScenario->ShowScenarioScene();
            }
            return true;
        }
        case 152:
            // The flag defaults to true, so a block with only an item name hides the item; showing
            // it again takes an explicit false.
            CEngine::GetInstance()->SetSceneItemHiddenByName(ReadString(params, "Item Name").CStr(),
                                                             ReadBool(params, "Hide Item", true));
            return true;
        case 67: {
            const float fVolume = ReadFloat(params, "Volume", 1.0f);
            const CRntString sPath = ReadString(params, "Path (stream/xxx.wav)");
            const bool bLoop = ReadBool(params, "Loop", false);
            ReadFloat(params, "Pitch", 1.0f);  // read and not applied
            const bool bIgnoreInViewer = ReadBool(params, "IgnorePlayInViewerMode", false);
            const float fFadeIn = ReadFloat(params, "Fade In Time", 5.0f);
            const CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstancePtr();
            if (bIgnoreInViewer && pPlayer != nullptr && pPlayer->IsViewerMode()) return true;
            // Both early exits stand before the first call to the music service, so a skipped
            // behaviour does not duck the music that is already playing.
            if (sPath.IsEmpty()) return true;
            GetMusicService().DuckMusic(fVolume);
            GetMusicService().PlayMusic(sPath.CStr(), bLoop, fFadeIn);
            return true;
        }
        case 68: GetMusicService().StopMusic(-1.0f); return true;
        // An empty block does not make this the same as 68: here the service gets 0, there it gets
        // -1.
        case 82: GetMusicService().StopMusic(ReadFloat(params, "Time", 0.0f)); return true;
        case 182: {
            if (!ConditionHolds(params, m_pOwner)) return true;
            CEntity* pPlayer = pManager != nullptr ? pManager->GetPlayer() : nullptr;
            CScenario* pScenario = pManager != nullptr ? pManager->GetScenario() : nullptr;
            // The zone is searched for the player, although the condition above was evaluated for
            // the owner. Without a game manager both pointers are null and the result stays false.
            const bool bInZone = pScenario != nullptr && pPlayer != nullptr && pScenario->FindCombatZoneAt(pPlayer);
            CMusicManager* pMusic = CMusicManager::GetInstancePtr();
            // One of the two reasons is enough: with no scenario but a cutscene playing, bInZone
            // is false and the combat music still starts.
            if ((InCutscene() || bInZone) && pMusic != nullptr) pMusic->StartCombatMusic();
            return true;
        }
        case 106: {
            const float fTime = ReadFloat(params, "Time", 0.0f);
            // The colour is white in both cases and only the fourth component changes: 0 for
            // "Type" 1, and 1 for any other value or a missing key.
            const engine::spatial::CColor colour(1.0f, 1.0f, 1.0f, ReadInt(params, "Type", 0) == 1 ? 0.0f : 1.0f);
            auto* pModel = static_cast<CModelUpdaterComponent*>(GetSibling(E_REF_MODEL_UPDATER));
            engine::items::model::CSkeletalModel* pItem = pModel != nullptr ? pModel->GetModel() : nullptr;
            if (pItem == nullptr) return true;  // no such item
            // A positive time blends from the colour shown now. Zero or a negative time sets the
            // colour at once, so no transition without a length is started.
            if (fTime > 0.0f) {
                pItem->SetColorOverrideTransitionFromCurrent(ModelMaterialNames.color, colour, fTime);
            } else {
                pItem->SetColorOverride(ModelMaterialNames.color, colour);
            }
            return true;
        }
        case 124:
            // This component is switched off too if it is in the owner's list.
            for (CComponent* pComponent : m_pOwner->GetComponents()) pComponent->SetEnabled(false);
            return true;
        case 197: {
            const CRntString sKey = ReadString(params, "Component");
            // An empty key skips the lookup. As "Enabled" defaults to false, a block that names
            // only the component disables it.
            CComponent* pComponent = sKey.IsEmpty() ? nullptr : m_pOwner->GetComponentByName(sKey.CStr());
            if (pComponent != nullptr) pComponent->SetEnabled(ReadBool(params, "Enabled", false));
            return true;
        }
        case 159:
        case 160:
            // Only a whip-carrying entity has a chain.
            if (CChainComponent* pChain = CChainComponent::Of(m_pOwner)) {
                if (iId == 159) {
                    pChain->ShowNodes();
                } else {
                    pChain->HideNodes();
                }
            }
            return true;
        case 60: {
            const float fDelay = ReadFloat(params, "Time To Delete", 0.0f);
            // Exactly 0, which is also the default, destroys the owner at once; a value such as
            // 0.5 goes to DestroyIn.
            if (fDelay == 0.0f) {
                // Nothing after this call touches the owner. Keep it so when adding code, because
                // the entity may no longer be usable.
                m_pOwner->Destroy();
            } else {
                m_pOwner->DestroyIn(fDelay);
            }
            return true;
        }
        default: return false;
    }
}
