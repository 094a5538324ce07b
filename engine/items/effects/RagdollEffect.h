// CRagdollEffect: the handle of a ragdoll effect. Attached to a skeletal
// model (or to an attach transform on one), it drives one emitter per bone of
// the model's skeleton, moved with the bone's world matrix at every update.
#pragma once

#include "base/global/RntVector.h"
#include "engine/items/effects/ParticleSystemEffect.h"
#include "engine/scene/effects/TRagdollNode.h"

namespace engine::scene::sceneItems {
class CSceneEffectRagdoll;
}

namespace engine::items::effect {

class CRagdollEffect : public CParticleSystemEffect {
public:
    static constexpr int kKind = 14;
    static constexpr int kSkeletalModelKind = 1;
    static constexpr int kAttachTransformKind = 12;

    // Makes its scene effect (tag 9) and sets the kind.
    explicit CRagdollEffect(uint32_t uId);
    ~CRagdollEffect() override;

    // Attaches; on a skeletal model the nodes become the model's bones.
    bool AttachTo(engine::items::IPlaceableItem* pParent) override;

    engine::scene::sceneItems::CSceneEffectRagdoll* GetRagdollEffect() const { return m_pRagdoll; }
    int GetBoneNodeCount() const { return static_cast<int>(m_bones.GetCount()); }

private:
    // The bones of the skeletal render model behind the scene item, one node each.
    void TakeBones(engine::scene::sceneItems::ISceneItem* pModelItem);
    void FreeBones();

    engine::scene::sceneItems::CSceneEffectRagdoll* m_pRagdoll = nullptr;
    base::global::CRntVector<engine::utils::TRagdollNode*> m_bones{10, 10};
};

}  // namespace engine::items::effect
