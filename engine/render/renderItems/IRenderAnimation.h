// IRenderAnimation: the animation-player family of render items (family code
// 4): play at a time, and the duration, frame rate and frame count of what is
// played. Camera and skeletal players extend it.
#pragma once

#include "engine/render/renderItems/IRenderItem.h"

namespace engine::render {

class IRenderAnimation : public virtual IRenderItem {
public:
    // Evaluates the animation at fTime seconds (bAdvanceModels: the skeletal
    // players also advance the models they drive).
    virtual void Animate(float fTime, bool bAdvanceModels) = 0;
    // Length in seconds.
    virtual float GetDuration() = 0;
    // Frames per second.
    virtual float GetFrameRate() = 0;
    // Length in whole frames.
    virtual int GetFrameCount() = 0;
    // Stores the players' integer setting.
    virtual void SetPlaybackSetting(int iSetting) = 0;
    // Sets the frame count; the duration follows.
    virtual void SetFrameCount(int iFrames) = 0;
    // Sets the duration; the frame count follows, quantised to hundredths of a frame.
    virtual void SetDuration(float fSeconds) = 0;
};

}  // namespace engine::render
