// CFXPoolManager: effect pools, live effects, attachments, overlays and preloaded models.
#include "game/world/fx/FXPoolManager.h"

#include <cstring>

#include "base/global/RntString.h"
#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "engine/facade/Engine.h"
#include "engine/items/effects/CurveParticlesEffect.h"
#include "engine/items/effects/CustomMaterialEffect.h"
#include "engine/items/effects/IEffect.h"
#include "engine/items/effects/LightEffect.h"
#include "engine/items/effects/LightningEffect.h"
#include "engine/items/effects/ModelEffect.h"
#include "engine/items/effects/ParticleSystemEffect.h"
#include "engine/items/effects/RagdollEffect.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/world/fx/FXAttachment.h"
#include "game/world/fx/FXAttachmentEntity.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;
using engine::items::effect::IEffect;

namespace {

// Hands effect items to game logic and takes them back, reusing a preloaded one where a pool has
// one free and loading a new one otherwise. Loads run between pushing resource search folders and
// popping the same number again. An effect given up goes either straight through ReleaseEffect or
// onto the live list, which Update drains as effects stop being active. Attachments have their own
// list, walked first in Update. Shut-down takes the overlays, then the attachments, live effects,
// preloaded models and pools.
constexpr const char* kFxTextures = "system/fx/textures/";
constexpr const char* kFxTexturesAdditional = "system/fx/textures/additional/";
constexpr const char* kModelTextures = "system/engine/models/textures/";
constexpr uint32_t kPoolBuckets = 37;

// Counts each push in iPushed, so that the caller can hand PopFolders the exact number to undo.
void PushFolder(const CStrId& folder, int32_t& iPushed) {
    base::res::CResManager::GetInstance()->PushSearchPath(folder);
    ++iPushed;
}

// Length of the folder part of a path (up to and including its last "/"), 0 without one.
int32_t FolderLength(const char* pPath) {
    // For "system/fx/generic/blood.bcptl" the last slash is at index 17, so the result is 18, the
    // length of "system/fx/generic/".
    PROJECT_ASSERT(pPath != nullptr);
    const char* pSlash = std::strrchr(pPath, '/');
    return pSlash != nullptr ? static_cast<int32_t>(pSlash - pPath + 1) : 0;
}

void PushFolderTextures(const char* pPath, int32_t& iPushed) {
    const int32_t iFolder = FolderLength(pPath);
    // Joins the folder part and the 9 characters of "textures/": "system/fx/generic/blood.bcptl"
    // gives "system/fx/generic/textures/". A path without a slash gives plain "textures/".
    CRntString folder(pPath, iFolder, "textures/", 9);
    PushFolder(CStrId(folder.GetText(), folder.GetLength()), iPushed);
}

const char* KeyOf(IEffect* pEffect) {
    // An effect that failed to load is null: it has no key.
    return pEffect != nullptr ? pEffect->GetResourceName() : nullptr;
}

}  // namespace

// ---- Singleton

void CFXPoolManager::DestroyInstance() {
    CFXPoolManager* p = s_pInstance;
    if (p == nullptr) return;  // never made, or already destroyed
    // The destructor is called by hand, apart from freeing the memory, so that s_pInstance can
    // stay set while it runs and be cleared before the storage goes.
    p->~CFXPoolManager();
    s_pInstance = nullptr;
    base::mem::MemFree(p);
}

// ---- Construction

CFXPoolManager::CFXPoolManager() : m_pools(kPoolBuckets, true, base::mem::E_ALLOC_RNTHASH) {
    // An overlay that fails to load stays null; the destructor can still pass it to ReleaseEffect,
    // which ignores null.
    m_pDamageOverlay = CreateOverlay(kDamageOverlayPath);
    m_pSelectedHigh = CreateOverlay(kSelectedHighPath);
    m_pSelectedLow = CreateOverlay(kSelectedLowPath);
}

