// CCutscene: playback (start, steps, hand-over and hand-back, end) and its queries.
#include <cassert>
#include <cmath>
#include <cstring>

#include "base/global/StrId.h"
#include "base/math/FloatToInt.h"
#include "base/math/Matrix4x4.h"
#include "engine/facade/Engine.h"
#include "engine/items/lights/DirectionalLight.h"
#include "engine/items/lights/ILight.h"
#include "engine/items/lights/LightSet.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/AnimatedCameraCtrl.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/chain/ChainComponent.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/animation/NodeNames.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Component.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/flow/cutscene/Cutscene.h"
#include "game/flow/cutscene/ICutscenePlayerLink.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/fx/FXPoolManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"
#include "services/sound/ISoundSystem.h"
#include "services/sound/SoundManager.h"
#include "window/FrameTimer.h"

using base::global::CRntString;
using base::math::CMatrix4x4;
using base::math::CVector3D;

namespace {

// The entity's skeletal model when it has a skeleton, else null.
engine::items::model::CSkeletalModel* SkeletonOf(const CEntity* pEntity) {
    // A model without nodes is treated like no model, so callers need one null test before they
    // touch a pose.
    const CModelUpdaterComponent* pUpdater = CModelUpdaterComponent::Of(pEntity);
    engine::items::model::CSkeletalModel* pModel = pUpdater != nullptr ? pUpdater->GetModel() : nullptr;
    return pModel != nullptr && pModel->GetNodeCount() > 0 ? pModel : nullptr;
}

// The actor's current pose handed to the in-game entity (both with a skeleton).
void CopySkeletonPose(const CEntity* pActor, const CEntity* pIngame) {
    // When either side lacks a skeleton nothing is copied and the level entity keeps its own pose.
    engine::items::model::CSkeletalModel* pFrom = SkeletonOf(pActor);
    engine::items::model::CSkeletalModel* pTo = SkeletonOf(pIngame);
    if (pFrom != nullptr && pTo != nullptr) pTo->CopyPoseFrom(*pFrom);
}

// Near and far planes of the game camera while a cutscene plays.
constexpr float kCutsceneNear = 10.0f;
constexpr float kCutsceneFar = 50000.0f;
// An exit interpolation time at or below this snaps the camera back.
constexpr float kNoExitBlend = -0.9999999f;
// SkipToEnd: one frame before the end, then a step that passes it.
constexpr float kOneFrame = 0.033333335f;
// Ten frames at a speed of 1, well over the single frame that SkipToEnd leaves before the end.
constexpr float kPastEndStep = 0.33333334f;
// Beyond this angle about the vertical the hand-back placement faces backwards.
constexpr float kBackwardsAngle = 1.57f;
// The player's combat stance loop, kept as the default loop this long after a hand-back.
constexpr const char* kRelaxLoop = "relaxcombat";
constexpr float kRelaxLoopTime = 5.0f;

// Truncates, so a frame lasts until the next one is reached in full: 0.05 s is 1.5 frames and
// gives frame 1.
int32_t FrameOf(float fTime) { return base::math::TruncToInt32(fTime * CCutscene::kFramesPerSecond); }

// The entity's model updater (cached by its class name), or null.
CComponent* ModelUpdaterOf(CEntity* pEntity) {
    return pEntity != nullptr ? pEntity->GetCachedComponent(E_CACHED_MODEL_UPDATER) : nullptr;
}

// The current action's time, duration and reversed flag; false without an animation
// component or without a current action.
bool GetAction(CEntity* pEntity, float& fTime, float& fDuration, bool& bReversed) {
    // The results are cleared before the checks, so a failed call still leaves usable zeros.
    // GetActionTime depends on this because it ignores the return value.
    fTime = 0.0f;
    fDuration = 0.0f;
    bReversed = false;
    // An actor's entity may lack the animation component, or play no action.
    CAnimationComponent* pAnimation = CAnimationComponent::Of(pEntity);
    if (pAnimation == nullptr || pAnimation->GetCurrentAction() == nullptr) return false;  // see above
    fTime = pAnimation->GetTime();
    fDuration = GetActionDuration(pAnimation->GetCurrentAction());
    bReversed = pAnimation->m_bBackwards;
    return true;
}

// The transform of a node ("" the root) of the named action ("" the current one) at the time.
bool GetActionNodeTransform(CEntity* pEntity, const CRntString& sAction, const CRntString& sNode, float fTime,
                            CMatrix4x4& out) {
    // The result matrix is meaningful when true comes back; PrepareHandBack gives up on false. The
    // separate position the component reports is dropped, since the matrix is what the caller
    // uses.
    CAnimationComponent* pAnimation = CAnimationComponent::Of(pEntity);
    if (pAnimation == nullptr) return false;  // an entity without animation
    const CRntString& sName = sAction.IsEmpty() ? pAnimation->GetCurrentActionName() : sAction;
    const base::global::CStrId idNode = sNode.IsEmpty() ? NodeNames.root : base::global::CStrId(sNode.CStr());
    CVector3D vPosition;
    return pAnimation->GetActionNodeTransform(sName, idNode, fTime, out, vPosition);
}

// Gives 0 both at the start of an action and when there is no action; callers that must tell these
// apart ask HasMainAction first.
float GetActionTime(CEntity* pEntity) {
    float fTime = 0.0f, fDuration = 0.0f;
    bool bReversed = false;
    GetAction(pEntity, fTime, fDuration, bReversed);
    return fTime;
}

void UpdateModelUpdater(CEntity* pEntity, float fDt) {
    if (CComponent* pUpdater = ModelUpdaterOf(pEntity)) pUpdater->Update(fDt);
}

// The entity's model item shown or hidden (hiding also invalidates its pose).
void SetModelVisible(CEntity* pEntity, bool bVisible) {
    if (CModelUpdaterComponent* pUpdater = CModelUpdaterComponent::Of(pEntity)) pUpdater->SetModelItemVisible(bVisible);
}

// The effect component switched on or off.
void EnableEffects(CEntity* pEntity, bool bEnable) {
    CComponent* pEffects = pEntity != nullptr ? pEntity->GetCachedComponent(E_CACHED_EFFECTS) : nullptr;
    // The cached slot is typed as a plain component, so its real type is checked before it is
    // switched.
    if (CTypedObject::IsA(pEffects, CFXComponent::GetStaticType())) pEffects->SetEnabled(bEnable);
}

// Shows or hides the components not switched by hand (hiding takes every one).
void ShowComponents(CEntity* pEntity, bool bShow) {
    if (pEntity != nullptr) pEntity->SetComponentsVisible(bShow);
}

CEntity* GetPlayer() {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    return pManager != nullptr ? pManager->GetPlayer() : nullptr;
}

// Does nothing when there is no sound manager or sound system. The up direction is fixed to
// positive Y, so a rolled camera does not tilt the listener.
void SetListener(const CVector3D& vPosition, const CVector3D& vForward) {
    sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr();
    sound::ISoundSystem* pSystem = pSound != nullptr ? pSound->GetSoundSystem() : nullptr;
    if (pSystem != nullptr) pSystem->SetListener(vPosition, vForward, CVector3D(0.0f, 1.0f, 0.0f));
}

// Without a player link this counts as normal play. Start and End ask it before running the
// cutscene's script callbacks, which are left out in viewer mode.
bool IsViewerMode() {
    ICutscenePlayerLink* pLink = CCutscene::GetPlayerLink();
    return pLink != nullptr && pLink->IsViewerMode();
}

}  // namespace

