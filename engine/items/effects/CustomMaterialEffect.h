// CCustomMaterialEffect: the handle of an overlay material laid over models for a time; attached to a model it covers
// that model.
#pragma once

#include "engine/items/effects/IEffectBase.h"

namespace engine::scene::sceneItems {
class CSceneEffectCustomMaterial;
}

namespace engine::items::effect {

class CCustomMaterialEffect : public IEffectBase {
public:
    static constexpr int kKind = 15;
    // Makes its scene effect (tag 9) and sets the kind.
    explicit CCustomMaterialEffect(uint32_t uId);
    ~CCustomMaterialEffect() override = default;

    // Attaches; a model parent is covered by the material.
    bool AttachTo(engine::items::IPlaceableItem* pParent) override;
    // A model parent is uncovered first; then the engine detaches the item.
    bool DetachFromParent() override;
    // Covers or uncovers the model of a model handle (its node answers "CSceneModel").
    void AddModel(engine::items::IPlaceableItem* pModel);
    void RemoveModel(engine::items::IPlaceableItem* pModel);

    engine::scene::sceneItems::CSceneEffectCustomMaterial* GetCustomMaterialEffect() const { return m_pScene; }

private:
    engine::scene::sceneItems::CSceneEffectCustomMaterial* m_pScene = nullptr;
};

}  // namespace engine::items::effect
