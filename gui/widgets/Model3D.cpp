// CModel3D: the scene, the entities, the easing, the camera and the input of a 3D model view.
#include "gui/widgets/Model3D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "base/global/StrId.h"
#include "base/log/Log.h"
#include "base/math/FloatToInt.h"
#include "base/mem/Memory.h"
#include "base/packages/PackLoader.h"
#include "engine/items/camera/Camera.h"
#include "engine/items/camera/FovConversion.h"
#include "engine/items/effects/IEffect.h"
#include "engine/items/models/CameraAnimation.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/render/camera/RenderAnimationCamera.h"
#include "engine/scene/lights/SceneLight.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/animation/NodeNames.h"
#include "game/components/movement/model/IlvaroModelUpdater.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/input/IPadObserverRegistry.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/fx/FXComponent.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/GUIManager.h"
#include "gui/core/ScriptMethodTable.h"
#include "gui/core/Stage.h"
#include "services/sound/ISoundSystem.h"
#include "services/sound/SoundManager.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector2D;
using base::math::CVector3D;

namespace GUI {

// Shows a main entity and optional background entities in one scene slot of the engine, as an
// element of the GUI. Property setters and script calls mostly store targets and flags; Update
// then takes pad input, samples the camera path, updates the entities and calls Redraw, which
// rebuilds the main entity when that is pending and refreshes. A refresh eases the stored values,
// places the entities, sets the camera and passes on the draw order, in that sequence. The normal
// camera stays at the origin, so distance, height and yaw move the entities instead. Without a
// stage, updates are skipped and a pending rebuild waits.
DEFINE_TYPE(CModel3D) {}

namespace {

// Easing advances by a fixed thirtieth per refresh and takes no account of the frame time.
constexpr float kRefreshRate = 30.0f;
constexpr float kLinearThreshold = 0.01f;
constexpr float kAngularThreshold = 0.001f;
// A yaw at or below this counts as not set yet. Zero or -1 could not serve as the mark, since both
// are ordinary angles in radians.
constexpr float kUnsetYaw = -10000.0f;
// The limit under which an autorotation velocity or the length of a viewing direction is taken as
// zero.
constexpr float kEpsilon = 1.1920929e-7f;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
constexpr int32_t kInlinePriority = 2500;

// One eased value: a thirtieth of speed x distance per refresh; set at once while unset.
void Ease(float& fValue, float fTarget, float fSpeed, float fThreshold, bool bUnset) {
    // Callers pass true both for a value that has no start yet and for a negative speed, so a
    // negative speed means no easing at all.
    if (bUnset) {
        fValue = fTarget;
        return;
    }
    // With speed 3 and a gap of 10 the step is 3 * 10 / 30 = 1, a tenth of what is left, so the
    // value slows down as it nears the target. A speed of 30 closes the gap in one call. Within
    // the threshold the value stays where it is and is not set to the target.
    if (std::fabs(fTarget - fValue) > fThreshold) fValue += fSpeed * (fTarget - fValue) / kRefreshRate;
}

// The point turned by the yaw about the vertical axis.
CVector3D TurnY(const CVector3D& v, float fYaw) {
    // The yaw is in radians. A quarter turn takes (0, 0, 1) to (1, 0, 0), so a positive yaw turns
    // +z towards +x; y is unchanged.
    const float c = std::cos(fYaw);
    const float s = std::sin(fYaw);
    return CVector3D(v.x * c + v.z * s, v.y, -v.x * s + v.z * c);
}

// The entity's model item, or null.
engine::items::model::CSkeletalModel* ModelOf(const CEntity* pEntity) {
    const CModelUpdaterComponent* pUpdater = CModelUpdaterComponent::Of(pEntity);
    return pUpdater != nullptr ? pUpdater->GetModel() : nullptr;
}

CFXComponent* EffectsOf(const CEntity* pEntity) { return pEntity->GetComponent<CFXComponent>(CRntString("FX")); }

// The camera path's length in seconds; 0 without a clip.
float PathLength(engine::items::animation::CCameraAnimation* pPath) {
    if (pPath == nullptr || pPath->GetCameraAnimation() == nullptr) return 0.0f;  // no path, no length
    const engine::render::TCameraAnimInfo* pClip = pPath->GetCameraAnimation()->GetClip(0);
    return pClip != nullptr ? pClip->fDuration : 0.0f;
}

void DeleteEntity(CEntity*& pEntity) {
    if (pEntity == nullptr) return;  // deleting nothing is allowed
    // The pointer is passed by reference so that the caller's copy becomes null too; later null
    // checks and a second call then find no entity.
    base::mem::Delete(pEntity);
    pEntity = nullptr;
}

}  // namespace

// The name given here is a placeholder: UpdateInputRegistration replaces it with one that holds
// the object's path before the observer is added.
CModel3D::CModel3D() : m_padObserver("GUIModel3D", kPadMask) {}

CModel3D::~CModel3D() {
    // The registry was given the address of a member, so the observer has to be taken out before
    // this object's memory goes away. After OnRelease the flag is already false and this step is
    // skipped.
    if (m_bInputRegistered) {
        if (IPadObserverRegistry* pRegistry = GetPadObserverRegistry()) pRegistry->RemoveObserver(&m_padObserver);
    }
    DestroyCameraPath();
    DeleteEntity(m_pMainEntity);
    DestroyAllBackgroundEntities();
}

CModel3D* CModel3D::Find(CDisplayObject* pObject, const char* pszPath) {
    PROJECT_ASSERT(pszPath != nullptr);
    // The type is checked before the downcast, here for the container and below for the object
    // found. A path that leads to another kind of object gives null, just like a path that leads
    // nowhere.
    if (!CTypedObject::IsA(pObject, CDisplayObjectContainer::GetStaticType())) return nullptr;
    CDisplayObject* pFound = static_cast<CDisplayObjectContainer*>(pObject)->FindDescendant(CRntString(pszPath));
    return CTypedObject::IsA(pFound, GetStaticType()) ? static_cast<CModel3D*>(pFound) : nullptr;
}

// ---- Life

void CModel3D::SetDefaults() {
    CDisplayObject::SetDefaults();
    // Makes the first Redraw with a stage go through the full build, including the viewport.
    m_bRebuildPending = true;
    m_fAutorotateVelocity = 0.0f;
    m_fDefaultCenterToFloorDist = 100.0f;
    m_bApplyScaleToEntities = false;
    m_iDefMode = E_DEF_NONE;
    // Negative marks the camera distance as unset, so the first easing step jumps to the target.
    // The camera height below uses the same mark, and the negative speeds switch easing off until
    // a property sets them.
    m_fCameraDistance = -1.0f;
    m_fCurrentModelDistance = 0.0f;
    m_fDistanceInterpSpeed = -1.0f;
    // The limits start at the ends of the float range, so the model distance is unbounded until a
    // property narrows them.
    m_fMinModelDistance = -3.4028235e38f;
    m_fMaxModelDistance = 3.4028235e38f;
    m_fHeightInterpSpeed = -1.0f;
    m_fHeightTarget = 0.0f;
    m_fCameraHeight = -1.0f;
    m_fRotationInterpSpeed = -1.0f;
    m_fEntityYaw = kUnsetYaw;
    m_fPitchInterpSpeed = -1.0f;
    m_fPitchTarget = 0.0f;
    m_fCameraPitch = 0.0f;
    m_fDepthInterpSpeed = -1.0f;
    m_fDepthTarget = 0.0f;
    m_fCameraDepth = 0.0f;
    m_fCameraDepthOffset = 0.0f;
    m_sCameraTargetNode = "";
    m_vPosOffset = CVector3D(0.0f, 0.0f, 0.0f);
    m_vActionPosOffset = CVector3D(0.0f, 0.0f, 0.0f);
    m_bSnapPosition = false;
    m_sReplayAction = "";
    m_fManualRotationSpeed = 5.0f;
    m_fManualZoomSpeed = 5.0f;
    m_fCameraPathTime = 0.0f;
    m_fCameraPathSpeed = 1.0f;
}

void CModel3D::OnRelease() {
    // The observer goes first and the flag is cleared with it. UpdateInputRegistration, reached
    // through DestroyMainEntity, then finds nothing wanted and nothing registered, and returns
    // without removing it twice.
    if (m_bInputRegistered) {
        if (IPadObserverRegistry* pRegistry = GetPadObserverRegistry()) pRegistry->RemoveObserver(&m_padObserver);
        m_bInputRegistered = false;
        m_padObserver.m_iEventCount = 0;
    }
    // The camera path and the entities are destroyed before UnloadScene resets the stage and
    // clears the engine's items.
    DestroyCameraPath();
    DestroyMainEntity(true);
    DestroyAllBackgroundEntities();
    UnloadScene();
}

void CModel3D::InvalidateContent() {
    // Sets flags and builds nothing. The work is done by the next Redraw that has a stage, so
    // several changes in a row cost one rebuild.
    m_bRedrawDirty = true;
    m_bRebuildPending = true;
}

void CModel3D::OnPropertiesApplied() {
    // The inline path properties set this flag and leave the rebuild to this point, so setting
    // both paths leads to a single rebuild. BuildMainEntity clears the flag.
    if (!m_bInlinePending) return;
    // Replaces a class definition set earlier in the same batch, so the inline model wins. The
    // class name is emptied as well; otherwise setting that class again later would be taken as no
    // change.
    m_iDefMode = E_DEF_INLINE;
    m_sCharClass = "";
    InvalidateContent();
}

bool CModel3D::IsShown() { return IsDrawn(GetGlobals()); }

// ---- Scene

CRntString CModel3D::ScenePath(const CRntString& sName) const {
    const CGameManager* pManager = CGameManager::GetInstancePtr();
    // The result is "maps/levels/", the default path, the scene map, then the name as folder and
    // as file: a scene "a" ends in "/a/a.bqvsd". Nothing is put between the default path and the
    // scene map, so the default path must bring its own closing slash. Without a game manager that
    // part is left out.
    CRntString sPath("maps/levels/");
    if (pManager != nullptr) sPath += pManager->GetDefaultPath();
    sPath += kSceneMap;
    sPath += "/";
    sPath += sName;
    sPath += "/";
    sPath += sName;
    sPath += ".bqvsd";
    return sPath;
}

void CModel3D::LoadScene(const CRntString& sName) {
    const SDisplayPlacement& global = GetGlobals();
    if (global.m_iStage == SDisplayPlacement::kNoStage) return;
    // The slot has the same number as the stage. It is kept because UnloadScene and
    // FindStageOfSlot need it after the placement may have changed.
    m_iSceneSlot = global.m_iStage;
    // Kept so that UnloadScene can build the same path again; the pack set is unloaded by the id
    // of that path.
    m_sSceneName = sName;
    if (base::packages::CPackLoader* pLoader = base::packages::CPackLoader::GetInstancePtr()) {
        // The packs are queued and the requests processed before the engine is asked to load the
        // scene below.
        pLoader->QueuePackSet(CStrId(ScenePath(sName).CStr()));
        pLoader->ProcessRequests();
    }
    // The scene loads under the same level folder prefix as its packs.
    const CGameManager* pManager = CGameManager::GetInstancePtr();
    const char* szPrefix = pManager != nullptr ? pManager->GetDefaultPath().CStr() : "";
    CEngine::GetInstance()->LoadSceneIntoSlot(m_iSceneSlot, szPrefix, kSceneMap, sName.CStr(), true);
}

void CModel3D::UnloadScene() {
    // The two halves are independent: LoadSceneEnvironment sets a slot without a scene name, and
    // then there is no pack set to unload. A second call finds both marks cleared and does
    // nothing.
    if (m_iSceneSlot != kNoSlot) {
        // The stage is looked up through m_iSceneSlot, so the slot number may be reset only after
        // this.
        if (CStage* pStage = FindStageOfSlot()) pStage->ResetScene();
        // Emptied before the engine clears its items, so the list holds no light pointers at that
        // moment.
        m_lights.Clear();
        CEngine::GetInstance()->ClearItems(CEngine::kClearLevelRelease);
        m_iSceneSlot = kNoSlot;
    }
    if (!m_sSceneName.IsEmpty()) {
        if (base::packages::CPackLoader* pLoader = base::packages::CPackLoader::GetInstancePtr())
            pLoader->UnloadPackSet(CStrId(ScenePath(m_sSceneName).CStr()));
        m_sSceneName = "";
    }
}

CStage* CModel3D::FindStageOfSlot() const {
    const CGUIManager* pGui = CGUIManager::GetInstancePtr();
    return pGui != nullptr ? pGui->FindStageOfSlot(m_iSceneSlot) : nullptr;
}

void CModel3D::LoadSceneEnvironment(const CRntString& sName) {
    const SDisplayPlacement& global = GetGlobals();
    if (global.m_iStage == SDisplayPlacement::kNoStage) return;
    m_iSceneSlot = global.m_iStage;
    // The engine receives m_lights and the loop below goes over whatever the list holds after the
    // call.
    CEngine::GetInstance()->AddLightSetToSceneSlot(m_iSceneSlot, sName.CStr(), m_lights);
    // The first light that is not null gets the flag and the others have it turned off. For a list
    // of null, A, B, light A gets true and B gets false, because a null entry does not use up the
    // first place.
    bool bFirst = true;
    for (auto* e = m_lights.GetHead(); e != nullptr; e = e->GetNext()) {
        engine::scene::sceneItems::CSceneLight* pLight = e->GetValue();
        if (pLight == nullptr) continue;
        pLight->SetLightFlag(bFirst);
        pLight->SetLightMask(0xFFFFu);
        bFirst = false;
    }
}

// ---- Entities

CEntity* CModel3D::CreateClassEntity(const CRntString& sClass, const CRntString& sName) {
    GetGlobals();
    CCharClassManager* pClasses = CCharClassManager::GetInstance();
    // The class is loaded on demand. The result of the load is not looked at; the second search
    // decides whether the class exists, so a failed load and an unknown name both end in the null
    // return.
    if (pClasses->FindCharClass(sClass) == nullptr) pClasses->LoadCharClass(sClass, CRntString(""));
    CCharClass* pClass = pClasses->FindCharClass(sClass);
    if (pClass == nullptr) {
        LOG_DEBUG("gui", "Model3D '%s': no character class '%s'", m_sName.CStr(), sClass.CStr());
        return nullptr;
    }
    return pClasses->CreateEntityFromClass(false, sName, pClass, true, false, false);
}

CEntity* CModel3D::CreateInlineEntity() {
    CEntity* pEntity = CGameManager::Get().CreateEntity(kMainEntityName, false);
    if (pEntity == nullptr) return nullptr;  // creation refused
    auto* pUpdater =
        CreateTypedObjectByName<CModelUpdaterComponent>(CRntString("CModelUpdaterComponent"), base::mem::E_ALLOC_LOGIC);
    auto* pAnimation =
        CreateTypedObjectByName<CAnimationComponent>(CRntString("CAnimationComponent"), base::mem::E_ALLOC_LOGIC);
    // Each component is set up with its name and priority before it is added. From a successful
    // AddComponent on it is left to the entity; a refused one still belongs to this method and is
    // deleted here.
    if (pUpdater != nullptr) {
        pUpdater->Setup(CRntString("MODELUPDATER"), kInlinePriority, 0.0f);
        if (pEntity->AddComponent(pUpdater) == nullptr) {
            base::mem::Delete(pUpdater);
            // Set to null because the pointer is tested again below, where the model is loaded.
            // The animation pointer is not used after its own block and needs no reset.
            pUpdater = nullptr;
        }
    }
    if (pAnimation != nullptr) {
        pAnimation->Setup(CRntString("ANIMATION"), kInlinePriority, 0.0f);
        if (pEntity->AddComponent(pAnimation) == nullptr) base::mem::Delete(pAnimation);
    }
    pEntity->InitializeComponents();
    // The model is loaded after the components are initialized and before PreBeginPlay. The slot
    // index is set ahead of LoadModel, so the updater knows its scene slot when the load starts.
    if (pUpdater != nullptr) {
        pUpdater->SetSceneSlotIndex(GetGlobals().m_iStage);
        pUpdater->LoadModel(m_sInlineModelPath, CModelUpdaterComponent::TextureFolderOf(m_sInlineModelPath));
    }
    pEntity->PreBeginPlay();
    return pEntity;
}

void CModel3D::BuildMainEntity() {
    // False keeps the definition mode and the class name, which are read right below. The old
    // entity is gone before the new one is made, so both can carry the same fixed name.
    DestroyMainEntity(false);
    if (m_iDefMode == E_DEF_CHAR_CLASS) {
        m_pMainEntity = CreateClassEntity(m_sCharClass, CRntString(kMainEntityName));
    } else if (m_iDefMode == E_DEF_INLINE && !m_sInlineModelPath.IsEmpty()) {
        m_pMainEntity = CreateInlineEntity();
    }
    // A definition is used up by one build, whether or not it gave an entity. A rebuild with no
    // new definition therefore removes the current entity and leaves the view without one.
    m_iDefMode = E_DEF_NONE;
    m_bInlinePending = false;
    if (m_pMainEntity != nullptr) {
        // A new entity starts without the offset of an earlier action and is put straight at its
        // place at the next shown refresh.
        m_vActionPosOffset = CVector3D(0.0f, 0.0f, 0.0f);
        m_bSnapPosition = true;
        m_bRedrawDirty = true;
    }
}

void CModel3D::DestroyMainEntity(bool bClear) {
    DeleteEntity(m_pMainEntity);
    // Forgetting the class matters to SetStringProperty, which ignores a class equal to the stored
    // one. After a clearing call the same class can be set again and builds a new entity.
    if (bClear) {
        m_sCharClass = "";
        m_iDefMode = E_DEF_NONE;
    }
    GetGlobals();
    // Must follow the deletion: registration depends on m_pMainEntity, and with no entity the pad
    // observer is removed.
    UpdateInputRegistration();
    if (sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr()) pSound->ReleaseBanks(false);
}

CModel3D::SBackgroundEntity* CModel3D::FindBackground(const CRntString& sName) const {
    for (auto* n = m_backgroundEntities.GetHead(); n != nullptr; n = n->m_pNext) {
        // Relies on every record in the list having an entity. Names are not kept unique, so with
        // duplicates the first record in the list is the one found.
        const CRntString& sEntity = n->m_value->m_pEntity->GetName();
        if (sEntity.GetLength() == sName.GetLength() && CRntString::Compare(sEntity.CStr(), sName.CStr()) == 0)
            return n->m_value;
    }
    return nullptr;
}

void CModel3D::DestroyBackgroundEntity(SBackgroundEntity* pRecord) {
    for (auto* n = m_backgroundEntities.GetHead(); n != nullptr; n = n->m_pNext)
        if (n->m_value == pRecord) {
            // The search ends right after the removal, as the removed node must not be used to
            // step on. The record leaves the list before its entity is deleted, so no listed
            // record has a null entity.
            m_backgroundEntities.RemoveNode(n);
            break;
        }
    DeleteEntity(pRecord->m_pEntity);
    base::mem::Delete(pRecord);
}

void CModel3D::DestroyAllBackgroundEntities() {
    while (m_backgroundEntities.GetHead() != nullptr) DestroyBackgroundEntity(m_backgroundEntities.GetHead()->m_value);
}

void CModel3D::DestroyCameraPath() {
    if (m_pCameraPath == nullptr) return;  // no path made
    // The path was made by the engine as an item and was added to a scene slot, so the engine
    // destroys it and the plain delete used for entities is not used.
    CEngine::GetInstance()->DestroyItem(m_pCameraPath);
    m_pCameraPath = nullptr;
}

void CModel3D::SetAction(const CRntString& sAction, bool bFlag) {
    // Stored, and the clock restarted, before the checks below. An action given while there is no
    // entity is thus still remembered as the one to replay.
    m_sReplayAction = sAction;
    m_fReplayClock = 0.0f;
    CAnimationComponent* pAnimation = m_pMainEntity != nullptr ? CAnimationComponent::Of(m_pMainEntity) : nullptr;
    if (pAnimation == nullptr) return;  // no entity shown, or it has no animation
    // An action that is already current is not started again, and the entity is not snapped. Only
    // the stored replay action and its clock have changed by then.
    if (pAnimation->GetCurrentActionName() == sAction &&
        pAnimation->GetCurrentActionName().GetLength() == sAction.GetLength())
        return;
    // The flag is handed on inverted. The replay in Update passes true here, the same as a call
    // with the flag false.
    pAnimation->SetAction(sAction, !bFlag, false, true);
    m_vActionPosOffset = CVector3D(0.0f, 0.0f, 0.0f);
    m_bSnapPosition = true;
    m_bRedrawDirty = true;
}

void CModel3D::SetCameraPathTime(float fTime) {
    // Kept between 0 and the length of the path: with a clip of 4 seconds, 5 becomes 4 and -1
    // becomes 0. Without a path or clip the length is 0, and so is the time.
    m_fCameraPathTime = std::min(std::max(fTime, 0.0f), PathLength(m_pCameraPath));
    m_bRedrawDirty = true;
}

// ---- Input

void CModel3D::UpdateInputRegistration() {
    // Input is wanted while the view is enabled, has a main entity and has been told to process
    // input. A change to any of these has to be followed by a call to this method.
    const bool bWanted = GetGlobals().m_bEnabled && m_pMainEntity != nullptr && m_bProcessInput;
    // Acts on a change of state alone, which is why refreshes, setters and enabling can call it
    // freely.
    if (bWanted == m_bInputRegistered) return;
    m_bInputRegistered = bWanted;
    IPadObserverRegistry* pRegistry = GetPadObserverRegistry();
    if (bWanted) {
        // The path is read at registration, so the observer's name tells where the object was in
        // the tree at that time.
        CRntString sName("CModel3D:");
        sName += GetPath();
        m_padObserver.m_sName = sName;
        if (pRegistry != nullptr) pRegistry->AddObserver(&m_padObserver);
    } else {
        if (pRegistry != nullptr) pRegistry->RemoveObserver(&m_padObserver);
        // Drops events still waiting, so that they are not handled after a later registration.
        m_padObserver.m_iEventCount = 0;
    }
}

void CModel3D::ProcessPadEvents(float fDt) {
    float fTurn = 0.0f;
    for (int32_t i = 0; i < m_padObserver.m_iEventCount; ++i) {
        const SPadEvent& event = m_padObserver.m_aEvents[i];
        // Other kinds of event are passed over, but they are still dropped when the count is reset
        // at the end.
        if (event.m_iKind != E_PAD_EVENT_HELD) continue;
        if (event.m_uButton == kZoomInButton || event.m_uButton == kZoomOutButton) {
            const float fSign = event.m_uButton == kZoomInButton ? 1.0f : -1.0f;
            // Zooming moves along the camera path if there is one. Otherwise it goes through the
            // float property, so that the minimum and maximum distance apply. With zoom speed 5
            // and a frame of 0.02 seconds the distance changes by 0.1; the event's value is not
            // used.
            if (m_pCameraPath != nullptr) SetCameraPathTime(m_fCameraPathTime + fSign * fDt * m_fCameraPathSpeed);
            else
                SetFloatProperty(CRntString("CurrentModelDistance"),
                                 m_fCurrentModelDistance + fSign * fDt * m_fManualZoomSpeed);
        } else if (event.m_uButton == kTurnLeftButton) {
            // Turns are summed over the events, so equal left and right input cancels out. A value
            // of 1 at rotation speed 5 over 0.02 seconds turns by 0.1 radians.
            fTurn += event.m_fValue;
        } else if (event.m_uButton == kTurnRightButton) {
            fTurn -= event.m_fValue;
        }
    }
    // The events are used up here, once per update; without this the same ones would be applied
    // again in the next frame.
    m_padObserver.m_iEventCount = 0;
    if (fTurn != 0.0f) SetAngle(m_local.m_transform.m_fAngle + m_fManualRotationSpeed * fTurn * fDt);
}

// ---- Frame

void CModel3D::Update(float fDt) {
    CDisplayObject::Update(fDt);
    const SDisplayPlacement& global = GetGlobals();
    if (!global.m_bEnabled || global.m_iStage == SDisplayPlacement::kNoStage) return;
    // Input comes before the camera path because zooming may change the path time, which is then
    // sampled in the same frame.
    ProcessPadEvents(fDt);
    FollowCameraPath();
    if (m_pMainEntity != nullptr) {
        m_pMainEntity->Update(fDt, false);
        // The velocity is in radians per second and changes the object's own angle. The entity's
        // yaw follows that angle through the easing in ApplyEasing.
        if (std::fabs(m_fAutorotateVelocity) > kEpsilon)
            SetAngle(m_local.m_transform.m_fAngle + m_fAutorotateVelocity * fDt);
        CAnimationComponent* pAnimation = CAnimationComponent::Of(m_pMainEntity);
        // The clock runs while the name of the current action contains "relax" and stands still,
        // keeping its value, during other actions. With a period of 5, the stored action starts
        // after 5 seconds of relaxing in total since the clock was last reset.
        if (m_fReplayPeriod > 0.0f && !m_sReplayAction.IsEmpty() && pAnimation != nullptr &&
            std::strstr(pAnimation->GetCurrentActionName().CStr(), "relax") != nullptr) {
            m_fReplayClock += fDt;
            if (m_fReplayClock >= m_fReplayPeriod) {
                pAnimation->SetAction(m_sReplayAction, true, false, true);
                m_fReplayClock = 0.0f;
            }
        }
    }
    for (auto* n = m_backgroundEntities.GetHead(); n != nullptr; n = n->m_pNext)
        n->m_value->m_pEntity->Update(fDt, false);
    if (m_bUpdateSoundListener) {
        CStage* pStage = FindStageOfSlot();
        engine::items::camera::CCamera* pCamera = pStage != nullptr ? pStage->GetCamera() : nullptr;
        sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr();
        sound::ISoundSystem* pSystem = pSound != nullptr ? pSound->GetSoundSystem() : nullptr;
        // Both the camera and the sound system may be absent; the listener then stays where it
        // was. The view vector is scaled by the target distance, not by the eased one.
        if (pCamera != nullptr && pSystem != nullptr) {
            CVector3D vPosition, vUp, vRight;
            pCamera->GetWorldPosition(vPosition);
            const CVector3D* pDirection = pCamera->GetDirection();
            const CVector3D vView = pDirection != nullptr ? *pDirection * m_fCurrentModelDistance : CVector3D();
            pCamera->GetAxes(vUp, vRight);
            pSystem->SetListener(vPosition, vView, vUp);
        }
    }
    // Called on every update whatever the dirty flag says, because each refresh also carries the
    // easing one step further.
    Redraw();
}

void CModel3D::FollowCameraPath() {
    if (m_pCameraPath == nullptr) {
        // Without a path the view returns to a fixed field of view of 40 degrees.
        m_fFieldOfView = 40.0f;
        return;
    }
    const float fLength = PathLength(m_pCameraPath);
    CVector3D vPosition, vTarget;
    float fRoll = 0.0f, fFov = 0.0f;
    // The track is sampled by a fraction of its length: time 3 of 4 seconds gives 0.75. A length
    // of 0 gives 0, which avoids a division by zero.
    m_pCameraPath->SampleTrack(0, fLength > 0.0f ? m_fCameraPathTime / fLength : 0.0f, vPosition, vTarget, fRoll, fFov);
    // The path drives the same targets as the properties: z becomes the distance and y the height,
    // while x and the roll are not used. The distance is written directly, so the minimum and
    // maximum do not limit it.
    m_fCurrentModelDistance = vPosition.z;
    m_fHeightTarget = vPosition.y;
    const CVector3D vDirection = vTarget - vPosition;
    const float fDistance = vDirection.Length();
    // If position and target coincide there is no direction to take, so the last pitch and depth
    // stay in force.
    if (fDistance > kEpsilon) {
        const CVector3D vUnit = vDirection * (1.0f / fDistance);
        // This is the inverse of the direction built in ApplyCamera. Looking along (0, 0, -1)
        // gives pitch 0, and rising one unit for each unit forward gives 45 degrees, about 0.785.
        m_fPitchTarget = std::atan2(vUnit.y, -vUnit.z);
        m_fDepthTarget = fDistance;
    }
    CStage* pStage = FindStageOfSlot();
    engine::items::camera::CCamera* pCamera = pStage != nullptr ? pStage->GetCamera() : nullptr;
    const float fAspect = pCamera != nullptr ? pCamera->GetAspect() : 1.0f;
    // The track's angle is turned from radians to degrees and then from vertical to horizontal,
    // which takes the camera's aspect. Without a camera an aspect of 1 is used.
    m_fFieldOfView = engine::items::camera::VerticalToHorizontalFov(fFov * kRadToDeg, fAspect);
}

void CModel3D::Redraw() {
    m_bRedrawDirty = false;
    const SDisplayPlacement& global = GetGlobals();
    if (!m_bRebuildPending) {
        Refresh();
        return;
    }
    // The rebuild stays pending, so the entity is built by the first Redraw after the object gets
    // a stage.
    if (global.m_iStage == SDisplayPlacement::kNoStage) return;
    BuildMainEntity();
    Refresh();
    // The viewport is set here after a rebuild and in OnEnabled, not at ordinary refreshes.
    ApplyViewport();
    m_bRebuildPending = false;
}

void CModel3D::ApplyEasing() {
    // The distance is eased first because the depth further down is worked out from the eased
    // distance.
    Ease(m_fCameraDistance, m_fCurrentModelDistance, m_fDistanceInterpSpeed, kLinearThreshold,
         m_fCameraDistance < 0.0f || m_fDistanceInterpSpeed < 0.0f);
    Ease(m_fCameraHeight, m_fHeightTarget, m_fHeightInterpSpeed, kLinearThreshold,
         m_fCameraHeight < 0.0f || m_fHeightInterpSpeed < 0.0f);
    // The pitch steps from whichever of its turns lies nearest the target.
    if (m_fPitchInterpSpeed < 0.0f) {
        m_fCameraPitch = m_fPitchTarget;
    } else {
        float fFrom = m_fCameraPitch;
        // Takes the shorter way round. From 3.0 to -3.0 the plain gap is 6, but 3.0 - 2 pi is
        // about -3.283, only 0.283 away; at speed 3 the pitch then moves by about +0.028. The step
        // is added to the pitch itself, so the view does not jump by a turn.
        for (float fCandidate : {m_fCameraPitch - kTwoPi, m_fCameraPitch + kTwoPi})
            if (std::fabs(m_fPitchTarget - fCandidate) < std::fabs(m_fPitchTarget - fFrom)) fFrom = fCandidate;
        if (std::fabs(m_fPitchTarget - fFrom) > kAngularThreshold)
            m_fCameraPitch += m_fPitchInterpSpeed * (m_fPitchTarget - fFrom) / kRefreshRate;
    }
    // With a camera path the depth target has already been set by FollowCameraPath and must not be
    // overwritten.
    if (m_pCameraPath == nullptr) m_fDepthTarget = m_fCameraDepthOffset + m_fCameraDistance;
    Ease(m_fCameraDepth, m_fDepthTarget, m_fDepthInterpSpeed, kAngularThreshold, m_fDepthInterpSpeed < 0.0f);
    // The yaw eases by the plain difference, without the search for the nearest turn that the
    // pitch has.
    Ease(m_fEntityYaw, GetGlobals().m_transform.m_fAngle, m_fRotationInterpSpeed, kLinearThreshold,
         m_fEntityYaw <= kUnsetYaw || m_fRotationInterpSpeed < 0.0f);
}

void CModel3D::Refresh() {
    if (GetGlobals().m_iStage == SDisplayPlacement::kNoStage) return;
    CStage* pStage = FindStageOfSlot();
    // Easing also goes on while the view is hidden, so the values are up to date when it is shown
    // again.
    ApplyEasing();
    const bool bShown = IsShown();
    PlaceMainEntity(bShown);
    PlaceBackgroundEntities(bShown);
    // A missing stage leaves out the camera and nothing else; the entities are still placed.
    if (pStage != nullptr) ApplyCamera(*pStage, bShown);
    m_bRedrawDirty = false;
    ApplySortKey();
    // Done last so that an entity just built, or an enabled state that has changed, is reflected
    // in the pad registration.
    UpdateInputRegistration();
}

void CModel3D::PlaceMainEntity(bool bShown) {
    if (m_pMainEntity == nullptr) return;  // no entity shown
    m_pMainEntity->SetComponentsEnabled(bShown);
    // A hidden view leaves before the snap flag is used, so an entity built while hidden is still
    // put straight at its place when first shown.
    if (!bShown) return;
    float fNodeHeight = 0.0f;
    CAnimationComponent* pAnimation = CAnimationComponent::Of(m_pMainEntity);
    // The node's height is taken from the "relax" action whatever action is playing. If no node is
    // named or the query fails, the height stays 0 and the camera aims at the floor offset alone.
    if (!m_sCameraTargetNode.IsEmpty() && pAnimation != nullptr) {
        CVector3D vNode;
        if (pAnimation->QueryActionNode(CRntString("relax"), CStrId(m_sCameraTargetNode.CStr()), 0.0f, vNode, false,
                                        false))
            fNodeHeight = vNode.y;
    }
    CModelUpdaterComponent* pUpdater = CModelUpdaterComponent::Of(m_pMainEntity);
    engine::items::model::CSkeletalModel* pModel = pUpdater != nullptr ? pUpdater->GetModel() : nullptr;
    // Scale is written to the effects and the model while this flag is on. Turning it off does not
    // restore a scale of 1; the last one stays.
    if (m_bApplyScaleToEntities) {
        const float fScale = GetGlobals().m_transform.m_fScaleX;
        if (CFXComponent* pEffects = EffectsOf(m_pMainEntity))
            for (auto* e = pEffects->GetEffects().GetHead(); e != nullptr; e = e->GetNext())
                if (e->GetValue().m_pEffect != nullptr) e->GetValue().m_pEffect->SetUniformScale(fScale);
        if (pModel != nullptr) pModel->SetUniformScale(fScale);
    }
    float fFloor = m_fDefaultCenterToFloorDist;
    // A model with a floor node supplies its own offset; others use the DefaultCenterToFloorDist
    // property.
    if (pUpdater != nullptr && pUpdater->HasNode(NodeNames.floor)) fFloor = pUpdater->GetFloorOffset();
    // The target is used by ApplyEasing at the next refresh, since easing has already run in this
    // one. A floor of 100 and a node at 60 give 160; once eased, the entity stands at y = 100 -
    // 160 = -60. A camera path sets this target itself.
    if (m_pCameraPath == nullptr) m_fHeightTarget = fFloor + fNodeHeight;
    const CVector3D vLocal(m_vPosOffset.x + m_vActionPosOffset.x, fFloor + m_vPosOffset.y + m_vActionPosOffset.y,
                           m_vPosOffset.z + m_vActionPosOffset.z);
    // The camera stays at the origin looking towards -z, so its height and distance are subtracted
    // from the entity's position. With floor 100, camera height 100, distance 300 and no offsets,
    // the entity stands at (0, 0, -300). The offsets are turned with the yaw, the camera terms are
    // not.
    const CVector3D vPosition = TurnY(vLocal, m_fEntityYaw) + CVector3D(0.0f, -m_fCameraHeight, -m_fCameraDistance);
    const CVector3D vDirection(0.0f, m_fEntityYaw, 0.0f);
    // Used for one placement after a new entity or a new action, which sets position and direction
    // directly. Later placements go through StoreTransform.
    if (m_bSnapPosition) {
        m_pMainEntity->SetPosition(false, vPosition);
        m_pMainEntity->SetDirection(vDirection);
        m_bSnapPosition = false;
    } else {
        m_pMainEntity->StoreTransform(vPosition, vDirection);
    }
}

void CModel3D::PlaceBackgroundEntities(bool bShown) {
    for (auto* n = m_backgroundEntities.GetHead(); n != nullptr; n = n->m_pNext) {
        SBackgroundEntity& record = *n->m_value;
        CEntity* pEntity = record.m_pEntity;
        if (!bShown) {
            for (CComponent* pComponent : pEntity->GetComponents()) pComponent->SetEnabled(false);
            continue;
        }
        // Components that report being enabled manually are left as they are.
        for (CComponent* pComponent : pEntity->GetComponents())
            if (!pComponent->IsEnabledManually()) pComponent->SetEnabled(true);
        CVector3D vPosition, vAngles;
        // A relative entity turns with the main entity and follows the camera height; the other
        // kind follows the distance alone. With offset (0, 0, 50), a yaw of a quarter turn, height
        // 0 and distance 300, the first stands at (50, 0, -300) and the second at (0, 0, -250).
        if (record.m_bRelative) {
            vPosition =
                TurnY(record.m_vPosOffset, m_fEntityYaw) + CVector3D(0.0f, -m_fCameraHeight, -m_fCameraDistance);
            vAngles = record.m_vAngOffset + CVector3D(0.0f, m_fEntityYaw, 0.0f);
        } else {
            vPosition = record.m_vPosOffset + CVector3D(0.0f, 0.0f, -m_fCameraDistance);
            vAngles = record.m_vAngOffset;
        }
        pEntity->StoreTransform(vPosition, vAngles);
        // Uses the record's own scale, independent of the flag that scales the main entity.
        if (engine::items::model::CSkeletalModel* pModel = ModelOf(pEntity)) pModel->SetUniformScale(record.m_fScale);
    }
}

void CModel3D::ApplyCamera(CStage& stage, bool bShown) {
    engine::items::camera::CCamera* pCamera = stage.GetCamera();
    // A hidden view leaves the stage's camera as it is.
    if (pCamera == nullptr || !bShown) return;
    // The override replaces the camera's position, direction, lens and focus, while the entities
    // remain placed by distance and height. The stored direction is negated before it is handed
    // over.
    if (m_bOverrideEnabled) {
        pCamera->Setup(m_fOverrideFov, m_fOverrideNear, m_fOverrideFar, m_vOverridePos);
        pCamera->SetDirection(m_vOverrideDir * -1.0f);
        pCamera->SetFocusDistance(m_fOverrideDepth);
        return;
    }
    pCamera->Setup(m_fFieldOfView, CStage::kCameraNear, CStage::kCameraFar, CVector3D(0.0f, 0.0f, 0.0f));
    // Pitch 0 looks along (0, 0, -1) and a positive pitch looks up. The yaw is missing because it
    // is applied to the entities.
    pCamera->SetDirection(CVector3D(0.0f, std::sin(m_fCameraPitch), -std::cos(m_fCameraPitch)));
    pCamera->SetFocusDistance(m_fCameraDepth);
}

void CModel3D::ApplyViewport() {
    if (!m_bManagesViewport || m_pParent == nullptr) return;  // viewport left alone, or no parent to fit
    const SDisplayPlacement& global = GetGlobals();
    const int32_t iParentStage = m_pParent->GetGlobals().m_iStage;
    if (global.m_iStage == SDisplayPlacement::kNoStage || iParentStage == SDisplayPlacement::kNoStage) return;
    CEngine* pEngine = CEngine::GetInstance();
    d3d9::D3DVIEWPORT9 parent;
    pEngine->GetSceneSlotViewport(iParentStage, parent);
    const CVector2D vPosition = SDisplayTransform::ResolveOnScreen(global.m_transform);
    const CVector2D vSize = GetGlobalScaledSize();
    const float fWidth = static_cast<float>(parent.Width);
    const float fHeight = static_cast<float>(parent.Height);
    // Starts as a copy of the parent's viewport, so the fields not set below, such as the depth
    // range, are taken from the parent.
    d3d9::D3DVIEWPORT9 viewport = parent;
    // Position and size are fractions of the parent: X 100, width 1000 and a position of 0.25 give
    // 100 + 250 = 350. Clamping to 0 must come before the cast, because a negative number would
    // turn into a huge unsigned one. The right and bottom edges are not cut to the parent.
    viewport.X = parent.X + static_cast<uint32_t>(std::max(std::lround(vPosition.x * fWidth), 0L));
    viewport.Y = parent.Y + static_cast<uint32_t>(std::max(std::lround(vPosition.y * fHeight), 0L));
    viewport.Width = static_cast<uint32_t>(std::max(std::lround(vSize.x * fWidth), 0L));
    viewport.Height = static_cast<uint32_t>(std::max(std::lround(vSize.y * fHeight), 0L));
    pEngine->SetSceneSlotViewport(global.m_iStage, viewport);
    pEngine->SetSceneSlotColorClear(global.m_iStage, false);
}

void CModel3D::ApplySortKey() {
    m_bSortDirty = false;
    // An override takes the place of the draw order unless it equals kNoSortKey. The main entity
    // passes the key to its model and its effects, background entities to their models.
    const int32_t iKey = m_iSortKeyOverride != kNoSortKey ? m_iSortKeyOverride : m_iDrawOrder;
    if (m_pMainEntity != nullptr) {
        if (engine::items::model::CSkeletalModel* pModel = ModelOf(m_pMainEntity)) pModel->SetOrder(iKey);
        if (CFXComponent* pEffects = EffectsOf(m_pMainEntity))
            for (auto* e = pEffects->GetEffects().GetHead(); e != nullptr; e = e->GetNext())
                if (e->GetValue().m_pEffect != nullptr) e->GetValue().m_pEffect->SetOrder(iKey);
    }
    for (auto* n = m_backgroundEntities.GetHead(); n != nullptr; n = n->m_pNext)
        if (engine::items::model::CSkeletalModel* pModel = ModelOf(n->m_value->m_pEntity)) pModel->SetOrder(iKey);
}

void CModel3D::OnEnabled(SGUIEvent& event) {
    CDisplayObject::OnEnabled(event);
    // The base class has handled the event by now. The viewport and the pad registration are
    // brought up to date at once, without waiting for the next Update.
    MarkDirty();
    ApplyViewport();
    UpdateInputRegistration();
}

void CModel3D::OnDisabled(SGUIEvent& event) {
    UpdateInputRegistration();
    CDisplayObject::OnDisabled(event);
}

// ---- Properties

bool CModel3D::SetBoolProperty(const CRntString& sName, bool bValue) {
    if (sName == "ProcessInput") {
        m_bProcessInput = bValue;
        // Takes effect at once, while the other two properties here wait for a later redraw.
        UpdateInputRegistration();
    } else if (sName == "ApplyScaleToEntities") {
        m_bApplyScaleToEntities = bValue;
        m_bRedrawDirty = true;
    } else if (sName == "ManagesViewport") {
        m_bManagesViewport = bValue;
        m_bRedrawDirty = true;
    } else {
        return CDisplayObject::SetBoolProperty(sName, bValue);
    }
    return true;
}

bool CModel3D::SetFloatProperty(const CRntString& sName, float fValue) {
    struct SField {
        const char* szName;
        float CModel3D::*pField;
    };
    // Names in this table also mark the view for a redraw, those in the second table just store
    // the value. A new plain float property needs one row in the fitting table.
    static constexpr SField kRedrawFields[] = {
        {"CameraDepthOffset", &CModel3D::m_fCameraDepthOffset},
        {"MinModelDistance", &CModel3D::m_fMinModelDistance},
        {"MaxModelDistance", &CModel3D::m_fMaxModelDistance},
        {"DefaultCenterToFloorDist", &CModel3D::m_fDefaultCenterToFloorDist},
    };
    static constexpr SField kFields[] = {
        {"CameraPathAnimationSpeed", &CModel3D::m_fCameraPathSpeed},
        {"ManualRotationSpeed", &CModel3D::m_fManualRotationSpeed},
        {"ManualZoomSpeed", &CModel3D::m_fManualZoomSpeed},
        {"HeightInterpSpeed", &CModel3D::m_fHeightInterpSpeed},
        {"DistanceInterpSpeed", &CModel3D::m_fDistanceInterpSpeed},
        {"RotationInterpSpeed", &CModel3D::m_fRotationInterpSpeed},
        {"PitchInterpSpeed", &CModel3D::m_fPitchInterpSpeed},
        {"DepthInterpSpeed", &CModel3D::m_fDepthInterpSpeed},
        {"AutorotateVelocity", &CModel3D::m_fAutorotateVelocity},
    };
    for (const SField& field : kRedrawFields)
        if (sName == field.szName) {
            this->*field.pField = fValue;
            m_bRedrawDirty = true;
            return true;
        }
    for (const SField& field : kFields)
        if (sName == field.szName) {
            this->*field.pField = fValue;
            return true;
        }
    static constexpr const char* kPosOffsets[] = {"PosOffsetX", "PosOffsetY", "PosOffsetZ"};
    // The index ties the names to the axes, so both arrays must keep the order x, y, z.
    for (int32_t i = 0; i < 3; ++i)
        if (sName == kPosOffsets[i]) {
            float* const apAxes[] = {&m_vPosOffset.x, &m_vPosOffset.y, &m_vPosOffset.z};
            *apAxes[i] = fValue;
            m_bRedrawDirty = true;
            return true;
        }
    // With limits 100 and 500, a value of 50 becomes 100 and 700 becomes 500. The limits are
    // applied when this property is set; changing a limit later does not touch the distance
    // already stored.
    if (sName == "CurrentModelDistance") {
        // The minimum wins when it is at least the value.
        m_fCurrentModelDistance =
            m_fMinModelDistance >= fValue ? m_fMinModelDistance : std::min(fValue, m_fMaxModelDistance);
        return true;
    }
    return CDisplayObject::SetFloatProperty(sName, fValue);
}

bool CModel3D::SetStringProperty(const CRntString& sName, const char* pValue) {
    // Null is treated as an empty string for the names handled here; the base class gets the
    // pointer as it came.
    const CRntString sValue(pValue != nullptr ? pValue : "");
    if (sName == "CameraPathAnimation") {
        // The old path is removed first, so an empty value means no path, and the view goes back
        // to the distance and height properties.
        DestroyCameraPath();
        if (!sValue.IsEmpty()) {
            CEngine* pEngine = CEngine::GetInstance();
            m_pCameraPath = pEngine->CreateCameraAnimation(sValue.CStr());
            if (m_pCameraPath != nullptr) pEngine->AddItemToSceneSlot(m_pCameraPath, CEngine::kLevelSlot);
            SetCameraPathTime(0.0f);
        }
    } else if (sName == "CameraTargetNode") {
        m_sCameraTargetNode = sValue;
        m_bRedrawDirty = true;
    } else if (sName == "InlineDefModelPath") {
        // Stores the path and leaves the rebuild to OnPropertiesApplied.
        m_sInlineModelPath = sValue;
        m_bInlinePending = true;
    } else if (sName == "InlineDefAnimPath") {
        m_sInlineAnimPath = sValue;
        m_bInlinePending = true;
    } else if (sName == "EntityDefCharClass") {
        // An empty name or the class already stored is ignored, so applying the same properties
        // again does not rebuild the entity.
        if (!sValue.IsEmpty() && !(sValue == m_sCharClass && sValue.GetLength() == m_sCharClass.GetLength() &&
                                   std::strcmp(sValue.CStr(), m_sCharClass.CStr()) == 0)) {
            m_iDefMode = E_DEF_CHAR_CLASS;
            m_sCharClass = sValue;
            InvalidateContent();
        }
    } else if (sName == "GUIScene") {
        LoadScene(sValue);
    } else {
        return CDisplayObject::SetStringProperty(sName, pValue);
    }
    return true;
}

// ---- Script methods

void CModel3D::SetMainEntityFX(const char* szName, int32_t iVisible, int32_t iActive, bool bReset) {
    CFXComponent* pEffects = m_pMainEntity != nullptr ? EffectsOf(m_pMainEntity) : nullptr;
    engine::items::effect::IEffect* pEffect = pEffects != nullptr ? pEffects->FindEffect(szName) : nullptr;
    if (pEffect == nullptr) return;  // the entity may lack the effect
    // The restart comes before the two settings, so a state asked for explicitly has the last
    // word. An effect that is still emitting is not restarted.
    if (bReset && !pEffect->IsEmitting()) pEffect->Restart();
    // A negative number means leave as it is, which lets one method serve the calls that change
    // just visibility or just activity.
    if (iVisible >= 0) pEffect->SetVisible(iVisible != 0);
    if (iActive >= 0) pEffect->SetEmitting(iActive != 0);
}

void CModel3D::SetActivePower(float fPower) {
    // Scripts pass numbers as floats, so 0.5 is added before truncating: 0.9999 becomes 1.4999 and
    // then 1, not 0.
    const int32_t iPower = base::math::TruncToInt32(fPower + 0.5f);
    CMagicComponent* pMagic = m_pMainEntity != nullptr ? CMagicComponent::Of(m_pMainEntity) : nullptr;
    if (pMagic == nullptr) return;  // the entity may have no magic
    if (iPower == E_MAGIC_POWER_NONE) {
        pMagic->DeactivateActivePower(false);
    } else if (iPower == E_MAGIC_POWER_LIGHT) {
        // The component offers a toggle, so it is called when another power is active and skipped
        // otherwise. Asking twice for the same power changes nothing the second time.
        if (pMagic->GetActivePower() != E_MAGIC_POWER_LIGHT) pMagic->ToggleLightPower();
    } else if (iPower == E_MAGIC_POWER_DARK) {
        if (pMagic->GetActivePower() != E_MAGIC_POWER_DARK) pMagic->ToggleDarkPower();
    }
}

void CModel3D::SetIlvaroState(float fState) {
    const int32_t iState = base::math::TruncToInt32(fState + 0.5f);
    if (m_pMainEntity == nullptr) return;  // no entity shown
    auto* pUpdater = CModelUpdaterComponent::Of(m_pMainEntity);
    // The check protects the downcast below; an entity with another kind of model updater is left
    // alone.
    if (!CTypedObject::IsA(pUpdater, CIlvaroModelUpdater::GetStaticType())) return;
    static_cast<CIlvaroModelUpdater*>(pUpdater)->SetCurrentModel(iState);
    // State 2 shows and starts the mist. States 0 and 1 stop its emission and leave its visibility
    // alone, and any other state does not touch it.
    if (iState == 2) SetMainEntityFX("mist", 1, 1, false);
    else if (iState == 0 || iState == 1) SetMainEntityFX("mist", -1, 0, false);
}

int CModel3D::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs, lua_State* pState) {
    enum EMethod {
        E_SET_ACTION,
        E_RESET_FX,
        E_FX_ENABLED,
        E_FX_ACTIVE,
        E_REPLAY,
        E_LISTENER,
        E_OVERRIDE_POS,
        E_OVERRIDE_DIR,
        E_OVERRIDE_DEPTH,
        E_OVERRIDE_CFG,
        E_OVERRIDE_ENABLED,
        E_ACTIVE_POWER,
        E_ILVARO_STATE,
        E_ACTION_FROZEN,
        E_BG_RELATIVE,
        E_BG_POS,
        E_BG_ANG,
        E_BG_SCALE,
        E_DESTROY_MAIN,
        E_DESTROY_ALL,
        E_DESTROY_ALL_BG,
        E_DESTROY_BG,
        E_CREATE_BG,
        E_ENVIRONMENT
    };
    // Each row gives the script name, the argument format and the case to run: s is text, b a
    // flag, f a float. The read in the matching case below must use the same format and as many
    // targets.
    static constexpr SScriptMethod<EMethod> kMethods[] = {
        {"SetAction", "sb", E_SET_ACTION},
        {"ResetMainEntityFX", "sbb", E_RESET_FX},
        {"SetMainEntityFXEnabled", "sb", E_FX_ENABLED},
        {"SetMainEntityFXActive", "sb", E_FX_ACTIVE},
        {"ReplayActionEvery", "f", E_REPLAY},
        {"SetUpdateSoundListenerEnabled", "b", E_LISTENER},
        {"SetCameraOverridePos", "fff", E_OVERRIDE_POS},
        {"SetCameraOverrideDir", "fff", E_OVERRIDE_DIR},
        {"SetCameraOverrideDepth", "f", E_OVERRIDE_DEPTH},
        {"SetCameraOverrideCfg", "fff", E_OVERRIDE_CFG},
        {"SetCameraOverrideEnabled", "b", E_OVERRIDE_ENABLED},
        {"SetActivePower", "f", E_ACTIVE_POWER},
        {"SetIlvaroState", "f", E_ILVARO_STATE},
        {"SetActionFrozen", "b", E_ACTION_FROZEN},
        {"SetBackgroundEntityRelativeTransform", "sb", E_BG_RELATIVE},
        {"SetBackgroundEntityPosOffset", "sfff", E_BG_POS},
        {"SetBackgroundEntityAngOffset", "sfff", E_BG_ANG},
        {"SetBackgroundEntityScale", "sf", E_BG_SCALE},
        {"DestroyMainEntity", "", E_DESTROY_MAIN},
        {"DestroyAllEntities", "", E_DESTROY_ALL},
        {"DestroyAllBackgroundEntities", "", E_DESTROY_ALL_BG},
        {"DestroyBackgroundEntity", "s", E_DESTROY_BG},
        {"CreateBackgroundEntity", "ss", E_CREATE_BG},
        {"LoadSceneEnvironment", "s", E_ENVIRONMENT},
    };
    // Filled in by the match; the code after the switch runs for a real call alone, which is where
    // it is used.
    const SScriptMethod<EMethod>* pMethod = nullptr;
    switch (MatchScriptMethod(kMethods, sName, pArgs, pMethod)) {
        case EScriptMethodMatch::E_NOT_OURS: return CDisplayObject::CallScriptMethod(sName, pArgs, pState);
        case EScriptMethodMatch::E_PROBE: return 1;  // the method exists
        case EScriptMethodMatch::E_CALL: break;
    }
    // Shared by the cases as targets for the arguments; a text is read into a fixed buffer, a flag
    // into a byte.
    char acText[base::file::CRntFile::kTextFieldSize] = {};
    char acOther[base::file::CRntFile::kTextFieldSize] = {};
    uint8_t uA = 0, uB = 0;
    float f[3] = {};
    auto& values = pArgs->m_values;
    switch (pMethod->eMethod) {
        case E_SET_ACTION:
            values.ReadFormatFromStart("sb", acText, &uA);
            SetAction(CRntString(acText), uA != 0);
            break;
        case E_RESET_FX:
            values.ReadFormatFromStart("sbb", acText, &uA, &uB);
            SetMainEntityFX(acText, uA != 0, uB != 0, true);
            break;
        case E_FX_ENABLED:
            values.ReadFormatFromStart("sb", acText, &uA);
            SetMainEntityFX(acText, uA != 0, -1, false);
            break;
        case E_FX_ACTIVE:
            values.ReadFormatFromStart("sb", acText, &uA);
            SetMainEntityFX(acText, -1, uA != 0, false);
            break;
        case E_REPLAY:
            values.ReadFormatFromStart("f", &f[0]);
            // A period of 0 or less turns the replay off. What is replayed is the action last
            // given to SetAction.
            m_fReplayPeriod = f[0];
            break;
        case E_LISTENER:
            values.ReadFormatFromStart("b", &uA);
            m_bUpdateSoundListener = uA != 0;
            break;
        case E_OVERRIDE_POS:
        case E_OVERRIDE_DIR:
        case E_OVERRIDE_CFG:
            values.ReadFormatFromStart("fff", &f[0], &f[1], &f[2]);
            if (pMethod->eMethod == E_OVERRIDE_POS) {
                m_vOverridePos = CVector3D(f[0], f[1], f[2]);
            } else if (pMethod->eMethod == E_OVERRIDE_DIR) {
                m_vOverrideDir = CVector3D(f[0], f[1], f[2]);
            } else {
                // The script gives near, far and field of view in this order, whereas the camera's
                // Setup takes the field of view first.
                m_fOverrideNear = f[0];
                m_fOverrideFar = f[1];
                m_fOverrideFov = f[2];
            }
            m_bRedrawDirty = true;
            break;
        case E_OVERRIDE_DEPTH:
            values.ReadFormatFromStart("f", &f[0]);
            m_fOverrideDepth = f[0];
            m_bRedrawDirty = true;
            break;
        case E_OVERRIDE_ENABLED:
            values.ReadFormatFromStart("b", &uA);
            m_bOverrideEnabled = uA != 0;
            m_bRedrawDirty = true;
            break;
        case E_ACTIVE_POWER:
            values.ReadFormatFromStart("f", &f[0]);
            SetActivePower(f[0]);
            break;
        case E_ILVARO_STATE:
            values.ReadFormatFromStart("f", &f[0]);
            SetIlvaroState(f[0]);
            break;
        case E_ACTION_FROZEN:
            values.ReadFormatFromStart("b", &uA);
            if (m_pMainEntity != nullptr)
                if (CAnimationComponent* pAnimation = CAnimationComponent::Of(m_pMainEntity))
                    pAnimation->SetFrozen(uA != 0);
            break;
        case E_BG_RELATIVE:
        case E_BG_SCALE: {
            SBackgroundEntity* pRecord = nullptr;
            if (pMethod->eMethod == E_BG_RELATIVE) {
                values.ReadFormatFromStart("sb", acText, &uA);
                // An unknown name leaves the record null, so nothing is changed and no redraw is
                // asked for.
                if ((pRecord = FindBackground(CRntString(acText))) != nullptr) pRecord->m_bRelative = uA != 0;
            } else {
                values.ReadFormatFromStart("sf", acText, &f[0]);
                if ((pRecord = FindBackground(CRntString(acText))) != nullptr) pRecord->m_fScale = f[0];
            }
            if (pRecord != nullptr) m_bRedrawDirty = true;
            break;
        }
        case E_BG_POS:
        case E_BG_ANG:
            values.ReadFormatFromStart("sfff", acText, &f[0], &f[1], &f[2]);
            // The two methods differ in the vector they write, which the conditional picks as the
            // target of the assignment.
            if (SBackgroundEntity* pRecord = FindBackground(CRntString(acText))) {
                (pMethod->eMethod == E_BG_POS ? pRecord->m_vPosOffset : pRecord->m_vAngOffset) =
                    CVector3D(f[0], f[1], f[2]);
                m_bRedrawDirty = true;
            }
            break;
        case E_DESTROY_MAIN: DestroyMainEntity(true); break;
        case E_DESTROY_ALL:
            DestroyMainEntity(true);
            DestroyAllBackgroundEntities();
            break;
        case E_DESTROY_ALL_BG: DestroyAllBackgroundEntities(); break;
        case E_DESTROY_BG:
            values.ReadFormatFromStart("s", acText);
            if (SBackgroundEntity* pRecord = FindBackground(CRntString(acText))) DestroyBackgroundEntity(pRecord);
            break;
        case E_CREATE_BG: {
            values.ReadFormatFromStart("ss", acText, acOther);
            // The script passes the entity's name first and the class second, the reverse of the
            // order CreateClassEntity takes.
            CEntity* pEntity = CreateClassEntity(CRntString(acOther), CRntString(acText));
            if (pEntity == nullptr) break;
            auto* pRecord = base::mem::New<SBackgroundEntity>(base::mem::E_ALLOC_GUI);
            // If the record cannot be made or listed, both it and the entity are deleted here,
            // since nothing else holds them.
            if (pRecord == nullptr || m_backgroundEntities.PushBack(pRecord) == nullptr) {
                base::mem::Delete(pRecord);
                base::mem::Delete(pEntity);
                break;
            }
            // Must be set before the list is next searched or updated, because those loops use the
            // entity of every record without a null check.
            pRecord->m_pEntity = pEntity;
            break;
        }
        case E_ENVIRONMENT:
            values.ReadFormatFromStart("s", acText);
            LoadSceneEnvironment(CRntString(acText));
            break;
    }
    return 0;
}

}  // namespace GUI
