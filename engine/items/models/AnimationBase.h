// CAnimationBase: what the three animation handles share: the render
// animation they own (made by the render system's factory of their kind),
// its set-up, resource and release, play, and the normalised position and
// time that SetNormalizedTime keeps.
#pragma once

#include "base/global/RntVector.h"
#include "engine/items/IAnimation.h"

namespace engine::render {
class IRenderAnimation;
}

namespace engine::items::animation {

class CAnimationBase : public engine::items::IAnimation {
public:
    // Owns the render item (null when the factory failed); the subclass finds
    // its animation part in the item's interface table.
    CAnimationBase(uint32_t uId, int iKind, engine::render::IRenderItem* pRenderAnimation);
    // Lets the bound handles go, then destroys the render animation.
    ~CAnimationBase() override;

    // Mode value 2 on the render animation.
    void Init() override;
    // The render animation's release.
    void Release() override;
    void* GetSubItem() override { return nullptr; }
    // Hands the resource to the render animation.
    void OnResourceSet() override;

    // The render animation plays at the value.
    void Play(float fValue, bool bFlag) override;
    void Halt() override {}
    void SetNormalizedTime(float fTime) override;
    engine::render::IRenderItem* GetRenderAnimation() override { return m_pRenderItem; }
    void TrackBinding(IItem* pItem, engine::render::IRenderItem* pRender, CAnimationBindings* pBindings) override;
    // Builds a new render animation driving the handles still bound, in place of the old one.
    void OnBoundItemDestroyed(IItem* pItem) override;
    // Number of handles bound.
    uint32_t GetBindingCount() const { return m_bindings.GetCount(); }

    // The normalised position and the time of the last SetNormalizedTime.
    float GetNormalizedTime() const { return m_fNormalizedTime; }
    float GetTime() const { return m_fTime; }
    // floor(duration x t x 100) x 0.01 of the render animation's duration.
    float TimeOf(float fNormalized);

protected:
    // A new render animation of the handle's kind (null when memory is exhausted).
    virtual engine::render::IRenderItem* CreateRenderAnimation() = 0;
    // Finds the typed parts of m_pRenderItem (after construction and every rebuild).
    virtual void TakeRenderAnimation() = 0;
    // Binds a render item of a bound handle to a rebuilt render animation.
    virtual void Rebind(engine::render::IRenderItem* pRender) = 0;
    // Copies what the old render animation was set to onto the new one.
    virtual void CopySettings(engine::render::IRenderItem* pOld) = 0;

    struct SBinding {
        IItem* pItem;
        engine::render::IRenderItem* pRender;
        CAnimationBindings* pBindings;
    };
    base::global::CRntVector<SBinding> m_bindings;
    engine::render::IRenderItem* m_pRenderItem = nullptr;
    engine::render::IRenderAnimation* m_pAnimation = nullptr;
    float m_fNormalizedTime = 0.0f;
    float m_fTime = 0.0f;
};

}  // namespace engine::items::animation
