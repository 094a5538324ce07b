// FMOD::ChannelGroup: a volume, mute and pause shared by the channels in it
// and by the groups below it. The master group holds every channel that is
// not put in another group.
#pragma once

#include "platform/fmod/FmodTypes.h"

namespace FMOD {

class System;

class ChannelGroup {
public:
    ChannelGroup(const ChannelGroup&) = delete;
    ChannelGroup& operator=(const ChannelGroup&) = delete;

    // Volume 0..1 (values outside are clamped).
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    FMOD_RESULT setMute(bool mute);
    FMOD_RESULT getMute(bool* mute);
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT getPaused(bool* paused);
    // Frees a created group; its channels return to the master group. The master refuses.
    FMOD_RESULT release();

private:
    friend class System;
    friend class Channel;

    ChannelGroup(System* pSystem, ChannelGroup* pParent) : m_pSystem(pSystem), m_pParent(pParent) {}
    ~ChannelGroup() = default;

    // Volume through the chain of parents (0 when one is muted).
    float GetChainVolume() const;
    // Whether it or one of its parents is paused.
    bool IsChainPaused() const;

    System* m_pSystem;
    ChannelGroup* m_pParent;
    float m_fVolume = 1.0f;
    bool m_bMute = false;
    bool m_bPaused = false;
};

}  // namespace FMOD
