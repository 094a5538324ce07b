// CAction and the free helpers on actions.
#include "game/components/movement/animation/Action.h"

#include <cmath>

#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/items/models/SkeletalModelAnimation.h"
#include "engine/items/models/SkeletalModelSecondaryAnimation.h"
#include "game/world/charclass/CharClassAnim.h"

using engine::items::animation::CSkeletalModelAnimation;
using engine::items::animation::CSkeletalModelSecondaryAnimation;

// The id is written to *puId before the item exists, so after an out-of-memory or a failed
// FinishItemCreation the caller gets null together with a non-zero id. Success is told by the
// pointer, not by the id.
CSkeletalModelAnimation* CreateSkeletalAnimationItem(const char* pAnimationPath, uint32_t* puId) {
    if (puId != nullptr) *puId = 0;
    CEngine* pEngine = CEngine::GetInstance();
    const uint32_t uId = pEngine->TakeNextItemId();
    if (puId != nullptr) *puId = uId;
    auto* pItem = base::mem::New<CSkeletalModelAnimation>(base::mem::E_ALLOC_GRX, uId);
    // Out of memory: the allocator reports it.
    if (pItem == nullptr) return nullptr;
    // Init, the resource of the path (none without one) and the registry entry.
    if (!pEngine->FinishItemCreation(pItem, pAnimationPath)) {
        // The item has not been handed out yet, so it is given back here: Release runs while the
        // object still exists, then its memory goes.
        pItem->Release();
        base::mem::Delete(pItem);
        return nullptr;
    }
    return pItem;
}

// Takes the same steps as CreateSkeletalAnimationItem, with ids from the same engine counter; only
// the class of the item differs. A change to the order of id, creation and clean-up belongs in
// both.
CSkeletalModelSecondaryAnimation* CreateSecondaryAnimationItem(const char* pAnimationPath, uint32_t* puId) {
    if (puId != nullptr) *puId = 0;
    CEngine* pEngine = CEngine::GetInstance();
    const uint32_t uId = pEngine->TakeNextItemId();
    if (puId != nullptr) *puId = uId;
    auto* pItem = base::mem::New<CSkeletalModelSecondaryAnimation>(base::mem::E_ALLOC_GRX, uId);
    // Out of memory: the allocator reports it.
    if (pItem == nullptr) return nullptr;
    if (!pEngine->FinishItemCreation(pItem, pAnimationPath)) {
        pItem->Release();
        base::mem::Delete(pItem);
        return nullptr;
    }
    return pItem;
}

// Frames count from 0: a duration of 1.0 s gives floor(30) - 1 = 29, and 0.5 s gives floor(15) - 1
// = 14. A duration of 0 gives -1, so a loop from frame 0 up to the last frame does not run at all.
int32_t GetActionLastFrame(const CAction* pAction) {
    const float fDuration = GetActionDuration(pAction);
    return static_cast<int32_t>(std::floor(fDuration * CCharClassAnim::kFramesPerSecond)) - 1;
}

// The length comes from the class definition, not from the playback item. An action made by
// CreateAction alone has no definition until PopulateActions sets one, and counts as 0 seconds
// long until then.
float GetActionDuration(const CAction* pAction) {
    return pAction != nullptr && pAction->m_pDefinition != nullptr ? pAction->m_pDefinition->m_fDuration : 0.0f;
}

// Leaves m_pDefinition null and the playback unattached; CAnimationComponent::CreateAction
// attaches it, and PopulateActions fills in the definition and the remaining rules. An item whose
// resource is missing is kept, so m_pPlayback can be set and still have nothing to play.
CAction::CAction(const base::global::CRntString& sName, const char* pAnimationPath, bool bLoop, int32_t iPriority)
    : m_sName(sName), m_bLoop(bLoop), m_iPriority(iPriority), m_sNextAction(""), m_sGroups("") {
    uint32_t uId = 0;
    m_pPlayback = CreateSkeletalAnimationItem(pAnimationPath, &uId);
    if (m_pPlayback != nullptr) CEngine::GetInstance()->AddItemToSceneSlot(m_pPlayback, 0);
    // A damaged file is named by its loader; a missing one here.
    if (m_pPlayback != nullptr && m_pPlayback->GetResource() == nullptr && pAnimationPath != nullptr &&
        pAnimationPath[0] != '\0')
        LOG_WARN("animation", "action '%s': its animation \"%s\" is missing; the action plays none", sName.CStr(),
                 pAnimationPath);
}

// The item is registered with the engine and sits in a scene slot, so the engine destroys it
// instead of a plain delete here.
CAction::~CAction() {
    if (m_pPlayback != nullptr) {
        // The engine may already be gone at shut-down.
        if (CEngine* pEngine = CEngine::GetInstancePtr()) pEngine->DestroyItem(m_pPlayback);
        m_pPlayback = nullptr;
    }
}

void CAction::AttachToModel(engine::items::model::CSkeletalModel* pModel) {
    if (pModel != nullptr && m_pPlayback != nullptr) pModel->AddToAnimation(m_pPlayback);
}

void CAction::SetTime(float fSeconds) {
    if (m_pPlayback != nullptr) m_pPlayback->Play(fSeconds, false);
}

bool CAction::QueryNodeAtTime(base::global::CStrId idNode, float fTime, base::math::CVector3D& vOut, bool bUseCache,
                              bool bToWorld) const {
    // An action without a playback (no model to attach to) has no nodes.
    if (m_pPlayback == nullptr) return false;
    // With a duration of 1.0 s the last frame is 29, so a negative time samples at 29 / 30, about
    // 0.967 s, and not at the very end of the animation.
    if (fTime < 0.0f) fTime = static_cast<float>(GetActionLastFrame(this)) / CCharClassAnim::kFramesPerSecond;
    return m_pPlayback->SampleNode(idNode, fTime, vOut, bUseCache, bToWorld);
}
