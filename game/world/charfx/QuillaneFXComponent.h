// CQuillaneFXComponent: the effect component that also carries a bone-dust
// effect on the skeleton node named by the current animation: the range of
// the current action's "FX Bones" track that holds the current frame names
// the node and the offset; outside every range the dust stops emitting. The
// effect and its attach transform are made on the first range.
#pragma once

#include "base/global/WeakPtr.h"
#include "game/world/fx/FXComponent.h"

class CProps;

namespace engine::items::transform {
class CAttachTransform;
}

class CQuillaneFXComponent : public CFXComponent {
    DECLARE_TYPE(CQuillaneFXComponent, CFXComponent)

public:
    static constexpr const char* kBonesPath = "system/fx/bones.bcptl";
    static constexpr const char* kBonesTrack = "FX Bones";
    // Added to the range's Y offset.
    static constexpr float kNodeRaise = 50.0f;

    CQuillaneFXComponent() = default;
    // The dust goes back to the pools, the transform is destroyed.
    ~CQuillaneFXComponent() override;

    // The effect component's step, then the sibling animation component is kept.
    bool BindSiblings() override;
    // The effect component's update, then the dust follows the "FX Bones" range.
    void Update(float fElapsed) override;

    engine::items::effect::IEffect* GetBonesEffect() const { return m_pBonesEffect; }
    engine::items::transform::CAttachTransform* GetBonesTransform() const { return m_pBonesTransform; }
    // The range applied last (compared by identity only), or null.
    const CProps* GetCurrentRange() const { return m_pCurrentRange; }

private:
    // Makes the dust and its transform on the owner's model; false when either is missing.
    bool MakeBonesEffect();

    base::global::CWeakPtr<CTypedObject> m_wpAnimation;
    engine::items::effect::IEffect* m_pBonesEffect = nullptr;
    engine::items::transform::CAttachTransform* m_pBonesTransform = nullptr;
    const CProps* m_pCurrentRange = nullptr;
};