// The common guard of playback: it needs a main actor, an animation component and a current
// action. Once it is true, the main actor's animation component can be used without another null
// test, as the jump methods do.
bool CCutscene::HasMainAction() const {
    float fTime = 0.0f, fDuration = 0.0f;
    bool bReversed = false;
    return m_pMainActor != nullptr && GetAction(m_pMainActor->m_pEntity, fTime, fDuration, bReversed);
}

// A duration of 3 s gives 90 frames, numbered 0 to 89. Frame 90 is already past the end, which is
// why callers that want the last frame subtract 1.
int32_t CCutscene::GetMainFrames() const { return FrameOf(GetDuration()); }

// Reads the action's own time, not m_fTime. The two differ on a hold frame, where m_fTime runs on
// while the action stays at the frame's start.
float CCutscene::GetTime() const {
    if (!m_bPlaying || m_pMainActor == nullptr) return 0.0f;  // not playing, or no main actor
    return GetActionTime(m_pMainActor->m_pEntity);
}

// Unlike GetTime this also answers while the cutscene is not playing, so the length can be asked
// before Start.
float CCutscene::GetDuration() const {
    float fTime = 0.0f, fDuration = 0.0f;
    bool bReversed = false;
    if (m_pMainActor == nullptr || !GetAction(m_pMainActor->m_pEntity, fTime, fDuration, bReversed)) return 0.0f;
    return fDuration;
}

// Hold frames are tested before the end. With frame 30 as a hold frame, 1.02 s becomes 1.0 s, so
// no pose between frames 30 and 31 is shown; other times pass unchanged. With 90 frames, 3.1 s
// becomes 3.0 s. Advance keeps its unsnapped time in m_fTime, so playback leaves the hold once
// that clock reaches frame 31.
float CCutscene::SnapTime(float fTime, int32_t iFrames) const {
    const int32_t iFrame = FrameOf(fTime);
    for (uint32_t i = 0; i < m_HoldFrames.GetCount(); ++i) {
        if (m_HoldFrames[i] == iFrame) return float(iFrame) / kFramesPerSecond;
    }
    return iFrame < iFrames ? fTime : float(iFrames) / kFramesPerSecond;
}

// Start shows the lights with bFreeze set, which puts them back to time 0 so that a take does not
// begin with a light pose of an earlier run. End hides them and leaves their time alone.
void CCutscene::SetLightsVisible(bool bVisible, bool bFreeze) {
    auto apply = [&](engine::items::light::ILight* pLight) {
        if (pLight == nullptr) return;  // a light the light file lacks
        pLight->SetVisible(bVisible);
        if (bFreeze) pLight->SetAnimationTime(0.0f);
    };
    // With a light set, the lights are looked up by the names in the file's records, so a light of
    // the set that has no record is not touched. The directional light is used when there is no
    // set.
    if (m_pLightSet != nullptr) {
        for (uint32_t i = 0; i < m_LightInfos.GetCount(); ++i)
            apply(m_pLightSet->GetLight(m_LightInfos[i].m_sName.CStr()));
    } else {
        apply(m_pDirectionalLight);
    }
}

