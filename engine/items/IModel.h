// IModel: the model operations every model handle offers, implemented by
// IModelBase and the concrete model handles.
#pragma once

#include "engine/items/IPlaceableItem.h"

namespace engine::spatial {
class CSphere;
}

namespace engine::items {

class IModel : public IPlaceableItem {
public:
    explicit IModel(uint32_t uId) : IPlaceableItem(uId) {}

    virtual void SetRenderFlag1(bool bFlag) = 0;
    virtual bool GetRenderFlag1() = 0;
    virtual void SetRenderFlag2(bool bFlag) = 0;
    virtual bool GetRenderFlag2() = 0;
    virtual void SetRenderOption(bool bOption) = 0;
    virtual bool GetRenderOption() = 0;
    // True when the last cull pass left the model out of view.
    virtual bool IsCulled() = 0;
    virtual void SetRenderGroup(uint32_t uGroup) = 0;
    virtual uint32_t GetRenderGroup() = 0;
    virtual void SetBoundingSphere(const engine::spatial::CSphere& sphere) = 0;
    virtual bool GetBoundingSphere(engine::spatial::CSphere& out) = 0;
    // Selects the visual variant of the model to show; an index of 32 or more selects 0.
    virtual void SetVisualVariant(int32_t iIndex) = 0;
    virtual int32_t GetVisualVariant() = 0;
};

}  // namespace engine::items