CFXPoolManager::~CFXPoolManager() {
    // The overlays go while the attachment list and the pool table are still intact, because
    // ReleaseEffect searches both.
    ReleaseEffect(m_pDamageOverlay, 0);
    ReleaseEffect(m_pSelectedHigh, 0);
    ReleaseEffect(m_pSelectedLow, 0);
    m_pDamageOverlay = m_pSelectedHigh = m_pSelectedLow = nullptr;
    // The attachments first: released ones hand their effects to the live list, which
    // ClearPools then empties, so none is left behind.
    while (!m_attachments.IsEmpty()) {
        CFXAttachment* pAttachment = m_attachments.GetHead()->m_value;
        // Unlinked before it is deleted, so the list never holds a dead attachment while the
        // deletion gives its effect back.
        m_attachments.PopFront();
        DeleteAttachment(pAttachment);
    }
    ClearPools();
}

IEffect* CFXPoolManager::CreateOverlay(const char* pPath) {
    CEngine* pEngine = CEngine::GetInstance();
    int32_t iPushed = 0;
    PushFolder(kFxTextures, iPushed);
    PushFolder(kModelTextures, iPushed);
    IEffect* pEffect = pEngine->CreateCustomMaterialEffect(pPath);
    // The folders are needed only during the load and are popped whether or not it worked.
    PopFolders(iPushed);
    if (pEffect != nullptr) pEngine->AddItemToSceneSlot(pEffect, 0);
    return pEffect;
}

// ---- Loading

IEffect* CFXPoolManager::CreateEffectItem(EFXKind eKind, const char* pPath) {
    CEngine* pEngine = CEngine::GetInstance();
    // The caller pushes the texture folders first. A number without a case, such as 6, falls
    // through to null, which callers handle like a failed load.
    switch (eKind) {
        case E_FX_KIND_PARTICLES: return pEngine->CreateParticleSystemEffect(pPath);
        case E_FX_KIND_RAGDOLL: return pEngine->CreateRagdollEffect(pPath);
        case E_FX_KIND_LIGHT: return pEngine->CreateLightEffect(pPath);
        case E_FX_KIND_MODEL: return pEngine->CreateModelEffect(pPath);
        case E_FX_KIND_CUSTOM_MATERIAL: return pEngine->CreateCustomMaterialEffect(pPath);
        case E_FX_KIND_LIGHTNING: return pEngine->CreateLightningEffect(pPath);
        case E_FX_KIND_CURVE_PARTICLES: return pEngine->CreateCurveParticlesEffect(pPath);
    }
    return nullptr;
}

// Returns 3: the two shared texture folders and the one beside the effect's own file. The caller
// must pass this to PopFolders on every way out, or the folders stay on the search path for later
// loads.
int32_t CFXPoolManager::PushEffectFolders(const char* pPath) {
    int32_t iPushed = 0;
    PushFolder(kFxTextures, iPushed);
    PushFolder(kFxTexturesAdditional, iPushed);
    PushFolderTextures(pPath, iPushed);
    return iPushed;
}

// Takes folders off in the reverse order of pushing, so pushes made in between must already have
// been popped. A count of zero pops nothing.
void CFXPoolManager::PopFolders(int32_t iCount) {
    base::res::CResManager* pRes = base::res::CResManager::GetInstance();
    for (int32_t i = 0; i < iCount; ++i) pRes->PopSearchPath();
}

// ---- Handing out and taking back