// The end flags are cleared on every call, but the block that saves and changes the game's state
// runs only when not yet playing. Running it twice would save the cutscene's own planes and
// default light as if they were the game's, and End would then restore the wrong values.
void CCutscene::Start() {
    m_bEnded = false;
    m_bReachedEnd = false;
    if (!m_bPlaying) {
        CGameManager* pManager = CGameManager::GetInstancePtr();
        CEngine* pEngine = CEngine::GetInstance();
        // The game camera.
        CEntity* pCamera = pManager != nullptr ? pManager->GetCamera() : nullptr;
        // The camera is held weakly because the entity may go away during the take; Advance and
        // End ask the pointer again and skip their camera work when it is null.
        m_wpCamera.Assign(pCamera != nullptr ? pCamera->GetWeakRefTarget() : nullptr);
        if (CCameraComponent* pCameraComponent = CCameraComponent::Of(pCamera)) {
            // The planes are saved before they are overwritten; End writes them back from these
            // fields.
            m_fSavedNear = pCameraComponent->m_fDefaultNear;
            m_fSavedFar = pCameraComponent->m_fDefaultFar;
            pCameraComponent->m_fDefaultNear = kCutsceneNear;
            pCameraComponent->m_fDefaultFar = kCutsceneFar;
            pCameraComponent->RemoveShakes();
        }
        // The start events.
        if (m_pMainActor != nullptr) {
            if (CAnimationComponent* pAnimation = CAnimationComponent::Of(m_pMainActor->m_pEntity))
                pAnimation->FireStartEvents();
        }
        for (SActor* pActor : m_Actors) {
            if (CAnimationComponent* pAnimation = CAnimationComponent::Of(pActor->m_pEntity))
                pAnimation->FireStartEvents();
        }
        if (pEngine != nullptr) {
            // The engine's present setting must be read before the cutscene's own is applied, as
            // End restores this saved value.
            m_bSavedDefaultLight = pEngine->IsDefaultLightEnabled();
            pEngine->EnableDefaultLight(m_bDefaultLight);
        }
        // The pack must stay in place while its data plays; End makes it releasable again.
        SetPackReleasable(false);
        m_fTime = 0.0f;
        // Set before the start callback runs, so a script asking the cutscene finds it playing at
        // time 0.
        m_bPlaying = true;
        CScenario* pScenario = pManager != nullptr ? pManager->GetScenario() : nullptr;
        if (!m_bKeepScenario && pScenario != nullptr) pScenario->HideScenarioScene();
        if (pEngine != nullptr) pEngine->SetCinematicMode(true);
        if (CFXPoolManager* pEffects = CFXPoolManager::GetInstancePtr()) {
            // Takes the head afresh on each pass, since releasing an effect changes the list being
            // walked.
            while (!pEffects->GetLiveEffects().IsEmpty()) {
                const int32_t iBefore = pEffects->GetLiveEffects().GetCount();
                pEffects->ReleaseEffect(pEffects->GetLiveEffects().GetHead()->m_value, CEngine::kLevelSlot);
                // An effect the manager did not take off its list would loop for ever.
                if (pEffects->GetLiveEffects().GetCount() >= iBefore) break;
            }
        }
        if (pEngine != nullptr) pEngine->FlushPendingRemovals();
        // The "ANIMATED" controller.
        CCameraComponent* pCameraComponent = CCameraComponent::Of(pCamera);
        CAnimatedCameraCtrl* pAnimatedCtrl = CAnimatedCameraCtrl::Of(pCameraComponent);
        // Remembers whether an animated controller was found at the start. Advance and End test
        // this flag together with a fresh lookup, so a controller that appears later is not driven
        // by this take.
        m_bAnimatedCtrl = pAnimatedCtrl != nullptr;
        if (m_bAnimatedCtrl) {
            pAnimatedCtrl->Stop();
            CProps props;
            // A negative factor, which is also the default of -1, asks for a hard change to the
            // animated camera. The same flag goes into the properties and the activation so that
            // both agree.
            const bool bRawChange = m_fInitInterpFactor < 0.0f;
            props.SetBool(CRntString("ManuallyControlled"), true);
            props.SetFloat(CRntString("ExitInterpTime"), m_fExitInterpTime);
            props.SetBool(CRntString("ExitWantsToForceEntitiesInFOV"), true);
            props.SetFloat(CRntString("InitInterpFactor"), m_fInitInterpFactor);
            props.SetFloat(CRntString("InitInterpTime"), m_fInitInterpTime);
            props.SetBool(CRntString("RawChange"), bRawChange);
            props.SetFloat(CRntString("AnimPosOffsetX"), m_vOrigin.x);
            props.SetFloat(CRntString("AnimPosOffsetY"), m_vOrigin.y);
            props.SetFloat(CRntString("AnimPosOffsetZ"), m_vOrigin.z);
            pAnimatedCtrl->SetUp(&props, nullptr, m_pCameraAnimation);
            // Activation depends on the state SetUp leaves: a controller that is not enabled
            // afterwards does not become the active one.
            if (pAnimatedCtrl->m_bEnabled) pCameraComponent->ActivateCtrl(pAnimatedCtrl, bRawChange);
        }
        // The start callback.
        if (!m_sStartCallback.IsEmpty() && !IsViewerMode()) CallLuaFunctionUnchecked(m_sStartCallback.CStr(), "");
        // Attackers and orbs.
        CTeamManager::GetInstance()->DistributeAttackers();
        if (pManager != nullptr) pManager->CollectAllOrbs();
        // The actors.
        SetModelVisible(GetPlayer(), false);
        // The main actor may be missing, and an actor's entity may be handed over.
        auto prepare = [&](SActor* pActor) {
            if (pActor == nullptr || pActor->m_pEntity == nullptr) return;  // see above
            // A previous frame of -1 makes frame 0 count as just reached. An actor whose range
            // starts at 0 therefore takes over here, before the first step, instead of missing its
            // start.
            CheckHandOver(*pActor, -1, 0);
            pActor->m_pEntity->SetComponentsEnabled(true);
            if (CComponent* pUpdater = ModelUpdaterOf(pActor->m_pEntity)) pUpdater->Reset();
            // An actor without a whip has no chain; the chain's reset changes nothing of its own.
            if (CChainComponent* pChain = CChainComponent::Of(pActor->m_pEntity)) pChain->SetEnabled(true);
        };
        for (SActor* pActor : m_Actors) prepare(pActor);
        prepare(m_pMainActor);
        // The lights, frozen at time 0.
        SetLightsVisible(true, true);
        // Projectiles.
        if (ICutscenePlayerLink* pLink = GetPlayerLink()) pLink->RemoveProjectiles();
    }
    // The time spent loading must not enter the next frame's step.
    CFrameTimer::GetInstance()->RestartTicks();
    // Without a main action nothing can advance: the cutscene counts as ended.
    if (!HasMainAction()) m_bEnded = true;
}

