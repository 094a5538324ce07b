// Channel groups: shared volume, mute and pause.
#include "platform/fmod/FmodChannelGroup.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/fmod/FmodChannel.h"
#include "platform/fmod/FmodSystem.h"
#include "platform/fmod/FmodTestControls.h"

namespace FMOD {

using TGuard = std::lock_guard<std::recursive_mutex>;

// Keeps a volume, a mute flag and a pause flag for each group and combines them along the chain of
// parents. The setters and getters touch just the group's own fields under the system's lock, so a
// change counts from the next walk of the chain. GetChainVolume and IsChainPaused do that walk, up
// to the group without a parent; they take no lock and rely on the caller to hold it.
FMOD_RESULT ChannelGroup::setVolume(float volume) {
    TGuard guard(m_pSystem->m_lock);
    if (FMOD_RESULT injected = test::detail::TakeInjectedError("ChannelGroup::setVolume")) return injected;
    // NaN and infinity become 0, so they cannot spread through the product of the chain; 1.7 is
    // stored as 1 and -0.2 as 0.
    m_fVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getVolume(float* volume) {
    if (volume == nullptr) return FMOD_ERR_INVALID_PARAM;
    TGuard guard(m_pSystem->m_lock);
    *volume = m_fVolume;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setMute(bool mute) {
    TGuard guard(m_pSystem->m_lock);
    m_bMute = mute;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getMute(bool* mute) {
    if (mute == nullptr) return FMOD_ERR_INVALID_PARAM;
    TGuard guard(m_pSystem->m_lock);
    *mute = m_bMute;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setPaused(bool paused) {
    TGuard guard(m_pSystem->m_lock);
    m_bPaused = paused;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getPaused(bool* paused) {
    if (paused == nullptr) return FMOD_ERR_INVALID_PARAM;
    TGuard guard(m_pSystem->m_lock);
    *paused = m_bPaused;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::release() {
    System* pSystem = m_pSystem;
    TGuard guard(pSystem->m_lock);
    if (this == pSystem->m_pMaster) return FMOD_ERR_INVALID_HANDLE;
    // Channels and child groups move to the master before the delete, since their pointers to this
    // group would dangle afterwards.
    for (Channel* pChannel : pSystem->m_channels)
        if (pChannel->m_pGroup == this) pChannel->m_pGroup = pSystem->m_pMaster;
    for (ChannelGroup* pGroup : pSystem->m_groups)
        if (pGroup->m_pParent == this) pGroup->m_pParent = pSystem->m_pMaster;
    pSystem->m_groups.erase(std::remove(pSystem->m_groups.begin(), pSystem->m_groups.end(), this),
                            pSystem->m_groups.end());
    delete this;
    return FMOD_OK;
}

float ChannelGroup::GetChainVolume() const {
    float fVolume = 1.0f;
    for (const ChannelGroup* pGroup = this; pGroup != nullptr; pGroup = pGroup->m_pParent) {
        // One muted group silences the whole chain; otherwise 0.5 under 0.8 gives 0.4.
        if (pGroup->m_bMute) return 0.0f;
        fVolume *= pGroup->m_fVolume;
    }
    return fVolume;
}

bool ChannelGroup::IsChainPaused() const {
    for (const ChannelGroup* pGroup = this; pGroup != nullptr; pGroup = pGroup->m_pParent)
        if (pGroup->m_bPaused) return true;
    return false;
}

}  // namespace FMOD
