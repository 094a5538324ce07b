// FMOD::Channel: one voice of the mixer, found by its index. A channel is in
// use from playSound until it is stopped or its one-shot sound ends; calls on
// a channel that is not in use answer FMOD_ERR_INVALID_HANDLE.
#pragma once

#include <cstdint>

#include "platform/fmod/FmodTypes.h"

namespace FMOD {

class ChannelGroup;
class Sound;
class System;

class Channel {
public:
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // Stops the channel; it is free afterwards.
    FMOD_RESULT stop();
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT getPaused(bool* paused);
    // Volume 0..1 (clamped).
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    // Pan -1 (left) .. 1 (right) (clamped).
    FMOD_RESULT setPan(float pan);
    FMOD_RESULT getPan(float* pan);
    // Playback rate in Hz; the sound's rate plays it unchanged. Negative refused.
    FMOD_RESULT setFrequency(float frequency);
    FMOD_RESULT getFrequency(float* frequency);
    FMOD_RESULT setMute(bool mute);
    FMOD_RESULT getMute(bool* mute);
    // Takes the 2-D/3-D, loop and roll-off bits of the mode.
    FMOD_RESULT setMode(FMOD_MODE mode);
    FMOD_RESULT getMode(FMOD_MODE* mode);
    // Playback position; past the sound's length refused.
    FMOD_RESULT setPosition(unsigned int position, FMOD_TIMEUNIT postype);
    FMOD_RESULT getPosition(unsigned int* position, FMOD_TIMEUNIT postype);
    // 0 most important .. 256 least; a free-channel request takes over a less important channel.
    FMOD_RESULT setPriority(int priority);
    FMOD_RESULT getPriority(int* priority);
    // Position (and velocity, unused) of a 3-D channel; null arguments are left unchanged.
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel);
    FMOD_RESULT get3DAttributes(FMOD_VECTOR* pos, FMOD_VECTOR* vel);
    // Full volume up to mindistance, silence from maxdistance (linear roll-off).
    FMOD_RESULT set3DMinMaxDistance(float mindistance, float maxdistance);
    FMOD_RESULT get3DMinMaxDistance(float* mindistance, float* maxdistance);
    // How much the 3-D direction pans the sound: 0 not at all, 1 fully.
    FMOD_RESULT set3DPanLevel(float level);
    FMOD_RESULT get3DPanLevel(float* level);
    FMOD_RESULT setUserData(void* userdata);
    FMOD_RESULT getUserData(void** userdata);
    FMOD_RESULT setChannelGroup(ChannelGroup* channelgroup);
    FMOD_RESULT getChannelGroup(ChannelGroup** channelgroup);
    // Whether a sound plays (paused counts as playing); false with an error when free.
    FMOD_RESULT isPlaying(bool* isplaying);
    // Never virtual: every channel is mixed.
    FMOD_RESULT isVirtual(bool* isvirtual);
    // The channel's index (also when free).
    FMOD_RESULT getIndex(int* index);
    FMOD_RESULT getCurrentSound(Sound** sound);

private:
    friend class System;
    friend class Sound;
    friend class ChannelGroup;
    friend struct SystemAccess;

    Channel(System* pSystem, int iIndex) : m_pSystem(pSystem), m_iIndex(iIndex) {}
    ~Channel() = default;

    // Starts a sound on the channel with its defaults.
    void Start(Sound* pSound, bool bPaused, ChannelGroup* pMaster);
    // Frees the channel.
    void Clear();
    // Adds frames of the channel to a stereo buffer; frees the channel when a one-shot ends.
    void MixInto(float* pOut, unsigned int uFrames);
    // The left and right gains it is mixed with now.
    void ComputeGains(float& fLeft, float& fRight) const;
    // The frame the cursor reads now.
    uint64_t GetCursorFrame() const { return m_bPrimed ? m_uIndexA : m_uNext; }

    System* m_pSystem;
    int m_iIndex;
    Sound* m_pSound = nullptr;
    ChannelGroup* m_pGroup = nullptr;
    FMOD_MODE m_mode = FMOD_2D | FMOD_LOOP_OFF;
    float m_fVolume = 1.0f;
    float m_fPan = 0.0f;
    float m_fFrequency = 48000.0f;
    bool m_bPaused = false;
    bool m_bMute = false;
    int m_iPriority = 128;
    void* m_pUserData = nullptr;
    FMOD_VECTOR m_position{0.0f, 0.0f, 0.0f};
    float m_fMinDistance = 1.0f;
    float m_fMaxDistance = 10000.0f;
    float m_fPanLevel = 1.0f;

    // Linear interpolation between frame A and frame B (the next one) at m_dFraction.
    bool m_bPrimed = false;
    bool m_bValidA = false;
    bool m_bValidB = false;
    float m_aFrameA[2] = {0.0f, 0.0f};
    float m_aFrameB[2] = {0.0f, 0.0f};
    uint64_t m_uIndexA = 0;
    uint64_t m_uIndexB = 0;
    uint64_t m_uNext = 0;  // next frame to fetch
    double m_dFraction = 0.0;
};

}  // namespace FMOD
