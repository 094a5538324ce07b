// CRenderAnimation: base of the animation players. Keeps the frame position
// of the last Animate, the frame rate (30), the duration, the frame count, the
// players' integer setting and the animation resource it was given. Frames
// are quantised to hundredths in single precision (QuantizeFrame), so a time
// on a whole frame gives that frame.
#pragma once

#include "engine/render/renderItems/IRenderAnimation.h"
#include "engine/render/renderItems/RenderItem.h"

namespace engine::render {

class CRenderAnimation : public CRenderItem, public virtual IRenderAnimation {
public:
    // Frames per second of every player.
    static constexpr float kDefaultFrameRate = 30.0f;

    // Setting -1, position 0, 30 frames per second, no length, no resource.
    CRenderAnimation() = default;
    ~CRenderAnimation() override = default;

    // floor(fFrameRate x fTime x 100) x 0.01, every product in single precision.
    static float QuantizeFrame(float fFrameRate, float fTime);
    // The quantised frame truncated toward zero (0 for a value no int holds).
    static int TruncateFrame(float fFrame);

    // 4: animation.
    int GetCategory() override;
    // Null: a player draws nothing.
    qvapi::item::IGfxItem* GetGfxItem() override;
    // Nothing to recompute.
    void Refresh() override;
    // Forgets nothing: LoadResource(null) keeps the resource.
    void ReleaseGfxItem() override;
    // Nothing per frame.
    void Update(float dt) override;
    // Remembers a non-null resource; null keeps the old one.
    void LoadResource(base::res::CRes* pResource) override;

    // Frame position = frame rate x time.
    void Animate(float fTime, bool bAdvanceModels) override;
    float GetDuration() override;
    float GetFrameRate() override;
    int GetFrameCount() override;
    void SetPlaybackSetting(int iSetting) override;
    // Frame count = n; duration = n / GetFrameRate().
    void SetFrameCount(int iFrames) override;
    // Duration = t; frame count = the quantised frame of t, truncated.
    void SetDuration(float fSeconds) override;

    // The frame the player evaluates at, set by Animate.
    virtual float GetFramePosition();

    // The players' integer setting (-1 until set).
    int GetPlaybackSetting() const { return m_iPlaybackSetting; }
    // The resource remembered by LoadResource, or null.
    base::res::CRes* GetAnimationResource() const { return m_pAnimationResource; }

protected:
    int m_iPlaybackSetting = -1;
    float m_fFramePosition = 0.0f;
    float m_fFrameRate = kDefaultFrameRate;
    float m_fDuration = 0.0f;
    base::res::CRes* m_pAnimationResource = nullptr;
    int m_iFrameCount = 0;
};

}  // namespace engine::render
