// IRenderEffectCustomMaterial: lays the effect's material over other models
// (a glow or tint over characters) and carries one value for its program.
#pragma once

#include "engine/render/renderItems/IRenderEffect.h"

namespace engine::render {

class IRenderEffectCustomMaterial : public virtual IRenderEffect {
public:
    // Covers the model of a render model item ("CRenderModel"); other items are ignored.
    virtual void AddModel(IRenderItem* pRenderItem) = 0;
    // Uncovers it again.
    virtual void RemoveModel(IRenderItem* pRenderItem) = 0;
    virtual void SetValue(float fValue) = 0;
    virtual float GetValue() = 0;
};

}  // namespace engine::render
