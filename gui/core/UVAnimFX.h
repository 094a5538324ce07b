// CUVAnimFX: plays the frames of a sprite widget's sprite-sheet item by
// copying each frame's texture rectangle and angle into the sprite, at a
// number of frames per second, once or looping. On an object that is not a
// sprite it never plays; nor does it with frames per second not above 0.
#pragma once

#include <cstdint>

#include "gui/core/DisplayObjectFX.h"

namespace GUI {

class CDisplayObject;
class CSprite;

class CUVAnimFX : public IDisplayObjectFX {
public:
    // The sprite is the object when it is a sprite widget, else none.
    explicit CUVAnimFX(CDisplayObject* pObject);

    void Update(float fDt) override;
    // Idle.
    bool IsActive() const override { return !m_bPlaying; }

    // Plays from the start time (wrapped into one run of the item's frames).
    void Play(bool bLoop, float fStartTime, float fFramesPerSecond);
    void SetSpeed(float fSpeed) { m_fSpeed = fSpeed; }
    bool IsPlaying() const { return m_bPlaying; }
    int32_t GetCurrentFrame() const { return m_iCurrentFrame; }
    float GetTime() const { return m_fTime; }

private:
    CSprite* m_pSprite;
    float m_fFramesPerSecond = 8.0f;
    float m_fSpeed = 1.0f;
    bool m_bLoop = false;
    bool m_bPlaying = false;
    float m_fTime = 0.0f;
    int32_t m_iCurrentFrame = -1;
};

}  // namespace GUI