// Works with two times: m_fTime, the take's running clock, and the main action's own time, which
// is moved towards the snapped clock. The clock is advanced and tested for the end first; then the
// main actor moves, and the others, the camera and the light set follow the time it reached. That
// order keeps them on the same frame.
void CCutscene::Advance(float fDt) {
    if (!m_bPlaying || !HasMainAction()) return;
    CEntity* pMain = m_pMainActor->m_pEntity;
    float fActionTime = 0.0f, fDuration = 0.0f;
    bool bReversed = false;
    GetAction(pMain, fActionTime, fDuration, bReversed);
    const int32_t iFrames = FrameOf(fDuration);

    // The speed of the frame.
    float fSpeed = 1.0f;
    // The speed is looked up at the clock's frame before this step. When the class or the track
    // gives no value it stays at 1.
    CRntString sAction;
    const CCharClass* pClass = pMain->GetCharClass<CCharClass>();
    CAnimationComponent* pMainAnimation = CAnimationComponent::Of(pMain);
    if (pClass != nullptr && pMainAnimation != nullptr) {
        sAction = pMainAnimation->GetCurrentActionName();
        float fValue = 0.0f;
        if (pClass->GetTrackFloat(sAction, CRntString("Anim Speed"), FrameOf(m_fTime), CRntString("Speed Multiplier"),
                                  fValue)) {
            fSpeed = fValue;
        }
    }
    // With a speed of 0.5 a step of 0.0333 s moves the clock by 0.0167 s, half a frame. For an
    // action played backwards the clock runs down.
    m_fTime = bReversed ? m_fTime - fSpeed * fDt : m_fTime + fSpeed * fDt;
    const float fTarget = SnapTime(m_fTime, iFrames);
    // The camera's view for the scripts.
    CEntity* pCamera = m_wpCamera.Get();
    if (ICutscenePlayerLink* pLink = GetPlayerLink(); pLink != nullptr && pCamera != nullptr) {
        // These values are handed over even when the camera entity has no camera component; the
        // field of view is then 0.
        CVector3D vPosition, vDirection;
        const CCameraComponent* pCameraComponent = CCameraComponent::Of(pCamera);
        if (pCameraComponent != nullptr) pCameraComponent->GetView(vPosition, vDirection);
        const float fFov = pCameraComponent != nullptr ? pCameraComponent->GetCurrentFov() : 0.0f;
        pLink->StoreCameraView(vPosition, vDirection, fFov);
    }
    // The step past the last frame ends the take.
    const int32_t iPreviousFrame = FrameOf(fActionTime);
    const int32_t iNewFrame = FrameOf(m_fTime);
    // The test uses the unsnapped clock: with 90 frames, 3.0 s is frame 90 and ends the take. It
    // returns before any actor is updated, so the last shown pose stays. Handing actors back is
    // left to End, which looks at m_bReachedEnd, and a further Advance does nothing because
    // m_bPlaying is now false.
    if (iNewFrame >= iFrames) {
        m_bPlaying = false;
        m_bEnded = true;
        m_bReachedEnd = true;
        if (ICutscenePlayerLink* pLink = GetPlayerLink()) pLink->OnNextCutscene(m_sNextCutscene);
        return;
    }
    // The main actor.
    CheckHandOver(*m_pMainActor, iPreviousFrame, iNewFrame);
    // Comes after the hand-over check, because that check may have just begun or ended the range
    // that decides how the level entity is updated.
    UpdateIngameEntity(*m_pMainActor, fDt);
    // A speed of 0 would divide by zero: the action then stays where it is.
    const float fStep = fSpeed != 0.0f ? std::fabs((fTarget - fActionTime) / fSpeed) : 0.0f;
    // The gap to the target is divided by the speed: 0.0167 s to go at 0.5 gives a step of 0.0333
    // s. On a hold frame the gap is 0 and the action stands still; when the clock then reaches
    // 1.04 s, the step from 1.0 s covers the whole gap at once.
    pMain->Update(fStep, false);
    pMain->UpdatePositionalSounds(false, 0.0f);
    // The other actors follow the main action's time.
    const float fMainTime = GetActionTime(pMain);
    // The main time was read after the main actor's update, so these actors get this step's time.
    // Setting it directly, instead of adding dt to each, keeps them from drifting apart through
    // rounding, holds or a changed speed.
    for (SActor* pActor : m_Actors) {
        if (pActor->m_pEntity == nullptr) continue;
        CheckHandOver(*pActor, iPreviousFrame, iNewFrame);
        UpdateIngameEntity(*pActor, fDt);
        if (CAnimationComponent* pAnimation = CAnimationComponent::Of(pActor->m_pEntity)) {
            pAnimation->m_bDrivenFromOutside = true;
            pAnimation->SetActionTime(fMainTime, true);
        }
        pActor->m_pEntity->Update(fDt, false);
        pActor->m_pEntity->UpdatePositionalSounds(false, 0.0f);
    }
    // Camera, lights and listener.
    if (pCamera != nullptr) {
        CAnimatedCameraCtrl* pAnimatedCtrl = CAnimatedCameraCtrl::Of(CCameraComponent::Of(pCamera));
        if (m_bAnimatedCtrl && pAnimatedCtrl != nullptr) pAnimatedCtrl->SetTime(fMainTime);
        // A step of 0, because the controller's time has just been set from the main action and
        // must not move further.
        if (CCameraComponent* pCameraComponent = CCameraComponent::Of(pCamera)) pCameraComponent->Update(0.0f);
    }
    // The light set counts in frames, not seconds: 2 s of the main action is passed as 60.
    if (m_pLightSet != nullptr) m_pLightSet->SetAnimationTime(fMainTime * kFramesPerSecond);
    // The listener at the animated camera, looking along its target direction.
    const CAnimatedCameraCtrl* pAnimatedCtrl = CAnimatedCameraCtrl::Of(CCameraComponent::Of(pCamera));
    // Done after the camera's update so that the sound is heard from this step's camera position.
    if (m_bAnimatedCtrl && pAnimatedCtrl != nullptr)
        SetListener(pAnimatedCtrl->m_vCurrentPos, pAnimatedCtrl->m_vDesiredDir);
}