CFXPool* CFXPoolManager::FindPool(const char* pPath) const {
    // No path (an effect without a resource) has no pool.
    if (pPath == nullptr) return nullptr;
    TPoolHash::SElement* pElement = m_pools.FindByName(pPath);
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

// Tests the path, not membership: an extra effect loaded because its pool had none free counts as
// pooled as well. It still ends correctly, since ReleaseEffect destroys what the pool does not
// hold.
bool CFXPoolManager::IsPooled(IEffect* pEffect) const { return FindPool(KeyOf(pEffect)) != nullptr; }

IEffect* CFXPoolManager::GetEffect(const char* pPath, int iSceneSlot, EFXKind eKind) {
    IEffect* pEffect = nullptr;
    // Pooled effects live in scene slot 0, so a request for another slot skips the pool and loads.
    // eKind matters only for a load; a pooled effect has the kind its pool was created with.
    if (iSceneSlot == 0) {
        if (CFXPool* pPool = FindPool(pPath)) pEffect = pPool->Acquire();
    }
    if (pEffect == nullptr) {
        const int32_t iPushed = PushEffectFolders(pPath);
        pEffect = CreateEffectItem(eKind, pPath);
        if (pEffect != nullptr) CEngine::GetInstance()->AddItemToSceneSlot(pEffect, iSceneSlot);
        // Popped before the null check, so that a failed load cannot leave through the guard with
        // folders still pushed.
        PopFolders(iPushed);
        PROJECT_GUARD(pEffect != nullptr, "fx", nullptr);
    }
    // Needed for the pooled case: Fill and Release both leave effects hidden.
    pEffect->SetVisible(true);
    return pEffect;
}

IEffect* CFXPoolManager::SpawnEffect(const char* pPath, const CVector3D& vPosition, const CVector3D& vRotation,
                                     bool bAffectedByTimeFactor) {
    IEffect* pEffect = GetEffect(pPath, 0);
    if (pEffect == nullptr) return nullptr;  // reported by GetEffect
    pEffect->SetPosition(vPosition);
    pEffect->SetRotation(vRotation);
    pEffect->SetVisible(true);
    pEffect->SetFollowTimeScale(bAffectedByTimeFactor);
    // Given back at once, while it still plays. The returned pointer is good for further set-up
    // only: the effect is released once it has played out, so the caller must neither keep it nor
    // release it.
    ReturnEffect(pEffect);
    return pEffect;
}

bool CFXPoolManager::ReleaseEffect(IEffect* pEffect, int iSceneSlot) {
    // A null effect (one that failed to load) releases nothing.
    if (pEffect == nullptr) return false;
    // Comes first, so that no attachment goes on moving the effect, or gives it back a second
    // time, after it has been pooled or destroyed.
    RemoveAttachments(pEffect);
    // Without detaching, a pooled effect would carry its old parent and children into its next
    // use.
    pEffect->DetachFromParent();
    pEffect->DetachChildren();
    if (iSceneSlot == 0) {
        CFXPool* pPool = FindPool(KeyOf(pEffect));
        // The pool refuses an effect it does not hold. With a pool of 4 all in use, a fifth effect
        // of that path is newly loaded; here Release finds no match, returns false, and the engine
        // destroys the effect.
        if (pPool != nullptr && pPool->Release(pEffect)) return true;
    }
    // At shut-down the engine may be gone before the pools.
    CEngine* pEngine = CEngine::GetInstancePtr();
    return pEngine != nullptr && pEngine->DestroyItem(pEffect);
}

void CFXPoolManager::ReturnEffect(IEffect* pEffect) {
    // A null effect (one that failed to load) returns nothing.
    if (pEffect == nullptr) return;
    if (IsPooled(pEffect)) {
        // The effect only joins the list here and keeps playing; Update calls ReleaseEffect once
        // it is no longer active. The list is not searched for duplicates, so an effect must be
        // returned only once.
        m_liveEffects.PushBack(pEffect);
        return;
    }
    // At shut-down the engine may be gone before the pools.
    if (CEngine* pEngine = CEngine::GetInstancePtr()) pEngine->ReleaseItemWhenDone(pEffect);
}

bool CFXPoolManager::ReleaseWhenDone(IEffect* pEffect) {
    for (CFXAttachment* pAttachment : m_attachments) {
        // The null test keeps a null pEffect from matching an attachment that has no effect.
        // Attachments already marked removed are passed over, and the search stops at the first
        // match, the newest one.
        if (pAttachment->GetEffect() == pEffect && pEffect != nullptr && !pAttachment->IsRemoved()) {
            pAttachment->Release();
            return true;
        }
    }
    if (pEffect == nullptr) return false;  // an effect that failed to load
    ReturnEffect(pEffect);
    return true;
}

// ---- Attachments

bool CFXPoolManager::AttachToEntity(IEffect* pEffect, CEntity* pEntity, const CVector3D& vPositionOffset,
                                    const CVector3D& vRotationOffset) {
    // A null effect (one that failed to load) follows nothing.
    if (pEffect == nullptr) return false;
    CFXAttachment* pAttachment = base::mem::New<CFXAttachmentEntity>(base::mem::E_ALLOC_LOGIC, pEffect, vPositionOffset,
                                                                     vRotationOffset, pEntity);
    if (pAttachment == nullptr) return false;  // no memory
    if (m_attachments.PushFront(pAttachment) == nullptr) {
        // The effect is dropped before the delete so that the attachment does not give it back: on
        // false the caller still owns it.
        pAttachment->ForgetEffect();
        base::mem::Delete(pAttachment);
        return false;
    }
    return true;
}

void CFXPoolManager::AddAttachment(CFXAttachment* pAttachment) {
    PROJECT_ASSERT(pAttachment != nullptr);
    // Ownership passes on both outcomes, so the caller must not delete the attachment, even when
    // the list could not take it.
    if (m_attachments.PushFront(pAttachment) == nullptr) DeleteAttachment(pAttachment);
}

void CFXPoolManager::DeleteAttachment(CFXAttachment* pAttachment) { base::mem::Delete(pAttachment); }

bool CFXPoolManager::RemoveAttachments(IEffect* pEffect) {
    // A null effect has no attachments.
    if (pEffect == nullptr) return false;
    bool bFound = false;
    auto* pNode = m_attachments.GetHead();
    while (pNode != nullptr) {
        // Read before the node may be removed below. The walk goes on after a match, since an
        // effect can have several attachments.
        auto* pNext = pNode->m_pNext;
        CFXAttachment* pAttachment = pNode->m_value;
        if (pAttachment->GetEffect() == pEffect) {
            bFound = true;
            // The caller releases the effect itself: the attachment must not give it back too.
            pAttachment->ForgetEffect();
            // Update may be standing on this very node, so during its walk the node must stay
            // linked; Update sees the mark and deletes the attachment itself.
            if (m_bUpdatingAttachments) {
                pAttachment->MarkRemoved();
            } else {
                m_attachments.RemoveNode(pNode);
                DeleteAttachment(pAttachment);
            }
        }
        pNode = pNext;
    }
    return bFound;
}

// ---- Pools

void CFXPoolManager::CreatePoolOfKind(EFXKind eKind, const char* pPath, int32_t iCount, bool bAdd) {
    PROJECT_ASSERT(pPath != nullptr);
    CFXPool* pPool = FindPool(pPath);
    // A pool that exists keeps the kind it was created with, whatever eKind says, because Fill
    // loads with the pool's own kind.
    const bool bNew = pPool == nullptr;
    if (bNew) {
        pPool = base::mem::New<CFXPool>(base::mem::E_ALLOC_UNKNOW, eKind);
        PROJECT_GUARD(pPool != nullptr, "fx");
    }
    // With bAdd, a pool of 8 and a count of 10 aim for 18, and 30 plus 10 is cut to 32. Without
    // it, a count of 10 on a pool of 12 adds nothing, as Fill only loops while the pool is smaller
    // than the target.
    int32_t iTarget = bAdd ? static_cast<int32_t>(pPool->GetCount()) + iCount : iCount;
    if (iTarget > static_cast<int32_t>(CFXPool::kMaxEffects)) iTarget = CFXPool::kMaxEffects;
    // Keeps a negative target from turning into a huge unsigned number in the cast below.
    if (iTarget > 0) {
        const int32_t iPushed = PushEffectFolders(pPath);
        pPool->Fill(pPath, static_cast<uint32_t>(iTarget));
        PopFolders(iPushed);
    }
    // A new pool is stored even when no effect could be loaded; its path then counts as pooled. If
    // the table cannot take it, Clear must run before the delete, because the pool's destructor
    // does not destroy its effects.
    if (bNew && m_pools.Insert(pPath, pPool) == nullptr) {
        pPool->Clear();
        base::mem::Delete(pPool);
    }
}

void CFXPoolManager::CreatePool(const char* pPath, int32_t iCount, bool bAdd) {
    CreatePoolOfKind(E_FX_KIND_PARTICLES, pPath, iCount, bAdd);
}

void CFXPoolManager::CreateRagdollPool(const char* pPath, int32_t iCount, bool bAdd) {
    CreatePoolOfKind(E_FX_KIND_RAGDOLL, pPath, iCount, bAdd);
}

void CFXPoolManager::CreateLightningPool(const char* pPath, int32_t iCount, bool bAdd) {
    CreatePoolOfKind(E_FX_KIND_LIGHTNING, pPath, iCount, bAdd);
}

void CFXPoolManager::CreateCurveParticlePool(const char* pPath, int32_t iCount, bool bAdd) {
    CreatePoolOfKind(E_FX_KIND_CURVE_PARTICLES, pPath, iCount, bAdd);
}

void CFXPoolManager::PreloadCombatEffects() {
    static const struct {
        const char* pPath;
        int32_t iCount;
        EFXKind eKind;
    } kCombatPools[] = {
        {"system/fx/combat/whip_impact.bcptl", 10, E_FX_KIND_PARTICLES},
        {"system/fx/combat/whip_floor.bcptl", 8, E_FX_KIND_PARTICLES},
        {"system/fx/generic/blood.bcptl", 10, E_FX_KIND_PARTICLES},
        {"system/fx/generic/block.bcptl", 4, E_FX_KIND_PARTICLES},
        {"system/fx/generic/block_sync.bcptl", 1, E_FX_KIND_PARTICLES},
        {"system/fx/generic/unblockable.bcptl", 2, E_FX_KIND_PARTICLES},
        {"system/fx/generic/concentrate.bcptl", 1, E_FX_KIND_PARTICLES},
        {"system/fx/generic/onenergy.bcptl", 12, E_FX_KIND_PARTICLES},
        {"system/fx/generic/onxp.bcptl", 12, E_FX_KIND_PARTICLES},
        {"system/fx/generic/crazy_medium.bcptl", 1, E_FX_KIND_PARTICLES},
        {"system/fx/generic/deathink_ragdoll.bcptl", 3, E_FX_KIND_RAGDOLL},
        {"system/fx/generic/deathsparks_ragdoll.bcptl", 3, E_FX_KIND_RAGDOLL},
        {"system/fx/generic/blood_ragdoll.bcptl", 5, E_FX_KIND_RAGDOLL},
        {"system/fx/generic/electric_ragdoll.bcptl", 1, E_FX_KIND_RAGDOLL},
        {"system/fx/generic/fire_ragdoll.bcptl", 1, E_FX_KIND_RAGDOLL},
        {"system/fx/generic/steam_ragdoll.bcptl", 1, E_FX_KIND_RAGDOLL},
        {"system/fx/generic/fire_loop_ragdoll.bcptl", 1, E_FX_KIND_RAGDOLL},
    };
    // Without bAdd the counts are totals, so calling this again tops pools up instead of growing
    // them each time.
    for (const auto& pool : kCombatPools) CreatePoolOfKind(pool.eKind, pool.pPath, pool.iCount, false);
}

void CFXPoolManager::PreloadModel(const char* pPath) {
    PROJECT_ASSERT(pPath != nullptr);
    const CStrId key(pPath);
    if (m_preloadedModels.Find(key) != nullptr) return;  // already loaded
    CEngine* pEngine = CEngine::GetInstance();
    int32_t iPushed = 0;
    PushFolder(kFxTextures, iPushed);
    // Unlike PushEffectFolders, a bare file name adds no folder of its own, so iPushed ends as 3
    // or 2.
    if (FolderLength(pPath) > 0) PushFolderTextures(pPath, iPushed);
    PushFolder(kModelTextures, iPushed);
    engine::items::model::CSkeletalModel* pModel = pEngine->CreateSkeletalModel(pPath);
    if (pModel != nullptr) pEngine->AddItemToSceneSlot(pModel, 0);
    PopFolders(iPushed);
    PROJECT_GUARD(pModel != nullptr, "fx");
    pModel->SetVisible(false);
    // If the table cannot take the model, nothing would keep track of it for ClearPools, so it is
    // destroyed here.
    if (m_preloadedModels.Add(key, pModel) == nullptr) pEngine->DestroyItem(pModel);
}

// ---- Frame and shut-down

void CFXPoolManager::Update() {
    // While this is set, RemoveAttachments only marks entries, which keeps the current node and
    // its successor linked during the walk.
    m_bUpdatingAttachments = true;
    auto* pNode = m_attachments.GetHead();
    while (pNode != nullptr) {
        CFXAttachment* pAttachment = pNode->m_value;
        // A marked attachment is not updated any more. The mark is tested again afterwards, since
        // the update itself can lead to this attachment's removal.
        const bool bKeep = !pAttachment->IsRemoved() && pAttachment->Update();
        if (bKeep && !pAttachment->IsRemoved()) {
            pNode = pNode->m_pNext;
            continue;
        }
        // Saved only now: the update may have marked later attachments, never unlinked them.
        auto* pNext = pNode->m_pNext;
        m_attachments.RemoveNode(pNode);
        DeleteAttachment(pAttachment);
        pNode = pNext;
    }
    // Cleared before the live effects are handled, so that ReleaseEffect below deletes attachments
    // directly; a mark set now would wait for the next frame.
    m_bUpdatingAttachments = false;

    auto* pLive = m_liveEffects.GetHead();
    while (pLive != nullptr) {
        // Saved first, because the node is gone once its effect is found inactive.
        auto* pNext = pLive->m_pNext;
        IEffect* pEffect = pLive->m_value;
        if (!pEffect->IsActive()) {
            // Leaves the list before the release, which may destroy the effect. A pooled one
            // becomes free again and can be handed out by the next GetEffect.
            m_liveEffects.RemoveNode(pLive);
            ReleaseEffect(pEffect, 0);
        }
        pLive = pNext;
    }
}

void CFXPoolManager::ClearPools() {
    // Live effects go first, while the pools they may belong to still exist. Each pass takes the
    // head afresh instead of holding on to a node.
    while (!m_liveEffects.IsEmpty()) {
        IEffect* pEffect = m_liveEffects.GetHead()->m_value;
        m_liveEffects.PopFront();
        ReleaseEffect(pEffect, 0);
    }
    // At shut-down the engine may be gone before the pools.
    CEngine* pEngine = CEngine::GetInstancePtr();
    for (auto* pModel = m_preloadedModels.GetHead(); pModel != nullptr; pModel = pModel->GetNext()) {
        if (pEngine != nullptr) pEngine->DestroyItem(pModel->GetValue());
    }
    // Emptied after the walk, which needs its entries; without an engine the pointers are simply
    // dropped.
    m_preloadedModels.Clear();
    for (uint32_t i = 0; i < m_pools.GetElements().GetCount(); ++i) {
        CFXPool* pPool = m_pools.GetElementAt(i)->GetValue();
        // Clear destroys handed-out effects along with the free ones, so pointers from GetEffect
        // to pooled effects end here. The table is emptied only after the loop, so that the
        // indices stay valid.
        pPool->Clear();
        base::mem::Delete(pPool);
    }
    m_pools.Clear();
}

void CFXPoolManager::PrintPools() {
    // The debug trace is empty in this build: the walk gives it nothing to write.
    for (uint32_t i = 0; i < m_pools.GetElements().GetCount(); ++i) {
        const CFXPool* pPool = m_pools.GetElementAt(i)->GetValue();
        (void)pPool;
    }
}
