// CMaterialAnimation: base of the animations a model file gives its
// materials (texture mappings and colours). Time runs in frames at 30 frames
// per second and wraps by the record's mode; a stopped animation shows its
// fixed frame when it has one.
#pragma once

#include <cstdint>

#include "base/global/StrId.h"
#include "graphics/res/ImageView.h"

namespace qvapi::anim {

class CMaterialAnimation {
public:
    static constexpr float kFramesPerSecond = 30.0f;

    // Wrap mode, length and name from the material animation record at uRecord.
    CMaterialAnimation(const res::CImageView& image, uint32_t uRecord);
    virtual ~CMaterialAnimation() = default;
    CMaterialAnimation(const CMaterialAnimation&) = delete;
    CMaterialAnimation& operator=(const CMaterialAnimation&) = delete;

    // Playing: the frame advances by dt x 30 and wraps past the length (mode
    // 0 holds the length, 1 repeats, 2 wraps over twice the length for the
    // curves' mirror; a length of 0 or below, or a frame that is not finite,
    // holds the length). Stopped: the fixed frame, when it is 0 or more.
    virtual void Update(float fDeltaTime);

    uint32_t GetWrapMode() const { return m_uWrapMode; }
    float GetLength() const { return m_fLength; }
    float GetFrame() const { return m_fFrame; }
    void SetFrame(float fFrame) { m_fFrame = fFrame; }
    bool IsPlaying() const { return m_bPlaying != 0; }
    void SetPlaying(bool bPlaying) { m_bPlaying = bPlaying ? 1 : 0; }
    const base::global::CStrId& GetName() const { return m_name; }
    float GetFixedFrame() const { return m_fFixedFrame; }
    // -1 (or any negative frame): none.
    void SetFixedFrame(float fFrame) { m_fFixedFrame = fFrame; }

protected:
    uint32_t m_uWrapMode = 0;
    float m_fLength = 0.0f;
    float m_fFrame = 0.0f;
    uint8_t m_bPlaying = 1;
    base::global::CStrId m_name;
    float m_fFixedFrame = -1.0f;
};

}  // namespace qvapi::anim