// Treats the level entity by phase. While m_iRangeStart is 0 or more its range has not begun and
// it is updated in full; once begun, its model updater runs; after the hand-back its animation
// runs too. A step that is zero, negative or not a number changes nothing.
void CCutscene::UpdateIngameEntity(SActor& actor, float fDt) {
    CEntity* pIngame = actor.m_wpIngameEntity.Get();
    if (pIngame == nullptr || !(fDt > 0.0f)) return;
    if (actor.m_iRangeStart >= 0) {
        // Before its range the level entity plays on, without input.
        if (CInputComponent* pInput = CInputComponent::Of(pIngame); pInput != nullptr && pInput->IsEnabled()) {
            // Repeated on each step before the range, so input that arrives meanwhile cannot steer
            // the entity.
            pInput->ResetInputState();
        }
        CComponent* pMovement = pIngame->GetCachedComponent(E_CACHED_MOVEMENT);
        if (CPlayerMovement* pMove = CPlayerMovement::From(pMovement)) pMove->ResetMotion();
        pIngame->Update(fDt, false);
        return;
    }
    // The animation moves before the model updater, which then works with the new pose.
    if (actor.m_bHandedBack) {
        if (CAnimationComponent* pAnimation = CAnimationComponent::Of(pIngame)) pAnimation->Update(fDt);
    }
    UpdateModelUpdater(pIngame, fDt);
}

