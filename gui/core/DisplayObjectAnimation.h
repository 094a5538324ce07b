// CDisplayObjectAnimation: an animation definition running on one display
// object, at 30 frames a second. Its object owns it in its running list.
#pragma once

#include <cstdint>

namespace GUI {

class CDisplayObject;
class CDisplayObjectAnimationDef;

class CDisplayObjectAnimation {
public:
    static constexpr float kFramesPerSecond = 30.0f;

    // Frame 0, applied at the first advance.
    CDisplayObjectAnimation(CDisplayObject* pObject, const CDisplayObjectAnimationDef* pDef);

    // Steps round(dt x 30) frames (no step below half a frame); past the end a
    // looping animation wraps, any other holds its last frame and finishes.
    // The frame is applied when it changed or an application is due.
    void Advance(float fDt);

    const CDisplayObjectAnimationDef* GetDef() const { return m_pDef; }
    int32_t GetFrame() const { return m_iFrame; }
    void SetFrame(int32_t iFrame) { m_iFrame = iFrame; }
    bool IsFinished() const { return m_bFinished; }
    bool NeedsApply() const { return m_bNeedsApply; }

private:
    CDisplayObject* m_pObject = nullptr;
    const CDisplayObjectAnimationDef* m_pDef = nullptr;
    int32_t m_iFrame = 0;
    bool m_bNeedsApply = true;
    bool m_bFinished = false;
};

}  // namespace GUI
