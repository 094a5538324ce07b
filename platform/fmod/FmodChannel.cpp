// One voice of the mixer: its settings, its gains and its resampling cursor.
#include "platform/fmod/FmodChannel.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/fmod/FmodChannelGroup.h"
#include "platform/fmod/FmodSound.h"
#include "platform/fmod/FmodSystem.h"
#include "platform/fmod/FmodTestControls.h"

namespace FMOD {

namespace {

using TGuard = std::lock_guard<std::recursive_mutex>;

// Keeps the settings of one mixer voice and adds its resampled sound to a stereo buffer. Start
// gives the channel a sound and default settings, the setters change them, and MixInto moves a
// two-frame cursor through the sound, weighting it with the gains from ComputeGains. A null
// m_pSound marks a free channel; stop and the end of a one-shot both reach that state through
// Clear. The public calls work under the system's recursive lock, while Start, Clear, ComputeGains
// and MixInto take no lock themselves.
float Clamp(float f, float fLow, float fHigh) { return f < fLow ? fLow : (f > fHigh ? fHigh : f); }

}  // namespace

// Every call locks the mixer and answers FMOD_ERR_INVALID_HANDLE on a free channel.
#define CHANNEL_CALL(name)                                                                         \
    TGuard guard(m_pSystem->m_lock);                                                               \
    if (FMOD_RESULT injected = test::detail::TakeInjectedError("Channel::" name)) return injected; \
    if (m_pSound == nullptr) return FMOD_ERR_INVALID_HANDLE

FMOD_RESULT Channel::stop() {
    // The macro's guard lives until the method returns, so the body is locked too. An injected
    // error is answered before the free-channel test, hence on a free channel as well.
    CHANNEL_CALL("stop");
    Clear();
    return FMOD_OK;
}

FMOD_RESULT Channel::setPaused(bool paused) {
    CHANNEL_CALL("setPaused");
    // Pausing leaves the cursor alone, so playback resumes at the same fraction of a frame.
    m_bPaused = paused;
    return FMOD_OK;
}

FMOD_RESULT Channel::getPaused(bool* paused) {
    CHANNEL_CALL("getPaused");
    // Tested after the macro, so a free channel answers FMOD_ERR_INVALID_HANDLE even for a null
    // pointer.
    if (paused == nullptr) return FMOD_ERR_INVALID_PARAM;
    *paused = m_bPaused;
    return FMOD_OK;
}

FMOD_RESULT Channel::setVolume(float volume) {
    CHANNEL_CALL("setVolume");
    // Non-finite values are replaced first because a NaN passes both comparisons in Clamp and
    // would reach the mix. Infinity therefore means silence, not full volume.
    m_fVolume = Clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
    return FMOD_OK;
}

FMOD_RESULT Channel::getVolume(float* volume) {
    CHANNEL_CALL("getVolume");
    if (volume == nullptr) return FMOD_ERR_INVALID_PARAM;
    *volume = m_fVolume;
    return FMOD_OK;
}

FMOD_RESULT Channel::setPan(float pan) {
    CHANNEL_CALL("setPan");
    // A non-finite pan becomes the centre.
    m_fPan = Clamp(std::isfinite(pan) ? pan : 0.0f, -1.0f, 1.0f);
    return FMOD_OK;
}

FMOD_RESULT Channel::getPan(float* pan) {
    CHANNEL_CALL("getPan");
    if (pan == nullptr) return FMOD_ERR_INVALID_PARAM;
    *pan = m_fPan;
    return FMOD_OK;
}

FMOD_RESULT Channel::setFrequency(float frequency) {
    CHANNEL_CALL("setFrequency");
    // Zero is accepted and holds the cursor on one frame.
    if (!std::isfinite(frequency) || frequency < 0.0f) return FMOD_ERR_INVALID_PARAM;
    // The cap limits the step to 16 source frames per output frame, which also bounds the inner
    // loop of MixInto.
    m_fFrequency = std::min(frequency, 16.0f * float(kOutputRate));
    return FMOD_OK;
}

FMOD_RESULT Channel::getFrequency(float* frequency) {
    CHANNEL_CALL("getFrequency");
    if (frequency == nullptr) return FMOD_ERR_INVALID_PARAM;
    *frequency = m_fFrequency;
    return FMOD_OK;
}

FMOD_RESULT Channel::setMute(bool mute) {
    CHANNEL_CALL("setMute");
    // A muted channel gets zero gains but its cursor still advances, so a one-shot can end while
    // muted.
    m_bMute = mute;
    return FMOD_OK;
}

FMOD_RESULT Channel::getMute(bool* mute) {
    CHANNEL_CALL("getMute");
    if (mute == nullptr) return FMOD_ERR_INVALID_PARAM;
    *mute = m_bMute;
    return FMOD_OK;
}

FMOD_RESULT Channel::setMode(FMOD_MODE mode) {
    CHANNEL_CALL("setMode");
    // The two bits exclude each other: 3-D wins when both are given, and a mode with neither keeps
    // the current choice.
    if (mode & FMOD_3D) m_mode = (m_mode & ~FMOD_2D) | FMOD_3D;
    else if (mode & FMOD_2D) m_mode = (m_mode & ~FMOD_3D) | FMOD_2D;
    // Same rule for looping, with FMOD_LOOP_NORMAL winning over FMOD_LOOP_OFF.
    if (mode & FMOD_LOOP_NORMAL) m_mode = (m_mode & ~FMOD_LOOP_OFF) | FMOD_LOOP_NORMAL;
    else if (mode & FMOD_LOOP_OFF) m_mode = (m_mode & ~FMOD_LOOP_NORMAL) | FMOD_LOOP_OFF;
    // The bit is only added here; a mode without it leaves linear roll-off in force.
    if (mode & FMOD_3D_LINEARROLLOFF) m_mode |= FMOD_3D_LINEARROLLOFF;
    // Unlike the pairs above, these bits are replaced outright, so a mode with neither clears
    // both.
    m_mode = (m_mode & ~(FMOD_HARDWARE | FMOD_SOFTWARE)) | (mode & (FMOD_HARDWARE | FMOD_SOFTWARE));
    return FMOD_OK;
}

FMOD_RESULT Channel::getMode(FMOD_MODE* mode) {
    CHANNEL_CALL("getMode");
    if (mode == nullptr) return FMOD_ERR_INVALID_PARAM;
    *mode = m_mode;
    return FMOD_OK;
}

FMOD_RESULT Channel::setPosition(unsigned int position, FMOD_TIMEUNIT postype) {
    CHANNEL_CALL("setPosition");
    uint64_t uFrame = 0;
    if (postype == FMOD_TIMEUNIT_PCM) uFrame = position;
    else if (postype == FMOD_TIMEUNIT_MS) uFrame = uint64_t(double(position) * m_pSound->GetRate() / 1000.0);
    else return FMOD_ERR_INVALID_PARAM;
    // A stream with frame count 0 takes any position. Otherwise the frame must lie below the
    // length: of 1000 frames, 999 is the last one accepted, and an empty sound that is no stream
    // accepts none.
    uint64_t uLength = m_pSound->GetFrameCount();
    if ((uLength != 0 || !m_pSound->IsStream()) && uFrame >= uLength) return FMOD_ERR_INVALID_PARAM;
    m_uNext = uFrame;
    // Makes MixInto fetch both frames again; without it the old pair would be heard before the new
    // position.
    m_bPrimed = false;
    m_dFraction = 0.0;
    return FMOD_OK;
}

FMOD_RESULT Channel::getPosition(unsigned int* position, FMOD_TIMEUNIT postype) {
    CHANNEL_CALL("getPosition");
    if (position == nullptr) return FMOD_ERR_INVALID_PARAM;
    // Reports the frame being heard, not m_uNext, which has run ahead of it; before the first mix
    // after a seek it is the requested frame. At a rate of 44100, frame 22050 reads as 500 ms.
    uint64_t uFrame = GetCursorFrame();
    if (postype == FMOD_TIMEUNIT_PCM) *position = unsigned(uFrame);
    else if (postype == FMOD_TIMEUNIT_MS) *position = unsigned(double(uFrame) * 1000.0 / m_pSound->GetRate());
    else return FMOD_ERR_INVALID_PARAM;
    return FMOD_OK;
}

FMOD_RESULT Channel::setPriority(int priority) {
    CHANNEL_CALL("setPriority");
    if (priority < 0 || priority > 256) return FMOD_ERR_INVALID_PARAM;
    m_iPriority = priority;
    return FMOD_OK;
}

FMOD_RESULT Channel::getPriority(int* priority) {
    CHANNEL_CALL("getPriority");
    if (priority == nullptr) return FMOD_ERR_INVALID_PARAM;
    *priority = m_iPriority;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* /*vel*/) {
    CHANNEL_CALL("set3DAttributes");
    // Velocity is not stored, and get3DAttributes reports it as zero.
    if (pos != nullptr) m_position = *pos;
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DAttributes(FMOD_VECTOR* pos, FMOD_VECTOR* vel) {
    CHANNEL_CALL("get3DAttributes");
    if (pos != nullptr) *pos = m_position;
    if (vel != nullptr) *vel = FMOD_VECTOR{0.0f, 0.0f, 0.0f};
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DMinMaxDistance(float mindistance, float maxdistance) {
    CHANNEL_CALL("set3DMinMaxDistance");
    // The negated comparisons also refuse NaN. Equal distances are allowed: anything beyond the
    // minimum is then at or past the maximum, so the linear roll-off does not divide by zero.
    if (!(mindistance >= 0.0f) || !(maxdistance >= mindistance) || !std::isfinite(maxdistance))
        return FMOD_ERR_INVALID_PARAM;
    m_fMinDistance = mindistance;
    m_fMaxDistance = maxdistance;
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DMinMaxDistance(float* mindistance, float* maxdistance) {
    CHANNEL_CALL("get3DMinMaxDistance");
    if (mindistance != nullptr) *mindistance = m_fMinDistance;
    if (maxdistance != nullptr) *maxdistance = m_fMaxDistance;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DPanLevel(float level) {
    CHANNEL_CALL("set3DPanLevel");
    m_fPanLevel = Clamp(std::isfinite(level) ? level : 0.0f, 0.0f, 1.0f);
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DPanLevel(float* level) {
    CHANNEL_CALL("get3DPanLevel");
    if (level == nullptr) return FMOD_ERR_INVALID_PARAM;
    *level = m_fPanLevel;
    return FMOD_OK;
}

FMOD_RESULT Channel::setUserData(void* userdata) {
    CHANNEL_CALL("setUserData");
    m_pUserData = userdata;
    return FMOD_OK;
}

FMOD_RESULT Channel::getUserData(void** userdata) {
    CHANNEL_CALL("getUserData");
    if (userdata == nullptr) return FMOD_ERR_INVALID_PARAM;
    *userdata = m_pUserData;
    return FMOD_OK;
}

FMOD_RESULT Channel::setChannelGroup(ChannelGroup* channelgroup) {
    CHANNEL_CALL("setChannelGroup");
    // Null puts the channel back in the master group.
    m_pGroup = channelgroup != nullptr ? channelgroup : m_pSystem->m_pMaster;
    return FMOD_OK;
}

FMOD_RESULT Channel::getChannelGroup(ChannelGroup** channelgroup) {
    CHANNEL_CALL("getChannelGroup");
    if (channelgroup == nullptr) return FMOD_ERR_INVALID_PARAM;
    *channelgroup = m_pGroup;
    return FMOD_OK;
}

FMOD_RESULT Channel::isPlaying(bool* isplaying) {
    // The pointer is tested and the answer set to false before the macro, which may return early,
    // so the caller gets a defined value on a free channel too.
    if (isplaying == nullptr) return FMOD_ERR_INVALID_PARAM;
    *isplaying = false;
    CHANNEL_CALL("isPlaying");
    *isplaying = true;
    return FMOD_OK;
}

FMOD_RESULT Channel::isVirtual(bool* isvirtual) {
    if (isvirtual == nullptr) return FMOD_ERR_INVALID_PARAM;
    *isvirtual = false;
    CHANNEL_CALL("isVirtual");
    return FMOD_OK;
}

// Does without the macro because the index stays readable on a free channel; the lock and the
// injected error are therefore handled here.
FMOD_RESULT Channel::getIndex(int* index) {
    if (index == nullptr) return FMOD_ERR_INVALID_PARAM;
    TGuard guard(m_pSystem->m_lock);
    if (FMOD_RESULT injected = test::detail::TakeInjectedError("Channel::getIndex")) return injected;
    *index = m_iIndex;
    return FMOD_OK;
}

FMOD_RESULT Channel::getCurrentSound(Sound** sound) {
    if (sound == nullptr) return FMOD_ERR_INVALID_PARAM;
    *sound = nullptr;
    CHANNEL_CALL("getCurrentSound");
    *sound = m_pSound;
    return FMOD_OK;
}

#undef CHANNEL_CALL

// Needs a valid sound, which is read at once. It resets the settings so that nothing carries over
// from the sound that used the channel before.
void Channel::Start(Sound* pSound, bool bPaused, ChannelGroup* pMaster) {
    m_pSound = pSound;
    m_pGroup = pMaster;
    FMOD_MODE soundMode = pSound->m_mode;
    // Normalises the sound's mode to exactly one dimension bit and one loop bit; with neither
    // given, the channel is 2-D and does not loop.
    m_mode = ((soundMode & FMOD_3D) ? FMOD_3D : FMOD_2D) |
             ((soundMode & FMOD_LOOP_NORMAL) ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF) |
             (soundMode & (FMOD_HARDWARE | FMOD_SOFTWARE | FMOD_3D_LINEARROLLOFF));
    m_fVolume = 1.0f;
    m_fPan = 0.0f;
    m_fFrequency = pSound->GetRate();
    m_bPaused = bPaused;
    m_bMute = false;
    m_iPriority = 128;
    m_pUserData = nullptr;
    m_position = FMOD_VECTOR{0.0f, 0.0f, 0.0f};
    m_fMinDistance = 1.0f;
    m_fMaxDistance = 10000.0f;
    m_fPanLevel = 1.0f;
    // No frame is fetched yet; the first MixInto that is not paused does it.
    m_bPrimed = false;
    m_uNext = 0;
    m_dFraction = 0.0;
}

// Leaves the other settings as they are, since Start sets them again before the next use.
void Channel::Clear() {
    m_pSound = nullptr;
    m_pUserData = nullptr;
    m_bPrimed = false;
}

void Channel::ComputeGains(float& fLeft, float& fRight) const {
    fLeft = fRight = 0.0f;
    if (m_pSound == nullptr || m_bMute) return;
    // The channel's own volume is scaled by the volume of its group chain.
    float fVolume = m_fVolume * (m_pGroup != nullptr ? m_pGroup->GetChainVolume() : 1.0f);
    float fPan = m_fPan;
    if (m_mode & FMOD_3D) {
        const FMOD_VECTOR& l = m_pSystem->m_listenerPosition;
        float dx = m_position.x - l.x, dy = m_position.y - l.y, dz = m_position.z - l.z;
        float fDistance = std::sqrt(dx * dx + dy * dy + dz * dz);
        float fAttenuation = 1.0f;
        if (fDistance > m_fMinDistance) {
            // Linear: with distances 10 and 110, a source at 60 gets (110 - 60) / 100 = 0.5.
            // Otherwise the gain is minimum over distance, 10 / 40 = 0.25 at 40, and it stops
            // falling at the maximum distance instead of reaching silence.
            if (m_mode & FMOD_3D_LINEARROLLOFF)
                fAttenuation = fDistance >= m_fMaxDistance
                                   ? 0.0f
                                   : (m_fMaxDistance - fDistance) / (m_fMaxDistance - m_fMinDistance);
            else fAttenuation = m_fMinDistance / std::min(fDistance, m_fMaxDistance);
        }
        fVolume *= fAttenuation;
        // Right of the listener in a left-handed frame: up x forward.
        const FMOD_VECTOR& f = m_pSystem->m_listenerForward;
        const FMOD_VECTOR& u = m_pSystem->m_listenerUp;
        // Cross product of up and forward: up (0,1,0) and forward (0,0,1) give right (1,0,0).
        // Swapping the operands would swap left and right.
        float rx = u.y * f.z - u.z * f.y, ry = u.z * f.x - u.x * f.z, rz = u.x * f.y - u.y * f.x;
        float fRight3 = std::sqrt(rx * rx + ry * ry + rz * rz);
        float fPan3d = 0.0f;
        // A source at the listener, or up and forward on one line, has no usable direction; the
        // pan stays central and the division by zero is avoided. Otherwise it is the cosine of the
        // angle to the right axis: offset (3,0,4) gives 3 / 5 = 0.6.
        if (fDistance > 0.0f && fRight3 > 0.0f)
            fPan3d = Clamp((dx * rx + dy * ry + dz * rz) / (fDistance * fRight3), -1.0f, 1.0f);
        // The pan level blends the two pans: level 0.5 with channel pan 0 and direction pan 0.6
        // gives 0.3.
        fPan = (1.0f - m_fPanLevel) * m_fPan + m_fPanLevel * fPan3d;
    }
    // Only the side away from the pan is lowered: pan 0.25 gives left 0.75 and right 1, and the
    // centre leaves both at full volume.
    fLeft = fVolume * std::min(1.0f, 1.0f - fPan);
    fRight = fVolume * std::min(1.0f, 1.0f + fPan);
}

void Channel::MixInto(float* pOut, unsigned int uFrames) {
    if (m_pSound == nullptr || m_bPaused || (m_pGroup != nullptr && m_pGroup->IsChainPaused())) return;
    bool bLoop = (m_mode & FMOD_LOOP_NORMAL) != 0;
    // Loads the frame pair after Start or a seek. The indices are taken as m_uNext - 1, which
    // relies on FetchFrame leaving m_uNext one past the frame it delivered.
    if (!m_bPrimed) {
        m_bValidA = m_pSound->FetchFrame(m_uNext, bLoop, m_aFrameA);
        m_uIndexA = m_uNext - 1;
        m_bValidB = m_bValidA && m_pSound->FetchFrame(m_uNext, bLoop, m_aFrameB);
        m_uIndexB = m_uNext - 1;
        // With no next frame, B is silence, so the last frame fades to zero rather than being cut
        // off.
        if (!m_bValidB) m_aFrameB[0] = m_aFrameB[1] = 0.0f;
        m_bPrimed = true;
        m_dFraction = 0.0;
    }
    float fLeft, fRight;
    ComputeGains(fLeft, fRight);
    // Step and gains are computed once per call, so they stay constant for the whole block.
    double dStep = double(m_fFrequency) / double(kOutputRate);
    for (unsigned int i = 0; i < uFrames; ++i) {
        if (!m_bValidA) {
            Clear();  // the one-shot has ended
            return;
        }
        // Linear interpolation: A 0.2, B 0.6 and fraction 0.25 give 0.3. The result is added to
        // what the buffer already holds.
        float t = float(m_dFraction);
        pOut[2 * i] += fLeft * (m_aFrameA[0] + (m_aFrameB[0] - m_aFrameA[0]) * t);
        pOut[2 * i + 1] += fRight * (m_aFrameA[1] + (m_aFrameB[1] - m_aFrameA[1]) * t);
        m_dFraction += dStep;
        // A step above 1 passes several source frames: fraction 0.5 plus step 2.25 is 2.75, so the
        // pair moves on twice and 0.75 remains.
        while (m_dFraction >= 1.0 && m_bValidA) {
            m_dFraction -= 1.0;
            // B's validity moves along with its samples; once an invalid B becomes A, the sound is
            // over and the loop stops.
            m_bValidA = m_bValidB;
            m_aFrameA[0] = m_aFrameB[0];
            m_aFrameA[1] = m_aFrameB[1];
            m_uIndexA = m_uIndexB;
            m_bValidB = m_bValidA && m_pSound->FetchFrame(m_uNext, bLoop, m_aFrameB);
            m_uIndexB = m_uNext - 1;
            if (!m_bValidB) m_aFrameB[0] = m_aFrameB[1] = 0.0f;
        }
    }
    // Catches a sound that ends on the block's last step, so the channel is free now and not only
    // at the next mix.
    if (!m_bValidA) Clear();
}

}  // namespace FMOD