// Start calls this with frames -1 and 0, Advance with the frames before and after its step. A
// frame counts as reached when it lies after the previous frame and not after the new one, so a
// step from 38 to 42 still catches a range start of 40, and the next step does not catch it again.
void CCutscene::CheckHandOver(SActor& actor, int32_t iPreviousFrame, int32_t iNewFrame) {
    // The level entity, found once by name (a "=" name asks a script for it).
    if (!actor.m_sIngameEntityName.IsEmpty() && !actor.m_bIngameEntityFound) {
        // A copy, so that the actor keeps its "=" name: while no entity is found, the script is
        // asked again at the next check.
        CRntString sName = actor.m_sIngameEntityName;
        if (sName.CStr()[0] == '=') {
            CProps results;
            CRntString sFound;
            CallLuaFunctionWithResultsUnchecked(sName.CStr() + 1, &results, "");
            // A script that returns no name leaves an empty one, and the search in the level is
            // skipped.
            sName = results.GetString(CRntString("IngameEntityName"), sFound, false) ? sFound : CRntString();
        }
        CGameManager* pManager = CGameManager::GetInstancePtr();
        CEntity* pFound = pManager != nullptr && !sName.IsEmpty() ? pManager->FindEntity(sName) : nullptr;
        if (pFound != nullptr) {
            actor.m_wpIngameEntity.Assign(pFound->GetWeakRefTarget());
            // Stops further searches even if the entity later disappears. The weak pointer then
            // reads null and the cutscene's own actor is shown.
            actor.m_bIngameEntityFound = true;
        }
    }
    CEntity* pIngame = actor.m_wpIngameEntity.Get();
    if (pIngame != nullptr) {
        // Must be tested first: after a hand-back m_iRangeStart is already negative, so the next
        // branch would hide the level entity and bring the actor back.
        if (actor.m_bHandedBack) {
            // Given back: the level entity plays on, the actor stays hidden.
        } else if (actor.m_iRangeStart < 0 ||
                   (iPreviousFrame < actor.m_iRangeStart && actor.m_iRangeStart <= iNewFrame)) {
            // A negative start means the range has begun, so this branch is taken again on later
            // steps until the hand-back. An actor with the default of -1 takes over at the first
            // check that finds its level entity.
            actor.m_iRangeStart = -1;
            ShowComponents(pIngame, false);
            // Placed once, when the range begins: again every step would restart its action.
            if (!actor.m_bHandBackPrepared) PrepareHandBack(actor);
            actor.m_bHandBackPrepared = true;
            ShowComponents(actor.m_pEntity, true);
        } else {
            // Before its range the actor stays hidden, as the level entity is still the one on
            // screen.
            ShowComponents(actor.m_pEntity, false);
        }
    } else {
        ShowComponents(actor.m_pEntity, true);
    }
    // Tested after the range start, so a step that passes both takes over and gives back in one
    // go. With the default end of -1 this is never true, because the previous frame is not below
    // -1, and the hand-back waits for End.
    if (pIngame != nullptr && actor.m_iRangeStart < 0 && !actor.m_bHandedBack && iPreviousFrame < actor.m_iRangeEnd &&
        actor.m_iRangeEnd <= iNewFrame) {
        DoHandBack(actor);
    }
}

// Runs when the range begins, while the level entity is hidden, so that it already stands in place
// when DoHandBack shows it. Without a hand-back action or node it stays where it is. CheckHandOver
// counts it as prepared even after an early return and does not try again in this run.
void CCutscene::PrepareHandBack(SActor& actor) {
    CEntity* pIngame = actor.m_wpIngameEntity.Get();
    if (pIngame == nullptr || actor.m_sHandBackAction.IsEmpty() || actor.m_sHandBackNode.IsEmpty()) return;
    // The node relative to the root of the hand-back action.
    const float fHandBackTime = float(actor.m_iHandBackFrame) / kFramesPerSecond;
    CMatrix4x4 root, node;
    if (!GetActionNodeTransform(pIngame, actor.m_sHandBackAction, CRntString(), fHandBackTime, root) ||
        !GetActionNodeTransform(pIngame, actor.m_sHandBackAction, actor.m_sHandBackNode, fHandBackTime, node)) {
        return;
    }
    CMatrix4x4 relative;
    CMatrix4x4::Multiply(relative, root.GetInverse(), node);
    // The same node of the actor at the range end.
    const int32_t iEndFrame = actor.m_iRangeEnd >= 0 ? actor.m_iRangeEnd : GetMainFrames() - 1;
    // Without a range end the last frame of the main action is used: 90 frames give frame 89, or
    // 2.967 s, since frame 90 already ends the take.
    CMatrix4x4 actorNode;
    if (!GetActionNodeTransform(actor.m_pEntity, CRntString(), actor.m_sHandBackNode,
                                float(iEndFrame) / kFramesPerSecond, actorNode)) {
        return;
    }
    // All transforms have been read by now, so a node or action that could not be found leaves the
    // level entity unchanged. From here on it is reset, before its action starts and it gets its
    // new place.
    CComponent* pMovement = pIngame->GetCachedComponent(E_CACHED_MOVEMENT);
    if (CMovementComponent* pMove = CMovementComponent::From(pMovement)) pMove->ResetState(true);
    if (CAIComponent* pAi = CAIComponent::Of(pIngame)) pAi->Reset();
    if (CModelUpdaterComponent* pUpdater = CModelUpdaterComponent::Of(pIngame)) pUpdater->Reset();
    CAnimationComponent* pAnimation = CAnimationComponent::Of(pIngame);
    assert(pAnimation != nullptr);  // its action transforms were taken above
    // The player keeps its combat stance a while after the hand-back.
    if (pIngame == GetPlayer() && pAnimation->IsCurrentActionName(kRelaxLoop)) {
        // Applies when the player is already in this loop as the action starts; other level
        // entities and other loops keep their default.
        pAnimation->SetDefaultLoopForTime(CRntString(kRelaxLoop), kRelaxLoopTime);
    }
    pAnimation->StartHandBackAction(actor.m_sHandBackAction, fHandBackTime);
    // The placement.
    CMatrix4x4 placement;
    CMatrix4x4::Multiply(placement, actorNode, relative);
    pIngame->SetPosition(false, placement.GetTranslation());
    const CVector3D vAngles = placement.GetEulerAngles();
    CVector3D vForward(0.0f, 0.0f, std::fabs(vAngles.y) > kBackwardsAngle ? -1.0f : 1.0f);
    CMatrix4x4 rotation;
    rotation.MakeRotation(vAngles);
    CVector3D vFacing = rotation.TransformPoint(vForward);
    vFacing.Normalize();
    // Keeps just the heading about the vertical, so the entity stays upright even when the
    // placement is tilted. A facing along positive X gives 1.5708, along positive Z gives 0.
    pIngame->SetDirection(CVector3D(0.0f, std::atan2(vFacing.x, vFacing.z), 0.0f));
    // Steps of 0 bring pose and model up to the new action and place without letting time pass.
    if (CAnimationComponent* pAnimation = CAnimationComponent::Of(pIngame)) pAnimation->Update(0.0f);
    UpdateModelUpdater(pIngame, 0.0f);
}

