// The entity's positional sounds: child entities named after it that each
// carry one positional-sound component, follow a model node or the entity,
// and die with it or when their sound is stopped.
#include "game/core/entity/Entity.h"

#include <cstdio>

#include "base/log/Assert.h"
#include "game/core/entity/IEntityModel.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/IEntitySounds.h"
#include "game/core/entity/IEntityWorld.h"
#include "game/core/types/TypeRegistry.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

constexpr const char* kPositionalSoundClass = "CPositionalSoundComponent";
constexpr const char* kPositionalSoundKey = "POSITIONALSOUND";

// The child's live positional-sound component, or null.
CComponent* SoundComponentOf(const CEntity* pChild) {
    return pChild != nullptr ? pChild->GetCachedComponent(E_CACHED_POSITIONAL_SOUND) : nullptr;
}

// The name of the sound the component plays; null when it tells none.
const CRntString* SoundNameOf(CComponent* pSound) {
    if (pSound == nullptr) return nullptr;  // a child without a sound component
    return IEntitySounds::Get().GetPositionalSoundName(pSound);
}

// Stops the child: destroyed at once without fade, else after its sound has faded out.
void StopChild(CEntity* pChild, CComponent* pSound, float fFade) {
    if (fFade == 0.0f) {
        pChild->Destroy();
        return;
    }
    IEntitySounds& sounds = IEntitySounds::Get();
    sounds.StopPositionalSound(pSound, fFade);
    const float fFadeOut = sounds.GetPositionalSoundFadeOut(pSound);
    pChild->DestroyIn(fFadeOut + CEntity::kPositionalSoundDestroyMargin);
}

}  // namespace

CEntity* CEntity::CreatePositionalSound(const CRntString& sSound, float fVolume, float fPitch, float fMinDistance,
                                        float fMaxDistance, const CRntString& sNode, bool bFlag, float fFadeIn,
                                        float fFadeOut) {
    if (IsPlayingPositionalSound(sSound)) return nullptr;

    IEntityRegistry& registry = IEntityRegistry::Get();
    char szSuffix[32];
    std::snprintf(szSuffix, sizeof(szSuffix), "_possnd%i", static_cast<int>(m_PositionalSounds.GetCount() + 1));
    const CRntString sChildName = m_sName + szSuffix;
    CEntity* pChild = registry.CreateEntity(sChildName.CStr(), true);
    PROJECT_GUARD(pChild != nullptr, "entity", nullptr);  // a name in use, or no memory
    if (CScenario* pScenario = registry.GetScenario()) IEntityWorld::Get().AddEntityToScenario(pScenario, pChild);

    // Without the class registered the child plays nothing.
    CComponent* pNew = CreateComponent<CComponent>(FindType(CRntString(kPositionalSoundClass)));
    if (pNew != nullptr) {
        pNew->Setup(CRntString(kPositionalSoundKey), kPositionalSoundPriority, kPositionalSoundPeriod);
        if (pChild->AddComponent(pNew) == nullptr) base::mem::Destroy(pNew, true);
    }
    pChild->InitializeComponents();

    pChild->StorePosition(m_vPosition);

    if (CComponent* pSound = SoundComponentOf(pChild)) {
        SPositionalSoundSetup setup;
        setup.m_asSounds[0] = sSound;
        setup.m_asSounds[1] = "";
        setup.m_asSounds[2] = "";
        setup.m_asSounds[3] = "";
        setup.m_fMinDistance = fMinDistance;
        setup.m_fMaxDistance = fMaxDistance;
        setup.m_fRepeatInterval = -1.0f;
        setup.m_fVolume = fVolume;
        setup.m_fPitch = fPitch;
        setup.m_bPlaying = true;
        setup.m_bFlag = bFlag;
        setup.m_idNode = base::global::CStrId(sNode.CStr());
        setup.m_fFadeInTime = fFadeIn;
        setup.m_fFadeOutTime = fFadeOut;
        setup.m_pOwner = this;
        IEntitySounds::Get().SetupPositionalSound(pSound, setup);
        pSound->SetEnabled(true);
    }

    stPosSound_Node node;
    node.m_sChildName = pChild->GetName();
    node.m_sNodeName = sNode;
    m_PositionalSounds.PushBack(node);
    return pChild;
}

void CEntity::StopPositionalSound(CEntity* pChild, float fFade) {
    // A child looked up by a name that names none, or one whose sound class is not registered.
    if (pChild == nullptr) return;
    CComponent* pSound = SoundComponentOf(pChild);
    if (pSound == nullptr) return;
    for (auto* pNode = m_PositionalSounds.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (!(pNode->m_value.m_sChildName == pChild->GetName())) continue;
        m_PositionalSounds.RemoveNode(pNode);
        StopChild(pChild, pSound, fFade);
        return;
    }
}

void CEntity::StopPositionalSoundByName(const CRntString& sSound, float fFade) {
    const IEntityRegistry& registry = IEntityRegistry::Get();
    for (auto* pNode = m_PositionalSounds.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        CEntity* pChild = registry.FindEntity(pNode->m_value.m_sChildName);
        CComponent* pSound = SoundComponentOf(pChild);
        const CRntString* pName = SoundNameOf(pSound);
        if (pName == nullptr || !(*pName == sSound)) continue;
        m_PositionalSounds.RemoveNode(pNode);
        StopChild(pChild, pSound, fFade);
        return;
    }
}

bool CEntity::IsPlayingPositionalSound(const CRntString& sSound) const {
    const IEntityRegistry& registry = IEntityRegistry::Get();
    for (const stPosSound_Node& node : m_PositionalSounds) {
        const CRntString* pName = SoundNameOf(SoundComponentOf(registry.FindEntity(node.m_sChildName)));
        if (pName != nullptr && *pName == sSound) return true;
    }
    return false;
}

void CEntity::UpdatePositionalSounds(bool bUpdateChildren, float fElapsed) {
    const IEntityRegistry& registry = IEntityRegistry::Get();
    CComponent* pModelUpdater = GetCachedComponent(E_CACHED_MODEL_UPDATER);
    for (auto* pNode = m_PositionalSounds.GetHead(); pNode != nullptr;) {
        // Taken first: a child's update may stop its own sound.
        auto* pNext = pNode->m_pNext;
        CEntity* pChild = registry.FindEntity(pNode->m_value.m_sChildName);
        if (pChild != nullptr && pChild != this) {
            CVector3D vPlace = m_vPosition;
            const CRntString& sNode = pNode->m_value.m_sNodeName;
            CVector3D vNode;
            if (!sNode.IsEmpty() && pModelUpdater != nullptr &&
                IEntityModel::Get().GetNodePosition(pModelUpdater, sNode, vNode)) {
                vPlace = vNode;
            }
            pChild->StorePosition(vPlace);
            if (bUpdateChildren) pChild->Update(fElapsed, false);
        }
        pNode = pNext;
    }
}

void CEntity::DestroyPositionalSounds() {
    // Frozen children are already on their way. Without a registry (the game
    // manager's own shut-down deletes every entity) none is found.
    const IEntityRegistry& registry = IEntityRegistry::Get();
    for (const stPosSound_Node& node : m_PositionalSounds) {
        CEntity* pChild = registry.FindEntity(node.m_sChildName);
        if (pChild != nullptr && pChild != this && !pChild->IsFrozen()) pChild->Destroy();
    }
    m_PositionalSounds.Clear();
}
