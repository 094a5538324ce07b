// CCameraAnimation: the handle of a camera animation resource (".bccam"):
// its tracks by name and index, their samples, and the camera it drives
// (bound through CCamera::BindAnimation). Kind 8.
#pragma once

#include "base/math/Vector3D.h"
#include "engine/items/models/AnimationBase.h"

namespace engine::render {
class CRenderAnimationCamera;
}

namespace engine::items::animation {

class CCameraAnimation : public CAnimationBase {
public:
    static constexpr int kKind = 8;

    // Takes a camera render animation from the render system.
    explicit CCameraAnimation(uint32_t uId);

    // Models are not driven by a camera animation.
    void BindRenderModel(engine::render::IRenderItem*) override {}
    void AddRenderModel(engine::render::IRenderItem*) override {}

    // The track of the name, case ignored; -1 when none.
    int FindTrack(const char* pName);
    // Makes the track current and plays from its start; false for an index out of range.
    bool SelectTrack(unsigned uIndex);
    int GetSelectedTrack();
    // The current track's record; null without one.
    const void* GetTrackData();
    // Eye, target, roll and field of view of a track at a normalised time; an
    // index out of range leaves the outputs untouched.
    void SampleTrack(unsigned uIndex, float fNormalized, base::math::CVector3D& vFirst, base::math::CVector3D& vSecond,
                     float& fThird, float& fFourth);

    engine::render::CRenderAnimationCamera* GetCameraAnimation() const { return m_pCamera; }

private:
    engine::render::CRenderAnimationCamera* m_pCamera = nullptr;
};

}  // namespace engine::items::animation