// Called at the range end, or from End for actors not yet given back. The actor is hidden even
// when it has no level entity. m_bHandedBack is what keeps both callers from doing this twice in
// one run.
void CCutscene::DoHandBack(SActor& actor) {
    CEntity* pIngame = actor.m_wpIngameEntity.Get();
    ShowComponents(actor.m_pEntity, false);
    if (pIngame != nullptr) {
        if (CAnimationComponent* pAnimation = CAnimationComponent::Of(pIngame)) pAnimation->SetPoseFlags(false);
        CComponent* pEffects = pIngame->GetCachedComponent(E_CACHED_EFFECTS);
        if (CTypedObject::IsA(pEffects, CFXComponent::GetStaticType()))
            static_cast<CFXComponent*>(pEffects)->RemoveDamageOverlay();
        // The pose is copied before the entity is made visible, so it appears in the actor's last
        // pose and not in its own older one.
        CopySkeletonPose(actor.m_pEntity, pIngame);
        // The level entity may also be meant to stay hidden after the cutscene, so the flag of the
        // actor decides.
        pIngame->SetComponentsVisible(actor.m_bIngameEntityVisibleOnEnd);
    }
    actor.m_bHandedBack = true;
    actor.m_iRangeEnd = -1;
}

// Undoes what Start changed, using the values Start saved, so it belongs after a Start. It also
// serves after Advance has already cleared m_bPlaying, which is why it does not test that flag.
void CCutscene::End() {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    CEngine* pEngine = CEngine::GetInstance();
    m_bPlaying = false;
    m_bEnded = true;
    SetPackReleasable(true);
    SetLightsVisible(false, false);
    if (pEngine != nullptr) {
        pEngine->EnableDefaultLight(m_bSavedDefaultLight);
        pEngine->SetCinematicMode(false);
    }
    SetModelVisible(GetPlayer(), true);
    CScenario* pScenario = pManager != nullptr ? pManager->GetScenario() : nullptr;
    // The same condition as in Start, so the scenario is shown again in the cases where it was
    // hidden.
    if (!m_bKeepScenario && pScenario != nullptr) pScenario->ShowScenarioScene();
    // The camera.
    if (CEntity* pCamera = m_wpCamera.Get()) {
        CAnimatedCameraCtrl* pAnimatedCtrl = CAnimatedCameraCtrl::Of(CCameraComponent::Of(pCamera));
        if (m_bAnimatedCtrl && pAnimatedCtrl != nullptr) {
            // The controller was given the cutscene's own camera animation, so it is stopped and
            // set up with nothing before the cutscene can delete that animation.
            pAnimatedCtrl->Stop();
            pAnimatedCtrl->SetUp(nullptr, nullptr, nullptr);
        }
        if (CCameraComponent* pCameraComponent = CCameraComponent::Of(pCamera)) {
            // Restored before the update below, so the camera is brought up to date with the
            // game's planes.
            pCameraComponent->m_fDefaultNear = m_fSavedNear;
            pCameraComponent->m_fDefaultFar = m_fSavedFar;
            pCameraComponent->SnapAllCtrls();
            // The default exit time of -1 snaps the active controller; a time such as 0.5 passes
            // false.
            pCameraComponent->SnapActiveCtrl(m_fExitInterpTime <= kNoExitBlend);
            pCameraComponent->Update(0.0f);
        }
    }
    m_bAnimatedCtrl = false;
    // The actors: handed back only after the last frame.
    auto finish = [&](SActor* pActor) {
        if (pActor == nullptr || pActor->m_pEntity == nullptr) return;  // no main actor, or no entity
        // An interrupted take leaves m_bReachedEnd false and skips this. Actors that reached their
        // range end during playback are already handed back and are not handled again.
        if (m_bReachedEnd && !pActor->m_bHandedBack) DoHandBack(*pActor);
        pActor->m_pEntity->SetComponentsEnabled(false);
        if (CAnimationComponent* pAnimation = CAnimationComponent::Of(pActor->m_pEntity)) {
            pAnimation->FireEndEvents(pAnimation->GetCurrentAction());
        }
    };
    for (SActor* pActor : m_Actors) finish(pActor);
    finish(m_pMainActor);
    // Runs after the actors are finished, so the script finds the level entities already given
    // back. An interrupted take does not call it.
    if (m_bReachedEnd && !m_sEndCallback.IsEmpty() && !IsViewerMode())
        CallLuaFunctionUnchecked(m_sEndCallback.CStr(), "");
    // Cleared last, because the loop above still reads the hand-back flag; a later run can then
    // prepare and give back again.
    for (SActor* pActor : m_Actors) pActor->m_bHandedBack = pActor->m_bHandBackPrepared = false;
    if (m_pMainActor != nullptr) m_pMainActor->m_bHandedBack = m_pMainActor->m_bHandBackPrepared = false;
    // Puts the listener at the origin, looking along negative Z, so it does not stay at the last
    // camera position.
    if (m_bStoryCutscene) SetListener(CVector3D(0.0f, 0.0f, 0.0f), CVector3D(0.0f, 0.0f, -1.0f));
}

