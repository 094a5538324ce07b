// ISoundStream: one music or speech track streamed from disk, with a volume
// that fades toward a target. The stream object never touches the mixer: the
// sound system applies its volume to the channel every frame.
#pragma once

#include "base/global/RntString.h"

namespace sound {

class ISoundStream {
public:
    virtual ~ISoundStream() = default;

    // One fade step; a snap to volume 0 stops the stream.
    virtual void Update(float fDt) = 0;
    // Fades from the current volume to fVolume over fSeconds.
    virtual void FadeTo(float fSeconds, float fVolume) = 0;
    // Finished, volume 0.
    virtual void Stop() = 0;
    virtual void SaveVolume() = 0;
    virtual void RestoreVolume() = 0;
    // The name given to CreateStream (not the path).
    virtual const base::global::CRntString& GetName() const = 0;
    virtual void MarkFinished() = 0;
    virtual bool IsFinished() const = 0;
    virtual int GetChannelIndex() const = 0;
    virtual void SetChannelIndex(int iIndex) = 0;
    // The current volume.
    virtual float GetVolume() const = 0;
};

}  // namespace sound
