// CLightningEffect: the handle of a bolt between two points: selection 1 is the effect item, selection 0 the bolt's end
// node; the position operations act on the selected one.
#pragma once

#include "engine/items/effects/IEffectBase.h"

namespace engine::scene::sceneItems {
class CSceneEffectLightning;
}

namespace engine::items::effect {

class CLightningEffect : public IEffectBase {
public:
    static constexpr int kKind = 17;
    // Makes its scene effect (tag 9) and sets the kind.
    explicit CLightningEffect(uint32_t uId);
    ~CLightningEffect() override = default;

    // Always the effect item's scene item.
    engine::scene::sceneItems::ISceneItem* GetSceneItem() override;
    // The selected point's node (the placement operations go through it).
    engine::scene::sceneItems::ISceneItem* GetSceneNode() override;
    int GetSelectedPoint() override { return m_iSelected; }
    // 0 or 1; other values are ignored.
    void SelectPoint(int i) override;

    engine::scene::sceneItems::CSceneEffectLightning* GetLightningEffect() const { return m_pScene; }

private:
    // A fresh handle acts on the effect item, as every other handle does.
    int m_iSelected = 1;
    engine::scene::sceneItems::CSceneEffectLightning* m_pScene = nullptr;
};

}  // namespace engine::items::effect