// Uses two ordinary steps instead of setting the end directly. The first crosses the remaining
// frames, so range starts and ends on the way are still noticed; the second takes the normal path
// for the end of a take, next cutscene included.
bool CCutscene::SkipToEnd() {
    if (!m_bSkippable || !HasMainAction()) return false;
    const float fDuration = GetDuration();
    // With 90 frames and the action at 1.0 s, the step is 3.0 - 0.0333 - 1.0 = 1.967 s. At a speed
    // of 1 the clock stands near 2.967 s, and the second step takes it to about 3.3 s, past frame
    // 90.
    Advance(float(FrameOf(fDuration)) / kFramesPerSecond - kOneFrame - GetActionTime(m_pMainActor->m_pEntity));
    Advance(kPastEndStep);
    return true;
}

// Moves the action alone; the take's clock m_fTime has its own setter, SetCutsceneTime. Negative
// frames are ignored.
void CCutscene::JumpToFrame(int32_t iFrame) {
    if (iFrame < 0 || !HasMainAction()) return;
    const int32_t iLast = GetMainFrames() - 1;
    // Limits the target to the last frame: asking for frame 200 of 90 gives 89.
    const int32_t iTarget = iFrame < iLast ? iFrame : iLast;
    CAnimationComponent* pAnimation = CAnimationComponent::Of(m_pMainActor->m_pEntity);
    pAnimation->SetActionTime(float(iTarget) / kFramesPerSecond, false);
    pAnimation->ResetFiredEvents();
}

void CCutscene::JumpToSkipPoint() {
    if (!m_bPlaying || !HasMainAction()) return;
    CAnimationComponent* pAnimation = CAnimationComponent::Of(m_pMainActor->m_pEntity);
    pAnimation->ResetFiredEvents();
    pAnimation->SetActionTime(kSkipPointTime, false);
    // The clock must move with the action: Advance computes its target from m_fTime, so an old
    // value would pull the action back towards the time before the jump.
    m_fTime = kSkipPointTime;
}

// When several actors share the name, the first in the list wins, and the main actor is found
// last. Actors without an entity are passed over.
CEntity* CCutscene::FindActorEntity(const CRntString& sName) const {
    // Length first, then the texts ignoring case.
    auto matches = [&](const SActor* pActor) {
        return pActor != nullptr && pActor->m_pEntity != nullptr &&
               pActor->m_pEntity->GetName().GetLength() == sName.GetLength() &&
               pActor->m_pEntity->GetName().Equals(sName.CStr());
    };
    for (SActor* pActor : m_Actors) {
        if (matches(pActor)) return pActor->m_pEntity;
    }
    return matches(m_pMainActor) ? m_pMainActor->m_pEntity : nullptr;
}

// The text has to be part of the entity's name, not the other way round. A short text can fit
// several actors, and then the list order decides.
CEntity* CCutscene::FindActorEntityLike(const CRntString& sText) const {
    auto matches = [&](const SActor* pActor) {
        return pActor != nullptr && pActor->m_pEntity != nullptr && sText.IsContainedIn(pActor->m_pEntity->GetName());
    };
    for (SActor* pActor : m_Actors) {
        if (matches(pActor)) return pActor->m_pEntity;
    }
    return matches(m_pMainActor) ? m_pMainActor->m_pEntity : nullptr;
}

void CCutscene::SetActorVisible(const CRntString& sText, bool bVisible) {
    CEntity* pEntity = FindActorEntityLike(sText);
    if (pEntity == nullptr) return;  // scripts may name no actor of this cutscene
    // Model, effects and chain are switched separately, so each must be named here. The model
    // updater component itself stays enabled, unlike in HideActors.
    SetModelVisible(pEntity, bVisible);
    EnableEffects(pEntity, bVisible);
    if (CChainComponent* pChain = CChainComponent::Of(pEntity)) pChain->SetEnabled(bVisible);
}

void CCutscene::HideActors() {
    auto hide = [](SActor* pActor) {
        if (pActor == nullptr || pActor->m_pEntity == nullptr) return;  // no main actor, or no entity
        // Switches the updater off as well as hiding its model. Start enables the actor's
        // components again when it prepares the actors.
        if (CComponent* pUpdater = ModelUpdaterOf(pActor->m_pEntity)) pUpdater->SetEnabled(false);
        SetModelVisible(pActor->m_pEntity, false);
        EnableEffects(pActor->m_pEntity, false);
        if (CChainComponent* pChain = CChainComponent::Of(pActor->m_pEntity)) pChain->SetEnabled(false);
    };
    for (SActor* pActor : m_Actors) hide(pActor);
    hide(m_pMainActor);
}
